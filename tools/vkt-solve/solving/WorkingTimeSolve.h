// Scheduling in working time. A model whose activities or lags work
// calendars is solved in whole minutes: its durations and lags become
// minutes of their calendars, its lower bounds minutes from the plan's start,
// and every pass states its network in a manager in working time that knows
// each activity's calendar and each relation's lag calendar. The report's
// times come back as elapsed time from the start in the model's unit, so
// that its dates are real dates and times; float is working time of each
// activity's calendar.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ModelDescription.h"
#include "ScheduleReport.h"
#include "ScheduleTree.h"
#include "calendar/CalendarSet.h"
#include "calendar/WorkingTimePasses.h"

// Whether an activity or a lag of the model counts in a calendar other than
// elapsed.
bool UsesWorkingTime(const ModelDescription& model);

class WorkingTimeSolve {
 public:
  // The calendars of `model` resolved and its times turned into minutes, with
  // one note naming the first value that was not a whole minute; null with
  // `error` when the model asks for what working time does not do yet.
  static std::unique_ptr<WorkingTimeSolve> Prepare(ModelDescription& model, std::vector<std::string>& notes,
                                                   std::string& error);

  // While the scope lives, the passes over `tree` solve in working time.
  std::unique_ptr<WorkingTimePasses> Scope(const ScheduleTree& tree);
  // The report's times in the model's unit and its float in working time.
  void ConvertReport(ScheduleReport& report) const;

 private:
  enum class LagKind : unsigned char { EndToStart, StartToStart, EndToEnd };
  using LagKey = std::tuple<std::size_t, std::size_t, LagKind>;

  // Keeps the plan's units, not its calendars' definitions.
  WorkingTimeSolve(CalendarSet calendars, const PlanTimeSettings& plan) : _set(std::move(calendars)) {
    _plan.timeUnit = plan.timeUnit;
    _plan.hoursPerDay = plan.hoursPerDay;
  }
  std::int32_t NumberOf(const std::string& calendar);
  CalendarOfLag LagCalendar(std::size_t from, std::size_t to, LinkPoints points) const;
  // The model index of an activity, or none.
  std::optional<std::size_t> IndexOf(const ORXBaseUnknown* activity) const;

  CalendarSet _set;
  PlanTimeSettings _plan;
  std::vector<const WorkingTimeCalendar*> _calendars;
  std::unordered_map<std::string, std::int32_t> _calendarNumbers;
  // The network calendar of each model activity.
  std::vector<std::int32_t> _activityCalendars;
  // The relations whose lag does not count in the calendar of their later
  // activity, and those that hold a link turned round.
  std::map<LagKey, CalendarOfLag> _lags;
  std::unordered_map<const ORXBaseUnknown*, std::size_t> _indexOfActivity;
};
