// vkt-solve on models at the edges of what the solver holds: times far
// beyond 2^53 Velt units, values that do not fit at all, more activities
// than the library's default limit of unit solvers, and less memory than a
// large model needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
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
    {"id": "C", "duration": )" +
         longestDuration + R"(, "predecessors": ["A"]}]}})";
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
  const ToolRun run = RunTool({"--format", "csv", scratch.File("large.json", LargeTimesModel("100000000000"))});
  EXPECT_EQ(run.status, 0) << run.messages;
  const Times expected{{"P", {0.0, 1.01e11}}, {"A", {0.0, 1e9}}, {"B", {2e9, 2000000001.0}}, {"C", {1e9, 1.01e11}}};
  EXPECT_EQ(TimesOfCsv(run.output), expected) << run.output;
}

// 9.3e11 time units are 9.3e18 Velt units, beyond 2^63 - 1.
TEST(LargeModel, AValueBeyondTheRangeIsAWarningThatNamesIt) {
  ScratchDirectory scratch;
  const ToolRun run = RunTool({"--format", "csv", scratch.File("large.json", LargeTimesModel("930000000000"))});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("too large for the solver"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("\nC\n930000000000\n"), std::string::npos) << run.messages;
}

// Each duration fits (9e11 units are 9e18 Velt units, below 2^63 - 1), but
// B ends at 1.8e12, which does not: a range failure, not a loop.
TEST(LargeModel, TimesThatAddUpBeyondTheRangeAreNoLoop) {
  ScratchDirectory scratch;
  const ToolRun run = RunTool({"--format", "csv", scratch.File("sum.json", R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 900000000000},
    {"id": "B", "duration": 900000000000, "predecessors": ["A"]}]}})")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("leave the range that the solver holds"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("follows on the next line.\nB\n"), std::string::npos) << run.messages;
  EXPECT_EQ(run.messages.find("loop"), std::string::npos) << run.messages;
}

// A chain of `count` activities of duration 1, each after the one before:
// by definition activity i runs from i - 1 to i and the root ends at count.
std::string ChainModel(int count) {
  std::string model = R"({"root": {"id": "P", "children": [{"id": "A1", "duration": 1})";
  for (int index = 2; index <= count; ++index) {
    model += R"(, {"id": "A)" + std::to_string(index) + R"(", "duration": 1, "predecessors": ["A)" +
             std::to_string(index - 1) + R"("]})";
  }
  return model + "]}}";
}

// 150000 activities, half as many again as the library takes by default.
TEST(LargeModel, EveryActivityIsScheduledWhateverTheSize) {
  ScratchDirectory scratch;
  const ToolRun run = RunTool({"--format", "csv", scratch.File("chain.json", ChainModel(150000))});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  const Times times = TimesOfCsv(run.output);
  EXPECT_EQ(times.size(), 150001u);
  for (const auto& [id, expected] :
       {std::pair{"P", std::pair{0.0, 150000.0}}, std::pair{"A1", std::pair{0.0, 1.0}},
        std::pair{"A100001", std::pair{100000.0, 100001.0}}, std::pair{"A150000", std::pair{149999.0, 150000.0}}}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(times.count(id), 1u);
    EXPECT_EQ(times.at(id), expected);
  }
}

// Five activities and room for three: two are left out, which is a warning
// with their number and exit status 1.
TEST(LargeModel, ActivitiesBeyondMaxActivitiesAreAWarning) {
  ScratchDirectory scratch;
  const std::string model = scratch.File("chain.json", ChainModel(5));
  const ToolRun run = RunTool({"--max-activities", "3", "--format", "csv", model});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("vkt-solve: warning: The model has more activities than the solver"), std::string::npos)
      << run.messages;
  EXPECT_NE(run.messages.find("follows on the next line.\n2\n"), std::string::npos) << run.messages;

  const ToolRun enough = RunTool({"--max-activities=5", "--format", "csv", model});
  EXPECT_EQ(enough.status, 0) << enough.messages;
  EXPECT_EQ(TimesOfCsv(enough.output).at("P"), (std::pair{0.0, 5.0}));

  for (const std::string limit : {"0", "-1", "2.5", "many", ""}) {
    SCOPED_TRACE(limit);
    const ToolRun refused = RunTool({"--max-activities=" + limit, model});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.messages.find("--max-activities: expected a positive whole number"), std::string::npos)
        << refused.messages;
  }
}

// Under a limit of its address space raised step by step, the run ends
// with status 3 and a message that names what it was doing, never touching
// the files, until it has room enough and writes them all. AddressSanitizer
// reserves more address space than any such limit allows.
TEST(LargeModel, MemoryThatRunsOutIsStatusThreeWithWhatWasDoneAndNoFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#endif
  ScratchDirectory scratch;
  const std::string model = scratch.File("chain.json", ChainModel(100000));
  const std::string table = scratch.File("table.csv", "OLD\n");
  const std::string page = (scratch.Path() / "report.html").string();
  const std::string chart = (scratch.Path() / "chart.svg").string();
  const std::string said = "vkt-solve: error: not enough memory while ";
  std::set<std::string> steps;
  bool written = false;
  for (int megabytes = 16; megabytes <= 4096 && !written; megabytes += 8) {
    SCOPED_TRACE(std::to_string(megabytes) + " MiB");
    // With three outputs the writing needs more room than the solve.
    const ToolRun run = RunTool({"--format", "csv", "--html", page, "--gantt", chart, "--output", table, model}, "",
                                ">stdout", "ulimit -v " + std::to_string(megabytes * 1024));
    written = run.status == 0;
    if (written) break;
    EXPECT_EQ(run.status, 3) << run.messages;
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(run.messages.rfind(said, 0), 0u) << run.messages;
    ASSERT_EQ(std::count(run.messages.begin(), run.messages.end(), '\n'), 1) << run.messages;
    steps.insert(run.messages.substr(said.size(), run.messages.size() - said.size() - 1));
    std::vector<std::string> entries = scratch.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"chain.json", "table.csv"}));
    EXPECT_EQ(ReadFile(table), "OLD\n");
  }
  ASSERT_TRUE(written);
  EXPECT_EQ(steps, (std::set<std::string>{"reading the model", "solving", "writing the report"}));
  const Times times = TimesOfCsv(ReadFile(table));
  EXPECT_EQ(times.size(), 100001u);
  EXPECT_EQ(times.at("A100000"), (std::pair{99999.0, 100000.0}));
  EXPECT_TRUE(std::filesystem::is_regular_file(page));
  EXPECT_TRUE(std::filesystem::is_regular_file(chart));
}

}  // namespace
