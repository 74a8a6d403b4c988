#include "ModelTimeOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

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

// "YYYY-MM-DDTHH:MM" of a day and a minute of it.
std::string StartText(std::chrono::sys_days day, std::int32_t minute) {
  const std::chrono::year_month_day date{day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), minute / 60, minute % 60);
  return text;
}

}  // namespace

bool UsesWorkingTime(const ModelDescription& model) {
  const ModelTimeSettings& time = model.time;
  if (!time.given) return false;
  const auto elapsed = [](const std::string& name) { return name == "elapsed"; };
  return !elapsed(time.plan.calendar) ||
         std::any_of(time.activityCalendars.begin(), time.activityCalendars.end(),
                     [&](const auto& entry) { return !elapsed(entry.second); }) ||
         std::any_of(time.lagCalendars.begin(), time.lagCalendars.end(),
                     [&](const ModelLagCalendar& lag) { return !elapsed(lag.calendar); });
}

bool ApplyModelTime(const ModelDescription& model, SolveOptions& options, std::vector<std::string>& notes,
                    std::string& error) {
  const PlanTimeSettings& plan = model.time.plan;
  if (!model.time.given) return true;
  if (plan.startDay && !options.startDate.empty()) {
    notes.push_back("--start-date " + options.startDate + " overrides the model's start " +
                    StartText(*plan.startDay, plan.startMinute));
  }
  const bool unitGiven = plan.timeUnit != ModelTimeUnit::Days;
  if (options.timeUnit && unitGiven && *options.timeUnit != UnitOf(plan.timeUnit)) {
    notes.push_back("--time-unit overrides the model's timeUnit");
  }
  if (options.startDate.empty() && !plan.startDay) return true;
  if (options.startDate.empty()) options.startDate = StartText(*plan.startDay, plan.startMinute);
  LabelOptionTimes(options, options.timeUnit.value_or(UnitOf(plan.timeUnit)));
  if (!options.calendar) {
    error = "start: " + options.startDate + " lies outside the years 0001 to 9999";
    return false;
  }
  return true;
}
