// The vkt-solve binary end to end: the schedule of a model checked by hand in
// every output format, the options, the what-if edits and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;

// Design (4) precedes Frame (5; 6 in the type-5 family) inside Build; Wire
// (3) starts 2 after Frame; Paint (2) ends with Wire at the earliest; Cure (1)
// starts at least 2 after Paint ends; the final inspection (1) follows Cure
// but not before 13. By hand, for time type 11:
//   Design 0-4, Frame 4-9, Wire 6-9, Build 4-9, Paint 7-9 (ends with Wire),
//   Cure 11-12, inspection 13-14 (lower bound), House 0-14.
// Late, below the end at 14: the inspection is held by its bound and is
// critical; everything before it has 1 of float (Cure 12-13, Paint and Wire
// end by 10, Frame 5-10, Design 1-5). A summary takes its children's
// figures: Build late 5-10 (Frame's late start, the late end of both), float
// 1, the least of its leaves'; House late 1-14, float 0 from the inspection:
// critical. Free float is 0 for all leaves but Cure, which has 1 before the
// inspection.
const char* const houseModel = R"({"root": {"id": "House", "children": [
  {"id": "Design", "duration": 4},
  {"id": "Build", "children": [
    {"id": "Frame", "duration": 5, "durationType5": 6, "predecessors": ["Design"]},
    {"id": "Wire", "duration": 3, "startStart": [{"activity": "Frame", "delay": 2}]}]},
  {"id": "Paint", "duration": 2, "endEnd": [{"activity": "Wire"}]},
  {"id": "Cure", "duration": 1, "delayPredecessors": [{"activity": "Paint", "delay": 2}]},
  {"id": "Inspect", "name": "Final inspection", "duration": 1, "lowerBound": 13,
   "predecessors": ["Cure"]}]}})";

// A chain A -> B -> C -> A of precedences.
const char* const loopModel = R"({"root": {"id": "P", "children": [
  {"id": "A", "duration": 1, "predecessors": ["C"]},
  {"id": "B", "duration": 1, "predecessors": ["A"]},
  {"id": "C", "duration": 1, "predecessors": ["B"]}]}})";

// googletest builds a new fixture object for each test, so the files one test puts in its scratch
// directory are its own. The output file test depends on that when it compares the complete list
// of directory entries.
class ToolTest : public ::testing::Test {
 protected:
  // Repeated calls use the same file name and the same text, so a test may call it again just to
  // get the path. The table test does so to build the title it expects.
  std::string House() { return scratch.File("house.json", houseModel); }

  // Paths below this directory are only good while the fixture lives, which covers the whole test
  // body.
  ScratchDirectory scratch;
};

// "id start end" of every CSV row of one time type, joined by "; ".
std::string Schedule(const std::string& csv, const std::string& timeType = "11") {
  // Turns CSV output into one short string, so an expected schedule can be written on a line or
  // two. The name column is left out: "11,Inspect,Final inspection,13,14" becomes "Inspect 13 14".
  // The split is at plain commas with no regard for quotes, so models read back this way need ids
  // and names without commas.
  std::istringstream lines(csv);
  std::string line, joined;
  // Drops the header row, which is read whatever it says; its wording is checked by the tests that
  // compare the complete CSV text.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    // std::getline yields no last field when the text ends in a separator. "11,P,P,," would give
    // only four fields and fail the size test below, so a row without times would vanish; with the
    // added comma it gives five, the last two empty.
    std::istringstream parts(line + ",");  // keeps a trailing empty field
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    // The size is tested first because the fields are indexed from here on. Fields after the
    // fifth, such as the dates that come with a start date, are ignored.
    if (fields.size() < 5 || fields[0] != timeType) continue;
    if (!joined.empty()) joined += "; ";
    // An empty time is shown as "-", so "11,P,P,," becomes "P - -" and a missing time can't be
    // mistaken for 0.
    joined += fields[1] + " " + (fields[3].empty() ? "-" : fields[3]) + " " + (fields[4].empty() ? "-" : fields[4]);
  }
  // The result is empty when no row has the wanted time type, so comparing it with a real schedule
  // also proves that the type was listed.
  return joined;
}

// The hand-worked times for time type 11, in the form Schedule returns. Several tests share it
// where an option, an input route or an output route must leave the schedule unchanged.
const char* const houseSchedule =
    "House 0 14; Design 0 4; Build 4 9; Frame 4 9; Wire 6 9; Paint 7 9; Cure 11 12; Inspect 13 14";

// The only test that compares late times and floats in full; the CSV and table formats below show
// just starts and ends, with a duration in the table.
TEST_F(ToolTest, JsonOutputOfTheHandCheckedModel) {
  const ToolRun run = RunTool({"--format", "json", House()});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  // The complete text is compared, so key order, indentation and the final newline count as well
  // as the figures. The summaries House and Build have null as free float, while the leaves have a
  // number.
  EXPECT_EQ(run.output, R"({
  "warning": "",
  "timeTypes": [
    {
      "timeType": 11,
      "activities": [
        {"id": "House", "name": "House", "start": 0, "end": 14, "lateStart": 1, "lateEnd": 14, "totalFloat": 0, "freeFloat": null, "critical": true},
        {"id": "Design", "name": "Design", "start": 0, "end": 4, "lateStart": 1, "lateEnd": 5, "totalFloat": 1, "freeFloat": 0, "critical": false},
        {"id": "Build", "name": "Build", "start": 4, "end": 9, "lateStart": 5, "lateEnd": 10, "totalFloat": 1, "freeFloat": null, "critical": false},
        {"id": "Frame", "name": "Frame", "start": 4, "end": 9, "lateStart": 5, "lateEnd": 10, "totalFloat": 1, "freeFloat": 0, "critical": false},
        {"id": "Wire", "name": "Wire", "start": 6, "end": 9, "lateStart": 7, "lateEnd": 10, "totalFloat": 1, "freeFloat": 0, "critical": false},
        {"id": "Paint", "name": "Paint", "start": 7, "end": 9, "lateStart": 8, "lateEnd": 10, "totalFloat": 1, "freeFloat": 0, "critical": false},
        {"id": "Cure", "name": "Cure", "start": 11, "end": 12, "lateStart": 12, "lateEnd": 13, "totalFloat": 1, "freeFloat": 1, "critical": false},
        {"id": "Inspect", "name": "Final inspection", "start": 13, "end": 14, "lateStart": 13, "lateEnd": 14, "totalFloat": 0, "freeFloat": 0, "critical": true}
      ]
    }
  ]
}
)");
}

TEST_F(ToolTest, CsvAndTableOutputOfTheHandCheckedModel) {
  // The option and its value are joined by "=" here and are two arguments in the JSON test, so
  // both spellings are covered.
  const ToolRun csv = RunTool({"--format=csv", House()});
  EXPECT_EQ(csv.status, 0) << csv.messages;
  EXPECT_EQ(csv.output,
            "time_type,id,name,start,end\n"
            "11,House,House,0,14\n"
            "11,Design,Design,0,4\n"
            "11,Build,Build,4,9\n"
            "11,Frame,Frame,4,9\n"
            "11,Wire,Wire,6,9\n"
            "11,Paint,Paint,7,9\n"
            "11,Cure,Cure,11,12\n"
            "11,Inspect,Final inspection,13,14\n");

  // With no format option the tool prints the table.
  const ToolRun table = RunTool({House()});
  EXPECT_EQ(table.status, 0) << table.messages;
  // The title holds the model's path exactly as it was given. Names are indented by two spaces for
  // each level below the root, and a summary's duration is its span: Build runs 4 to 9 and shows
  // 5, although its children last 5 and 3.
  EXPECT_EQ(table.output, "Schedule of " + House() +
                              "\n"
                              "activity            start  end  duration\n"
                              "House                   0   14        14\n"
                              "  Design                0    4         4\n"
                              "  Build                 4    9         5\n"
                              "    Frame               4    9         5\n"
                              "    Wire                6    9         3\n"
                              "  Paint                 7    9         2\n"
                              "  Cure                 11   12         1\n"
                              "  Final inspection     13   14         1\n");
}

TEST_F(ToolTest, TheSolvedTimeTypesFollowTheOptionsAndThePreference) {
  struct Case {
    std::vector<std::string> options;
    const char* model;
    std::vector<std::string> timeTypes;
    // The table's first title, when it names the time type.
    const char* title;
  };
  // Replacing zero characters at position 1 inserts the preference just after the opening brace,
  // giving {"timeDisplayed": 5, "root": ... . The cases below keep pointers into this string, so
  // it must outlive them and stay unmodified.
  const std::string withPreference = std::string(houseModel).replace(1, 0, "\"timeDisplayed\": 5, ");
  // A single solve uses the displayed type plus 7: 5 gives 12 and 7 gives 14. With neither option
  // nor preference it is 11, and asking for type 2 also ends at 11, titled as displayed type 4.
  // The third row shows the option winning over the model's preference of 5.
  const Case cases[] = {
      {{}, houseModel, {"11"}, nullptr},
      {{}, withPreference.c_str(), {"12"}, "Time type 12 (displayed type 5)"},
      {{"--displayed", "7"}, withPreference.c_str(), {"14"}, "Time type 14 (displayed type 7)"},
      {{"--displayed", "2"}, houseModel, {"11"}, "Time type 11 (displayed type 4)"},
      {{"--all-types"},
       withPreference.c_str(),
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
       "Time type 1 (displayed type 1)"},
  };
  for (const Case& solve : cases) {
    std::vector<std::string> arguments = solve.options;
    arguments.push_back("--format=csv");
    // The model path has to be the last argument added, since the table run below takes it from
    // arguments.back().
    arguments.push_back(scratch.File("model.json", solve.model));
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.messages;
    std::vector<std::string> seen;
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      const std::string timeType = line.substr(0, line.find(','));
      // Only a change from the previous row is recorded. A time type whose rows were split up
      // would appear twice in the list, so the comparison checks the grouping and order of the
      // rows too.
      if (seen.empty() || seen.back() != timeType) seen.push_back(timeType);
    }
    EXPECT_EQ(seen, solve.timeTypes) << solve.model;
    // The table run repeats the solve options but leaves out the format, because only the table
    // has a title line.
    std::vector<std::string> tableArguments = solve.options;
    tableArguments.push_back(arguments.back());
    const ToolRun table = RunTool(tableArguments);
    // A null title stands for the plain one, which names the model's path and no time type.
    const std::string title = solve.title != nullptr ? solve.title : "Schedule of " + arguments.back();
    EXPECT_EQ(table.output.substr(0, table.output.find('\n')), title) << solve.model;
  }
  // Frame lasts 6 in the family of types 5 and 12.
  const ToolRun family = RunTool({"--displayed", "5", "--format", "csv", House()});
  // Frame now runs 4 to 10 and takes Build's end with it. Wire is tied to Frame's start, so it
  // stays at 6 to 9 and nothing after it moves.
  EXPECT_EQ(Schedule(family.output, "12"),
            "House 0 14; Design 0 4; Build 4 10; Frame 4 10; Wire 6 9; Paint 7 9; Cure 11 12; Inspect 13 14");
}

TEST_F(ToolTest, WhatIfEditsChangeTheScheduleInOrder) {
  struct Case {
    std::vector<std::string> edits;
    const char* expected;
  };
  // Traced from the unedited schedule: Wire before Paint puts Paint at 9-11, Cure at 11 + 2 = 13
  // and the inspection at 14, past its bound of 13, so House ends at 15. Without the Frame to Wire
  // link, Wire falls back to 0-3, Paint must end at 3 and Cure starts at 5, while the bound still
  // holds the inspection at 13. A removal that names no kind takes away a precedence.
  const Case cases[] = {
      {{"--set-duration", "Frame=7"},
       "House 0 14; Design 0 4; Build 4 11; Frame 4 11; Wire 6 9; Paint 7 9; Cure 11 12; Inspect 13 14"},
      {{"--add-relation", "Wire,Paint,precedence"},
       "House 0 15; Design 0 4; Build 4 9; Frame 4 9; Wire 6 9; Paint 9 11; Cure 13 14; Inspect 14 15"},
      {{"--add-relation", "Design,Paint,start-start,8"},
       "House 0 14; Design 0 4; Build 4 9; Frame 4 9; Wire 6 9; Paint 8 10; Cure 12 13; Inspect 13 14"},
      {{"--remove-relation", "Frame,Wire,start-start"},
       "House 0 14; Design 0 4; Build 0 9; Frame 4 9; Wire 0 3; Paint 1 3; Cure 5 6; Inspect 13 14"},
      {{"--remove-relation", "Design,Frame"},
       "House 0 14; Design 0 4; Build 0 5; Frame 0 5; Wire 2 5; Paint 3 5; Cure 7 8; Inspect 13 14"},
      {{"--add-fake", "Build,10"},
       "House 0 14; Design 0 4; Build 0 10; Frame 4 9; Wire 6 9; fake-1 0 10; Paint 7 9; Cure 11 12; "
       "Inspect 13 14"},
      {{"--add-fake", "Build,12", "--add-relation", "fake-1,Cure,precedence"},
       "House 0 14; Design 0 4; Build 0 12; Frame 4 9; Wire 6 9; fake-1 0 12; Paint 7 9; Cure 12 13; "
       "Inspect 13 14"},
      {{"--move", "Wire,Build,House"},
       "House 0 14; Design 0 4; Build 4 9; Frame 4 9; Paint 7 9; Cure 11 12; Inspect 13 14; Wire 6 9"},
  };
  // Each row starts again from the unedited house model. Edits within a row build on one another:
  // the relation that names fake-1 needs the fake activity added before it, and moves Cure from 11
  // to 12.
  for (const Case& whatIf : cases) {
    std::vector<std::string> arguments = whatIf.edits;
    arguments.insert(arguments.end(), {"--format", "csv", House()});
    const ToolRun run = RunTool(arguments);
    // The failure text reads the first two strings of the row, so a row needs at least an option
    // and its value.
    EXPECT_EQ(run.status, 0) << whatIf.edits[0] << " " << whatIf.edits[1] << "\n" << run.messages;
    EXPECT_EQ(Schedule(run.output), whatIf.expected) << whatIf.edits[0] << " " << whatIf.edits[1];
  }
}

TEST_F(ToolTest, FakeActivitiesNameTheirParentInJson) {
  // Fake activities are numbered in the order of the edits, across parents: the one in Build is
  // fake-1 and the one in House is fake-2.
  const ToolRun run = RunTool({"--add-fake", "Build,1", "--add-fake", "House,2", "--format=json", House()});
  ASSERT_EQ(run.status, 0) << run.messages;
  // The expected text stops before the start value, so this checks the id, name and parent alone;
  // the next check includes times as well.
  EXPECT_NE(run.output.find(R"({"id": "fake-1", "name": "fake-1", "parent": "Build", "start": )"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(R"({"id": "fake-2", "name": "fake-2", "parent": "House", "start": 0, "end": 2, )"),
            std::string::npos)
      << run.output;
}

TEST_F(ToolTest, WhatIfWithAllTypesListsEveryType) {
  const ToolRun run = RunTool({"--all-types", "--set-duration", "Frame=7", "--format", "csv", House()});
  ASSERT_EQ(run.status, 0) << run.messages;
  // The edit sets Frame to 7 in types 5 and 12 as well, where the model gives 6 through
  // durationType5. If the edit changed only the ordinary duration, Frame would still end at 10 in
  // those two types.
  const char* withLongFrame =
      "House 0 14; Design 0 4; Build 4 11; Frame 4 11; Wire 6 9; Paint 7 9; Cure 11 12; Inspect 13 14";
  for (const char* timeType : {"1", "5", "7", "11", "12", "14"}) {
    EXPECT_EQ(Schedule(run.output, timeType), withLongFrame) << "time type " << timeType;
  }
}

// Every what-if edit under --all-types keeps the times of a collapsed
// activity's descendant (c spans C) in every time type. A fake activity has
// its duration only in the types that read the activity's first time group.
TEST_F(ToolTest, WhatIfWithAllTypesKeepsCollapsedDescendants) {
  // C is collapsed with a duration of 2 of its own, and its child c, though given a duration of 1,
  // is shown with C's times. X follows C at 2-3, which makes the root 0-3.
  const std::string model = scratch.File("collapsed.json", R"({"root": {"id": "R", "children": [
    {"id": "C", "duration": 2, "expanded": false, "children": [{"id": "c", "duration": 1}]},
    {"id": "X", "duration": 1, "predecessors": ["C"]},
    {"id": "P", "children": [{"id": "Y", "duration": 1}]}]}})");
  struct Case {
    std::vector<std::string> edit;
    std::string schedule;
  };
  // The first row sets X to the duration it already has, so it shows the unedited times after an
  // edit. Adding Y before C shifts C and c together to 1-3 and X to 3-4. Moving C into P widens P
  // to 0-2 and lists C and c after Y. The last schedule ends in a space on purpose: the loop below
  // adds the fake activity's end.
  const Case cases[] = {
      {{"--set-duration", "X=1"}, "R 0 3; C 0 2; c 0 2; X 2 3; P 0 1; Y 0 1"},
      {{"--set-duration", "C=4"}, "R 0 5; C 0 4; c 0 4; X 4 5; P 0 1; Y 0 1"},
      {{"--remove-relation", "C,X"}, "R 0 2; C 0 2; c 0 2; X 0 1; P 0 1; Y 0 1"},
      {{"--add-relation", "C,X,delay,1"}, "R 0 4; C 0 2; c 0 2; X 3 4; P 0 1; Y 0 1"},
      {{"--add-relation", "Y,C,precedence"}, "R 0 4; C 1 3; c 1 3; X 3 4; P 0 1; Y 0 1"},
      {{"--move", "C,R,P"}, "R 0 3; X 2 3; P 0 2; Y 0 1; C 0 2; c 0 2"},
      {{"--add-fake", "R,1"}, "R 0 3; C 0 2; c 0 2; X 2 3; P 0 1; Y 0 1; fake-1 0 "},
  };
  for (const Case& edited : cases) {
    std::vector<std::string> arguments{"--all-types", "--format", "csv"};
    arguments.insert(arguments.end(), edited.edit.begin(), edited.edit.end());
    arguments.push_back(model);
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << edited.edit[0] << " " << run.messages;
    for (int timeType = 1; timeType <= 14; ++timeType) {
      std::string expected = edited.schedule;
      // Completes the row that ends in a space. The remainder is 5 or 0 for types 5, 7, 12 and 14,
      // where the fake activity has no duration and ends at 0; in the other ten it ends at 1. The
      // root stays 0-3 either way, because X still ends at 3.
      if (expected.back() == ' ') expected += timeType % 7 == 5 || timeType % 7 == 0 ? "0" : "1";
      EXPECT_EQ(Schedule(run.output, std::to_string(timeType)), expected)
          << edited.edit[0] << " " << edited.edit[1] << ", time type " << timeType;
    }
  }
}

TEST_F(ToolTest, AnEndlessLoopIsAWarningThatNamesTheLoopInOrder) {
  const ToolRun run = RunTool({"--format", "json", scratch.File("loop.json", loopModel)});
  // Status 1 means solved with a warning: the output is still written, unlike with status 2.
  EXPECT_EQ(run.status, 1);
  const std::string prefix = "These constraints contradict each other, in a cycle through ";
  const std::size_t line = run.messages.find(prefix);
  ASSERT_NE(line, std::string::npos) << run.messages;
  // The loop is the text between the prefix and the next colon, for example "A -> B -> C -> A".
  // That holds as long as no activity name in it contains a colon.
  const std::string loop =
      run.messages.substr(line + prefix.size(), run.messages.find(':', line) - line - prefix.size());
  // The cycle may be reported from any of its three activities, but only in the direction of the
  // links; "A -> C -> B -> A" would fail.
  const std::vector<std::string> rotations = {"A -> B -> C -> A", "B -> C -> A -> B", "C -> A -> B -> C"};
  EXPECT_NE(std::find(rotations.begin(), rotations.end(), loop), rotations.end()) << loop;
  // Three durations of 1 along links of lag 0.
  EXPECT_NE(run.messages.find("\nTheir lags and durations overshoot by 3:"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("vkt-solve: warning: "), std::string::npos);
  EXPECT_NE(run.output.find("\"warning\": \""), std::string::npos);
  // The same report stands inside a JSON string, so the line break before it is the two characters
  // backslash and n, where the messages have a real one.
  EXPECT_NE(run.output.find("\\n" + prefix + loop + ":"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"timeType\": 11"), std::string::npos) << "the time type is listed all the same";

  // The added link closes a cycle in a model that had none: Design, Frame, Wire, Paint, Cure,
  // Inspect and back to Design.
  const ToolRun whatIf = RunTool({"--add-relation", "Inspect,Design,precedence", "--format=csv", House()});
  EXPECT_EQ(whatIf.status, 1);
  EXPECT_NE(whatIf.messages.find(prefix), std::string::npos) << whatIf.messages;
  EXPECT_NE(whatIf.messages.find("\n  Final inspection -> Design: FS, lag 0\n"), std::string::npos)
      << "the edit's link is named like the model's: " << whatIf.messages;
  // The rows are still listed, with both times empty, and Schedule turns those into dashes.
  EXPECT_EQ(Schedule(whatIf.output),
            "House - -; Design - -; Build - -; Frame - -; Wire - -; Paint - -; Cure - -; Inspect - -");
}

// After a failed solve no format shows a time that was not computed: the
// failed type and those after it have none, the types before it keep theirs.
TEST_F(ToolTest, AFailedSolveShowsUncomputedTimesAsMissing) {
  // Zero durations make no loop; the type-5 family's durations of 1 do.
  const std::string typeFiveLoop = scratch.File("five.json", R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 0, "durationType5": 1, "predecessors": ["B"]},
    {"id": "B", "duration": 0, "durationType5": 1, "predecessors": ["A"]}]}})");
  // With loopModel the very first solve fails, so no time may be shown at all. The type-5 model
  // above fails only when the solve reaches type 5.
  const std::string loop = scratch.File("loop.json", loopModel);
  struct Case {
    std::vector<std::string> arguments;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  // The absent texts are the zeros and durations that would show up if unset times were printed as
  // numbers. Under all types, types 1 to 4 keep 0,0 and from type 5 on the times are empty,
  // including type 11, whose zero durations alone would make no loop. Setting B to 0 leaves A's
  // duration of 1 in type 5, still enough for a loop to overshoot.
  const Case cases[] = {
      {{"--format", "csv", loop}, {"\n11,P,P,,\n", "\n11,A,A,,\n"}, {",0,", ",1\n"}},
      {{"--format", "json", loop}, {R"("id": "P", "name": "P", "start": null, "end": null)"}, {": 0,", ": 1}"}},
      {{loop}, {"\nP             -    -         -\n", "\n  A           -    -         -\n"}, {" 0 "}},
      {{"--set-duration", "A=2", "--format", "csv", loop}, {"\n11,P,P,,\n", "\n11,A,A,,\n"}, {",0,", ",2\n"}},
      {{"--all-types", "--format", "csv", typeFiveLoop},
       {"\n4,P,P,0,0\n", "\n4,A,A,0,0\n", "\n5,P,P,,\n", "\n6,B,B,,\n", "\n14,A,A,,\n"},
       {"\n11,P,P,0"}},
      {{"--all-types", "--set-duration", "B=0", "--format", "csv", typeFiveLoop},
       {"\n1,P,P,0,0\n", "\n4,A,A,0,0\n", "\n5,P,P,,\n", "\n12,B,B,,\n"},
       {"\n8,P,P,0"}},
  };
  for (const Case& failed : cases) {
    const ToolRun run = RunTool(failed.arguments);
    EXPECT_EQ(run.status, 1) << run.messages;
    for (const char* text : failed.present)
      EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    for (const char* text : failed.absent)
      EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  }
}

// With room for four activities below the root, the breadth-first order
// takes Design, Build, Paint and Cure; Inspect, Frame and Wire are left out
// and show no times, in the model solve and on the editable network.
TEST_F(ToolTest, ActivitiesLeftOutByTheLimitShowNoTimes) {
  // The empty edit list is the plain model solve; the second list sends the same limit through the
  // editable network. Shortening Design to 3 changes times but not which activities are taken.
  for (const std::vector<std::string>& edits :
       std::vector<std::vector<std::string>>{{}, {"--set-duration", "Design=3"}}) {
    std::vector<std::string> arguments = edits;
    arguments.insert(arguments.end(), {"--max-activities", "4", "--format", "csv", House()});
    const ToolRun run = RunTool(arguments);
    // Leaving activities out counts as a warning, so the status is 1 even though times were
    // computed for the rest.
    EXPECT_EQ(run.status, 1) << run.messages;
    const std::string schedule = Schedule(run.output);
    for (const char* computed : {"House", "Design", "Build", "Paint", "Cure"}) {
      // Only the presence of times is checked, not their values, because links to the activities
      // left out no longer shape the schedule as in the hand-worked one.
      EXPECT_EQ(schedule.find(std::string(computed) + " - -"), std::string::npos) << computed << ": " << schedule;
    }
    for (const char* leftOut : {"Inspect", "Frame", "Wire"}) {
      EXPECT_NE(schedule.find(std::string(leftOut) + " - -"), std::string::npos) << leftOut << ": " << schedule;
    }
  }
}

// The house ends at 14: from 9999-12-17 that is midnight on 9999-12-31, after
// its last day of work 9999-12-30; one day later it is past the last
// writable year and its end date stays empty.
TEST_F(ToolTest, TimesBeyondTheLastDatedYearAreANote) {
  const ToolRun inRange = RunTool({"--start-date", "9999-12-17", "--format", "csv", House()});
  EXPECT_EQ(inRange.status, 0) << inRange.messages;
  // A start date adds two date columns. The end date is the last day worked, not the moment of the
  // end: 17 + 14 is the 31st, so the 30th is shown.
  EXPECT_NE(inRange.output.find("11,House,House,0,14,9999-12-17,9999-12-30\n"), std::string::npos) << inRange.output;
  EXPECT_EQ(inRange.messages, "");
  const ToolRun beyond = RunTool({"--start-date", "9999-12-18", "--format", "csv", House()});
  // A time without a date is a note and not a warning, so the status stays 0. The numeric times
  // are still complete; only the last field is empty.
  EXPECT_EQ(beyond.status, 0) << beyond.messages;
  EXPECT_NE(beyond.output.find("11,House,House,0,14,9999-12-18,\n"), std::string::npos) << beyond.output;
  EXPECT_EQ(beyond.messages, "vkt-solve: note: some times fall outside the years 0001 to 9999 and show no date\n");
}

// By hand: "=2+5" (duration 2) runs from 0 to 2, "@x" (duration 3) after it
// from 2 to 5, and so the root from 0 to 5.
TEST_F(ToolTest, CsvShowsFormulaLikeNamesAsTextUnlessAskedForRawText) {
  // The root's name "-1" begins with a minus sign but is a plain number, the case where a leading
  // sign must not trigger the guard.
  const std::string model = scratch.File("formulas.json", R"({"root": {"id": "P", "name": "-1", "children": [
    {"id": "=2+5", "duration": 2},
    {"id": "B", "name": "@x", "duration": 3, "predecessors": ["=2+5"]}]}})");
  const ToolRun guarded = RunTool({"--format", "csv", model});
  EXPECT_EQ(guarded.status, 0) << guarded.messages;
  // The guard puts an apostrophe before the text in both the id and the name column. "-1" is
  // printed unchanged, and so is the harmless id B beside the guarded name "@x".
  EXPECT_EQ(guarded.output, "time_type,id,name,start,end\n11,P,-1,0,5\n11,'=2+5,'=2+5,0,2\n11,B,'@x,2,5\n");
  const ToolRun raw = RunTool({"--format", "csv", "--csv-raw-text", model});
  EXPECT_EQ(raw.status, 0) << raw.messages;
  EXPECT_EQ(raw.output, "time_type,id,name,start,end\n11,P,-1,0,5\n11,=2+5,=2+5,0,2\n11,B,@x,2,5\n");
}

TEST_F(ToolTest, TraceShowsTheLibraryLinesOnStandardError) {
  const ToolRun quiet = RunTool({House()});
  EXPECT_EQ(quiet.messages, "");
  const ToolRun traced = RunTool({"--trace", House()});
  EXPECT_EQ(traced.status, 0);
  EXPECT_NE(traced.messages.find("Entering VKTModelTimeSolver - FULLSOLVE\n"), std::string::npos) << traced.messages;
  // Tracing must leave standard output as it was, so that it can still be piped. The two texts can
  // be equal only because House() gives the same path for both titles.
  EXPECT_EQ(traced.output, quiet.output);
}

TEST_F(ToolTest, ModelsComeFromStandardInputAndAnyExtension) {
  // "-" reads the model from standard input, which RunTool fills from its second argument. With no
  // extension to go by and no input format given, the text is read as JSON.
  const ToolRun piped = RunTool({"--format", "csv", "-"}, houseModel);
  EXPECT_EQ(piped.status, 0) << piped.messages;
  EXPECT_EQ(Schedule(piped.output), houseSchedule);

  // A .txt extension tells the tool nothing about the format, so it must be named; without the
  // option such a file is an input fault.
  const ToolRun renamed = RunTool({"--input-format", "json", "--format", "csv", scratch.File("house.txt", houseModel)});
  EXPECT_EQ(renamed.status, 0) << renamed.messages;
  EXPECT_EQ(Schedule(renamed.output), houseSchedule);

  // Two jobs, the first lasting 4 and the second 3 and following it, so they run 0-4 and 4-7.
  const std::string project =
      "jobs (incl. supersource/sink ):  2\nPRECEDENCE RELATIONS:\njobnr. #modes #successors successors\n"
      "1 1 1 2\n2 1 0\nREQUESTS/DURATIONS:\njobnr. mode duration R 1\n----\n1 1 4 0\n2 1 3 0\n";
  // The extension is recognised in capitals too. The root is called "project" here and also when
  // the text comes from standard input below, so that id is not taken from the file name.
  const ToolRun upper = RunTool({"--format", "csv", scratch.File("PROJECT.SM", project)});
  EXPECT_EQ(upper.status, 0) << upper.messages;
  EXPECT_EQ(Schedule(upper.output), "project 0 7; 1 0 4; 2 4 7");
  EXPECT_NE(upper.messages.find("note: "), std::string::npos) << "resources are ignored, and said so";
  // The project format has to be named for standard input, where there is no extension to show it.
  const ToolRun smFromInput = RunTool({"--input-format=sm", "--format", "csv", "-"}, project);
  EXPECT_EQ(Schedule(smFromInput.output), "project 0 7; 1 0 4; 2 4 7") << smFromInput.messages;
}

TEST_F(ToolTest, OutputFileIsWrittenOnlyAfterASolve) {
  const std::string target = (scratch.Path() / "schedule.csv").string();
  const ToolRun written = RunTool({"--format", "csv", "--output", target, House()});
  EXPECT_EQ(written.status, 0) << written.messages;
  EXPECT_EQ(written.output, "");
  EXPECT_EQ(Schedule(cli_test::ReadFile(target)), houseSchedule);

  // A solve with a warning still replaces the file, here with the default table: the .csv
  // extension of the target does not choose the format.
  const ToolRun warned = RunTool({"--output", target, scratch.File("loop.json", loopModel)});
  EXPECT_EQ(warned.status, 1);
  EXPECT_NE(cli_test::ReadFile(target).find("Warning: "), std::string::npos) << "a warning is carried in the output";

  // A known text is put in place so that the faults below can be seen to leave an existing file as
  // it was, not merely to avoid creating one.
  cli_test::WriteFile(target, "earlier");
  // The faults come from different stages: a model whose id is a number, an edit of an unknown
  // activity, a move that names Build as Design's parent when it is House, and an unknown format.
  // In each the target must keep its text.
  const std::vector<std::vector<std::string>> faults = {
      {"--output", target, scratch.File("bad.json", "{\"root\": {\"id\": 1}}")},
      {"--output", target, "--set-duration", "Nobody=1", House()},
      {"--output", target, "--move", "Design,Build,House", House()},
      {"--output", target, "--format", "yaml", House()},
  };
  for (const std::vector<std::string>& arguments : faults) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 2) << run.messages;
    EXPECT_EQ(cli_test::ReadFile(target), "earlier") << run.messages;
  }
  std::vector<std::string> entries = scratch.Entries();
  // Directory entries come in no guaranteed order, so they are sorted before the comparison.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"bad.json", "house.json", "loop.json", "schedule.csv"}))
      << "no temporary file is left behind";

  // The parent directory was not created, so the solve itself succeeds and only the writing fails,
  // which also gives status 2.
  const ToolRun unwritable = RunTool({"--output", (scratch.Path() / "missing" / "out.csv").string(), House()});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.messages.find("cannot write the file"), std::string::npos) << unwritable.messages;
}

TEST_F(ToolTest, InputFaultsExitWithTwoAndAMessageThatNamesThePlace) {
  const std::string house = House();
  struct Case {
    std::vector<std::string> arguments;
    std::string expectedMessage;
  };
  const std::string syntax = scratch.File("syntax.json", "{\n  \"root\": {\"id\": \"A\",}\n}");
  // The JSON is well formed but its content is not acceptable, so the message gives the path of
  // the value inside the document instead of a line and column.
  const std::string content =
      scratch.File("content.json", R"({"root": {"id": "A", "children": [{"id": "B", "duration": -2}]}})");
  const std::string project = scratch.File("p.sm", "jobs (incl. supersource/sink ):  x\n");
  // The expected texts are searched for within the messages, so some rows give only the beginning
  // or the middle. The wording for the absent file is the system's own text for a missing file.
  const Case cases[] = {
      {{syntax}, "vkt-solve: error: " + syntax + ":2:22: "},
      {{content}, "vkt-solve: error: " + content + ": /root/children/0/duration: duration must be a number >= 0\n"},
      {{project}, "vkt-solve: error: " + project + ":1: the number of jobs must be a positive integer\n"},
      {{(scratch.Path() / "absent.json").string()}, "cannot read the model: No such file or directory"},
      {{scratch.File("plan.txt", "")}, "cannot tell the format from the extension"},
      {{"--set-duration", "Nobody=1", house}, "vkt-solve: error: --set-duration Nobody=1: unknown activity \"Nobody\""},
      {{"--format", "yaml", house},
       "vkt-solve: --format: expected table, csv, json or mspdi, not \"yaml\"\nTry 'vkt-solve --help'.\n"},
      {{}, "vkt-solve: no MODEL given\n"},
  };
  for (const Case& fault : cases) {
    const ToolRun run = RunTool(fault.arguments);
    EXPECT_EQ(run.status, 2) << fault.expectedMessage;
    EXPECT_EQ(run.output, "") << "nothing is solved or written";
    EXPECT_NE(run.messages.find(fault.expectedMessage), std::string::npos) << run.messages;
  }
}

TEST_F(ToolTest, HelpVersionAndChartOption) {
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very beginning, so this means that the help starts
  // with the usage line.
  EXPECT_EQ(help.output.rfind("Usage: vkt-solve [OPTIONS] MODEL\n", 0), 0u);
  for (const char* option : {"--input-format", "--displayed", "--all-types", "--format", "--output", "--gantt",
                             "--html", "--start-date", "--time-unit", "--trace", "--set-duration", "--add-relation",
                             "--remove-relation", "--add-fake", "--move", "--version"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version is compared exactly, so this line has to change together with the tool's version
  // number.
  EXPECT_EQ(version.output, "vkt-solve 0.1.0\n");

  const std::string chart = (scratch.Path() / "chart.svg").string();
  const ToolRun charted = RunTool({"--gantt", chart, "--format", "csv", House()});
  EXPECT_EQ(charted.status, 0) << charted.messages;
  // Asking for a chart adds a file and leaves the schedule on standard output as it is.
  EXPECT_EQ(Schedule(charted.output), houseSchedule);
}

// A start-start link removed from A to B goes in both directions, in the
// network and in the chart alike.
TEST_F(ToolTest, RemovedStartStartLinkLeavesTheChartInBothDirections) {
  // Each activity must start at least 1 after the other, which is impossible: the two lags add up
  // to 2 around the cycle. The solve can therefore succeed only if the edit removes something.
  const char* const linkedBothWays = R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 2, "startStart": [{"activity": "B", "delay": 1}]},
    {"id": "B", "duration": 2, "startStart": [{"activity": "A", "delay": 1}]}]}})";
  const std::string model = scratch.File("linked.json", linkedBothWays);
  const std::string chart = (scratch.Path() / "linked.svg").string();
  const ToolRun run = RunTool({"--remove-relation", "A,B,start-start", "--gantt", chart, "--format", "csv", model});
  ASSERT_EQ(run.status, 0) << run.messages;
  // Both start at 0 only when both directions are gone. If the link from A to B or the one back
  // remained, one of them would run 1-3.
  EXPECT_EQ(Schedule(run.output), "P 0 2; A 0 2; B 0 2");
  const std::string svg = ReadFile(chart);
  // An empty text would pass the search below without proving anything, so the chart must have
  // content first.
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg.find("relation start-start"), std::string::npos) << svg;
}

TEST_F(ToolTest, ChartOrPageThatCannotBeWrittenLeavesNothingPrinted) {
  // Both report options go through the same check, each with a file in a directory that was not
  // created.
  for (const auto& [option, name] : {std::pair{"--gantt", "report.svg"}, std::pair{"--html", "report.html"}}) {
    const std::string file = (scratch.Path() / "missing" / name).string();
    const ToolRun run = RunTool({option, file, House()});
    EXPECT_EQ(run.status, 2) << option;
    // The schedule would normally go to standard output here, so an empty output shows that the
    // reports are written before anything is printed.
    EXPECT_EQ(run.output, "") << option << ": nothing is printed after a failed write";
    EXPECT_NE(run.messages.find(file), std::string::npos) << run.messages;
  }
}

// The page lists the model's relations, by the activity that states them,
// without those an edit removed (a start-start link in both directions),
// and then those an edit added, whose mode the network keeps.
TEST_F(ToolTest, HtmlReportListsTheRelationsThatTheEditsLeave) {
  // It states four relations: A before B, B to C end-end, A to D start-start and C before D. The
  // modes differ, so a wrong or misplaced mode would show in the lists.
  const char* const relatedModel = R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 2},
    {"id": "B", "duration": 3, "predecessors": ["A"]},
    {"id": "C", "duration": 1, "endEnd": [{"activity": "B", "delay": 1, "mode": 0}]},
    {"id": "D", "duration": 1, "startStart": [{"activity": "A", "delay": 0, "mode": 2}],
     "predecessors": ["C"]}]}})";
  const std::string page = (scratch.Path() / "related.html").string();
  // The start-start link is stated by D with A as its partner, yet the edit names it as D,A; it
  // must go all the same.
  const ToolRun run =
      RunTool({"--remove-relation", "A,B", "--remove-relation", "D,A,start-start", "--add-relation", "A,C,delay,2",
               "--html", page, "--format", "csv", scratch.File("related.json", relatedModel)});
  ASSERT_EQ(run.status, 0) << run.messages;
  // Rows: P 0, A 1, B 2, C 3, D 4; kinds: 0 precedence, 2 end-end, 3 delay.
  EXPECT_NE(ReadFile(page).find(R"("relations":{"from":[2,3,1],"to":[3,4,3],"kind":[2,0,3],)"
                                R"("delay":[1,0,2],"mode":[0,0,null]})"),
            std::string::npos)
      << ReadFile(page);
}

// The page is written for a failed solve too, with the warning in its data.
TEST_F(ToolTest, HtmlReportHoldsTheScheduleAndTheWarning) {
  const std::string page = (scratch.Path() / "loop.html").string();
  const ToolRun run = RunTool({"--html", page, "--start-date", "2027-03-01", scratch.File("loop.json", loopModel)});
  EXPECT_EQ(run.status, 1) << run.messages;
  const std::string html = ReadFile(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // The warning is held in the page as an escaped string, so its line break is searched for as
  // backslash and n.
  EXPECT_NE(html.find("\\nThese constraints contradict each other"), std::string::npos) << "in the warning";
  // The ids are in the model's order, root first, and are listed although none of them has a
  // computed time.
  EXPECT_NE(html.find("\"id\":[\"P\",\"A\",\"B\",\"C\"]"), std::string::npos);
  EXPECT_NE(html.find("\"calendar\":{\"originMinutes\":"), std::string::npos);
}

}  // namespace
