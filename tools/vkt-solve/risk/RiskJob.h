// A risk run of a JSON model with its risk inputs, prepared once: its
// samples run in ranges, here or in other processes that opened the same
// model with the same options, and the ranges' partial figures merge into
// the report of the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModelActivities.h"
#include "ModelFile.h"
#include "ORXHandle.h"
#include "RiskReport.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "risk/VKTRiskAnalysis.h"

class RiskJob {
 public:
  RiskJob() = default;
  RiskJob(const RiskJob&) = delete;
  RiskJob& operator=(const RiskJob&) = delete;

  // Reads the model and states its network for options.riskSamples samples;
  // false with `error` for an input the run cannot take. The notes are facts
  // the user should hear. Module-wide preferences are held while it runs.
  // `asRead`, when given, receives the model as read, for its schedule.
  bool Open(const SolveOptions& options, ModelFormat format, std::istream& input, std::vector<std::string>& notes,
            std::string& error, ModelDescription* asRead = nullptr);

  // Samples [first, end) on `threads` threads (0: the options' choice);
  // `progress` hears of the samples done.
  bool RunRange(std::int64_t first, std::int64_t end, int threads, VKTRiskPartial& partial, std::string& error,
                const std::function<void(std::int64_t, std::int64_t)>& progress = {});
  // The report of partials that cover the samples once each.
  bool Merge(std::vector<VKTRiskPartial> partials, RiskReport& report, std::string& error);

  std::int64_t Samples() const { return _settings.samples; }

 private:
  SolveOptions _options;
  ModelDescription _model;
  std::vector<std::string> _eventIds;
  VKTRiskSettings _settings;
  // Declared in the order they are built, so that they go in reverse.
  std::unique_ptr<ModelActivities> _activities;
  ORXHandle<VKTModelCustomizedTimeSolver> _solver;
  std::unique_ptr<VKTRiskAnalysis> _analysis;
};
