// The interactive report of a schedule: one self-contained HTML page that a
// browser opens from the disk, with the Gantt chart of every solved time
// type, the activity tree, links, details and search.
#pragma once

#include <optional>
#include <string>

#include "ScheduleReport.h"

enum class PaperSize { A4, Letter };

// What the page marks beyond the schedule, and how it prints.
struct HtmlReportOptions {
  // The status date as a time of the schedule; without it the page marks
  // the viewer's today (when the schedule has dates).
  std::optional<double> statusTime;
  // The deadline of the late dates.
  std::optional<double> deadline;
  // The sheet the page prints on, in landscape.
  PaperSize paper = PaperSize::A4;
};

// The page of `report`, its data embedded; `riskData`, the figures of a risk
// run as one JSON object, for the page's risk view (none when empty).
std::string RenderHtmlReport(const ScheduleReport& report, const HtmlReportOptions& options = {},
                             const std::string& riskData = "");
