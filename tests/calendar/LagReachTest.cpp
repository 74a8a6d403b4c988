// The reach that a lag function reports is a promise the propagation jumps
// on: for every e up to it, f(x + e) = f(x) + e, or f(x - e) = f(x) - e for
// the functions of the latest schedule. Checked on random instants,
// lags and calendars with short runs, where reaches end often.
#include <gtest/gtest.h>

#include <random>

#include "calendar/LagFunctions.h"
#include "tests/calendar/CalendarTestSupport.h"

namespace {

using namespace calendar_test;

// Evaluates each lag function at a random instant, then again at every minute its reported reach
// covers, and requires the value to move in step with the argument. Three functions are followed
// forwards and three backwards, over the office and a calendar of short shifts. A reach that is
// too short passes; only one that promises too much fails.
TEST(LagReach, EveryReachHoldsMinuteByMinute) {
  CalendarDefinition shifts{"shifts", std::nullopt, {}, {}, {}};
  for (std::size_t weekday = 0; weekday < 7; ++weekday) {
    // The interval from 22:00 joins the next day's first one into a four-hour run over midnight,
    // so runs also cross day borders.
    shifts.week.days[weekday] = weekday == 6 ? WorkingDay{} : Hours({{0, 2}, {6, 9}, {10, 11}, {22, 24}});
  }
  shifts.exceptions = {{Date(2027, 3, 3), Date(2027, 3, 3), std::nullopt, false},
                       {Date(2027, 3, 4), Date(2027, 3, 4), Hours({{0, 24}}), false}};
  const CalendarSet calendars = Resolved({Office(), shifts});
  std::mt19937 random(7);
  int positive = 0;
  for (const char* name : {"office", "shifts"}) {
    const WorkingTimeCalendar& calendar = *calendars.Find(name);
    for (int round = 0; round < 3000; ++round) {
      const std::int64_t instant = static_cast<std::int64_t>(random() % (10 * 1440));
      const std::int64_t lag = static_cast<std::int64_t>(random() % 1801) - 900;
      // One signature lets a single loop drive all three; the lambda drops the lag, which
      // NextWorking does not take.
      const std::pair<const char*, LagValue (*)(const WorkingTimeCalendar&, std::int64_t, std::int64_t)> functions[] = {
          {"shift", lag_functions::Shift},
          {"least shifted to", lag_functions::LeastShiftedTo},
          {"next working",
           [](const WorkingTimeCalendar& c, std::int64_t x, std::int64_t) { return lag_functions::NextWorking(c, x); }},
      };
      for (const auto& [function, evaluate] : functions) {
        const LagValue at = evaluate(calendar, instant, lag);
        positive += at.reach > 0 ? 1 : 0;
        // Longer reaches are followed for only 1500 minutes, a little over a day, to limit the
        // work.
        for (std::int64_t step = 1; step <= std::min<std::int64_t>(at.reach, 1500); ++step) {
          ASSERT_EQ(evaluate(calendar, instant + step, lag).value, at.value + step)
              << name << " " << function << " at " << Text(instant) << " lag " << lag << " step " << step;
        }
      }
      const std::pair<const char*, LagValue (*)(const WorkingTimeCalendar&, std::int64_t, std::int64_t)> falling[] = {
          {"greatest shifted to", lag_functions::GreatestShiftedTo},
          {"shift falling", lag_functions::ShiftFalling},
          {"previous working", [](const WorkingTimeCalendar& c, std::int64_t x,
                                  std::int64_t) { return lag_functions::PreviousWorking(c, x); }},
      };
      for (const auto& [function, evaluate] : falling) {
        const LagValue at = evaluate(calendar, instant, lag);
        positive += at.reach > 0 ? 1 : 0;
        // Steps go down from the instant, so an early one is also evaluated before the plan's
        // start, at negative minutes.
        for (std::int64_t step = 1; step <= std::min<std::int64_t>(at.reach, 1500); ++step) {
          ASSERT_EQ(evaluate(calendar, instant - step, lag).value, at.value - step)
              << name << " " << function << " at " << Text(instant) << " lag " << lag << " step " << step;
        }
      }
    }
  }
  // A reach of 0 skips the inner loop and checks nothing. Of the 2 * 3000 * 6 = 36000 evaluations,
  // more than a sixth must therefore report a positive reach.
  EXPECT_GT(positive, 6000);
}

}  // namespace
