// A plain reference for schedules in working time: a calendar's working
// minutes as a bitmap over a few weeks around the plan's start (its week and
// dated exceptions), each lag by its definition, and a fixpoint that sweeps
// every constraint until nothing moves, each reverse found by walking minute
// by minute.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/calendar/CalendarTestSupport.h"

namespace calendar_test {

constexpr std::int64_t kBound = 10 * 1440;
constexpr std::int64_t kFirst = -6 * 1440;
constexpr std::int64_t kLast = kBound + 8 * 1440;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max() / 4;

// A calendar's working minutes in [kFirst, kLast) and their prefix sums.
struct MinuteCalendar {
  std::vector<char> works;
  std::vector<std::int64_t> before;

  explicit MinuteCalendar(const CalendarDefinition* definition) {
    for (std::int64_t minute = kFirst; minute < kLast; ++minute) {
      const std::int64_t day = (minute - kFirst) / 1440 + kFirst / 1440;
      const std::int64_t ofDay = minute - day * 1440;
      bool working = true;
      if (definition != nullptr) {
        const year_month_day date{kStartDay + std::chrono::days{day}};
        const WorkingDay* intervals = &*definition->week.days[static_cast<std::size_t>(((day % 7) + 7) % 7)];
        for (const ExceptionDefinition& exception : definition->exceptions) {
          if (sys_days{exception.from} <= sys_days{date} && sys_days{date} <= sys_days{exception.to}) {
            static const WorkingDay kIdle;
            intervals = exception.work ? &*exception.work : &kIdle;
          }
        }
        working = std::any_of(intervals->begin(), intervals->end(), [&](const WorkingInterval& interval) {
          return interval.from <= ofDay && ofDay < interval.to;
        });
      }
      works.push_back(working ? 1 : 0);
    }
    before.assign(works.size() + 1, 0);
    for (std::size_t index = 0; index < works.size(); ++index) before[index + 1] = before[index] + works[index];
  }

  bool Works(std::int64_t minute) const {
    return minute >= kFirst && minute < kLast && works[static_cast<std::size_t>(minute - kFirst)];
  }
  std::int64_t Before(std::int64_t minute) const {
    return before[static_cast<std::size_t>(std::clamp(minute, kFirst, kLast) - kFirst)];
  }
  // The end of the d-th working minute after x, or the start of the |d|-th before it.
  std::int64_t Shift(std::int64_t instant, std::int64_t lag) const {
    if (instant >= kLast) return kNever;
    if (lag == 0) return instant;
    std::int64_t at = instant;
    for (std::int64_t counted = 0; counted < std::abs(lag);) {
      if (lag > 0) {
        if (at >= kLast) return kNever;
        counted += Works(at++);
      } else {
        if (at <= kFirst) return -kNever;
        counted += Works(--at);
      }
    }
    return at;
  }
  std::int64_t NextWorking(std::int64_t instant) const {
    while (instant < kLast && !Works(instant)) ++instant;
    return instant < kLast ? instant : kNever;
  }
  std::int64_t PreviousWorking(std::int64_t instant) const {
    while (instant > kFirst && !Works(instant)) --instant;
    return instant;
  }
};

// One constraint x[to] >= Shift(x[from], lag) (reverse: x[from] <= ... as
// a maximum, x[to] <= Shift(x[from], lag)).
struct Constraint {
  std::int32_t from;
  std::int32_t to;
  std::size_t calendar;
  std::int64_t lag;
  bool maximum;
};

struct Reference {
  std::vector<MinuteCalendar> calendars;
  std::vector<Constraint> constraints;
  std::vector<std::int64_t> lower;
  // The calendar a point's value must work in, or -1.
  std::vector<int> workingIn;

  // The least values; empty when they pass the bound.
  std::vector<std::int64_t> Earliest() const {
    std::vector<std::int64_t> values = lower;
    for (std::size_t point = 0; point < values.size(); ++point) {
      if (workingIn[point] >= 0)
        values[point] = calendars[static_cast<std::size_t>(workingIn[point])].NextWorking(values[point]);
    }
    for (bool moved = true; moved;) {
      moved = false;
      for (const Constraint& constraint : constraints) {
        const MinuteCalendar& calendar = calendars[constraint.calendar];
        const auto from = static_cast<std::size_t>(constraint.from);
        const auto to = static_cast<std::size_t>(constraint.to);
        std::int32_t raised = constraint.to;
        std::int64_t value = 0;
        if (!constraint.maximum) {
          value = calendar.Shift(values[from], constraint.lag);
        } else {
          // The least y at or above x[from] with Shift(y, M) >= x[to].
          raised = constraint.from;
          value = values[from];
          while (value <= kBound && calendar.Shift(value, constraint.lag) < values[to]) ++value;
        }
        const auto head = static_cast<std::size_t>(raised);
        if (workingIn[head] >= 0 && value < kNever)
          value = calendars[static_cast<std::size_t>(workingIn[head])].NextWorking(value);
        if (value <= values[head]) continue;
        if (value > kBound) return {};
        values[head] = value;
        moved = true;
      }
    }
    return values;
  }

  // The greatest values at or before `horizon`.
  std::vector<std::int64_t> Latest(std::int64_t horizon) const {
    std::vector<std::int64_t> values(lower.size(), horizon);
    for (std::size_t point = 0; point < values.size(); ++point) {
      if (workingIn[point] >= 0)
        values[point] = calendars[static_cast<std::size_t>(workingIn[point])].PreviousWorking(horizon);
    }
    for (bool moved = true; moved;) {
      moved = false;
      for (const Constraint& constraint : constraints) {
        const MinuteCalendar& calendar = calendars[constraint.calendar];
        const auto from = static_cast<std::size_t>(constraint.from);
        const auto to = static_cast<std::size_t>(constraint.to);
        std::size_t lowered = to;
        std::int64_t value = 0;
        if (constraint.maximum) {
          value = calendar.Shift(values[from], constraint.lag);
        } else {
          // The greatest y at or below x[from] with Shift(y, d) <= x[to].
          lowered = from;
          value = values[from];
          while (value >= -kBound && calendar.Shift(value, constraint.lag) > values[to]) --value;
        }
        if (workingIn[lowered] >= 0)
          value = calendars[static_cast<std::size_t>(workingIn[lowered])].PreviousWorking(value);
        if (value >= values[lowered]) continue;
        if (value < -kBound) return {};
        values[lowered] = value;
        moved = true;
      }
    }
    return values;
  }
};

// The office with a holiday on Wednesday March 3 and short hours on
// Saturday March 6, a calendar working all day, and shifts of random
// intervals each weekday.
inline std::vector<CalendarDefinition> RandomCalendars(std::mt19937& random) {
  CalendarDefinition office = Office();
  office.exceptions = {{Date(2027, 3, 3), Date(2027, 3, 3), std::nullopt, false},
                       {Date(2027, 3, 6), Date(2027, 3, 6), Hours({{9, 11}}), false}};
  CalendarDefinition shifts{"shifts", std::nullopt, {}, {}, {}};
  for (auto& weekday : shifts.week.days) {
    weekday = WorkingDay{};
    std::int32_t at = static_cast<std::int32_t>(random() % 8) * 90;
    for (int interval = static_cast<int>(random() % 3); interval > 0 && at < 1380; --interval) {
      const std::int32_t to = std::min<std::int32_t>(1440, at + 30 + static_cast<std::int32_t>(random() % 16) * 30);
      weekday->push_back({at, to});
      at = to + 30 + static_cast<std::int32_t>(random() % 8) * 60;
    }
  }
  return {office, AllDay(), shifts};
}

}  // namespace calendar_test
