// Late dates, float and the critical mark in the output of vkt-solve: the
// float columns of the table and CSV, the JSON fields, the deadline, the
// figures of an edited network, and the time types that get none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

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
            "Time type 11 (displayed type 4)\n"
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
  EXPECT_NE(run.output.find(R"({"id": "A", "name": "A", "start": 0, "end": 3, "lateStart": -2, "lateEnd": 1, "totalFloat": -2, "freeFloat": -2, "critical": true})"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(R"({"id": "C", "name": "C", "start": 3, "end": 5, "lateStart": 3, "lateEnd": 5, "totalFloat": 0, "freeFloat": 0, "critical": true})"),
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

TEST_F(FloatOutputTest, FiguresAreThoseOfTheEditedNetwork) {
  const ToolRun run = RunTool({"--set-duration", "C=5", "--float", "--format=csv", Branch()});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_NE(run.output.find("11,B,B,3,7,4,8,1,1,false\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("11,C,C,3,8,3,8,0,0,true\n"), std::string::npos) << run.output;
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
