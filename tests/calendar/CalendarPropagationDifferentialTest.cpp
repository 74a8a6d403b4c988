// Random plans with mixed calendars, lags counted in any calendar, maximum
// lags and parents, solved by the calendar propagation and by the plain
// minute-by-minute reference. Verdicts and every earliest and latest value
// must agree.
#include <gtest/gtest.h>

#include <algorithm>

#include "calendar/CalendarPropagation.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/calendar/MinuteReference.h"

namespace {

using namespace calendar_test;

// Builds each random plan twice, as a CalendarNetwork and as a list of point constraints for
// Reference, then solves both and compares them point by point. The two sides share only indices,
// so calendars and points must be added to both in the same order. A round first compares the
// earliest values; if the plan is infeasible it ends there, otherwise the last earliest value sets
// the horizon for comparing the latest ones. The seed is fixed, so each run draws the same plans,
// and an extra draw changes all that follow.
TEST(CalendarPropagationDifferential, AgreesWithAMinuteByMinuteFixpoint) {
  std::mt19937 random(20270301);
  int infeasible = 0;
  int withMaximum = 0;
  for (int round = 0; round < 300; ++round) {
    const std::vector<CalendarDefinition> definitions = RandomCalendars(random);
    const CalendarSet calendars = Resolved(definitions);
    CalendarNetwork network(calendars.Elapsed());
    Reference reference;
    // Index 0 is elapsed time on both sides: a null definition makes every minute work. The three
    // definitions follow as 1 to 3, which is why calendars are drawn with pick(4).
    reference.calendars.emplace_back(nullptr);
    for (const CalendarDefinition& definition : definitions) {
      network.AddCalendar(*calendars.Find(definition.name));
      reference.calendars.emplace_back(&definition);
    }
    const auto pick = [&](std::uint32_t count) { return static_cast<std::int32_t>(random() % count); };
    // Appends one point to both vectors, whose index is the point number. An instant takes one
    // point and a task two, its start and then its end at start + 1.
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
      // Keeps the end at or after the start. It must precede any constraint that reads the end:
      // the first sweep then lifts the end from its huge negative placeholder before Shift has to
      // walk from it minute by minute.
      constrain(start, start + 1, 0, 0, false);
      if (parent) continue;
      const std::int64_t length = 30 + pick(900);
      network.SetLength(activity, length);
      constrain(start, start + 1, calendar, length, false);
      // Together with the minimum above, this pins the end to exactly length working minutes after
      // the start. A parent has no such pair and only has to enclose its children.
      constrain(start, start + 1, calendar, length, true);
      // Shift gives the same end from an idle minute as from the next working one, so the start
      // needs this extra rule to land on working time.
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
      // The maximum is never below the minimum, or below 0 without one, so a lag range does not
      // contradict itself. Both may be absent, and the relation then adds no constraint.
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
      // The reference cannot tell a cycle from a value beyond the bound, so either reason is
      // accepted.
      EXPECT_NE(propagation.failure(), CalendarPropagation::Failure::Unsettled);
      continue;
    }
    std::int64_t last = 0;
    for (std::int32_t point = 0; point < network.PointCount(); ++point) {
      ASSERT_EQ(Text(propagation.Value(point)), Text(expected[static_cast<std::size_t>(point)]))
          << "round " << round << " point " << point;
      last = std::max(last, expected[static_cast<std::size_t>(point)]);
    }
    // The horizon is never before the last earliest value, so the earliest schedule itself fits
    // under it and a latest one must exist. That is why an empty result below is a failure.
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
