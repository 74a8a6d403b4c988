// Late dates, float and the critical mark in the output of vkt-solve: the
// float columns of the table and CSV, the JSON fields, the deadline, the
// figures of an edited network, and the time types that get none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::ReadFile;
using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;

// P { A 3, B 4 after A, C 2 after A }: A and B end the project at 7, C may
// slip by 2 (late 5-7) without moving anything.
const char* const branchModel = R"({"root": {"id": "P", "children": [
  {"id": "A", "duration": 3},
  {"id": "B", "duration": 4, "predecessors": ["A"]},
  {"id": "C", "duration": 2, "predecessors": ["A"]}]}})";

// A and B precede each other: a loop of instants in time types 1 to 4, where
// durations are 0, and a loop that cannot hold from time type 5 on.
const char* const loopFromTypeFive = R"({"root": {"id": "P", "children": [
  {"id": "A", "duration": 0, "durationType5": 1, "predecessors": ["B"]},
  {"id": "B", "duration": 0, "durationType5": 1, "predecessors": ["A"]}]}})";

// The CSV rows of each time type in turn, without the type's column.
std::vector<std::string> RowsByType(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream lines(csv);
  std::string line;
  std::string type;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(',');
    if (rows.empty() || line.substr(0, comma) != type) rows.emplace_back();
    type = line.substr(0, comma);
    rows.back() += line.substr(comma + 1) + "\n";
  }
  return rows;
}

class FloatOutputTest : public ::testing::Test {
 protected:
  std::string Branch() { return scratch.File("branch.json", branchModel); }

  ScratchDirectory scratch;
};

TEST_F(FloatOutputTest, CsvAndTableShowTheFloatColumnsOnRequest) {
  const ToolRun csv = RunTool({"--float", "--format", "csv", Branch()});
  EXPECT_EQ(csv.status, 0) << csv.messages;
  EXPECT_EQ(csv.output,
            "time_type,id,name,start,end,late_start,late_end,total_float,free_float,critical\n"
            "11,P,P,0,7,0,7,0,,true\n"
            "11,A,A,0,3,0,3,0,0,true\n"
            "11,B,B,3,7,3,7,0,0,true\n"
            "11,C,C,3,5,5,7,2,2,false\n");

  const ToolRun table = RunTool({"--float", Branch()});
  EXPECT_EQ(table.status, 0) << table.messages;
  EXPECT_EQ(table.output,
            "Schedule of " + Branch() +
                "\n"
                "activity  start  end  duration  late start  late end  total float  free float  critical\n"
                "P             0    7         7           0         7            0           -       yes\n"
                "  A           0    3         3           0         3            0           0       yes\n"
                "  B           3    7         4           3         7            0           0       yes\n"
                "  C           3    5         2           5         7            2           2        no\n");
}

// Before the earliest end the chain's float is negative; the exit status and
// the messages stay those of the solve. Free float is never more than total
// float: A's is -2 below its successors' 0, and C, with no successor, has
// its total float, 0 at the deadline 5 and 5 at the deadline 10.
TEST_F(FloatOutputTest, DeadlineMovesTheLateDatesAndNothingElse) {
  const ToolRun run = RunTool({"--deadline", "5", "--format", "json", Branch()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.messages, "");
  EXPECT_NE(
      run.output.find(
          R"({"id": "A", "name": "A", "start": 0, "end": 3, "lateStart": -2, "lateEnd": 1, "totalFloat": -2, "freeFloat": -2, "critical": true})"),
      std::string::npos)
      << run.output;
  EXPECT_NE(
      run.output.find(
          R"({"id": "C", "name": "C", "start": 3, "end": 5, "lateStart": 3, "lateEnd": 5, "totalFloat": 0, "freeFloat": 0, "critical": true})"),
      std::string::npos)
      << run.output;

  // In the table and CSV the deadline brings the float columns with it.
  const ToolRun csv = RunTool({"--deadline", "10", "--format", "csv", Branch()});
  EXPECT_EQ(csv.status, 0);
  EXPECT_NE(csv.output.find("11,C,C,3,5,8,10,5,5,false\n"), std::string::npos) << csv.output;

  for (const char* deadline : {"soon", "1e300", "nan", "inf", ""}) {
    const ToolRun refused = RunTool({"--deadline", deadline, Branch()});
    EXPECT_EQ(refused.status, 2) << deadline;
    EXPECT_NE(refused.messages.find("--deadline: expected a time"), std::string::npos) << refused.messages;
    EXPECT_EQ(refused.output, "");
  }
}

// C grows to 5 and becomes the chain to 8; B may slip by 1. Every family
// reads the same durations, so each of the fourteen types has these figures.
TEST_F(FloatOutputTest, FiguresAreThoseOfTheEditedNetwork) {
  const ToolRun run = RunTool({"--set-duration", "C=5", "--float", "--format=csv", Branch()});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_NE(run.output.find("11,B,B,3,7,4,8,1,1,false\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("11,C,C,3,8,3,8,0,0,true\n"), std::string::npos) << run.output;

  const ToolRun all = RunTool({"--set-duration", "C=5", "--all-types", "--float", "--format=csv", Branch()});
  EXPECT_EQ(all.status, 0) << all.messages;
  EXPECT_EQ(RowsByType(all.output), std::vector<std::string>(14,
                                                             "P,P,0,8,0,8,0,,true\n"
                                                             "A,A,0,3,0,3,0,0,true\n"
                                                             "B,B,3,7,4,8,1,1,false\n"
                                                             "C,C,3,8,3,8,0,0,true\n"));
}

// The parent answers StartStartList4 with a2, so linking gives it a
// start-start link of its first child, a2, whose start (0 in the model) is
// the least; a4, after it at 0 too, gets none. The solve then writes a2's
// start as that of its child a3, later than a4's: figures from a network
// linked again after the solve would tie a4 to a1's start as well. Every
// activity but a1 and a2 is an instant here.
//   Bound 1: a1 [0, 1] = a2's start; a3 at 1 ends everything; a4 at 0 may
//   reach 1, with no successor: free float 1. Summaries read their leaves:
//   late 1-1, float 0 from a3.
//   Bound 4, and a4 at least 1 after a2 starts: a3 at 4, a4 at 1 may reach 4
//   (float 3, no successor of its own); a2 and a1 read a3 and a4: late 4-4,
//   float 0. Linked again, a4 would precede a2 and follow it by 1: no figures.
// The same in every time type, solved into the activities or with a what-if
// edit that changes nothing.
TEST_F(FloatOutputTest, FiguresAreThoseOfTheNetworkTheSolveLinked) {
  struct Case {
    const char* model;
    const char* rows;
  };
  const std::vector<Case> cases = {
      {R"({"root": {"id": "R", "children": [
         {"id": "a1", "queries": {"StartStartList4": ["a2"]}, "children": [
           {"id": "a2", "children": [{"id": "a3", "lowerBound": 1}]},
           {"id": "a4"}]}]}})",
       "R,R,0,1,1,1,0,,true\n"
       "a1,a1,0,1,1,1,0,,true\n"
       "a2,a2,1,1,1,1,0,,true\n"
       "a3,a3,1,1,1,1,0,0,true\n"
       "a4,a4,0,0,1,1,1,1,false\n"},
      {R"({"root": {"id": "R", "children": [
         {"id": "a1", "queries": {"StartStartList4": ["a2"]}, "children": [
           {"id": "a2", "children": [{"id": "a3", "lowerBound": 4}]},
           {"id": "a4", "queries": {"StartStartList7": [{"activity": "a2", "delay": 1}]}}]}]}})",
       "R,R,1,4,4,4,0,,true\n"
       "a1,a1,1,4,4,4,0,,true\n"
       "a2,a2,4,4,4,4,0,,true\n"
       "a3,a3,4,4,4,4,0,0,true\n"
       "a4,a4,1,1,4,4,3,3,false\n"},
  };
  const std::vector<std::vector<std::string>> runs = {
      {"--float"}, {"--float", "--all-types"}, {"--float", "--all-types", "--set-duration", "a4=0"}};
  for (const Case& entry : cases) {
    const std::string model = scratch.File("linked.json", entry.model);
    for (std::vector<std::string> arguments : runs) {
      SCOPED_TRACE(arguments.size());
      arguments.insert(arguments.end(), {"--format", "csv", model});
      const ToolRun run = RunTool(arguments);
      EXPECT_EQ(run.status, 0) << run.messages;
      const std::size_t types = arguments.size() > 4 ? 14 : 1;
      EXPECT_EQ(RowsByType(run.output), std::vector<std::string>(types, entry.rows)) << entry.model;
    }
  }
}

// R { F 2, S { A 2 after F, B 3 after F }, C 3 after A, Z 8 }: Z ends the
// project at 8; F [0, 2] late 1-3; A [2, 4] late 3-5 before C [4, 7] late
// 5-8; B [2, 5] late 5-8. The summary S [2, 5] reads its children: late 3
// (A) to 8 (B), float 1 (A's), so its chart bar of float reaches 6, as long
// as C's; B's is three times as long.
TEST_F(FloatOutputTest, EveryOutputShowsTheSummaryFigures) {
  const std::string model = scratch.File("summary.json", R"({"root": {"id": "R", "children": [
    {"id": "F", "duration": 2},
    {"id": "S", "children": [
      {"id": "A", "duration": 2, "predecessors": ["F"]},
      {"id": "B", "duration": 3, "predecessors": ["F"]}]},
    {"id": "C", "duration": 3, "predecessors": ["A"]},
    {"id": "Z", "duration": 8}]}})");
  const std::string chart = (scratch.Path() / "summary.svg").string();
  const std::string page = (scratch.Path() / "summary.html").string();
  const ToolRun csv = RunTool({"--float", "--format", "csv", "--gantt", chart, "--html", page, model});
  EXPECT_EQ(csv.status, 0) << csv.messages;
  EXPECT_EQ(RowsByType(csv.output), std::vector<std::string>{"R,R,0,8,0,8,0,,true\n"
                                                             "F,F,0,2,1,3,1,0,false\n"
                                                             "S,S,2,5,3,8,1,,false\n"
                                                             "A,A,2,4,3,5,1,0,false\n"
                                                             "B,B,2,5,5,8,3,3,false\n"
                                                             "C,C,4,7,5,8,1,1,false\n"
                                                             "Z,Z,0,8,0,8,0,0,true\n"});

  const ToolRun json = RunTool({"--format", "json", model});
  EXPECT_NE(
      json.output.find(
          R"({"id": "S", "name": "S", "start": 2, "end": 5, "lateStart": 3, "lateEnd": 8, "totalFloat": 1, "freeFloat": null, "critical": false})"),
      std::string::npos)
      << json.output;
  const ToolRun table = RunTool({"--float", model});
  EXPECT_NE(
      table.output.find("\n  S           2    5         3           3         8            1           -        no\n"),
      std::string::npos)
      << table.output;

  const std::string html = ReadFile(page);
  EXPECT_NE(html.find(R"("lateStart":[0,1,3,3,5,5,0],"lateEnd":[8,3,8,5,8,8,8],"totalFloat":[0,1,1,1,3,1,0],)"
                      R"("freeFloat":[null,0,null,0,3,1,0],"critical":[true,false,false,false,false,false,true])"),
            std::string::npos);

  const std::string svg = ReadFile(chart);
  const auto floatBarWidth = [&](const std::string& id) {
    const std::size_t row = svg.find("data-id=\"" + id + "\"");
    const std::size_t bar = svg.find("class=\"float-bar\"", row);
    const std::size_t width = svg.find("width=\"", bar) + 7;
    EXPECT_LT(bar, svg.find("</g>", row)) << id << " has a float bar";
    return std::stod(svg.substr(width, svg.find('"', width) - width));
  };
  EXPECT_NE(svg.find("<title>S (S): 2 \xE2\x80\x93 5, late 3 \xE2\x80\x93 8, total float 1</title>"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(floatBarWidth("S"), floatBarWidth("C"));
  EXPECT_DOUBLE_EQ(floatBarWidth("B"), 3 * floatBarWidth("C"));
}

// The solve stops at time type 5: types 1 to 4 keep their figures, the rest
// get none, and a deadline changes neither the figures' presence nor the
// exit status.
TEST_F(FloatOutputTest, TypesFromTheFirstFailedOneGetNone) {
  const std::string model = scratch.File("loop.json", loopFromTypeFive);
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--deadline", "100"}}) {
    std::vector<std::string> arguments{"--all-types", "--float", "--format", "csv", model};
    arguments.insert(arguments.begin(), extra.begin(), extra.end());
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 1) << run.messages;
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    int rows = 0;
    while (std::getline(lines, line)) {
      const int timeType = std::stoi(line.substr(0, line.find(',')));
      const bool hasFigures = line.substr(line.size() - 5) == ",true" || line.substr(line.size() - 6) == ",false";
      EXPECT_EQ(hasFigures, timeType <= 4) << line;
      ++rows;
    }
    EXPECT_EQ(rows, 14 * 3);
  }
}

}  // namespace

namespace {

// C (4, collapsed) lies beside X (10) in R: a leaf of the network with no
// successor, so its free float is its total float, 10 - 4 = 6. An edit that
// puts a fake or K under C leaves it that leaf.
TEST(FloatOfEditedNetwork, ACollapsedActivityKeepsItsFreeFloatWhenAnEditGivesItAChild) {
  ScratchDirectory scratch;
  const std::string model = scratch.File("collapsed.json", R"({"root": {"id": "R", "children": [
    {"id": "C", "duration": 4, "expanded": false, "children": [{"id": "c1", "duration": 1}]},
    {"id": "K", "duration": 1}, {"id": "X", "duration": 10}]}})");
  const std::vector<std::string> edits[] = {{}, {"--add-fake", "C,2"}, {"--move", "K,R,C"}};
  for (const std::vector<std::string>& edit : edits) {
    SCOPED_TRACE(edit.empty() ? "no edit" : edit[0]);
    std::vector<std::string> arguments = {"--float", "--format", "csv"};
    arguments.insert(arguments.end(), edit.begin(), edit.end());
    arguments.push_back(model);
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.output.find("\n11,C,C,0,4,6,10,6,6,false\n"), std::string::npos) << run.output;
  }
}

}  // namespace
