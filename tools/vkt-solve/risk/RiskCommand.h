// vkt-solve --risk N: reads a JSON model with its risk inputs, samples its
// uncertain durations on the library's risk engine and fills a risk report.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModelFile.h"
#include "RiskReport.h"

// Answers false with `error` for an input the run cannot take; the notes are
// facts the user should hear. `progress` hears of the samples done.
// `asRead`, when given, receives the model as read, for its schedule.
bool RunRiskAnalysis(const SolveOptions& options, ModelFormat format, std::istream& input, RiskReport& report,
                     std::vector<std::string>& notes, std::string& error,
                     const std::function<void(std::int64_t, std::int64_t)>& progress,
                     ModelDescription* asRead = nullptr);
