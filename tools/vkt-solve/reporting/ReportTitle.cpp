/*
 * Takes the first non-empty candidate; a model name that ends in a slash gives an empty title.
 */
#include "ReportTitle.h"

#include <filesystem>

std::string ReportTitle(const ScheduleReport& report) {
  if (!report.title.empty()) return report.title;
  if (!report.activities.empty() && !report.activities.front().name.empty()) return report.activities.front().name;
  return std::filesystem::path(report.modelName).filename().string();
}
