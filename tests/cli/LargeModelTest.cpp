// vkt-solve on models at the edges of what the solver holds: times far
// beyond 2^53 Velt units, values that do not fit at all.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;

// A 1e9 leaf, a 2e9 lower bound and a 1e11 leaf after the first: by hand,
// A 0-1e9, B 2e9-2000000001, C 1e9-1.01e11.
std::string LargeTimesModel(const std::string& longestDuration) {
  return R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 1000000000},
    {"id": "B", "duration": 1, "lowerBound": 2000000000},
    {"id": "C", "duration": )" + longestDuration + R"(, "predecessors": ["A"]}]}})";
}

using Times = std::map<std::string, std::pair<double, double>>;

// Start and end of every activity of a CSV report, read as numbers so that
// the check does not depend on how the report writes them.
Times TimesOfCsv(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  Times times;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    if (fields.size() < 5) continue;
    times[fields[1]] = {std::stod(fields[3]), std::stod(fields[4])};
  }
  return times;
}

TEST(LargeModel, LargeTimesAreScheduledExactly) {
  ScratchDirectory scratch;
  const ToolRun run =
      RunTool({"--format", "csv", scratch.File("large.json", LargeTimesModel("100000000000"))});
  EXPECT_EQ(run.status, 0) << run.messages;
  const Times expected{{"P", {0.0, 1.01e11}},
                       {"A", {0.0, 1e9}},
                       {"B", {2e9, 2000000001.0}},
                       {"C", {1e9, 1.01e11}}};
  EXPECT_EQ(TimesOfCsv(run.output), expected) << run.output;
}

// 9.3e11 time units are 9.3e18 Velt units, beyond 2^63 - 1.
TEST(LargeModel, AValueBeyondTheRangeIsAWarningThatNamesIt) {
  ScratchDirectory scratch;
  const ToolRun run =
      RunTool({"--format", "csv", scratch.File("large.json", LargeTimesModel("930000000000"))});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("too large for the solver"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("\nC\n930000000000\n"), std::string::npos) << run.messages;
}

}  // namespace
