// One run of the scheduler over a model that has been read: the preference,
// the activities, the solve and the report.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "ModelDescription.h"
#include "ModelTeardown.h"
#include "ScheduleReport.h"

// Builds the model's activities and solves them as `options` ask: into the
// activities, or with the what-if edits into result records. The library's
// trace lines go to `traceEcho` when it is not null. Answers false with
// `error` set when an edit is refused; nothing is solved then. With
// ModelTeardown::AtProcessExit the activities stay until the process ends.
bool RunSchedule(const ModelDescription& model, const SolveOptions& options, std::ostream* traceEcho,
                 ScheduleReport& report, std::string& error, ModelTeardown teardown = ModelTeardown::Free);
// The same run that takes the model and frees it once the activities are
// built, so that its memory serves the solve.
bool RunSchedule(std::unique_ptr<ModelDescription> model, const SolveOptions& options, std::ostream* traceEcho,
                 ScheduleReport& report, std::string& error, ModelTeardown teardown = ModelTeardown::Free);
