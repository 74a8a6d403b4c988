// Random plans with mixed calendars, lags counted in any calendar, maximum
// lags and parents, solved by the calendar propagation and by a plain
// reference written here: working time from a bitmap of minutes, each lag by
// its definition, and a fixpoint that sweeps every constraint until nothing
// moves, each reverse found by walking minute by minute. Verdicts and every
// earliest and latest value must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "calendar/CalendarPropagation.h"
#include "tests/calendar/CalendarTestSupport.h"

namespace {

using namespace calendar_test;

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

std::vector<CalendarDefinition> RandomCalendars(std::mt19937& random) {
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

TEST(CalendarPropagationDifferential, AgreesWithAMinuteByMinuteFixpoint) {
  std::mt19937 random(20270301);
  int infeasible = 0;
  int withMaximum = 0;
  for (int round = 0; round < 300; ++round) {
    const std::vector<CalendarDefinition> definitions = RandomCalendars(random);
    const CalendarSet calendars = Resolved(definitions);
    CalendarNetwork network(calendars.Elapsed());
    Reference reference;
    reference.calendars.emplace_back(nullptr);
    for (const CalendarDefinition& definition : definitions) {
      network.AddCalendar(*calendars.Find(definition.name));
      reference.calendars.emplace_back(&definition);
    }
    const auto pick = [&](std::uint32_t count) { return static_cast<std::int32_t>(random() % count); };
    const auto addPoint = [&](std::int64_t bound) {
      reference.lower.push_back(bound);
      reference.workingIn.push_back(-1);
    };
    const auto constrain = [&](std::int32_t from, std::int32_t to, std::int32_t calendar, std::int64_t lag,
                               bool maximum) {
      reference.constraints.push_back({from, to, static_cast<std::size_t>(calendar), lag, maximum});
    };

    const std::int32_t activities = 2 + pick(4);
    const bool withParent = pick(2) == 0;
    for (std::int32_t activity = 0; activity < activities; ++activity) {
      const std::int32_t calendar = pick(4);
      const std::int64_t earliest = pick(3 * 1440);
      const bool parent = withParent && activity == 0;
      if (!parent && pick(4) == 0) {
        network.AddInstant(calendar);
        network.AddLowerBound(activity, earliest);
        addPoint(earliest);
        continue;
      }
      network.AddTask(calendar);
      network.AddLowerBound(activity, earliest);
      addPoint(earliest);
      addPoint(std::numeric_limits<std::int64_t>::min() / 4);
      const std::int32_t start = network.StartPoint(activity);
      constrain(start, start + 1, 0, 0, false);
      if (parent) continue;
      const std::int64_t length = 30 + pick(900);
      network.SetLength(activity, length);
      constrain(start, start + 1, calendar, length, false);
      constrain(start, start + 1, calendar, length, true);
      reference.workingIn[static_cast<std::size_t>(start)] = calendar;
      if (withParent) {
        network.AddChild(0, activity);
        constrain(network.StartPoint(0), start, 0, 0, false);
        constrain(start + 1, network.EndPoint(0), 0, 0, false);
      }
    }
    for (std::int32_t relation = 1 + pick(5); relation > 0; --relation) {
      const std::int32_t from = pick(static_cast<std::uint32_t>(activities));
      const std::int32_t to = pick(static_cast<std::uint32_t>(activities));
      if (from == to) continue;
      const auto points = static_cast<LinkPoints>(pick(4));
      const std::int32_t lagCalendar = pick(4);
      LagRange lag;
      if (pick(10) < 8) lag.minimum = pick(1800) - 600;
      if (pick(10) < 3) lag.maximum = lag.minimum.value_or(0) + pick(1200);
      network.AddRelation(from, to, points, lag, lagCalendar);
      const bool fromStart = points == LinkPoints::StartToStart || points == LinkPoints::StartToEnd;
      const bool toStart = points == LinkPoints::StartToStart || points == LinkPoints::EndToStart;
      const std::int32_t fromPoint = fromStart ? network.StartPoint(from) : network.EndPoint(from);
      const std::int32_t toPoint = toStart ? network.StartPoint(to) : network.EndPoint(to);
      if (lag.minimum) constrain(fromPoint, toPoint, lagCalendar, *lag.minimum, false);
      if (lag.maximum) {
        constrain(fromPoint, toPoint, lagCalendar, *lag.maximum, true);
        ++withMaximum;
      }
    }

    const std::vector<std::int64_t> expected = reference.Earliest();
    CalendarPropagation propagation(network, kBound);
    ASSERT_EQ(propagation.Earliest(), !expected.empty()) << "round " << round;
    if (expected.empty()) {
      ++infeasible;
      EXPECT_NE(propagation.failure(), CalendarPropagation::Failure::Unsettled);
      continue;
    }
    std::int64_t last = 0;
    for (std::int32_t point = 0; point < network.PointCount(); ++point) {
      ASSERT_EQ(Text(propagation.Value(point)), Text(expected[static_cast<std::size_t>(point)]))
          << "round " << round << " point " << point;
      last = std::max(last, expected[static_cast<std::size_t>(point)]);
    }
    const std::int64_t horizon = last + pick(2 * 1440);
    const std::vector<std::int64_t> latestExpected = reference.Latest(horizon);
    ASSERT_FALSE(latestExpected.empty()) << "round " << round;
    CalendarPropagation latest(network, kBound);
    ASSERT_TRUE(latest.Latest(horizon)) << "round " << round;
    for (std::int32_t point = 0; point < network.PointCount(); ++point) {
      ASSERT_EQ(Text(latest.Value(point)), Text(latestExpected[static_cast<std::size_t>(point)]))
          << "round " << round << " latest point " << point;
    }
  }
  // The rounds must reach both verdicts and the maximum lags.
  EXPECT_GT(infeasible, 10);
  EXPECT_GT(withMaximum, 50);
}

}  // namespace
