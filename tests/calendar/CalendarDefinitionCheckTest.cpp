// Faults in calendar definitions are refused with the field that holds them.
#include <gtest/gtest.h>

#include "tests/calendar/CalendarTestSupport.h"

namespace {

using namespace calendar_test;

// Gives CalendarSet::Resolve faulty definitions and checks that it returns no set and a single
// error with the expected field path and message. Most rows change a fresh office calendar through
// OfficeWith; the others pass two whole definitions. The second test resolves unusual but valid
// definitions and measures their effect with WorkBetween. The change is a plain function pointer,
// so the lambdas in the table cannot capture.
CalendarDefinition OfficeWith(void (*change)(CalendarDefinition&)) {
  CalendarDefinition office = Office();
  change(office);
  return office;
}

TEST(CalendarDefinitionCheck, NamesTheFieldOfEachFault) {
  struct Case {
    const char* title;
    std::vector<CalendarDefinition> definitions;
    const char* field;
    const char* message;
  };
  // Each names the other as its base. Both lie on the cycle, yet it must be reported once, at a,
  // with the path written from a back to a.
  CalendarDefinition derivedA{"a", "b", {}, {}, {}};
  CalendarDefinition derivedB{"b", "a", {}, {}, {}};
  const Case cases[] = {
      {"overlapping intervals",
       {OfficeWith([](CalendarDefinition& c) {
         c.week.days[0] = Hours({{8, 12}, {11, 13}});
       })},
       "calendars.office.week.mon[1]",
       "overlaps calendars.office.week.mon[0]"},
      {"an interval that runs backwards",
       {OfficeWith([](CalendarDefinition& c) {
         c.week.days[1] = Hours({{12, 8}});
       })},
       "calendars.office.week.tue[0]",
       "ends before it begins"},
      {"an interval past 24:00",
       {OfficeWith([](CalendarDefinition& c) {
         c.week.days[2] = Hours({{8, 25}});
       })},
       "calendars.office.week.wed[0]",
       "lies outside the day (00:00 to 24:00)"},
      {"a date that does not exist",
       {OfficeWith([](CalendarDefinition& c) {
         // Date builds a year_month_day without checking it, so February 29 of 2027, not a leap
         // year, reaches Resolve as written.
         c.exceptions = {{Date(2027, 2, 29), Date(2027, 3, 1), {}, false}};
       })},
       "calendars.office.exceptions[0].from",
       "is not a date of the calendar"},
      {"a range that ends before it begins",
       {OfficeWith([](CalendarDefinition& c) {
         c.exceptions = {{Date(2027, 3, 2), Date(2027, 3, 1), {}, false}};
       })},
       "calendars.office.exceptions[0].to",
       "lies before its from"},
      {"overlapping exceptions",
       {OfficeWith([](CalendarDefinition& c) {
         // Both ends of a range belong to it: these two share only March 5, and that is already an
         // overlap.
         c.exceptions = {{Date(2027, 3, 1), Date(2027, 3, 5), {}, false},
                         {Date(2027, 3, 5), Date(2027, 3, 5), {}, false}};
       })},
       "calendars.office.exceptions[1]",
       "overlaps calendars.office.exceptions[0]"},
      {"an exception's own intervals",
       {OfficeWith([](CalendarDefinition& c) {
         // Hours turns this into 540 to 540, which must be reported as empty and not as running
         // backwards.
         c.exceptions = {{Date(2027, 3, 1), Date(2027, 3, 1), Hours({{9, 9}}), false}};
       })},
       "calendars.office.exceptions[0].work[0]",
       "is empty"},
      {"overlapping work weeks",
       {OfficeWith([](CalendarDefinition& c) {
         c.workWeeks = {{Date(2027, 3, 1), Date(2027, 3, 31), {}}, {Date(2027, 3, 31), Date(2027, 4, 30), {}}};
       })},
       "calendars.office.workWeeks[1]",
       "overlaps calendars.office.workWeeks[0]"},
      {"an unknown base",
       {OfficeWith([](CalendarDefinition& c) { c.base = "nowhere"; })},
       "calendars.office.base",
       "names no calendar: nowhere"},
      {"a cycle of bases", {derivedA, derivedB}, "calendars.a.base", "derives from itself through a -> b -> a"},
      {"the built-in name",
       {OfficeWith([](CalendarDefinition& c) { c.name = "elapsed"; })},
       "calendars.elapsed",
       "is the name of the built-in calendar"},
      {"a name twice", {Office(), Office()}, "calendars.office", "is defined twice"},
  };
  for (const Case& entry : cases) {
    std::vector<CalendarError> errors;
    EXPECT_FALSE(CalendarSet::Resolve(entry.definitions, kStartDay, 0, errors)) << entry.title;
    // Fatal, because errors[0] is read next; a failure here also ends the test, so later rows are
    // not tried.
    ASSERT_EQ(errors.size(), 1u) << entry.title;
    EXPECT_EQ(errors[0].field, entry.field) << entry.title;
    EXPECT_EQ(errors[0].message, entry.message) << entry.title;
  }
}

TEST(CalendarDefinitionCheck, AcceptsRecurringLeapDaysRangesOverTheYearsEndAndElapsedAsBase) {
  CalendarDefinition office = Office();
  // The year 2000 is a leap year, so February 29 is a valid date in it. In the recurring range a
  // to before its from means running over the year's end, an order that is refused when the flag
  // is false.
  office.exceptions = {{Date(2000, 2, 29), Date(2000, 2, 29), {}, true},
                       {Date(2000, 12, 31), Date(2000, 1, 2), {}, true}};
  // Its own week is empty, so the full Saturday and Sunday counted below, 2 * 1440 minutes, can
  // come only from the base.
  CalendarDefinition always{"always", "elapsed", {}, {}, {}};
  std::vector<CalendarError> errors;
  const std::optional<CalendarSet> set = CalendarSet::Resolve({office, always}, kStartDay, 0, errors);
  ASSERT_TRUE(set);
  EXPECT_TRUE(errors.empty());
  // 2028-02-29 is a Tuesday off; 2027 has no such day and its February 28
  // (a Sunday) changes nothing.
  EXPECT_EQ(set->Find("office")->WorkBetween(At(2028, 2, 28), At(2028, 3, 2)), 2 * 480);
  EXPECT_EQ(set->Find("office")->WorkBetween(At(2027, 2, 22), At(2027, 3, 1)), 5 * 480);
  EXPECT_EQ(set->Find("always")->WorkBetween(At(2027, 3, 6), At(2027, 3, 8)), 2 * 1440);
}

}  // namespace
