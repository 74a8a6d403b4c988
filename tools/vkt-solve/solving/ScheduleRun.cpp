#include "ScheduleRun.h"

#include <limits>

#include "LatePlacement.h"
#include "LibraryTraceCapture.h"
#include "ModelActivities.h"
#include "ScheduleSolve.h"
#include "ScheduleTree.h"
#include "SolveFailure.h"
#include "SolvePreferences.h"
#include "SolveSettings.h"
#include "WhatIfEditCheck.h"
#include "WorkingTimeSolve.h"

namespace {

// A placement as late as possible holds for one time type and one network:
// refused with several time types and with what-if edits.
bool CheckLatePlacements(const ModelDescription& model, const SolveOptions& options, std::string& error) {
  if (model.lateActivities.empty()) return true;
  const std::string& first = model.activities[model.lateActivities.front()].id;
  if (options.allTypes) {
    error = "\"" + first + "\" is placed as late as possible for one time type, and --all-types solves fourteen";
    return false;
  }
  if (!options.edits.empty()) {
    error = "\"" + first + "\" is placed as late as possible, which what-if edits do not do yet";
    return false;
  }
  return true;
}

// The run; `makeTree` builds the tree from the activities, and
// `releaseModel` is called as soon as the activities and the tree that copy
// the model are built, before the solve needs its memory. With `working`,
// the passes solve in working time.
template <typename MakeTree, typename ReleaseModel>
bool RunScheduleOf(const ModelDescription& model, const SolveOptions& options, std::ostream* traceEcho,
                   ScheduleReport& report, std::string& error, ModelTeardown teardown, const MakeTree& makeTree,
                   const ReleaseModel& releaseModel, WorkingTimeSolve* working) {
  if (working != nullptr && !options.edits.empty()) {
    error = "what-if edits are not made in working time yet; leave them out or give only the calendar \"elapsed\"";
    return false;
  }
  std::vector<WhatIfEdit> edits = options.edits;
  if (!CheckWhatIfEdits(model, edits, report.notes, error)) return false;
  if (!CheckLatePlacements(model, options, error)) return false;
  const TimeDisplayedPreference preference(model.timeDisplayed);
  const UnitSolverLimit limit(options.maxActivities);
  SolveSettings settings = ChooseSolveSettings(options, model.timeDisplayed);
  settings.explainConflicts = working == nullptr;
  // The activities' own deadlines, as a deadline of the plan, need the float
  // and show its columns.
  const bool activityDeadlines = !model.deadlines.empty();
  settings.computeFloat = settings.computeFloat || activityDeadlines;
  // Read before the model is released. A model's displayed type counts as a
  // choice when it solves another type than the default 4.
  report.timeTypeChosen =
      options.displayedType || options.allTypes ||
      (model.timeDisplayed && TimeTypeOfDisplayedType(*model.timeDisplayed) != TimeTypeOfDisplayedType(4));
  // The activities outlive the tree that holds their handles.
  const TeardownAtEnd<const ModelActivities> activities(std::make_unique<const ModelActivities>(model), teardown);
  const TeardownAtEnd<ScheduleTree> tree(makeTree(*activities), teardown);
  releaseModel();
  const std::unique_ptr<WorkingTimePasses> workingScope = working != nullptr ? working->Scope(*tree) : nullptr;
  const LibraryTraceCapture trace(traceEcho);
  // A deadline shows its late dates, whatever the format.
  report.floatColumns = options.showFloat || options.deadline.has_value() || activityDeadlines;
  if (edits.empty()) {
    PlaceLateActivities(*tree, settings.timeTypes.front());
    SolveIntoActivities(*tree, settings, trace, report);
  } else if (!SolveWhatIf(*tree, edits, settings, trace, report, error)) {
    return false;
  }
  if (options.maxActivities && !report.warning.empty() && !SolveFailed(report.warning)) {
    ClearTimesLeftOut(report, static_cast<std::size_t>(*options.maxActivities));
  }
  if (working != nullptr) working->ConvertReport(report);
  return true;
}

}  // namespace

bool RunSchedule(const ModelDescription& model, const SolveOptions& options, std::ostream* traceEcho,
                 ScheduleReport& report, std::string& error, ModelTeardown teardown) {
  // Working time changes the model's times into minutes: on a copy.
  if (UsesWorkingTime(model)) {
    return RunSchedule(std::make_unique<ModelDescription>(model), options, traceEcho, report, error, teardown);
  }
  const auto copyingTree = [&model](const ModelActivities& activities) {
    return std::make_unique<ScheduleTree>(model, activities);
  };
  return RunScheduleOf(
      model, options, traceEcho, report, error, teardown, copyingTree, [] {}, nullptr);
}

bool RunSchedule(std::unique_ptr<ModelDescription> model, const SolveOptions& options, std::ostream* traceEcho,
                 ScheduleReport& report, std::string& error, ModelTeardown teardown) {
  std::unique_ptr<WorkingTimeSolve> working;
  if (UsesWorkingTime(*model)) {
    working = WorkingTimeSolve::Prepare(*model, report.notes, error);
    if (working == nullptr) return false;
  }
  const ModelDescription& kept = *model;
  // The model is freed right after, so the tree may take its texts.
  const auto takingTree = [&model](const ModelActivities& activities) {
    return std::make_unique<ScheduleTree>(std::move(*model), activities);
  };
  return RunScheduleOf(
      kept, options, traceEcho, report, error, teardown, takingTree, [&model] { model.reset(); }, working.get());
}
