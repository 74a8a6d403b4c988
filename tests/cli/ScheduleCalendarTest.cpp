// Dates of schedule times: which start dates are accepted, and the date of a
// time in each unit, across month, leap-day and year ends, to the minute.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "ScheduleCalendar.h"

namespace {

TEST(ScheduleCalendar, AcceptsOnlyRealDatesInTheTwoForms) {
  // The refused dates each break one rule. 2100 is no leap year, being divisible by 100 but not by
  // 400, and 24:00 is not taken as the next midnight. "+027-03-01" has the right length and would
  // pass a number parser that allows a sign, so the characters have to be digits.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"2027-03-01", true},
      {"2027-03-01T08:30", true},
      {"2024-02-29", true},
      {"0001-01-01", true},
      {"9999-12-31T23:59", true},
      {"2023-02-29", false},
      {"2100-02-29", false},
      {"2027-13-01", false},
      {"2027-04-31", false},
      {"2027-00-10", false},
      {"0000-01-01", false},
      {"2027-03-01T24:00", false},
      {"2027-03-01T12:60", false},
      {"2027-3-1", false},
      {"2027-03-01 08:30", false},
      {"2027-03-01T8:30", false},
      {"+027-03-01", false},
      {"2027-03-01T08:30Z", false},
      {"", false},
  };
  for (const auto& entry : cases) {
    // The unit plays no part in whether a date is accepted, so one unit serves for the whole list.
    EXPECT_EQ(ScheduleCalendar::FromStartDate(entry.text, ScheduleTimeUnit::Days).has_value(), entry.accepted)
        << entry.text;
  }
}

TEST(ScheduleCalendar, WritesTheDateOfATimeToTheMinute) {
  // A time that falls on midnight is written as a bare date, whatever the unit: 23:30 plus 30
  // minutes gives "2027-01-01". The rounding comes before that choice, so 12.00001 days, 0.864
  // seconds past midnight, also loses its clock time. Halves go to the later minute even before
  // the start: 1 - 1.5 = -0.5 becomes 0, while 1 - 1.51 = -0.51 becomes -1, or 23:59 of the day
  // before.
  const struct {
    const char* start;
    ScheduleTimeUnit unit;
    double time;
    const char* expected;
  } cases[] = {
      {"2027-03-01", ScheduleTimeUnit::Days, 0.0, "2027-03-01"},
      {"2027-03-01", ScheduleTimeUnit::Days, 26.0, "2027-03-27"},
      {"2027-03-01", ScheduleTimeUnit::Days, 31.0, "2027-04-01"},
      {"2027-03-01", ScheduleTimeUnit::Days, 2.5, "2027-03-03T12:00"},
      {"2027-03-01", ScheduleTimeUnit::Days, -1.0, "2027-02-28"},
      {"2027-03-01T08:00", ScheduleTimeUnit::Days, 1.0, "2027-03-02T08:00"},
      {"2024-02-28", ScheduleTimeUnit::Days, 1.0, "2024-02-29"},
      {"2024-02-28", ScheduleTimeUnit::Days, 2.0, "2024-03-01"},
      {"2027-03-01", ScheduleTimeUnit::Hours, 25.0, "2027-03-02T01:00"},
      {"2027-03-01", ScheduleTimeUnit::Hours, 0.25, "2027-03-01T00:15"},
      {"2027-03-01", ScheduleTimeUnit::Minutes, 90.0, "2027-03-01T01:30"},
      {"2026-12-31T23:30", ScheduleTimeUnit::Minutes, 30.0, "2027-01-01"},
      // to the nearest minute, halves to the later one
      {"2027-03-01", ScheduleTimeUnit::Minutes, 0.49, "2027-03-01"},
      {"2027-03-01", ScheduleTimeUnit::Minutes, 0.5, "2027-03-01T00:01"},
      {"2027-03-01T00:01", ScheduleTimeUnit::Minutes, -1.5, "2027-03-01"},
      {"2027-03-01T00:01", ScheduleTimeUnit::Minutes, -1.51, "2027-02-28T23:59"},
      // solved times come in steps of 1e-5: 0.864 seconds of a day
      {"2027-03-01", ScheduleTimeUnit::Days, 12.00001, "2027-03-13"},
      {"1969-12-31T23:00", ScheduleTimeUnit::Hours, 1.0, "1970-01-01"},
      {"9999-12-31", ScheduleTimeUnit::Days, 0.999, "9999-12-31T23:59"},
  };
  for (const auto& entry : cases) {
    const std::optional<ScheduleCalendar> calendar = ScheduleCalendar::FromStartDate(entry.start, entry.unit);
    // The next line dereferences the optional, so a refused start must end the test here.
    ASSERT_TRUE(calendar) << entry.start;
    EXPECT_EQ(calendar->DateText(entry.time), entry.expected) << entry.start << " + " << entry.time;
  }
}

TEST(ScheduleCalendar, HasNoDateOutsideTheYearsItCanWrite) {
  const std::optional<ScheduleCalendar> last = ScheduleCalendar::FromStartDate("9999-12-31", ScheduleTimeUnit::Days);
  const std::optional<ScheduleCalendar> first = ScheduleCalendar::FromStartDate("0001-01-01", ScheduleTimeUnit::Days);
  ASSERT_TRUE(last && first);
  EXPECT_EQ(last->DateText(1.0), std::nullopt);
  // The limit applies after rounding: 0.9997 of a day is 1439.568 minutes, which rounds to 1440,
  // the first minute of a five-digit year.
  EXPECT_EQ(last->DateText(0.9997), std::nullopt) << "rounds up to the year 10000";
  EXPECT_EQ(first->DateText(-0.001), std::nullopt);
  // -0.0003 of a day is -0.432 minutes and rounds to 0, still inside the range; -0.001 is -1.44
  // minutes and rounds to -1, outside it.
  EXPECT_EQ(first->DateText(-0.0003), "0001-01-01") << "rounds to the first minute";
  // Converting a double to an integer that cannot hold it is undefined in C++, and so is
  // converting NaN. Such times have to be sorted out while they are still doubles.
  for (const double time :
       {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(first->DateText(time), std::nullopt) << time;
  }
  // The second argument is a number of days taken off the date: time 0 less one day lies before
  // the first year, and time 1 less one day is the first day.
  EXPECT_EQ(first->DayText(0.0, 1), std::nullopt) << "the day before the first one";
  EXPECT_EQ(first->DayText(1.0, 1), "0001-01-01");
  EXPECT_EQ(last->DateAndTimeText(1.0), std::nullopt);
  // The fallback text stands in both for a time without a date and for a time that is absent.
  EXPECT_EQ(first->DateTextOr(1e300, "-"), "-");
  EXPECT_EQ(first->DateTextOr(std::nullopt, ""), "");
}

TEST(ScheduleCalendar, CountsItsOriginInMinutesSince1970) {
  const auto origin = [](const char* start) {
    return ScheduleCalendar::FromStartDate(start, ScheduleTimeUnit::Hours)->OriginMinutes();
  };
  EXPECT_EQ(origin("1970-01-01"), 0);
  EXPECT_EQ(origin("1970-01-02T00:01"), 1441);
  EXPECT_EQ(origin("1969-12-31"), -1440);
  // 30 years of 365 days and 7 leap days reach 2000-01-01, then come 31 days of January and 29 of
  // February: 11017 days, or 15864480 minutes. The 29 checks that 2000 counts as a leap year,
  // being divisible by 400.
  EXPECT_EQ(origin("2000-03-01"), (30LL * 365 + 7 + 31 + 29) * 1440) << "seven leap days from 1972 to 1996";
  EXPECT_EQ(ScheduleCalendar::FromStartDate("2027-03-01", ScheduleTimeUnit::Hours)->MinutesPerUnit(), 60);
}

}  // namespace
