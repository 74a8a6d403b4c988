// The working-time fields of a JSON model as the reader hands them to the
// solve: the plan's settings, the activities' calendars and the calendar of
// each relation's lag, and the faults that name the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "CliTestSupport.h"
#include "JsonModelReader.h"

namespace {

// A model of activities A, B and C under R, with `top` added to the top level
// and `b` to B's object.
std::string Model(const std::string& top, const std::string& b) {
  return R"({)" + top + R"("root": {"id": "R", "children": [
    {"id": "A", "duration": 1, "calendar": "crew"},
    {"id": "B", "duration": 2)" +
         b + R"(},
    {"id": "C", "duration": 1, "calendar": "elapsed"}]}})";
}

const std::string calendars = R"("calendars": {
    "office": {"week": {"mon": [["08:00", "12:00"], ["13:00", "17:00"]]}},
    "crew": {"week": {"mon": [["00:00", "24:00"]], "tue": [["00:00", "24:00"]]}}},
  "calendar": "office", "start": "2027-03-01T08:00", "timeUnit": "hours", "hoursPerDay": 7.5, )";

std::string ReadError(const std::string& text) {
  ModelDescription model;
  std::string error;
  if (ReadJsonModel(text, "m.json", model, error)) return "";
  return error;
}

TEST(ModelTimeFields, AModelWithoutThemGivesNone) {
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(
      ReadJsonModel(R"({"root": {"id": "R", "children": [{"id": "A", "duration": 1}]}})", "m.json", model, error))
      << error;
  EXPECT_FALSE(model.time.given);
  EXPECT_TRUE(model.time.lagCalendars.empty());
}

TEST(ModelTimeFields, ReadsThePlanTheActivitiesAndEachLagsCalendar) {
  // B follows A in each way a lag calendar can be named; C's SS link to B
  // counts in B's calendar (office), C's own being elapsed.
  const std::string text = R"({)" + calendars + R"("root": {"id": "R", "children": [
    {"id": "A", "duration": 1, "calendar": "crew"},
    {"id": "B", "duration": 2, "links": [
      {"activity": "A", "lagCalendar": "predecessor"},
      {"activity": "A", "type": "SS", "lagCalendar": "successor"},
      {"activity": "A", "type": "FF", "lagCalendar": "elapsed"}]},
    {"id": "C", "calendar": "elapsed", "links": [
      {"activity": "B", "type": "SS", "lag": 1, "lagCalendar": "predecessor"}]}]}})";
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(ReadJsonModel(text, "m.json", model, error)) << error;
  const ModelTimeSettings& time = model.time;
  ASSERT_TRUE(time.given);
  ASSERT_EQ(time.plan.calendars.size(), 2U);
  EXPECT_EQ(time.plan.calendar, "office");
  EXPECT_EQ(time.plan.timeUnit, ModelTimeUnit::Hours);
  EXPECT_EQ(time.plan.hoursPerDay, 7.5);
  EXPECT_EQ(time.plan.startMinute, 8 * 60);
  EXPECT_EQ(time.CalendarOf(0), "office");
  EXPECT_EQ(time.CalendarOf(1), "crew");
  EXPECT_EQ(time.CalendarOf(2), "office");
  EXPECT_EQ(time.CalendarOf(3), "elapsed");
  // Listed only where the lag's calendar is not the record owner's: B's FS
  // link (a precedence of B, in A's crew) and FF link (elapsed), C's SS link
  // (office, C being elapsed); B's SS link counts in B's own calendar.
  ASSERT_EQ(time.lagCalendars.size(), 3U);
  const struct {
    std::size_t owner;
    PrecedenceFamily family;
    const char* calendar;
  } expected[] = {{2, PrecedenceFamily::Predecessor, "crew"},
                  {2, PrecedenceFamily::EndEnd, "elapsed"},
                  {3, PrecedenceFamily::StartStart, "office"}};
  std::vector<std::tuple<std::size_t, PrecedenceFamily, std::string>> found;
  for (const ModelLagCalendar& lag : time.lagCalendars) found.emplace_back(lag.owner, lag.family, lag.calendar);
  std::sort(found.begin(), found.end());
  for (std::size_t index = 0; index < 3; ++index) {
    EXPECT_EQ(std::get<0>(found[index]), expected[index].owner) << index;
    EXPECT_EQ(std::get<1>(found[index]), expected[index].family) << index;
    EXPECT_EQ(std::get<2>(found[index]), expected[index].calendar) << index;
  }
}

TEST(ModelTimeFields, FaultsNameTheField) {
  const std::pair<std::string, const char*> faults[] = {
      {Model("", ""), "m.json: /root/children/0/calendar: names no calendar: crew"},
      {Model(calendars, R"(, "calendar": 3)"),
       "m.json: /root/children/1/calendar: calendar must be the name of a calendar"},
      {Model(calendars, R"(, "links": [{"activity": "A", "lagCalendar": "night"}])"),
       "m.json: /root/children/1/links/0/lagCalendar: names no calendar: night"},
      {Model(calendars, R"(, "links": [{"activity": "A", "lagCalendar": 1}])"),
       R"(m.json: /root/children/1/links/0/lagCalendar: lagCalendar must be "predecessor", "successor", "elapsed" or the name of a calendar)"},
      {Model(calendars,
             R"(, "links": [{"activity": "A", "lag": 1}, {"activity": "A", "maxLag": 3, "lagCalendar": "elapsed"}])"),
       "m.json: /root/children/1/links/1: the links /root/children/1/links/0 and /root/children/1/links/1 fall on one "
       "relation and count their lags in different calendars (office, elapsed)"},
      {Model(calendars, R"(, "links": [{"activity": "A", "type": "SF", "lag": 1}])"),
       "m.json: /root/children/1/links/0: an SF link without a maxLag is not supported between activities or lags "
       "of working-time calendars; give it a maxLag"},
      {Model(R"("calendars": {"crew": {"week": {"mon": [["09:00", "08:00"]]}}}, )", ""),
       "m.json: /calendars/crew/week/mon/0: ends before it begins"},
      {Model(R"("calendars": {"crew": {}}, "start": "2027-02-30", )", ""),
       "m.json: /start: must be a date (2027-03-01) or a date and time (2027-03-01T08:00) of the calendar"},
      {Model(R"("calendars": {"crew": {}}, )", ""), "m.json: /start: a plan with calendars needs a start date"},
      {Model(R"("calendars": {"crew": {"base": "crew"}}, "start": "2027-03-01", )", ""),
       "m.json: /calendars/crew/base: derives from itself through crew -> crew"},
      {Model(R"("calendars": {"crew": {}}, "timeUnit": "weeks", )", ""),
       R"(m.json: /timeUnit: must be "minutes", "hours" or "days")"},
  };
  for (const auto& [text, expected] : faults) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(ReadError(text), expected);
  }
  EXPECT_EQ(ReadError(R"({"calendar": "elapsed", "calendar": "elapsed", "root": {"id": "R"}})"),
            "m.json: /calendar: field given twice");
}

// The model's start dates the schedule; the options override it with a note
// and keep the model's unit unless they give theirs.
TEST(ModelTimeFields, TheModelsStartAndUnitDateTheScheduleUnlessTheOptionsDo) {
  const cli_test::ScratchDirectory scratch;
  const std::string path = scratch.File("p.json", R"({"start": "2027-03-05T08:00", "timeUnit": "hours",
    "root": {"id": "R", "children": [{"id": "A", "duration": 10}]}})");
  const struct {
    std::vector<std::string> options;
    const char* end;
    const char* note;
  } runs[] = {
      {{}, "2027-03-05T18:00", ""},
      {{"--start-date", "2027-03-01"},
       "2027-03-01T10:00",
       "vkt-solve: note: --start-date 2027-03-01 overrides the model's start 2027-03-05T08:00\n"},
      // Ten days from March 1: the CSV shows the last day of work as the end.
      {{"--start-date", "2027-03-01", "--time-unit", "days"},
       "2027-03-10",
       "vkt-solve: note: --start-date 2027-03-01 overrides the model's start 2027-03-05T08:00\n"
       "vkt-solve: note: --time-unit overrides the model's timeUnit\n"},
  };
  for (const auto& run : runs) {
    std::vector<std::string> arguments = run.options;
    arguments.insert(arguments.end(), {"--format", "csv", path});
    const cli_test::ToolRun result = cli_test::RunTool(arguments);
    SCOPED_TRACE(run.end);
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.messages, run.note);
    ASSERT_EQ(cli_test::CsvCells(result.output).size(), 2U);
    EXPECT_EQ(cli_test::CsvCells(result.output)[1].back(), run.end);
  }
}

}  // namespace
