// The calendars of MSPDI documents read into calendar definitions: weeks,
// exceptions dated and recurring, work weeks and base calendars, checked
// against definitions written by hand; and the faults, named by calendar
// and line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "MspdiModelReader.h"

namespace {

using namespace std::chrono;

std::string Document(const std::string& calendars, const std::string& tasks = "",
                     const std::string& projectCalendar = "1") {
  return "<?xml version=\"1.0\"?>\n"
         "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
         "<StartDate>2027-03-01T08:00:00</StartDate>\n<CalendarUID>" +
         projectCalendar + "</CalendarUID>\n<Calendars>\n" + calendars + "</Calendars>\n<Tasks>\n" + tasks +
         "<Task><UID>9</UID><Name>T</Name><Duration>PT8H0M0S</Duration></Task>\n</Tasks>\n</Project>\n";
}

// The times go in unchecked, so a test can pass the short form 09:00, a time with odd seconds, or
// an end before the start.
std::string Times(const std::string& from, const std::string& to) {
  return "<WorkingTime><FromTime>" + from + "</FromTime><ToTime>" + to + "</ToTime></WorkingTime>";
}

// Empty `times` makes a day off: DayWorking 0 and no WorkingTimes element. DayType counts from
// Sunday as 1, while the definitions read back count their days from Monday as 0, so Day(6, ...)
// is Friday and is found at days[4].
std::string Day(int type, const std::string& times) {
  return "<WeekDay><DayType>" + std::to_string(type) + "</DayType><DayWorking>" + (times.empty() ? "0" : "1") +
         "</DayWorking>" + (times.empty() ? "" : "<WorkingTimes>" + times + "</WorkingTimes>") + "</WeekDay>\n";
}

// The last day is included, since ToDate is its 23:59: a period from 2027-03-22 to 2027-03-24 is
// expected back with both of these dates.
std::string Period(const std::string& from, const std::string& to) {
  return "<TimePeriod><FromDate>" + from + "T00:00:00</FromDate><ToDate>" + to + "T23:59:00</ToDate></TimePeriod>";
}

MspdiPlanCalendars Read(const std::string& text) {
  ModelDescription model;
  MspdiPlanCalendars calendars;
  std::string error;
  // The fatal ASSERT macros need a function that returns void, so a failed read is only recorded
  // here and the caller goes on with whatever was filled in. That is why the tests assert the
  // number of definitions before they index them.
  EXPECT_TRUE(ReadMspdiPlan(text, "plan", model, calendars, error)) << error;
  return calendars;
}

constexpr year_month_day Ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// Intervals are minutes from midnight. An absent day and a day off are different things: without a
// value the day is left to another calendar or week, while a value with no intervals says that
// nobody works. SameDay(day, {}) accepts only the second.
bool SameDay(const std::optional<WorkingDay>& day, const std::vector<std::pair<int, int>>& intervals) {
  // The sizes must agree before the loop, which indexes both lists by the same position.
  if (!day || day->size() != intervals.size()) return false;
  for (std::size_t index = 0; index < intervals.size(); ++index) {
    if ((*day)[index].from != intervals[index].first || (*day)[index].to != intervals[index].second) return false;
  }
  return true;
}

// An office week with lunch, weekends off and a night that ends at midnight;
// a derived crew calendar that changes Friday only; exceptions of each kind
// the reader lays out as dates; a work week for the summer.
TEST(MspdiCalendars, ReadsWeeksExceptionsWorkWeeksAndBases) {
  // In minutes these are 480 to 720 and 780 to 1020, the pairs expected below for Monday to
  // Thursday.
  const std::string office = Times("08:00:00", "12:00:00") + Times("13:00:00", "17:00:00");
  // The numbers in the recurring exceptions are codes of the format. Month counts from 0, so 4 is
  // May. DaysOfWeek is a sum of bits with Sunday as 1, so 10 is 2 + 8, Monday and Wednesday.
  // Period 2 on a daily exception takes each second day, which gives June 1, 3 and 5.
  const std::string text = Document(
      "<Calendar><UID>1</UID><Name>Office</Name><IsBaseCalendar>1</IsBaseCalendar>"
      "<BaseCalendarUID>-1</BaseCalendarUID><WeekDays>\n" +
          Day(1, "") + Day(2, office) + Day(3, office) + Day(4, office) + Day(5, office) +
          Day(6, Times("22:00:00", "00:00:00")) + Day(7, "") +
          // The old form of an exception: a WeekDay of type 0 with its dates.
          "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking>" + Period("2027-03-10", "2027-03-10") +
          "</WeekDay>\n</WeekDays>\n<Exceptions>\n"
          // A holiday range; a worked Saturday; May 1 each year 2027-2029; every
          // other day; Mondays and Wednesdays of one week; the 15th of each month.
          "<Exception>" +
          Period("2027-03-22", "2027-03-24") +
          "<Type>1</Type><DayWorking>0</DayWorking></Exception>\n"
          "<Exception>" +
          Period("2027-03-27", "2027-03-27") + "<DayWorking>1</DayWorking><WorkingTimes>" + Times("09:00", "13:00") +
          "</WorkingTimes></Exception>\n"
          "<Exception>" +
          Period("2027-01-01", "2029-12-31") +
          "<Type>2</Type><Month>4</Month><MonthDay>1</MonthDay><DayWorking>0</DayWorking></Exception>\n"
          "<Exception>" +
          Period("2027-06-01", "2027-06-05") +
          "<Type>1</Type><Period>2</Period><DayWorking>0</DayWorking></Exception>\n"
          "<Exception>" +
          Period("2027-07-05", "2027-07-11") +
          "<Type>6</Type><DaysOfWeek>10</DaysOfWeek><DayWorking>0</DayWorking></Exception>\n"
          "<Exception>" +
          Period("2027-08-01", "2027-10-31") +
          "<Type>4</Type><Period>1</Period><MonthDay>15</MonthDay><DayWorking>0</DayWorking></Exception>\n"
          "</Exceptions>\n<WorkWeeks><WorkWeek>" +
          Period("2027-07-01", "2027-08-31") + "<Name>Summer</Name><WeekDays>" + Day(6, Times("08:00:00", "12:00:00")) +
          "</WeekDays></WorkWeek></WorkWeeks>\n</Calendar>\n"
          "<Calendar><UID>2</UID><IsBaseCalendar>0</IsBaseCalendar><BaseCalendarUID>1</BaseCalendarUID><WeekDays>" +
          Day(6, "") + "</WeekDays></Calendar>\n",
      "<Task><UID>3</UID><Name>Dig</Name><Duration>PT8H0M0S</Duration><CalendarUID>2</CalendarUID></Task>\n");
  const MspdiPlanCalendars calendars = Read(text);
  // The checks below index definitions 0 and 1, so a wrong count has to end the test here.
  ASSERT_EQ(calendars.calendars.definitions.size(), 2u);
  EXPECT_EQ(calendars.projectCalendar, "Office");
  // Task 9 has no CalendarUID and so gets no entry. Calendar 2 has no Name, so the task refers to
  // it by a name made from its UID.
  EXPECT_EQ(calendars.taskCalendars, (std::vector<std::pair<std::string, std::string>>{{"3", "calendar UID 2"}}));

  const CalendarDefinition& officeDefinition = calendars.calendars.definitions[0];
  EXPECT_EQ(officeDefinition.name, "Office");
  // BaseCalendarUID -1 stands for no base, so it must not be looked up as the UID of a calendar.
  EXPECT_FALSE(officeDefinition.base);
  // Indexes 0 to 3 are Monday to Thursday, written above as DayType 2 to 5.
  for (std::size_t weekday = 0; weekday < 4; ++weekday) {
    EXPECT_TRUE(SameDay(officeDefinition.week.days[weekday], {{480, 720}, {780, 1020}})) << weekday;
  }
  // A ToTime of 00:00:00 is the end of the day, 1440, and not minute 0, which would put the end
  // before the start at 22 * 60 = 1320.
  EXPECT_TRUE(SameDay(officeDefinition.week.days[4], {{1320, 1440}}));
  // Saturday and Sunday were given as days off, so each must hold a value with no intervals
  // instead of being absent.
  EXPECT_TRUE(SameDay(officeDefinition.week.days[5], {}));
  EXPECT_TRUE(SameDay(officeDefinition.week.days[6], {}));

  // Each exception as (from, to, working intervals).
  struct Expected {
    year_month_day from, to;
    // Empty for an exception that takes the days off.
    std::vector<std::pair<int, int>> work;
  };
  // The order is that of the document, not of the dates: the old-form exception from the WeekDays
  // comes first, and May 1 of 2028 and 2029 stands before June 2027. Each recurring exception
  // becomes one entry per date.
  const std::vector<Expected> expected = {
      {Ymd(2027, 3, 10), Ymd(2027, 3, 10), {}},
      {Ymd(2027, 3, 22), Ymd(2027, 3, 24), {}},
      {Ymd(2027, 3, 27), Ymd(2027, 3, 27), {{540, 780}}},
      {Ymd(2027, 5, 1), Ymd(2027, 5, 1), {}},
      {Ymd(2028, 5, 1), Ymd(2028, 5, 1), {}},
      {Ymd(2029, 5, 1), Ymd(2029, 5, 1), {}},
      {Ymd(2027, 6, 1), Ymd(2027, 6, 1), {}},
      {Ymd(2027, 6, 3), Ymd(2027, 6, 3), {}},
      {Ymd(2027, 6, 5), Ymd(2027, 6, 5), {}},
      {Ymd(2027, 7, 5), Ymd(2027, 7, 5), {}},
      {Ymd(2027, 7, 7), Ymd(2027, 7, 7), {}},
      {Ymd(2027, 8, 15), Ymd(2027, 8, 15), {}},
      {Ymd(2027, 9, 15), Ymd(2027, 9, 15), {}},
      {Ymd(2027, 10, 15), Ymd(2027, 10, 15), {}},
  };
  // The loop indexes the exceptions by the positions of `expected`, so the counts must match
  // first.
  ASSERT_EQ(officeDefinition.exceptions.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const ExceptionDefinition& exception = officeDefinition.exceptions[index];
    EXPECT_EQ(exception.from, expected[index].from) << index;
    EXPECT_EQ(exception.to, expected[index].to) << index;
    // Even the yearly May 1 arrives as three dated entries, one for each year of its period, and
    // not as one entry with this flag.
    EXPECT_FALSE(exception.everyYear) << index;
    // An exception without work leaves `work` without a value, unlike a weekday off, which holds
    // an empty list. SameDay refuses a missing value, so this case needs its own check.
    if (expected[index].work.empty()) {
      EXPECT_FALSE(exception.work) << index;
    } else {
      EXPECT_TRUE(SameDay(exception.work, expected[index].work)) << index;
    }
  }
  ASSERT_EQ(officeDefinition.workWeeks.size(), 1u);
  EXPECT_EQ(officeDefinition.workWeeks[0].from, Ymd(2027, 7, 1));
  EXPECT_EQ(officeDefinition.workWeeks[0].to, Ymd(2027, 8, 31));
  // Only Friday is given in the work week: 08:00 to 12:00 replaces the night of the calendar's own
  // Friday.
  EXPECT_TRUE(SameDay(officeDefinition.workWeeks[0].week.days[4], {{480, 720}}));
  EXPECT_FALSE(officeDefinition.workWeeks[0].week.days[0]);  // keeps the calendar's Monday

  const CalendarDefinition& crew = calendars.calendars.definitions[1];
  EXPECT_EQ(crew.name, "calendar UID 2");
  // The base is held by name although the document gives its UID, 1.
  EXPECT_EQ(crew.base, "Office");
  // The day off must be stated with an empty list. An absent Friday would bring back the night
  // from Office.
  EXPECT_TRUE(SameDay(crew.week.days[4], {}));
  EXPECT_FALSE(crew.week.days[0]);  // Monday from the base
}

// The calendars that TaskJuggler writes: a week each, the project's
// calendar the first resource's.
TEST(MspdiCalendars, ReadsTheCalendarsThatAnotherSchedulerWrites) {
  std::FILE* file = std::fopen(VKT_DATA_DIR "/taskjuggler/calendars.xml", "rb");
  // The reads below need an open file, so a missing one ends the test here.
  ASSERT_NE(file, nullptr);
  std::string text;
  char buffer[4096];
  // Each pass appends only the bytes just read, and a count of 0 ends the loop, at the end of the
  // file as on a read error.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
  std::fclose(file);
  const MspdiPlanCalendars calendars = Read(text);
  ASSERT_EQ(calendars.calendars.definitions.size(), 4u);
  EXPECT_EQ(calendars.projectCalendar, "Calendar Office");
  const CalendarDefinition& night = calendars.calendars.definitions[2];
  EXPECT_EQ(night.name, "Calendar Night shift");
  // The shift crosses midnight, so it is split between days: Monday holds only 22:00 to 24:00, and
  // the days from Tuesday to Saturday hold 00:00 to 06:00.
  EXPECT_TRUE(SameDay(night.week.days[0], {{1320, 1440}}));
  for (std::size_t weekday = 1; weekday < 6; ++weekday) EXPECT_TRUE(SameDay(night.week.days[weekday], {{0, 360}}));
  EXPECT_TRUE(SameDay(night.week.days[6], {}));
}

TEST(MspdiCalendars, RefusesContradictionsNamingCalendarAndLine) {
  const auto calendar = [](const std::string& inside) {
    return "<Calendar><UID>3</UID><Name>Crew</Name>\n" + inside + "</Calendar>\n";
  };
  const auto week = [&](const std::string& days) { return calendar("<WeekDays>\n" + days + "</WeekDays>\n"); };
  const auto exceptions = [&](const std::string& inside) {
    return calendar("<Exceptions>\n" + inside + "</Exceptions>\n");
  };
  // For faults of the calendar as a whole, reported at the line where its element opens.
  const std::string crew = "plan:6: calendar UID 3 \"Crew\": ";
  // Fourteen exceptions on every day of the week for centuries: each lays
  // out the 74,145 days of the window of years around the start.
  std::string everyDay;
  for (int index = 0; index < 14; ++index) {
    everyDay += "<Exception>" + Period("1900-01-01", "2200-12-31") +
                "<Type>6</Type><DaysOfWeek>127</DaysOfWeek><DayWorking>0</DayWorking></Exception>\n";
  }
  // Each pair is a document and the beginning of its error. Apart from the fault under test the
  // documents are kept valid, so that no other refusal comes first.
  const std::pair<std::string, std::string> cases[] = {
      {Document(week(Day(2, Times("08:00:00", "12:00:00") + Times("11:00:00", "15:00:00")))),
       "plan:8: calendar UID 3 \"Crew\": WeekDay Monday WorkingTime 2 overlaps WeekDay Monday WorkingTime 1"},
      {Document(week(Day(3, Times("15:00:00", "08:00:00")))),
       "plan:8: calendar UID 3 \"Crew\": WeekDay Tuesday WorkingTime 1 ends before it begins"},
      {Document(week(Day(2, "") + Day(2, ""))), "plan:9: calendar UID 3 \"Crew\": WeekDay Monday is given twice"},
      {Document(week("<WeekDay><DayType>2</DayType><DayWorking>0</DayWorking><WorkingTimes>" + Times("08:00", "12:00") +
                     "</WorkingTimes></WeekDay>\n")),
       "plan:8: calendar UID 3 \"Crew\": WeekDay Monday does not work (DayWorking 0) yet lists working times"},
      {Document(week("<WeekDay><DayType>2</DayType><DayWorking>1</DayWorking></WeekDay>\n")),
       "plan:8: calendar UID 3 \"Crew\": WeekDay Monday works (DayWorking 1) but lists no working times"},
      {Document(week(Day(9, ""))), "plan:8: calendar UID 3 \"Crew\": WeekDay DayType \"9\" is not one of 0 to 7"},
      {Document(week(Day(2, Times("08:00:30", "12:00:00")))),
       "plan:8: calendar UID 3 \"Crew\": WeekDay Monday WorkingTime 1 holds \"08:00:30\" to \"12:00:00\", not times"},
      {Document(
           exceptions("<Exception>" + Period("2027-03-12", "2027-03-10") + "<DayWorking>0</DayWorking></Exception>\n")),
       "plan:8: calendar UID 3 \"Crew\": Exception 1 ToDate lies before its from"},
      {Document(exceptions("<Exception>" + Period("2027-03-08", "2027-03-12") +
                           "<DayWorking>0</DayWorking></Exception>\n<Exception>" + Period("2027-03-10", "2027-03-10") +
                           "<DayWorking>0</DayWorking></Exception>\n")),
       "plan:9: calendar UID 3 \"Crew\": Exception 2 overlaps Exception 1"},
      {Document(exceptions("<Exception>" + Period("2027-01-01", "2027-12-31") +
                           "<Type>3</Type><DayWorking>0</DayWorking></Exception>\n")),
       "plan:8: calendar UID 3 \"Crew\": Exception 1 recurs by position in the month (Type 3), which is not read"},
      {Document(exceptions("<Exception>" + Period("2027-01-01", "2027-12-31") +
                           "<Type>6</Type><Period>2</Period><DaysOfWeek>2</DaysOfWeek><DayWorking>0</DayWorking>"
                           "</Exception>\n")),
       "plan:8: calendar UID 3 \"Crew\": Exception 1 recurs every 2 weeks, which depends on the first day"},
      {Document(exceptions("<Exception><TimePeriod><FromDate>2027-02-30T00:00:00</FromDate><ToDate>2027-03-01T00:00:00"
                           "</ToDate></TimePeriod><DayWorking>0</DayWorking></Exception>\n")),
       "plan:8: calendar UID 3 \"Crew\": Exception 1 TimePeriod holds \"2027-02-30T00:00:00\" to"},
      {Document(exceptions(everyDay)),
       "plan:21: calendar UID 3 \"Crew\": Exception 14: the exceptions recur on more than 1000000 days in all"},
      {Document(calendar("<BaseCalendarUID>8</BaseCalendarUID>")), crew + "BaseCalendarUID 8 names no calendar"},
      {Document(calendar("<BaseCalendarUID>4</BaseCalendarUID>") +
                "<Calendar><UID>4</UID><Name>Site</Name><BaseCalendarUID>3</BaseCalendarUID></Calendar>\n"),
       crew + "derives from itself through Crew -> Site -> Crew"},
      {Document(calendar("") + calendar("")), "plan:8: calendar UID 3 \"Crew\": a second calendar of this UID"},
      {Document(calendar(""), "<Task><UID>2</UID><Name>Dig</Name><CalendarUID>5</CalendarUID></Task>\n", "3"),
       "plan:10: task UID 2 \"Dig\": CalendarUID 5 names no calendar"},
      {Document(calendar(""), "", "7"), "plan:4: the project's CalendarUID 7 names no calendar"},
  };
  for (const auto& [text, message] : cases) {
    // Fresh objects for each case, so that nothing read from one document reaches the next.
    ModelDescription model;
    MspdiPlanCalendars calendars;
    std::string error;
    EXPECT_FALSE(ReadMspdiPlan(text, "plan", model, calendars, error)) << text;
    // rfind from position 0 can match only at the start, so this is a prefix test: the file, line
    // and calendar must agree exactly, while the message may go on after the expected part.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n" << error;
  }
}

}  // namespace
