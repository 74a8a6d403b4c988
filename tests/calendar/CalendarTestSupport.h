// Small worlds for the calendar tests: a plan that starts on Monday
// 2027-03-01 at midnight, an office week of 08:00-12:00 and 13:00-17:00 from
// Monday to Friday, and instants written as dates and times.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/CalendarSet.h"

namespace calendar_test {

using namespace std::chrono;

inline constexpr sys_days kStartDay{year{2027} / March / 1};

// The instant of a date and time, in minutes since the plan's start.
inline std::int64_t At(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
  const sys_days day{year{y} / month{m} / std::chrono::day{d}};
  return static_cast<std::int64_t>((day - kStartDay).count()) * 1440 + hour * 60 + minute;
}

// "2027-03-08 12:00" for an instant, to read failures by.
inline std::string Text(std::int64_t instant) {
  const std::int64_t days = instant >= 0 ? instant / 1440 : -((-instant + 1439) / 1440);
  const std::int64_t minute = instant - days * 1440;
  const year_month_day date{kStartDay + std::chrono::days{days}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(minute / 60),
                static_cast<int>(minute % 60));
  return text;
}

inline year_month_day Date(int y, unsigned m, unsigned d) { return year{y} / month{m} / std::chrono::day{d}; }

inline WorkingDay Hours(std::initializer_list<std::pair<int, int>> hours) {
  WorkingDay day;
  for (const auto& [from, to] : hours) day.push_back({from * 60, to * 60});
  return day;
}

inline WorkingDay OfficeDay() { return Hours({{8, 12}, {13, 17}}); }

// Monday to Friday work `day`; the weekend does not.
inline WeekDefinition WeekdaysOf(const WorkingDay& day) {
  WeekDefinition week;
  for (std::size_t weekday = 0; weekday < 7; ++weekday) week.days[weekday] = weekday < 5 ? day : WorkingDay{};
  return week;
}

inline CalendarDefinition Office() { return {"office", std::nullopt, WeekdaysOf(OfficeDay()), {}, {}}; }

// Every day 00:00-24:00.
inline CalendarDefinition AllDay() {
  CalendarDefinition calendar{"crew", std::nullopt, {}, {}, {}};
  for (auto& weekday : calendar.week.days) weekday = Hours({{0, 24}});
  return calendar;
}

inline CalendarSet Resolved(const std::vector<CalendarDefinition>& definitions) {
  std::vector<CalendarError> errors;
  std::optional<CalendarSet> set = CalendarSet::Resolve(definitions, kStartDay, 0, errors);
  for (const CalendarError& error : errors) ADD_FAILURE() << error.field << ": " << error.message;
  if (!set) std::abort();
  return std::move(*set);
}

}  // namespace calendar_test
