// Plans with working-time calendars scheduled by vkt-solve, each worked by
// hand: the office works 08:00-12:00 and 13:00-17:00 Monday to Friday, the
// crew every minute of every day, a day of duration or lag is 8 working
// hours, and the plans start on Friday 2027-03-05 at 08:00.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CliTestSupport.h"

namespace {

const char* const kCalendars = R"("calendars": {
    "office": {"week": {"mon": [["08:00", "12:00"], ["13:00", "17:00"]], "tue": [["08:00", "12:00"], ["13:00", "17:00"]],
      "wed": [["08:00", "12:00"], ["13:00", "17:00"]], "thu": [["08:00", "12:00"], ["13:00", "17:00"]],
      "fri": [["08:00", "12:00"], ["13:00", "17:00"]]}},
    "holiday": {"base": "office", "exceptions": [{"date": "2027-03-08"}]},
    "crew": {"week": {"mon": [["00:00", "24:00"]], "tue": [["00:00", "24:00"]], "wed": [["00:00", "24:00"]],
      "thu": [["00:00", "24:00"]], "fri": [["00:00", "24:00"]], "sat": [["00:00", "24:00"]],
      "sun": [["00:00", "24:00"]]}}},
  "calendar": "office", "start": "2027-03-05T08:00", )";

// The plan of `children` (activity objects) under a root.
std::string Plan(const std::string& children, const std::string& top = kCalendars) {
  return "{" + top + R"("root": {"id": "R", "children": [)" + children + "]}}";
}

struct PlanRun {
  int status = -1;
  std::string messages;
  // Each activity's CSV cells after its id and name, by id.
  std::map<std::string, std::vector<std::string>> rows;
};

PlanRun Schedule(const std::string& model, const std::vector<std::string>& options = {}) {
  const cli_test::ScratchDirectory scratch;
  std::vector<std::string> arguments = options;
  arguments.insert(arguments.end(), {"--format", "csv", scratch.File("plan.json", model)});
  const cli_test::ToolRun run = cli_test::RunTool(arguments);
  PlanRun result{run.status, run.messages, {}};
  for (const std::vector<std::string>& cells : cli_test::CsvCells(run.output)) {
    if (cells.size() > 3) result.rows[cells[1]] = std::vector<std::string>(cells.begin() + 3, cells.end());
  }
  return result;
}

// Start and end dates of an activity: the fourth and fifth cells after its
// name are its start_date and end_date.
std::pair<std::string, std::string> DatesOf(const PlanRun& run, const std::string& id) {
  const auto found = run.rows.find(id);
  if (found == run.rows.end() || found->second.size() < 4) return {"missing", "missing"};
  return {found->second[2], found->second[3]};
}

TEST(WorkingTimeSchedule, EachCaseGivesTheDatesWorkedByHand) {
  const struct {
    const char* what;
    std::string children;
    const char* id;
    const char* start;
    const char* end;
  } cases[] = {
      {"three days across a weekend", R"({"id": "A", "duration": 3})", "A", "2027-03-05T08:00", "2027-03-09T17:00"},
      {"three days across a Monday holiday", R"({"id": "A", "duration": 3, "calendar": "holiday"})", "A",
       "2027-03-05T08:00", "2027-03-10T17:00"},
      {"a day of the crew is 8 hours, from Friday 08:00", R"({"id": "C", "duration": 1, "calendar": "crew"})", "C",
       "2027-03-05T08:00", "2027-03-05T16:00"},
      {"the crew follows the office on into the night",
       R"({"id": "A", "duration": 1}, {"id": "C", "duration": 1, "calendar": "crew", "links": ["A"]})", "C",
       "2027-03-05T17:00", "2027-03-06T01:00"},
      {"an elapsed lag of 2 days ends on Sunday, the office starts on Monday",
       R"({"id": "A", "duration": 1},
          {"id": "B", "duration": 1, "links": [{"activity": "A", "lag": 2, "lagCalendar": "elapsed"}]})",
       "B", "2027-03-08T08:00", "2027-03-08T17:00"},
      {"a lead of one working day counts back from Monday 17:00",
       R"({"id": "A", "duration": 2}, {"id": "B", "duration": 1, "links": [{"activity": "A", "lag": -1}]})", "B",
       "2027-03-08T08:00", "2027-03-08T17:00"},
      {"SS half a crew day: 12:00, when the office lunches; it starts at 13:00",
       R"({"id": "A", "duration": 1, "calendar": "crew"},
          {"id": "B", "duration": 0.5,
           "links": [{"activity": "A", "type": "SS", "lag": 0.5, "lagCalendar": "predecessor"}]})",
       "B", "2027-03-05T13:00", "2027-03-05T17:00"},
      {"SS half an office day from 08:00 is 12:00 for the crew",
       R"({"id": "A", "duration": 1},
          {"id": "B", "duration": 0.5, "calendar": "crew", "links": [{"activity": "A", "type": "SS", "lag": 0.5,
            "lagCalendar": "predecessor"}]})",
       "B", "2027-03-05T12:00", "2027-03-05T16:00"},
      {"FF: the crew ends with the office at 17:00, so it starts at 09:00",
       R"({"id": "A", "duration": 1},
          {"id": "B", "duration": 1, "calendar": "crew", "links": [{"activity": "A", "type": "FF"}]})",
       "B", "2027-03-05T09:00", "2027-03-05T17:00"},
      {"SF exactly one office day from the office task's start: the crew ends Friday 17:00",
       R"({"id": "A", "duration": 1},
          {"id": "B", "duration": 0.5, "calendar": "crew", "links": [{"activity": "A", "type": "SF", "exactLag": 1,
            "lagCalendar": "predecessor"}]})",
       "B", "2027-03-05T13:00", "2027-03-05T17:00"},
      {"a milestone at the end of a working day stays there",
       R"({"id": "A", "duration": 1}, {"id": "M", "links": ["A"]})", "M", "2027-03-05T17:00", "2027-03-05T17:00"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    const PlanRun run = Schedule(Plan(entry.children));
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(DatesOf(run, entry.id), std::make_pair(std::string(entry.start), std::string(entry.end)));
  }
}

// An SF link of the office task B to the crew task A, exactly one office
// day: B ends at the end of the eighth office hour after A starts. A may
// start Friday 18:00, outside office hours; the link still counts from
// there (to Monday 17:00), where the turned-round record, read as a lag
// counted back from B's end, would only let A start on an office minute.
TEST(WorkingTimeSchedule, AnSFLinkCountsItsLagFromTheNamedActivitysStart) {
  const PlanRun run = Schedule(Plan(R"({"id": "A", "duration": 8, "calendar": "crew", "lowerBound": 10},
      {"id": "B", "duration": 8, "links": [{"activity": "A", "type": "SF", "exactLag": 8, "lagCalendar": "successor"}]})",
                                    std::string(kCalendars) + R"("timeUnit": "hours", )"));
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(DatesOf(run, "A"), std::make_pair(std::string("2027-03-05T18:00"), std::string("2027-03-06T02:00")));
  EXPECT_EQ(DatesOf(run, "B"), std::make_pair(std::string("2027-03-08T08:00"), std::string("2027-03-08T17:00")));
}

// A crew task must start 2 elapsed days after an office task starts and end
// by the time the office task ends: the office task's 8 hours must span 56
// hours or more, which only a weekend gives. From Friday 2027-02-26 it starts
// one minute after 08:00 and ends Monday 08:01; from Friday 2027-03-05 every
// later day works (a work week of seven days to the end of the calendar), so
// no schedule exists and the solve fails naming both activities.
TEST(WorkingTimeSchedule, AMaximumLagAcrossAWeekendHoldsFromOneStartAndFailsFromAnother) {
  const std::string top = R"("calendars": {
      "site": {"week": {"mon": [["08:00", "16:00"]], "tue": [["08:00", "16:00"]], "wed": [["08:00", "16:00"]],
        "thu": [["08:00", "16:00"]], "fri": [["08:00", "16:00"]]},
        "workWeeks": [{"from": "2027-03-01", "to": "2199-12-31", "week": {"sat": [["08:00", "16:00"]],
          "sun": [["08:00", "16:00"]]}}]},
      "crew": {"week": {"mon": [["00:00", "24:00"]], "tue": [["00:00", "24:00"]], "wed": [["00:00", "24:00"]],
        "thu": [["00:00", "24:00"]], "fri": [["00:00", "24:00"]], "sat": [["00:00", "24:00"]],
        "sun": [["00:00", "24:00"]]}}},
    "calendar": "site", "start": "2027-02-26T08:00", )";
  const std::string children = R"({"id": "A", "duration": 1},
      {"id": "B", "duration": 1, "calendar": "crew", "links": [
        {"activity": "A", "type": "SS", "exactLag": 2, "lagCalendar": "elapsed"},
        {"activity": "A", "type": "FF", "lag": -100, "maxLag": 0, "lagCalendar": "elapsed"}]})";
  const PlanRun holds = Schedule(Plan(children, top));
  EXPECT_EQ(holds.status, 0) << holds.messages;
  EXPECT_EQ(DatesOf(holds, "A"), std::make_pair(std::string("2027-02-26T08:01"), std::string("2027-03-01T08:01")));
  EXPECT_EQ(DatesOf(holds, "B"), std::make_pair(std::string("2027-02-28T08:01"), std::string("2027-02-28T16:01")));

  const PlanRun fails = Schedule(Plan(children, top), {"--start-date", "2027-03-05T08:00"});
  EXPECT_NE(fails.status, 0);
  EXPECT_NE(fails.messages.find("A"), std::string::npos) << fails.messages;
  EXPECT_NE(fails.messages.find("B"), std::string::npos) << fails.messages;
}

// B takes 3 office days from Friday (to Tuesday 17:00), A one; C follows
// both. A may end as late as Tuesday 17:00: its float is the 2 working days
// of Monday and Tuesday, not the 4 elapsed days; B's is 0.
TEST(WorkingTimeSchedule, FloatCountsWorkingTimeOfTheActivitysCalendar) {
  PlanRun run = Schedule(Plan(R"({"id": "A", "duration": 1}, {"id": "B", "duration": 3},
      {"id": "C", "duration": 1, "links": ["A", "B"]})"),
                         {"--float"});
  EXPECT_EQ(run.status, 0) << run.messages;
  // After the dates: late_start, late_end, total_float, free_float, critical.
  ASSERT_EQ(run.rows["A"].size(), 9U);
  EXPECT_EQ(run.rows["A"][6], "2");
  EXPECT_EQ(run.rows["A"][8], "false");
  EXPECT_EQ(run.rows["B"][6], "0");
  EXPECT_EQ(run.rows["B"][8], "true");
}

// Each refusal names what working time does not schedule yet.
TEST(WorkingTimeSchedule, WhatItDoesNotScheduleYetIsRefused) {
  const struct {
    std::string model;
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {Plan(R"({"id": "A", "duration": 1, "expanded": false, "children": [{"id": "a", "duration": 1}]})"),
       {},
       "the collapsed activity \"A\" is not scheduled in working time yet"},
      {Plan(R"({"id": "A", "duration": 1, "deadline": 2})"), {}, "the deadline of \"A\" is not scheduled"},
      {Plan(R"({"id": "A", "duration": 1})"), {"--deadline", "3"}, "--deadline is not made in working time yet"},
      {Plan(R"({"id": "A", "duration": 1, "startNoEarlierThan": 2})"),
       {},
       "date constraints are not held in working time yet"},
      {Plan(R"({"id": "A", "duration": 1})"), {"--set-duration", "A=2"}, "what-if edits are not made in working"},
      {Plan(R"({"id": "A", "duration": 1})"), {"--risk", "10"}, "risk runs are not made in working time yet"},
      {Plan(R"({"id": "A", "duration": 1})", R"("calendars": {"office": {}}, "calendar": "office", )"),
       {},
       "a plan with working-time calendars needs a start"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.says);
    const PlanRun run = Schedule(entry.model, entry.options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.messages.find(entry.says), std::string::npos) << run.messages;
  }
  const cli_test::ScratchDirectory scratch;
  const cli_test::ToolRun mspdi = cli_test::RunTool({"--format", "mspdi", "--start-date", "2027-03-05T08:00",
                                                     scratch.File("plan.json", Plan(R"({"id": "A", "duration": 1})"))});
  EXPECT_EQ(mspdi.status, 2);
  EXPECT_NE(mspdi.messages.find("an MSPDI schedule is not made in working time yet"), std::string::npos)
      << mspdi.messages;
}

// A duration that is not a whole number of minutes is rounded, with one note
// that names the first.
TEST(WorkingTimeSchedule, DurationsAreRoundedToTheMinuteWithOneNote) {
  const PlanRun run = Schedule(Plan(R"({"id": "A", "duration": 0.0001}, {"id": "B", "duration": 0.0001})"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.messages,
            "vkt-solve: note: the duration of \"A\" is not a whole number of minutes (0.048): it and any others are "
            "rounded to the nearest minute\n");
}

}  // namespace
