/*
 * Merges the model's own start and time unit with those of the command line, which win, and
 * refuses requests that working time does not support. ApplyModelTime works in both directions:
 * the options get the calendar that labels the output, and the plan gets that calendar's origin
 * and unit back, so both count from the same instant. The solve command calls it before it
 * resolves constraint dates, and CheckWorkingTimeOptions after that.
 */
#include "ModelTimeOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "WorkingTimeSolve.h"

namespace {

ScheduleTimeUnit UnitOf(ModelTimeUnit unit) {
  switch (unit) {
    case ModelTimeUnit::Minutes:
      return ScheduleTimeUnit::Minutes;
    case ModelTimeUnit::Hours:
      return ScheduleTimeUnit::Hours;
    case ModelTimeUnit::Days:
      break;
  }
  return ScheduleTimeUnit::Days;
}

ModelTimeUnit ModelUnitOf(ScheduleTimeUnit unit) {
  switch (unit) {
    case ScheduleTimeUnit::Minutes:
      return ModelTimeUnit::Minutes;
    case ScheduleTimeUnit::Hours:
      return ModelTimeUnit::Hours;
    case ScheduleTimeUnit::Days:
      break;
  }
  return ModelTimeUnit::Days;
}

// "YYYY-MM-DDTHH:MM" of a day and a minute of it.
std::string StartText(std::chrono::sys_days day, std::int32_t minute) {
  const std::chrono::year_month_day date{day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), minute / 60, minute % 60);
  return text;
}

}  // namespace

bool ApplyModelTime(ModelDescription& model, SolveOptions& options, std::vector<std::string>& notes,
                    std::string& error) {
  PlanTimeSettings& plan = model.time.plan;
  if (!model.time.given) return true;
  if (plan.startDay && !options.startDate.empty()) {
    notes.push_back("--start-date " + options.startDate + " overrides the model's start " +
                    StartText(*plan.startDay, plan.startMinute));
  }
  const bool unitGiven = plan.timeUnit != ModelTimeUnit::Days;
  if (options.timeUnit && unitGiven && *options.timeUnit != UnitOf(plan.timeUnit)) {
    notes.push_back("--time-unit overrides the model's timeUnit");
  }
  // With no start on either side there is no origin to count from, so the plan and the calendar
  // stay as they are.
  if (options.startDate.empty() && !plan.startDay) return true;
  // The model's start becomes option text, so both sources take the same path through
  // LabelOptionTimes; minute 510 gives "T08:30".
  if (options.startDate.empty()) options.startDate = StartText(*plan.startDay, plan.startMinute);
  LabelOptionTimes(options, options.timeUnit.value_or(UnitOf(plan.timeUnit)));
  if (!options.calendar) {
    error = "start: " + options.startDate + " lies outside the years 0001 to 9999";
    return false;
  }
  const std::int64_t origin = options.calendar->OriginMinutes();
  // Rounds down, since plain division rounds toward zero and would leave a negative minute before
  // 1970: origin -1 gives day -1 and minute 1439, origin -1440 gives day -1 and minute 0.
  const std::int64_t day = origin >= 0 ? origin / 1440 : -((-origin + 1439) / 1440);
  plan.startDay = std::chrono::sys_days{std::chrono::days{day}};
  plan.startMinute = static_cast<std::int32_t>(origin - day * 1440);
  plan.timeUnit = ModelUnitOf(options.calendar->Unit());
  return true;
}

bool CheckWorkingTimeOptions(const ModelDescription& model, const SolveOptions& options, std::string& error) {
  if (!UsesWorkingTime(model)) return true;
  if (!model.dateConstraints.empty()) {
    error = "date constraints are not held in working time yet; leave them out or give only the calendar \"elapsed\"";
    return false;
  }
  // Only one fault is reported; a deadline is named first when both apply.
  const char* option = options.deadline                              ? "--deadline"
                       : options.outputFormat == OutputFormat::Mspdi ? "an MSPDI schedule"
                                                                     : nullptr;
  if (option == nullptr) return true;
  error = std::string(option) + " is not made in working time yet; leave it out or give only the calendar \"elapsed\"";
  return false;
}
