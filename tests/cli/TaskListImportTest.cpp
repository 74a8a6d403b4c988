// Plans from other tools: CSV task lists and MSPDI documents, read into the
// model and scheduled, with dates worked by hand; and the faults of each,
// named with their place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CliTestSupport.h"
#include "CsvTaskListReader.h"
#include "MspdiModelReader.h"
#include "ScheduleRun.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;

using Reader = bool (*)(const std::string&, const std::string&, ModelDescription&, std::string&);
using Times = std::map<std::string, std::pair<double, double>>;

// The start and end of every activity by id, the model solved as read.
Times Schedule(Reader reader, const std::string& text, ModelDescription* kept = nullptr) {
  // The failures are recorded with EXPECT, because ASSERT cannot be used in a function that
  // returns a value. The code after them therefore has to cope with an empty report.
  ModelDescription model;
  std::string error;
  EXPECT_TRUE(reader(text, "plan", model, error)) << error;
  ScheduleReport report;
  EXPECT_TRUE(RunSchedule(model, SolveOptions{}, nullptr, report, error)) << error;
  Times times;
  // After a failed solve there may be no time type at all, and the second condition then skips the
  // loop instead of indexing an empty vector. Times are taken from the first time type.
  for (std::size_t row = 0; row < report.activities.size() && !report.timeTypes.empty(); ++row) {
    const auto& time = report.timeTypes[0].times[row];
    // A time that the solver left open is stored as -1, so it shows as a mismatch in the maps of
    // expected times.
    times[report.activities[row].id] = {time.start.value_or(-1.0), time.end.value_or(-1.0)};
  }
  // The times come from the report, so the model can be moved out at the end for callers that also
  // look at its notes or outline.
  if (kept != nullptr) *kept = std::move(model);
  return times;
}

// The error of reading `text`, which must fail.
std::string Refusal(Reader reader, const std::string& text) {
  ModelDescription model;
  std::string error;
  // The name "plan" given here is the source name with which the expected messages begin, as in
  // "plan:2:".
  EXPECT_FALSE(reader(text, "plan", model, error)) << text;
  return error;
}

// Design (3d); a summary Build over "Code 3FS" (2d, one day after Design)
// and Test (4h, after Code and two days after Design starts); Ship, a
// milestone finishing at most a day before Build does. Semicolons, a
// byte-order mark, a quoted cell holding the separator, CRLF line ends.
TEST(CsvTaskList, ReadsASpreadsheetPlanWithUnitsTypesAndLags) {
  // The id 3FS looks like a finish-to-start link to a task 3. No task 3 exists here, so the
  // reference "3FS" can mean the task alone. The cell with two references is quoted because the
  // semicolon is also the column separator, and the link type may be written in small letters.
  const std::string text =
      "\xEF\xBB\xBFID;Task Name;Duration;Predecessors;Outline Level;Resource Names\r\n"
      "1;Design;3d;;1;Ann\r\n"
      "2;Build;;;1;\r\n"
      "3FS;Code 3FS;2 days;1FS+1d;2;\r\n"
      "4;Test;4h;\"3FS;1ss+2d\";2;Bob\r\n"
      "5;Ship;0d;2FF-1d;1;\r\n";
  ModelDescription model;
  const Times times = Schedule(ReadCsvTaskList, text, &model);
  // Code starts at 3 + 1; Test after Code ends (6), not before 0 + 2; Build
  // spans both (4 to 6.5); Ship finishes no earlier than 6.5 - 1.
  const Times expected = {{"project", {0, 6.5}}, {"1", {0, 3}},   {"2", {4, 6.5}},
                          {"3FS", {4, 6}},       {"4", {6, 6.5}}, {"5", {5.5, 5.5}}};
  // The doubles are compared exactly, which works because the times are multiples of a half and
  // have no rounding error in binary. 4h is 0.5 because a day counts 8 hours. The reader adds the
  // root "project" itself, spanning 0 to 6.5.
  EXPECT_EQ(times, expected);
  // An unused column is no fault; it gives one note for the column, not one for each filled cell.
  ASSERT_EQ(model.notes.size(), 1u);
  EXPECT_EQ(model.notes[0], "plan: the column \"Resource Names\" is ignored");
}

// Parent ids may name a row further down; the outline follows the parents,
// siblings in file order. Weeks are five days, minutes count in 8-hour days.
TEST(CsvTaskList, ReadsParentIdsAndCommaSeparatedReferences) {
  // The header decides the order of the columns, so the id need not come first. Pour names its
  // parent S two rows before S appears, which means that the outline can be built only after the
  // whole text is read. A duration of 0 needs no unit.
  const std::string text =
      "name,id,parent,duration,predecessors\n"
      "Pour,B,S,1w,A\n"
      "Dig,A,,30min,\n"
      "Slab,S,,,\n"
      "Cure,C,S,2d,\"B SS + 1d, A FS\"\n"
      "Done,D,,0,C\n";
  ModelDescription model;
  const Times times = Schedule(ReadCsvTaskList, text, &model);
  // Five tasks and the project's root, which takes index 0. Dig comes first as the first top-level
  // row, then Slab with its children Pour and Cure, then Done.
  ASSERT_EQ(model.activities.size(), 6u);
  EXPECT_EQ(model.activities[1].id, "A");
  EXPECT_EQ(model.activities[2].id, "S");
  EXPECT_EQ(model.activities[3].id, "B");
  EXPECT_EQ(model.activities[4].id, "C");
  // The parent is an index into the same vector, and 2 is the place of Slab, so a parent stands
  // before its children even when the file has it the other way round.
  EXPECT_EQ(model.activities[3].parent, 2u);
  // Dig ends at 1/16; Pour 1/16 to 5 + 1/16; Cure starts a day after Pour;
  // Slab spans Pour and Cure.
  const Times expected = {{"project", {0, 5.0625}}, {"A", {0, 0.0625}},      {"S", {0.0625, 5.0625}},
                          {"B", {0.0625, 5.0625}},  {"C", {1.0625, 3.0625}}, {"D", {3.0625, 3.0625}}};
  // 30 minutes of a 480-minute day are 1/16 = 0.0625, which a double holds exactly, so equality is
  // enough. Cure has two links, and the later one decides: 0.0625 + 1 from Pour against 0.0625
  // from Dig.
  EXPECT_EQ(times, expected);
}

TEST(CsvTaskList, NamesTheRowAndColumnOfEveryFault) {
  const std::string header = "id,name,duration,predecessors,outline level\n";
  // Durations must be whole ten-millionths of a day: 1 minute is 1/480 = 0.0020833... and is
  // refused, while 30 minutes, 0.0625, pass. "7FF" is refused only because both 7 and 7FF exist;
  // the reader does not pick one. A level may go at most one deeper than the row before it, so 3
  // under 1 fails, and the parents 1 and 2 naming each other form a circle.
  const std::pair<std::string, std::string> cases[] = {
      {"id,name,duration\n1,A,\"3d\n", "plan:2: a quoted cell is never closed"},
      {"id,duration\n1,3\"d\n", "plan:2: a quote inside an unquoted cell"},
      {"id,duration\n1,\"3d\"x\n", "plan:2: text after the closing quote"},
      {"name,duration\nA,1d\n", "plan:1: the header names no id column"},
      {"id,name\n1,A\n", "plan:1: the header names no duration column"},
      {"id,duration,level,parent\n1,1d,1,\n", "plan:1: the header names both an outline level and a parent"},
      {"id,duration,ID\n1,1d,2\n", "plan:1: column 3 (ID): a second column of this meaning"},
      {header + "1,A,3x,,1\n", "plan:2: column 3 (duration): \"3x\" has an unknown unit \"x\""},
      {header + "1,A,3ed,,1\n", "plan:2: column 3 (duration): \"3ed\": elapsed units count calendar time"},
      {header + "1,A,1mo,,1\n", "plan:2: column 3 (duration): \"1mo\": months have no fixed number"},
      {header + "1,A,-1d,,1\n", "plan:2: column 3 (duration): \"-1d\" is not an amount"},
      {header + "1,A,1min,,1\n", "plan:2: column 3 (duration): \"1min\" is not a whole number of ten-millionths"},
      {header + "1,A,1d,,1\n2,B,1d,1FS+50%,1\n", "plan:3: column 4 (predecessors): \"+50%\": percent lags"},
      {header + "1,A,1d,,1\n2,B,1d,1FS+2eh,1\n", "plan:3: column 4 (predecessors): \"+2eh\": elapsed units"},
      {header + "1,A,1d,,1\n2,B,1d,9,1\n", "plan:3: column 4 (predecessors): \"9\" names no known task"},
      {header + "1,A,1d,,1\n2,B,1d,1XY,1\n", "plan:3: column 4 (predecessors): \"1XY\" names no known task"},
      {header + "7,A,1d,,1\n7FF,B,1d,,1\n8,C,1d,7FF,1\n",
       "plan:4: column 4 (predecessors): \"7FF\" can be read as a link to \"7FF\" or to \"7\""},
      {header + "1,A,1d,,1\n2,B,1d,,3\n", "plan:3: task \"2\" has outline level 3 under level 1"},
      {header + "1,A,1d,,0\n", "plan:2: column 5 (outline level): \"0\" is not an outline level"},
      {header + "1,A,1d,,1\n1,B,1d,,1\n", "plan:3: the id \"1\" is given twice"},
      {header + "project,A,1d,,1\n", "plan:2: the id \"project\" is the project's own"},
      {header + ",A,1d,,1\n", "plan:2: column 1 (id): the task has no id"},
      {header + "1,A,,,1\n", "plan:2: task \"1\" has neither a duration nor subtasks"},
      {header + "1,A,1d,,1,x\n", "plan:2: the row has a cell in column 6, beyond the header's 5"},
      {"id,duration,parent\n1,1d,2\n2,1d,1\n", "plan:2: task \"1\" is its own ancestor"},
      {"id,duration,parent\n1,1d,9\n", "plan:2: task \"1\" names an unknown parent \"9\""},
      {"id,duration,constraint\n1,1d,SNET 2027-01-04\n",
       "plan:2: column 3 (constraint): \"SNET 2027-01-04\": date constraints are not supported yet"},
      {"id,duration,deadline\n1,1d,2027-01-04\n", "plan:2: column 3 (deadline): deadlines are not supported"},
      {"id,duration,calendar\n1,1d,Standard\n", "plan:2: column 3 (calendar): the schedule does not use calendars"},
  };
  for (const auto& [text, message] : cases) {
    const std::string error = Refusal(ReadCsvTaskList, text);
    // The expected text is compared as the beginning of the error, so a message may go on with
    // advice that this table does not repeat.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n" << error;
  }
}

// A well-formed MSPDI document around `tasks`, 480 minutes a day.
std::string Mspdi(const std::string& tasks, const std::string& more = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
         "<Name>House</Name>\n<StartDate>2027-01-04T08:00:00</StartDate>\n<MinutesPerDay>480</MinutesPerDay>\n" +
         more + "<Tasks>\n" + tasks + "</Tasks>\n</Project>\n";
}

std::string Task(const std::string& uid, const std::string& fields) {
  // A task takes exactly one line, which keeps the line numbers in the messages easy to predict.
  // Its name is the UID with a T before it.
  return "<Task><UID>" + uid + "</UID><Name>T" + uid + "</Name>" + fields + "</Task>\n";
}

std::string Link(const std::string& predecessor, int type, long long lag, int format) {
  // The types are 0 for FF, 1 for FS, 2 for SF and 3 for SS. The lag counts tenths of a minute
  // whatever the format says, so one day of 480 minutes is 4800. The format still matters to the
  // reader, since it marks percent and elapsed lags.
  return "<PredecessorLink><PredecessorUID>" + predecessor + "</PredecessorUID><Type>" + std::to_string(type) +
         "</Type><LinkLag>" + std::to_string(lag) + "</LinkLag><LagFormat>" + std::to_string(format) +
         "</LagFormat></PredecessorLink>";
}

// Every link type, with lags written in hours, days and weeks (all in
// tenths of a minute), under a project summary task and one summary.
TEST(MspdiImport, SchedulesEveryLinkTypeAndLagFormatByHand) {
  // Tasks give their place by OutlineLevel or by OutlineNumber, mixed in one document. The 99
  // hours of summary 7 must have no effect: it spans its subtasks from 0.5 to 3.5. PT7H60M0S and
  // PT3H59M60S show that minutes and seconds may reach 60; they come to 8 hours and 4 hours, or 1
  // and 0.5 days.
  const std::string text = Mspdi(
      Task("0", "<OutlineLevel>0</OutlineLevel><Summary>1</Summary>") +
      Task("1", "<OutlineLevel>1</OutlineLevel><Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat>") +
      // FS + 1 day: 2 + 1 = 3 to 4.
      Task("2", "<OutlineLevel>1</OutlineLevel><Duration>PT8H0M0S</Duration>" + Link("1", 1, 4800, 7)) +
      Task("7", "<OutlineNumber>3</OutlineNumber><Summary>1</Summary><Duration>PT99H0M0S</Duration>") +
      // SS + 4 hours: 0.5 to 3.5.
      Task("3", "<OutlineNumber>3.1</OutlineNumber><Duration>PT24H0M0S</Duration>" + Link("1", 3, 2400, 5)) +
      // FF - 1 day: ends at 2.5.
      Task("4", "<OutlineNumber>3.2</OutlineNumber><Duration>PT7H60M0S</Duration>" + Link("3", 0, -4800, 7)) +
      // SF + 0: ends no earlier than T2 starts (3), so 1 to 3.
      Task("5", "<OutlineLevel>1</OutlineLevel><Duration>PT16H0M0S</Duration>" + Link("2", 2, 0, 7)) +
      // FS + 1 week (2400 minutes): 2.5 + 5 = 7.5 to 8; an estimated format.
      Task("6", "<OutlineLevel>1</OutlineLevel><Duration>PT3H59M60S</Duration>" + Link("4", 1, 24000, 41)) +
      // An elapsed lag of zero and a start no earlier than the project's start
      // hold exactly.
      Task("8",
           "<OutlineLevel>1</OutlineLevel><Duration>PT0H0M0S</Duration><ConstraintType>4</ConstraintType>"
           "<ConstraintDate>2027-01-04T08:00:00</ConstraintDate>" +
               Link("6", 1, 0, 8)));
  ModelDescription model;
  const Times times = Schedule(ReadMspdiModel, text, &model);
  // Task 0 stands at level 0 and becomes the root, so the map has an entry "0" and none for
  // "project". It ends at 8, where T6 ends and the milestone T8 stands.
  const Times expected = {{"0", {0, 8}},     {"1", {0, 2}}, {"2", {3, 4}},   {"7", {0.5, 3.5}}, {"3", {0.5, 3.5}},
                          {"4", {1.5, 2.5}}, {"5", {1, 3}}, {"6", {7.5, 8}}, {"8", {8, 8}}};
  EXPECT_EQ(times, expected);
  // The root takes its name from the project summary task when there is one, not from the <Name>
  // of the document, which is House.
  EXPECT_EQ(model.activities[0].name, "T0");
  // The zero elapsed lag and the constraint at the project's start lose nothing in the schedule,
  // so they leave no note either.
  EXPECT_TRUE(model.notes.empty());
}

TEST(MspdiImport, CountsWhatItIgnoresInOneNote) {
  const std::string text =
      Mspdi(Task("1",
                 "<ID>1</ID><Start>2027-01-04T08:00:00</Start><Duration>PT8H0M0S</Duration>"
                 "<Deadline>2027-01-08T17:00:00</Deadline><ExtendedAttribute><FieldID>1</FieldID></ExtendedAttribute>"
                 "<Baseline><Number>0</Number></Baseline><Baseline><Number>1</Number></Baseline>"),
            "<Calendars><Calendar><UID>1</UID></Calendar></Calendars>\n");
  // The closing tag is cut off and written again after the added lists, so that resources and
  // assignments stand inside the Project, after its tasks.
  const std::string withMore = text.substr(0, text.find("</Project>")) +
                               "<Resources><Resource/><Resource/></Resources>"
                               "<Assignments><Assignment/></Assignments></Project>\n";
  ModelDescription model;
  const Times times = Schedule(ReadMspdiModel, withMore, &model);
  EXPECT_EQ(times.at("1"), std::make_pair(0.0, 1.0));
  // No task has level 0 here, so the reader makes the root itself, with the id "project" and the
  // name of the document.
  EXPECT_EQ(times.at("project"), std::make_pair(0.0, 1.0));
  EXPECT_EQ(model.activities[0].name, "House");
  ASSERT_EQ(model.notes.size(), 1u);
  // The kinds stand in alphabetical order with their counts, in one note for the whole document.
  // The order is part of the text compared here.
  EXPECT_EQ(model.notes[0],
            "plan: ignored: assignments: 1, baselines: 2, calendars (read and checked; the schedule does not use "
            "calendars yet): 1, "
            "deadlines (not checked yet): 1, extended attributes: 1, resources: 2, task fields that the schedule "
            "computes or does not use: 1");
}

TEST(MspdiImport, RefusesWhatItCannotComputeExactlyNamingTaskAndLine) {
  const std::string one = Task("1", "<Duration>PT8H0M0S</Duration>");
  const auto second = [&](const std::string& fields) { return Mspdi(one + Task("2", fields)); };
  const std::pair<std::string, std::string> cases[] = {
      {second(Link("1", 1, 4800, 19)), "plan:8: task UID 2 \"T2\": percent lags are not supported"},
      {second(Link("1", 1, 4800, 20)), "plan:8: task UID 2 \"T2\": percent lags are not supported"},
      {second(Link("1", 1, 4800, 8)), "plan:8: task UID 2 \"T2\": an elapsed lag counts calendar time"},
      {second(Link("9", 1, 0, 7)), "plan:8: task UID 2 \"T2\": predecessor link: unknown task \"9\""},
      {second(Link("1", 4, 0, 7)), "plan:8: task UID 2 \"T2\": link type 4 is not one of 0 to 3"},
      {second("<PredecessorLink><Type>1</Type></PredecessorLink>"),
       "plan:8: task UID 2 \"T2\": a predecessor link "
       "without a PredecessorUID"},
      {second("<PredecessorLink><PredecessorUID>1</PredecessorUID><CrossProject>1</CrossProject></PredecessorLink>"),
       "plan:8: task UID 2 \"T2\": links to other projects are not supported"},
      {second("<Duration>PT8H</Duration><DurationFormat>8</DurationFormat>"),
       "plan:8: task UID 2 \"T2\": an elapsed duration counts calendar time"},
      {second("<Duration>P1D</Duration>"), "plan:8: task UID 2 \"T2\": the duration \"P1D\" is not of the form"},
      {second("<Duration>PT1M</Duration>"), "plan:8: task UID 2 \"T2\": the duration \"PT1M\" is not a whole number"},
      {second("<Manual>1</Manual>"), "plan:8: task UID 2 \"T2\": a manually scheduled task keeps the file's start"},
      {Mspdi(one + Task("2", "<Summary>1</Summary><ConstraintType>1</ConstraintType>") +
             Task("3", "<OutlineLevel>2</OutlineLevel><Duration>PT8H0M0S</Duration>")),
       "plan:8: task \"2\" spans its subtasks; only a task without subtasks is placed as late as possible"},
      {second("<ConstraintType>2</ConstraintType><ConstraintDate>2027-01-04T08:00:00</ConstraintDate>"),
       "plan:8: task UID 2 \"T2\": date constraints (type 2) are not supported yet"},
      {second("<ConstraintType>4</ConstraintType><ConstraintDate>2027-01-05T08:00:00</ConstraintDate>"),
       "plan:8: task UID 2 \"T2\": date constraints (type 4) are not supported yet"},
      {second("<ConstraintType>7</ConstraintType><ConstraintDate>2027-02-05T08:00:00</ConstraintDate>"),
       "plan:8: task UID 2 \"T2\": date constraints (type 7) are not supported yet"},
      {second("<OutlineLevel>x</OutlineLevel>"),
       "plan:8: task UID 2 \"T2\": <OutlineLevel> holds \"x\", not an "
       "integer"},
      {second("<OutlineLevel>3</OutlineLevel>"), "plan:8: task \"2\" has outline level 3 under level 1"},
      {Mspdi(one + one), "plan:8: the id \"1\" is given twice"},
      {Mspdi(one + "<Task><Name>x</Name></Task>\n"), "plan:8: a task without a UID"},
      {Mspdi(one + "<Task><UID>2</UID>\n"), "plan:9: mismatched tag"},
      {"<?xml version=\"1.0\"?>\n<Plan/>\n", "plan:2: the document is a Plan, not a Project"},
      {"", "plan:1: no element found"},
  };
  for (const auto& [text, message] : cases) {
    const std::string error = Refusal(ReadMspdiModel, text);
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n" << error;
  }
}

// A task placed as late as possible moves to the end of its float: Wrap
// (1 day) beside Build (4 days) ends with the plan, at 4.
TEST(PlanImport, TasksPlacedAsLateAsPossible) {
  // Neither task has a link, so Wrap could run from 0 to 1; its float is 3 and it moves to 3 to 4.
  // Build fills the whole plan and stays at 0. The constraint may be written short or in words.
  const Times csv = Schedule(ReadCsvTaskList, "id,duration,constraint\nBuild,4d,ASAP\nWrap,1d,As Late As Possible\n");
  EXPECT_EQ(csv.at("Wrap"), std::make_pair(3.0, 4.0));
  EXPECT_EQ(csv.at("Build"), std::make_pair(0.0, 4.0));
  // The same plan as MSPDI: 32 hours are 4 days, and constraint type 1 asks for as late as
  // possible.
  const Times xml = Schedule(ReadMspdiModel, Mspdi(Task("1", "<Duration>PT32H0M0S</Duration>") +
                                                   Task("2",
                                                        "<Duration>PT8H0M0S</Duration><ConstraintType>1"
                                                        "</ConstraintType>")));
  EXPECT_EQ(xml.at("2"), std::make_pair(3.0, 4.0));
}

// A manual task at its file dates (from 2027-01-04 08:00, in minutes).
std::string Manual(const std::string& uid, const std::string& outline, const std::string& start,
                   const std::string& finish, const std::string& more = "") {
  // `start` and `finish` are given as day and time, "04T08:00", and completed with the month
  // before and the seconds after. A caller that adds seconds of its own gets a malformed date,
  // which one of the refusals below uses.
  return Task(uid, "<OutlineNumber>" + outline + "</OutlineNumber><Manual>1</Manual><Start>2027-01-" + start +
                       ":00</Start><Finish>2027-01-" + finish + ":00</Finish>" + more);
}

// Tasks scheduled manually keep the file's dates, whatever their links and
// constraints say: T2 breaks its FS link (a note, the link left out), T3
// meets its SS link with an elapsed lag of 2 hours (kept), T5 misses its
// start-no-later-than constraint (a note); the summary T4 spans T5.
TEST(MspdiImport, ManuallyScheduledTasksKeepTheFilesDates) {
  // T2 starts on the 5th at 12:00, five hours before T1 finishes, so its FS link cannot hold. The
  // lag of T3 is 1200 tenths, or 120 minutes, and T3 starts exactly two hours after T1, so its
  // link is met without slack.
  const std::string text =
      Mspdi(Manual("1", "1", "04T08:00", "05T17:00") + Manual("2", "2", "05T12:00", "06T12:00", Link("1", 1, 0, 7)) +
            Manual("3", "3", "04T10:00", "04T18:00", Link("1", 3, 1200, 6)) +
            Task("4",
                 "<OutlineNumber>4</OutlineNumber><Summary>1</Summary><ConstraintType>2</ConstraintType>"
                 "<ConstraintDate>2027-01-11T08:00:00</ConstraintDate>") +
            Manual("5", "4.1", "11T08:00", "11T08:00",
                   "<ConstraintType>5</ConstraintType><ConstraintDate>2027-01-10T08:00:00</ConstraintDate>"));
  ModelDescription model;
  const Times times = Schedule(ReadMspdiModel, text, &model);
  // The times are minutes, not days, and count the clock through the night: T1 lasts from the 4th
  // 08:00 to the 5th 17:00, 33 hours or 1980 minutes. T5 stands 7 days after the start, 7 * 1440 =
  // 10080, and its summary T4 takes the same point.
  const Times expected = {{"project", {0, 10080}}, {"1", {0, 1980}},      {"2", {1680, 3120}},
                          {"3", {120, 600}},       {"4", {10080, 10080}}, {"5", {10080, 10080}}};
  EXPECT_EQ(times, expected);
  const std::vector<std::string> notes = {
      "plan:8: task UID 2 \"T2\": the FS link from task UID 1 is broken by the dates the tasks are scheduled "
      "manually at, which they keep; the link is left out",
      "plan:11: task UID 5 \"T5\": its constraint (type 5) is not met by the dates it is scheduled manually at",
      "plan: every task is scheduled manually: the plan keeps the file's dates, in minutes from the project's start "
      "2027-01-04T08:00"};
  // The next line copies the first three notes, so the vector must hold at least that many; later
  // notes are not compared.
  ASSERT_GE(model.notes.size(), notes.size());
  EXPECT_EQ(std::vector<std::string>(model.notes.begin(), model.notes.begin() + 3), notes);

  // A project calendar that the file names but does not hold places nothing here.
  ModelDescription unnamed;
  Schedule(ReadMspdiModel, Mspdi(Manual("1", "1", "04T08:00", "05T17:00"), "<CalendarUID>1</CalendarUID>\n"), &unnamed);
  EXPECT_EQ(unnamed.notes.front(),
            "plan:6: the project's CalendarUID 1 names no calendar; the plan, kept at its dates, needs none");

  // A lag of 4800 with format 7 counts working time, which minutes on the clock cannot express, so
  // it is refused even though T2 starts late enough on the clock. The summary T1 is refused for
  // giving 08:00 where its subtask starts at 09:00. Tasks must also start no earlier than the
  // project, the 4th at 08:00, and finish no earlier than they start.
  const std::pair<std::string, std::string> refusals[] = {
      {Mspdi(Manual("1", "1", "04T08:00", "05T17:00") + Task("2", "<Duration>PT8H0M0S</Duration>")),
       "plan:7: task UID 1 \"T1\": a manually scheduled task keeps the file's start and finish; beside "
       "automatically scheduled tasks"},
      {Mspdi(Manual("1", "1", "04T08:00", "05T17:00") +
             Manual("2", "2", "06T08:00", "06T17:00", Link("1", 1, 4800, 7))),
       "plan:8: task UID 2 \"T2\": a lag in working time between manually scheduled tasks needs calendars"},
      {Mspdi(Task("1",
                  "<OutlineNumber>1</OutlineNumber><Summary>1</Summary><Start>2027-01-04T08:00:00</Start>"
                  "<Finish>2027-01-05T17:00:00</Finish>") +
             Manual("2", "1.1", "04T09:00", "05T17:00")),
       "plan:7: task UID 1 \"T1\": spans its subtasks, which are scheduled manually at other dates than it gives"},
      {Mspdi(Task("1",
                  "<OutlineNumber>1</OutlineNumber><Summary>1</Summary><ConstraintType>3</ConstraintType>"
                  "<ConstraintDate>2027-01-05T08:00:00</ConstraintDate>") +
             Manual("2", "1.1", "04T09:00", "05T17:00")),
       "plan:7: task UID 1 \"T1\": its constraint (type 3) is not met by its manually scheduled subtasks"},
      {Mspdi(Manual("1", "1", "03T08:00", "05T17:00")), "plan:7: task UID 1 \"T1\": starts before the project's"},
      {Mspdi(Manual("1", "1", "05T08:00", "04T17:00")), "plan:7: task UID 1 \"T1\": finishes before it starts"},
      {Mspdi(Manual("1", "1", "05T08:00:30", "05T17:00")),
       "plan:7: task UID 1 \"T1\": the start \"2027-01-05T08:00:30:00\""},
  };
  for (const auto& [document, message] : refusals) {
    const std::string error = Refusal(ReadMspdiModel, document);
    EXPECT_EQ(error.rfind(message, 0), 0u) << document << "\n" << error;
  }
}

// The tool finds an MSPDI document by its content when the name tells
// nothing, and a task list by its extension; notes go to standard error.
TEST(PlanImport, TheToolTellsFormatsByContentAndExtension) {
  const ScratchDirectory scratch;
  // The file name has no extension, so the XML content alone can tell the format.
  const std::string plan = scratch.File("plan", Mspdi(Task("1", "<Duration>PT8H0M0S</Duration>")));
  const auto xml = RunTool({"--format", "csv", plan});
  EXPECT_EQ(xml.status, 0) << xml.messages;
  EXPECT_NE(xml.output.find(",1,T1,0,1"), std::string::npos) << xml.output;
  // The extension is in capitals and still marks a task list. The content could not decide this,
  // as CSV has no mark of its own.
  const std::string list = scratch.File("tasks.CSV", "id,duration,owner\nA,2d,Ann\n");
  const auto csv = RunTool({"--format", "csv", list});
  EXPECT_EQ(csv.status, 0) << csv.messages;
  EXPECT_NE(csv.output.find(",A,A,0,2"), std::string::npos) << csv.output;
  // The whole of the messages is compared: a note names the file by the path given and leaves the
  // status at 0.
  EXPECT_EQ(csv.messages, "vkt-solve: note: " + list + ": the column \"owner\" is ignored\n");
  // A format that is asked for overrides the detection, so the XML text is read as a task list and
  // refused.
  const auto bad = RunTool({"--input-format", "csv", plan});
  EXPECT_EQ(bad.status, 2);
}

// One plan with every link type written in JSON links, as a CSV task list
// and as MSPDI: the tool's output, float included, is the same byte for byte.
TEST(PlanImport, TheSamePlanInEveryFormatSchedulesIdentically) {
  const ScratchDirectory scratch;
  // Code runs from 4 to 6 and Test from 6 to 6.5, its second link asking only for 2 or later. Ship
  // has two links on its finish: 6.5 - 1 = 5.5 from Build and 0 + 4 = 4 from the start of Design,
  // so the first one decides.
  const std::string json = scratch.File("plan.json", R"({"root": {"id": "project", "name": "project", "children": [
    {"id": "1", "name": "Design", "duration": 3},
    {"id": "2", "name": "Build", "children": [
      {"id": "3", "name": "Code", "duration": 2, "links": [{"activity": "1", "type": "FS", "lag": 1}]},
      {"id": "4", "name": "Test", "duration": 0.5, "links": ["3", {"activity": "1", "type": "SS", "lag": 2}]}]},
    {"id": "5", "name": "Ship", "duration": 0,
     "links": [{"activity": "2", "type": "FF", "lag": -1}, {"activity": "1", "type": "SF", "lag": 4}]}]}})");
  // References in one cell may be parted by a comma or a semicolon. The comma is the column
  // separator here, so the cell using it must be quoted, while the cell with the semicolon needs
  // no quotes.
  const std::string csv = scratch.File("plan.csv",
                                       "id,name,duration,predecessors,outline level\n"
                                       "1,Design,3d,,1\n2,Build,,,1\n3,Code,2d,1FS+1d,2\n"
                                       "4,Test,4h,\"3,1SS+2d\",2\n5,Ship,0d,2FF-1d;1SF+4d,1\n");
  // The document's tasks under a root named as the project is.
  std::string document = Mspdi(
      "<Task><UID>1</UID><Name>Design</Name><OutlineLevel>1</OutlineLevel>"
      "<Duration>PT24H0M0S</Duration></Task>\n"
      "<Task><UID>2</UID><Name>Build</Name><OutlineLevel>1</OutlineLevel><Summary>1</Summary></Task>\n"
      "<Task><UID>3</UID><Name>Code</Name><OutlineLevel>2</OutlineLevel>"
      "<Duration>PT16H0M0S</Duration>" +
      Link("1", 1, 4800, 7) +
      "</Task>\n"
      "<Task><UID>4</UID><Name>Test</Name><OutlineLevel>2</OutlineLevel>"
      "<Duration>PT4H0M0S</Duration>" +
      Link("3", 1, 0, 7) + Link("1", 3, 9600, 7) +
      "</Task>\n"
      "<Task><UID>5</UID><Name>Ship</Name><OutlineLevel>1</OutlineLevel>"
      "<Duration>PT0H0M0S</Duration>" +
      Link("2", 0, -4800, 7) + Link("1", 2, 19200, 7) + "</Task>\n");
  // The output holds the name of the root, so the document must call its project what the other
  // two formats call theirs. The 5 is the length of "House", which occurs first in the <Name> of
  // the project.
  document.replace(document.find("House"), 5, "project");
  const std::string xml = scratch.File("plan.xml", document);
  const auto reference = RunTool({"--format", "csv", "--float", json});
  ASSERT_EQ(reference.status, 0) << reference.messages;
  // One row is checked against figures worked by hand before the formats are compared; equal
  // outputs alone would not show that they are right. Ship stands at 5.5 and could slip to the
  // plan's end at 6.5, a float of 1, so it is not critical.
  EXPECT_NE(reference.output.find("11,5,Ship,5.5,5.5,6.5,6.5,1,1,false"), std::string::npos) << reference.output;
  for (const std::string& plan : {csv, xml}) {
    const auto run = RunTool({"--format", "csv", "--float", plan});
    EXPECT_EQ(run.status, 0) << run.messages;
    // Comparing the text and not the parsed times also covers the order of the rows, the ids, the
    // names and the way numbers are written.
    EXPECT_EQ(run.output, reference.output) << plan;
  }
}

}  // namespace
