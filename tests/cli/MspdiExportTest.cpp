// The schedule written as MSPDI: the elements in the published order, the
// format's units (durations as ISO 8601, lags and slack in tenths of a
// minute, dates of a calendar working around the clock), and export then
// import as a fixed point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::ReadFile;
using cli_test::RunTool;
using cli_test::ScratchDirectory;

// Design 3d; Build over Code (1 day after Design, 2d) and Test (after Code,
// two days after Design starts, 0.5d); Ship at most a day before Build ends.
constexpr const char* plan =
    "id,name,duration,predecessors,outline level\n"
    "1,Design & <review>,3d,,1\n2,Build,,,1\n3,Code,2d,1FS+1d,2\n4,Test,4h,\"3,1SS+2d\",2\n5,Ship,0d,2FF-1d,1\n";

// The names of the elements right inside the first element named `outer`
// that starts at or after `from`, in order.
std::vector<std::string> ChildNames(const std::string& text, const std::string& outer, std::size_t from = 0) {
  std::vector<std::string> names;
  const std::size_t first = text.find("<" + outer, from);
  if (first == std::string::npos) return names;
  std::size_t at = text.find('>', first) + 1;
  int depth = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    const std::size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) break;
    const bool ending = text[open + 1] == '/';
    const std::string name = text.substr(open + (ending ? 2 : 1), close - open - (ending ? 2 : 1));
    at = close + 1;
    if (ending) {
      if (depth-- == 0) break;
    } else {
      if (depth++ == 0) names.push_back(name);
    }
  }
  return names;
}

// The text of the task with `uid`.
std::string TaskOf(const std::string& text, const std::string& uid) {
  const std::size_t start = text.find("<Task><UID>" + uid + "</UID>");
  return text.substr(start, text.find("</Task>", start) - start + 7);
}

TEST(MspdiExport, WritesElementsInOrderWithTheFormatsUnits) {
  const ScratchDirectory scratch;
  const std::string model = scratch.File("plan.csv", plan);
  const std::string output = (scratch.Path() / "plan.xml").string();
  const auto run = RunTool({"--start-date", "2027-01-04T08:00", "--output", output, model});
  ASSERT_EQ(run.status, 0) << run.messages;
  const std::string text = ReadFile(output);
  EXPECT_EQ(ChildNames(text, "Project"),
            (std::vector<std::string>{"Name", "ScheduleFromStart", "StartDate", "FinishDate", "CalendarUID",
                                      "MinutesPerDay", "MinutesPerWeek", "DaysPerMonth", "Calendars", "Tasks"}));
  const std::string ship = TaskOf(text, "5");
  EXPECT_EQ(ChildNames(ship, "Task"),
            (std::vector<std::string>{"UID",        "ID",        "Name",       "OutlineNumber",  "OutlineLevel",
                                      "Start",      "Finish",    "Duration",   "DurationFormat", "Milestone",
                                      "Summary",    "Critical",  "EarlyStart", "EarlyFinish",    "LateStart",
                                      "LateFinish", "FreeSlack", "TotalSlack", "ConstraintType", "PredecessorLink"}));
  // Ship finishes at 5.5 days (Jan 9, 20:00), may finish at 6.5: one day of
  // slack is 1440 minutes, 14400 tenths; its FF link leads by one day.
  EXPECT_NE(ship.find("<Start>2027-01-09T20:00:00</Start><Finish>2027-01-09T20:00:00</Finish>"
                      "<Duration>PT0H0M0S</Duration>"),
            std::string::npos)
      << ship;
  EXPECT_NE(ship.find("<Milestone>1</Milestone><Summary>0</Summary><Critical>0</Critical>"), std::string::npos);
  EXPECT_NE(ship.find("<LateStart>2027-01-10T20:00:00</LateStart>"), std::string::npos);
  EXPECT_NE(ship.find("<FreeSlack>14400</FreeSlack><TotalSlack>14400</TotalSlack>"), std::string::npos);
  EXPECT_NE(ship.find("<PredecessorLink><PredecessorUID>2</PredecessorUID><Type>0</Type><LinkLag>-14400</LinkLag>"
                      "<LagFormat>7</LagFormat></PredecessorLink>"),
            std::string::npos)
      << ship;
  // Test: 4 hours from Jan 10, 08:00; an FS and an SS link of two days.
  const std::string test = TaskOf(text, "4");
  EXPECT_NE(test.find("<OutlineNumber>2.2</OutlineNumber><OutlineLevel>2</OutlineLevel>"), std::string::npos);
  EXPECT_NE(test.find("<Finish>2027-01-10T20:00:00</Finish><Duration>PT12H0M0S</Duration>"), std::string::npos) << test;
  EXPECT_NE(test.find("<PredecessorUID>3</PredecessorUID><Type>1</Type><LinkLag>0</LinkLag>"), std::string::npos);
  EXPECT_NE(test.find("<PredecessorUID>1</PredecessorUID><Type>3</Type><LinkLag>28800</LinkLag>"), std::string::npos);
  const std::string build = TaskOf(text, "2");
  EXPECT_NE(build.find("<Summary>1</Summary><Critical>1</Critical>"), std::string::npos) << build;
  EXPECT_EQ(build.find("FreeSlack"), std::string::npos) << "a summary task has no free slack";
  EXPECT_NE(TaskOf(text, "0").find("<OutlineLevel>0</OutlineLevel>"), std::string::npos);
  EXPECT_NE(TaskOf(text, "1").find("<Name>Design &amp; &lt;review&gt;</Name>"), std::string::npos);
}

// Written, read back and written again, the document is the same, and the
// schedule of the document read back is the plan's, row by row.
TEST(MspdiExport, ExportThenImportIsAFixedPoint) {
  const ScratchDirectory scratch;
  const std::string model = scratch.File("plan.csv", plan);
  const std::string first = (scratch.Path() / "first.xml").string();
  const std::string second = (scratch.Path() / "second.xml").string();
  ASSERT_EQ(RunTool({"--start-date", "2027-01-04T08:00", "--output", first, model}).status, 0);
  ASSERT_EQ(RunTool({"--start-date", "2027-01-04T08:00", "--format", "mspdi", "--output", second, first}).status, 0);
  EXPECT_EQ(ReadFile(first), ReadFile(second));
  const auto planned = RunTool({"--format", "csv", "--float", model});
  const auto reread = RunTool({"--format", "csv", "--float", first});
  ASSERT_EQ(reread.status, 0) << reread.messages;
  // Only the root's id differs: an MSPDI root is UID 0.
  std::string expected = planned.output;
  expected.replace(expected.find(",project,"), 9, ",0,");
  EXPECT_EQ(reread.output, expected);
}

TEST(MspdiExport, RefusesWhatItCannotWrite) {
  const ScratchDirectory scratch;
  const std::string model = scratch.File("plan.csv", plan);
  const std::string bounded =
      scratch.File("bounded.json", R"({"root": {"id": "R", "children": [{"id": "A", "duration": 1},
        {"id": "B", "duration": 1, "links": [{"activity": "A", "lag": 1, "maxLag": 2}]}]}})");
  const std::string tiny = scratch.File("tiny.json", R"({"root": {"id": "R", "children": [{"id": "A", "duration": 1},
        {"id": "B", "duration": 1, "links": [{"activity": "A", "lag": 0.0000001}]}]}})");
  const std::string late = scratch.File("late.csv", "id,duration,constraint\nA,1d,ALAP\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"--format", "mspdi", model}, 2, "--format mspdi needs --start-date"},
      {{"--format", "mspdi", "--start-date", "2027-01-04", "--time-unit", "hours", model},
       2,
       "--format mspdi counts time in days"},
      {{"--format", "mspdi", "--start-date", "2027-01-04", "--all-types", model}, 2, "writes one time type"},
      {{"--format", "mspdi", "--start-date", "2027-01-04", bounded},
       2,
       "MSPDI links have no maximum lag: activity \"B\""},
      {{"--format", "mspdi", "--start-date", "2027-01-04", late},
       2,
       "activity \"A\" is placed as late as possible, which the MSPDI export does not write yet"},
      {{"--format", "mspdi", "--start-date", "2027-01-04", tiny},
       2,
       "the lag of the link of \"B\" to \"A\" is not a whole number of tenths of a minute"},
  };
  for (const auto& fault : cases) {
    const auto run = RunTool(fault.arguments);
    EXPECT_EQ(run.status, fault.status) << run.messages;
    EXPECT_NE(run.messages.find(fault.message), std::string::npos) << run.messages;
    EXPECT_TRUE(run.output.empty());
  }
}

}  // namespace
