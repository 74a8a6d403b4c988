// The figures of a risk run as vkt-solve writes them: the engine's results
// with each activity's id and name from the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "risk/VKTRiskResults.h"

struct RiskReportActivity {
  std::string id;
  std::string name;
  VKTRiskActivityFigures figures;
};

struct RiskReport {
  std::string modelName;
  int timeType = 11;
  std::uint64_t seed = 1;
  int threads = 1;
  VKTRiskResults results;
  std::vector<RiskReportActivity> activities;
  std::vector<std::string> eventIds;
};

// The summary: finish percentiles, the deadline's probability, the ten
// strongest drivers and the ten highest criticality indices.
std::string WriteRiskSummary(const RiskReport& report);
// Every figure, as one JSON object.
std::string WriteRiskJson(const RiskReport& report);
// Every figure, one per row: subject,id,figure,value.
std::string WriteRiskCsv(const RiskReport& report);
