// A working-time calendar as a planner describes it, before it is checked
// and resolved: a working week, exceptions for dates or ranges of dates,
// work weeks for ranges of dates, and an optional base calendar whose rules
// it overrides. Dates are proleptic Gregorian days without a time zone.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A working interval of one day, in minutes since midnight: [from, to), with
// 0 <= from < to <= 1440.
struct WorkingInterval {
  std::int32_t from = 0;
  std::int32_t to = 0;
};

using WorkingDay = std::vector<WorkingInterval>;

// One list of intervals per weekday, Monday first. A weekday without a list
// takes it from elsewhere (the base calendar, or the calendar's own week for
// a work week); a weekday with an empty list does not work.
struct WeekDefinition {
  std::array<std::optional<WorkingDay>, 7> days;
};

// The dates from `from` to `to` (both included) either do not work (`work`
// empty) or work the intervals of `work` each day. With `everyYear`, only
// the month and day of the dates count and the exception recurs each year
// (a range may run over the end of a year).
struct ExceptionDefinition {
  std::chrono::year_month_day from;
  std::chrono::year_month_day to;
  std::optional<WorkingDay> work;
  bool everyYear = false;
};

// The weekdays of `week` replace those of the calendar's week from `from` to
// `to` (both included); the weekdays it leaves out keep the calendar's week.
struct WorkWeekDefinition {
  std::chrono::year_month_day from;
  std::chrono::year_month_day to;
  WeekDefinition week;
};

struct CalendarDefinition {
  std::string name;
  std::optional<std::string> base;
  WeekDefinition week;
  std::vector<ExceptionDefinition> exceptions;
  std::vector<WorkWeekDefinition> workWeeks;
};
