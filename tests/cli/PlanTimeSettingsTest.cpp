// The time settings and calendars of a JSON model, read and resolved, and
// their faults named by field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PlanTimeSettings.h"
#include "calendar/CalendarSet.h"

namespace {

using namespace std::chrono;

// The faults of reading `model` and then resolving its calendars.
std::vector<CalendarError> FaultsOf(const char* model, PlanTimeSettings& settings) {
  std::vector<CalendarError> faults;
  // A model that fails to read returns here with the reader's faults alone, so calendars are
  // resolved only from settings that were read in full.
  if (!ReadPlanTimeSettings(nlohmann::json::parse(model), settings, faults)) return faults;
  // The resolved set is dropped, as only the faults count here. A model without a start, like most
  // of the fault cases below, is resolved from Monday 2027-03-01.
  CalendarSet::Resolve(settings.calendars, settings.startDay.value_or(sys_days{year{2027} / 3 / 1}),
                       settings.startMinute, faults);
  return faults;
}

TEST(PlanTimeSettings, ReadsTheCalendarsAndTheUnitsOfAModel) {
  const char* model = R"({
    "start": "2027-03-01T08:00", "timeUnit": "days", "hoursPerDay": 7.5, "calendar": "office",
    "calendars": {
      "office": {
        "week": {"mon": [["08:00", "12:00"], ["13:00", "17:00"]], "tue": [["08:00", "12:00"], ["13:00", "17:00"]],
                 "wed": [["08:00", "12:00"], ["13:00", "17:00"]], "thu": [["08:00", "12:00"], ["13:00", "17:00"]],
                 "fri": [["08:00", "12:00"], ["13:00", "17:00"]]},
        "exceptions": [{"from": "2027-12-24", "to": "2027-12-26"}, {"date": "2027-04-10", "work": [["08:00", "12:00"]]},
                       {"date": "2027-05-01", "every": "year"}]
      },
      "night": {"base": "office", "week": {"mon": [["20:00", "24:00"]]},
                "workWeeks": [{"from": "2027-06-01", "to": "2027-06-30", "week": {"sat": [["08:00", "09:00"]]}}]}
    }})";
  PlanTimeSettings settings;
  const std::vector<CalendarError> faults = FaultsOf(model, settings);
  // The streamed text is evaluated only when the assertion fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(faults.empty()) << faults.front().field << ": " << faults.front().message;
  EXPECT_EQ(settings.calendar, "office");
  // An empty optional equals no day, so this also fails when no start was read.
  EXPECT_EQ(settings.startDay, sys_days{year{2027} / 3 / 1});
  EXPECT_EQ(settings.startMinute, 8 * 60);
  // The flag picks the length of a day: false takes hoursPerDay, 7.5 * 60 = 450 minutes, and true
  // the full 24 * 60 = 1440.
  EXPECT_EQ(MinutesPerUnit(settings, false), 450.0);
  EXPECT_EQ(MinutesPerUnit(settings, true), 1440.0);

  std::vector<CalendarError> errors;
  // Resolved a second time because FaultsOf keeps no calendars.
  const std::optional<CalendarSet> calendars =
      CalendarSet::Resolve(settings.calendars, *settings.startDay, settings.startMinute, errors);
  ASSERT_TRUE(calendars);
  // Instants count from Monday 2027-03-01 08:00.
  const auto at = [](unsigned m, unsigned d, int hour) {
    // The hour counts from midnight while instant 0 is 08:00, hence the 480 taken off: at(3, 1, 0)
    // is -480, and at(4, 10, 0) is 40 * 1440 - 480 = 57120.
    return static_cast<std::int64_t>((sys_days{year{2027} / m / d} - sys_days{year{2027} / 3 / 1}).count()) * 1440 +
           hour * 60 - 8 * 60;
  };
  const WorkingTimeCalendar& office = *calendars->Find("office");
  EXPECT_EQ(office.WorkBetween(at(4, 10, 0), at(4, 11, 0)), 240);        // the worked Saturday
  // Monday to Thursday remain. The exception states no work, so its days are off, and its last
  // day, the 26th, is a Sunday.
  EXPECT_EQ(office.WorkBetween(at(12, 20, 0), at(12, 27, 0)), 4 * 480);  // Friday the 24th off
  // The yearly day off falls on a day without work, so the five days before it keep their full 480
  // minutes.
  EXPECT_EQ(office.WorkBetween(at(4, 26, 0), at(5, 3, 0)), 5 * 480);     // May 1 is a Saturday
  const WorkingTimeCalendar& night = *calendars->Find("night");
  // A day that the calendar states replaces the base's day instead of adding to it: 20:00 to 24:00
  // gives 240, not 480 + 240.
  EXPECT_EQ(night.WorkBetween(at(3, 1, 0), at(3, 2, 0)), 240);  // its own Monday
  EXPECT_EQ(night.WorkBetween(at(3, 2, 0), at(3, 3, 0)), 480);  // the office's Tuesday
  // Neither week works on Saturdays, so the 60 minutes can come only from the work week that
  // covers June.
  EXPECT_EQ(night.WorkBetween(at(6, 5, 0), at(6, 6, 0)), 60);   // a Saturday of June
}

TEST(PlanTimeSettings, NamesTheFieldOfEachFault) {
  struct Case {
    const char* model;
    const char* field;
    const char* message;
  };
  // Each model holds a single fault. The path goes as deep as the fault can be pinned: a bad time
  // names its pair, mon[0], while a date given along with a "to" names the whole exception.
  const Case cases[] = {
      {R"({"calendars": {"office": {"week": {"mon": [["08:00", "25:00"]]}}}})", "calendars.office.week.mon[0]",
       "must be two times of day [\"08:00\", \"12:00\"] from 00:00 to 24:00"},
      {R"({"calendars": {"office": {"week": {"monday": []}}}})", "calendars.office.week.monday",
       "is not a field of this object"},
      {R"({"calendars": {"office": {"week": {"mon": [["12:00", "08:00"]]}}}})", "calendars.office.week.mon[0]",
       "ends before it begins"},
      {R"({"calendars": {"office": {"exceptions": [{"date": "2027-02-30"}]}}})", "calendars.office.exceptions[0].date",
       "is not a date of the calendar"},
      {R"({"calendars": {"office": {"exceptions": [{"date": "2027-03-01", "to": "2027-03-02"}]}}})",
       "calendars.office.exceptions[0]", "must have either a date or a from and a to"},
      {R"({"calendars": {"office": {"workWeeks": [{"from": "2027-03-02", "to": "2027-03-01", "week": {}}]}}})",
       "calendars.office.workWeeks[0].to", "lies before its from"},
      {R"({"calendars": {"office": {"base": "night"}}})", "calendars.office.base", "names no calendar: night"},
      {R"({"calendar": "night"})", "calendar", "names no calendar: night"},
      {R"({"timeUnit": "weeks"})", "timeUnit", "must be \"minutes\", \"hours\" or \"days\""},
      {R"({"start": "2027-02-29T08:00"})", "start",
       "must be a date (2027-03-01) or a date and time (2027-03-01T08:00) of the calendar"},
      {R"({"hoursPerDay": 0})", "hoursPerDay", "must be a number of hours above 0 and at most 24"},
  };
  for (const Case& entry : cases) {
    // Fresh settings for each case, so nothing read from one model reaches the next.
    PlanTimeSettings settings;
    const std::vector<CalendarError> faults = FaultsOf(entry.model, settings);
    // Exactly one fault also means that it brings no follow-on faults. A mismatch ends the whole
    // test, which keeps faults[0] below within bounds.
    ASSERT_EQ(faults.size(), 1u) << entry.model;
    EXPECT_EQ(faults[0].field, entry.field) << entry.model;
    EXPECT_EQ(faults[0].message, entry.message) << entry.model;
  }
}

}  // namespace
