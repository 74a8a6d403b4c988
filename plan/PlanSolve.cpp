/*
 * Solves a plan in one pass: the options are checked, the plan is described as a model, the run
 * fills a report, and the schedule is built from that report. The library lock is held from the
 * description until the schedule is ready. A run that returns false becomes a vkt::Error with its
 * message.
 */
#include <cmath>
#include <memory>

#include "PlanAccess.h"
#include "ScheduleRun.h"
#include "VKTTimeSolver/Schedule.h"

namespace vkt {

::SolveOptions ToolOptions(const SolveOptions& options) {
  ::SolveOptions tool;
  if (options.displayed) tool.displayedType = static_cast<int>(*options.displayed);
  tool.allTypes = options.allTypes;
  tool.deadline = options.deadline;
  tool.maxActivities = options.maxActivities;
  // The JSON report's settings: float figures without the float columns.
  tool.outputFormat = OutputFormat::Json;
  tool.listRelations = true;
  return tool;
}

Schedule Solve(const Plan& plan, const SolveOptions& options) {
  if (options.displayed && (static_cast<int>(*options.displayed) < 1 || static_cast<int>(*options.displayed) > 7)) {
    Fail("the displayed type must be 1 to 7");
  }
  if (options.maxActivities && *options.maxActivities < 0) Fail("maxActivities must be >= 0");
  // The negated comparison refuses NaN as well. The scaled value must stay below 2 to the 63rd,
  // about 9.22e18, so 9.3e11 fails.
  if (options.deadline && !(std::fabs(*options.deadline) * 1e7 < 0x1p63)) {
    Fail("deadline: expected a time between -9e11 and 9e11");
  }
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  auto model = std::make_unique<ModelDescription>(PlanAccess::Describe(plan));
  auto report = std::make_shared<ScheduleReport>();
  std::string error;
  if (!RunSchedule(std::move(model), ToolOptions(options), nullptr, *report, error)) Fail(error);
  const Plan::Data& data = PlanAccess::DataOf(plan);
  report->modelName = data.source;
  report->calendar = data.calendar;
  return ScheduleAccess::FromReport(std::move(report));
}

}  // namespace vkt
