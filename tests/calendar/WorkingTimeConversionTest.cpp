// Conversions of working time on hand-worked dates: lags forwards and
// backwards over nights, weekends, holidays, working exceptions, recurring
// exceptions, work weeks and a base calendar.
#include <gtest/gtest.h>

#include "calendar/LagFunctions.h"
#include "tests/calendar/CalendarTestSupport.h"

namespace {

using namespace calendar_test;

CalendarSet Calendars() {
  CalendarDefinition office = Office();
  office.exceptions = {
      {Date(2027, 3, 9), Date(2027, 3, 9), std::nullopt, false},        // a Tuesday off
      {Date(2027, 3, 13), Date(2027, 3, 13), Hours({{8, 12}}), false},  // a Saturday morning worked
      {Date(2000, 5, 1), Date(2000, 5, 1), std::nullopt, true},         // May 1 every year
      {Date(2000, 12, 24), Date(2000, 1, 1), std::nullopt, true},       // over the year's end
  };
  office.workWeeks = {{Date(2027, 7, 5), Date(2027, 7, 16), {}}};
  office.workWeeks[0].week.days[4] = WorkingDay{};  // two weeks without Fridays
  CalendarDefinition late{"late", "office", {}, {}, {}};
  late.week.days[5] = Hours({{8, 12}});  // Saturday mornings as well
  late.exceptions = {{Date(2027, 3, 9), Date(2027, 3, 9), Hours({{13, 17}}), false}};
  return Resolved({office, late, AllDay()});
}

TEST(WorkingTimeConversion, ShiftsByWorkingMinutesOnHandWorkedDates) {
  const CalendarSet calendars = Calendars();
  struct Case {
    const char* calendar;
    std::int64_t from;
    std::int64_t lag;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"office", At(2027, 3, 1, 8), 480, At(2027, 3, 1, 17)},         // a day ends the same evening
      {"office", At(2027, 3, 1, 8), 240, At(2027, 3, 1, 12)},         // ends at the lunch break
      {"office", At(2027, 3, 1, 8), 241, At(2027, 3, 1, 13, 1)},      // the next minute after lunch
      {"office", At(2027, 3, 1, 12, 30), 0, At(2027, 3, 1, 12, 30)},  // no lag moves nothing
      {"office", At(2027, 3, 5, 13), 480, At(2027, 3, 8, 12)},        // over the weekend
      {"office", At(2027, 3, 6, 10), 60, At(2027, 3, 8, 9)},          // from a Saturday
      {"office", At(2027, 3, 8, 13), 480, At(2027, 3, 10, 12)},       // over the Tuesday off
      {"office", At(2027, 3, 12, 16), 120, At(2027, 3, 13, 9)},       // into the worked Saturday
      {"office", At(2030, 4, 30, 13), 480, At(2030, 5, 2, 12)},       // over May 1, three years on
      {"office", At(2027, 12, 23, 13), 480, At(2028, 1, 3, 12)},      // over the year's end
      {"office", At(2027, 7, 8, 13), 480, At(2027, 7, 12, 12)},       // a week without Friday
      {"office", At(2027, 3, 1, 8), -60, At(2027, 2, 26, 16)},        // backwards into Friday
      {"office", At(2027, 3, 10, 8), -480, At(2027, 3, 8, 8)},        // backwards over the day off
      {"office", At(2027, 3, 1, 13), -1, At(2027, 3, 1, 11, 59)},     // back over lunch
      {"late", At(2027, 3, 5, 16), 120, At(2027, 3, 6, 9)},           // the base's week, its own Saturday
      {"late", At(2027, 3, 8, 16), 120, At(2027, 3, 9, 14)},          // its own exception over the base's
      {"late", At(2030, 5, 1, 8), 1, At(2030, 5, 2, 8, 1)},           // the base's recurring holiday
      {"crew", At(2027, 3, 5, 8), 960, At(2027, 3, 6, 0)},            // to 24:00
      {"crew", At(2027, 3, 5, 23), 120, At(2027, 3, 6, 1)},           // over midnight
      {"elapsed", At(2027, 3, 5, 23), 4320, At(2027, 3, 8, 23)},
      {"elapsed", At(2027, 3, 5, 23), -4320, At(2027, 3, 2, 23)},
  };
  for (const Case& entry : cases) {
    const WorkingTimeCalendar& calendar = *calendars.Find(entry.calendar);
    const std::int64_t shifted = lag_functions::Shift(calendar, entry.from, entry.lag).value;
    EXPECT_EQ(Text(shifted), Text(entry.expected)) << entry.calendar << " " << Text(entry.from) << " + " << entry.lag;
  }
}

TEST(WorkingTimeConversion, FindsWorkingInstantsAndCountsWorkBetweenThem) {
  const CalendarSet calendars = Calendars();
  const WorkingTimeCalendar& office = *calendars.Find("office");
  struct Case {
    std::int64_t instant;
    std::int64_t next;
    std::int64_t previous;
  };
  const Case cases[] = {
      {At(2027, 3, 1, 9), At(2027, 3, 1, 9), At(2027, 3, 1, 9)},
      {At(2027, 3, 1, 12), At(2027, 3, 1, 13), At(2027, 3, 1, 11, 59)},
      {At(2027, 3, 1, 17), At(2027, 3, 2, 8), At(2027, 3, 1, 16, 59)},
      {At(2027, 3, 6, 12), At(2027, 3, 8, 8), At(2027, 3, 5, 16, 59)},
      {At(2027, 3, 9, 10), At(2027, 3, 10, 8), At(2027, 3, 8, 16, 59)},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(Text(office.NextWorkingInstant(entry.instant)), Text(entry.next)) << Text(entry.instant);
    EXPECT_EQ(Text(office.PreviousWorkingInstant(entry.instant)), Text(entry.previous)) << Text(entry.instant);
  }
  // Monday to Friday of the first week are 5 days of 8 hours; the second
  // week has its Tuesday off and a Saturday morning.
  EXPECT_EQ(office.WorkBetween(At(2027, 3, 1), At(2027, 3, 8)), 5 * 480);
  EXPECT_EQ(office.WorkBetween(At(2027, 3, 8), At(2027, 3, 15)), 4 * 480 + 240);
  EXPECT_EQ(office.WorkBetween(At(2027, 3, 15), At(2027, 3, 8)), -(4 * 480 + 240));
  // 2027 has 261 weekdays (52 weeks and Friday, January 1). Off: January 1
  // (the range from 2026), the Tuesday, the two Fridays of July, and the six
  // weekdays from December 24 on; May 1 is a Saturday. Worked: the Saturday
  // morning.
  EXPECT_EQ(office.WorkBetween(At(2027, 1, 1), At(2028, 1, 1)), (261 - 1 - 1 - 2 - 6) * 480 + 240);
}

TEST(WorkingTimeConversion, ReadsWorkBackToTheInstantsThatBoundIt) {
  const CalendarSet calendars = Calendars();
  const WorkingTimeCalendar& office = *calendars.Find("office");
  for (std::int64_t instant = At(2027, 3, 4); instant < At(2027, 3, 16); instant += 7) {
    const std::int64_t work = office.WorkBefore(instant);
    const std::int64_t earliest = office.EarliestWith(work);
    const std::int64_t latest = office.LatestWith(work);
    ASSERT_LE(earliest, instant);
    ASSERT_GE(latest, instant);
    EXPECT_EQ(office.WorkBefore(earliest), work);
    EXPECT_EQ(office.WorkBefore(latest), work);
    EXPECT_LT(office.WorkBefore(earliest - 1), work);
    EXPECT_GT(office.WorkBefore(latest + 1), work);
  }
}

}  // namespace
