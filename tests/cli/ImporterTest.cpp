// The readers of the benchmark formats: on real files of the public data
// sets, where the file's own critical-path length or a plain longest-path
// reference checks the schedule, and on small fixtures with one fault each.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ModelFile.h"
#include "ProgenMaxModelReader.h"
#include "PsplibModelReader.h"
#include "ScheduleRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::DataDirectory;
using cli_test::ReadFile;
using cli_test::StatedMpmTime;

// Reads `path` in `format`; fails the test on a fault.
ModelDescription ReadModel(const fs::path& path, ModelFormat format) {
  ModelDescription model;
  std::string error;
  // The reader wants an input stream besides the path; an empty one will do, as every model here
  // comes from a file.
  std::istringstream noInput;
  // An ASSERT cannot be used in a function that returns a value, so a fault is recorded and the
  // caller still goes on with the model as it was left.
  EXPECT_TRUE(ReadModelFile(path.string(), format, noInput, model, error)) << error;
  return model;
}

// Solves `model` with the default settings (one time type).
ScheduleReport Solve(const ModelDescription& model) {
  ScheduleReport report;
  std::string error;
  // Only a false return counts as a failure here. An endless loop still returns true and is told
  // through the report's warning, which callers check themselves.
  EXPECT_TRUE(RunSchedule(model, SolveOptions{}, nullptr, report, error)) << error;
  return report;
}

// The start of activity `id` in the first solved time type.
double StartOf(const ScheduleReport& report, const std::string& id) {
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    // Activities and times share their row numbers. A missing start gives -1, which no expected
    // start can equal, since those are never below 0.
    if (report.activities[row].id == id) return report.timeTypes.at(0).times[row].start.value_or(-1.0);
  }
  ADD_FAILURE() << "no activity " << id;
  return -1.0;
}

// Plain reference: the earliest starts of a ProGen/max file by Bellman-Ford
// over its time lags from all-zero starts, read without the tool's reader.
std::vector<long long> LongestPathStarts(const fs::path& path) {
  std::string text = ReadFile(path);
  // With the brackets turned into blanks, a lag such as "[-3]" can be read as a plain number.
  std::replace(text.begin(), text.end(), '[', ' ');
  std::replace(text.begin(), text.end(), ']', ' ');
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  // The header counts only the real jobs; the two dummies at the start and end come on top. A
  // header of 2 means rows for jobs 0 to 3.
  const int jobs = std::stoi(line) + 2;
  struct Arc {
    int from, to;
    long long lag;
  };
  std::vector<Arc> arcs;
  for (int job = 0; job < jobs; ++job) {
    std::getline(lines, line);
    std::istringstream words(line);
    int id = 0, mode = 0, count = 0;
    // A row holds the id, the mode and the number of successors, then all successor ids, and only
    // then their lags.
    words >> id >> mode >> count;
    // The ids must be stored first, because the lags follow as a second list in the same order. "0
    // 1 2 1 2 [0] [0]" gives the arcs 0 -> 1 and 0 -> 2, both with lag 0.
    std::vector<int> successors(static_cast<std::size_t>(count));
    for (int& successor : successors) words >> successor;
    for (int successor : successors) {
      long long lag = 0;
      words >> lag;
      // The arc starts at the row's position, not at the id read from it, so this relies on rows
      // in ascending order from 0.
      arcs.push_back({job, successor, lag});
    }
  }
  // Starting from zero also sets the lower bound: no job can begin before 0, whatever negative
  // lags lead to it.
  std::vector<long long> starts(static_cast<std::size_t>(jobs), 0);
  // Passes repeat until none raises a start. This ends only when no loop of arcs has a positive
  // sum, so the function must not be given contradictory lags.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Arc& arc : arcs) {
      const long long bound = starts[static_cast<std::size_t>(arc.from)] + arc.lag;
      // Starts only ever rise. With lags of 3 and 5 into the same job from jobs at 0, its start
      // goes to 3 and then to 5; in the other order the 3 is passed over here.
      if (bound <= starts[static_cast<std::size_t>(arc.to)]) continue;
      starts[static_cast<std::size_t>(arc.to)] = bound;
      changed = true;
    }
  }
  return starts;
}

TEST(PsplibImport, CriticalPathLengthIsTheStatedMpmTime) {
  const char* files[] = {"j30/j301_1.sm",    "j30/j3012_7.sm",   "j30/j3025_3.sm",   "j30/j3048_10.sm",
                         "j120/j12010_1.sm", "j120/j12033_4.sm", "j120/j12060_10.sm"};
  for (const char* name : files) {
    const fs::path path = DataDirectory() / "psplib" / name;
    // The skip leaves the whole test, so one missing file also ends the check of the names after
    // it.
    if (!fs::exists(path)) GTEST_SKIP() << "data set not found at " << path;
    const ScheduleReport report = Solve(ReadModel(path, ModelFormat::Psplib));
    ASSERT_EQ(report.timeTypes.size(), 1u);
    EXPECT_EQ(report.warning, "") << name;
    // Row 0 is the project that encloses all jobs. As it starts at 0, its end is the length of the
    // longest chain.
    const ReportTimes& project = report.timeTypes[0].times[0];
    EXPECT_EQ(project.start, 0.0) << name;
    // Exact comparison of doubles is sound here, because the times are sums of whole durations.
    EXPECT_EQ(project.end, static_cast<double>(StatedMpmTime(path))) << name;
  }
}

TEST(PsplibImport, JobsBecomeLeavesOfTheProjectWithTheirPrecedences) {
  const fs::path path = DataDirectory() / "psplib" / "j30" / "j301_1.sm";
  if (!fs::exists(path)) GTEST_SKIP() << "data set not found at " << path;
  const ModelDescription model = ReadModel(path, ModelFormat::Psplib);
  // 32 jobs and the project, which comes first, so job n stands at index n.
  ASSERT_EQ(model.activities.size(), 33u);
  EXPECT_EQ(model.activities[0].id, "project");
  EXPECT_EQ(model.activities[0].children.size(), 32u);
  const ModelActivity& job6 = model.activities[6];
  EXPECT_EQ(job6.id, "6");
  EXPECT_EQ(job6.name, "job 6");
  EXPECT_EQ(job6.parent, 0u);
  EXPECT_TRUE(job6.children.empty());
  // Only job 2 lists job 6 among its successors ("2 1 3 6 11 15"); the
  // requests row of job 6 gives it duration 8.
  EXPECT_EQ(job6.duration, 8.0);
  ASSERT_EQ(job6.queries.size(), 1u);
  EXPECT_EQ(job6.queries[0].family, PrecedenceFamily::Predecessor);
  EXPECT_EQ(job6.queries[0].variant, 1);
  std::vector<std::string> predecessors;
  // An entry names its activity by index into the model, so it is turned back into an id before
  // comparing.
  for (const ModelRelatedActivity& entry : job6.queries[0].entries) {
    predecessors.push_back(model.activities[entry.activity].id);
  }
  // The file lists successors, while the model keeps the relation at the later job: the row of job
  // 2 has become an entry of job 6.
  EXPECT_EQ(predecessors, std::vector<std::string>{"2"});
  ASSERT_EQ(model.notes.size(), 1u);
  EXPECT_NE(model.notes[0].find("resources"), std::string::npos);
}

TEST(ProgenMaxImport, StartsAreTheLongestPathsOfTheTimeLags) {
  const char* files[] = {"testset_ubo10/psp2.sch", "testset_ubo10/psp5.sch", "testset_ubo20/psp7.sch",
                         "testset_ubo100/psp50.sch", "testset_ubo1000/PSP1.sch"};
  for (const char* name : files) {
    const fs::path path = DataDirectory() / "rcpsp-max" / name;
    if (!fs::exists(path)) GTEST_SKIP() << "data set not found at " << path;
    const ScheduleReport report = Solve(ReadModel(path, ModelFormat::ProgenMax));
    EXPECT_EQ(report.warning, "") << name;
    const std::vector<long long> expected = LongestPathStarts(path);
    // The report has one row more than the file has jobs, the project itself. The reference knows
    // only jobs, dummies included.
    ASSERT_EQ(report.activities.size(), expected.size() + 1) << name;
    for (std::size_t job = 0; job < expected.size(); ++job) {
      // Job ids of this format count from 0, so the index of the reference is also the id to look
      // up. Looking up by id keeps the project's extra row from shifting the comparison.
      ASSERT_EQ(StartOf(report, std::to_string(job)), static_cast<double>(expected[job])) << name << " job " << job;
    }
  }
}

// Jobs 1 and 2 between the dummies 0 and 3; lags 0 -> 1 and 0 -> 2 of 0,
// 1 -> 3 of 3, 2 -> 3 of 5; durations 3 and 5.
const char* const smallProgenProject =
    "2\t1\t0\t0\r\n"
    "0\t1\t2\t1\t2\t[0]\t[0]\r\n"
    "1\t1\t1\t3\t[3]\r\n"
    "2\t1\t1\t3\t[5]\r\n"
    "3\t1\t0\r\n"
    "0\t1\t0\t0\r\n"
    "1\t1\t3\t2\r\n"
    "2\t1\t5\t1\r\n"
    "3\t1\t0\t0\r\n"
    "4\r\n";

TEST(ProgenMaxImport, ArcsBecomeStartStartEntriesOfTheirSuccessor) {
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(ReadProgenMaxModel(smallProgenProject, "m.sch", model, error)) << error;
  // Four jobs and the project. As the ids begin at 0, job n stands at index n + 1: index 4 is job
  // 3 and index 3 is job 2.
  ASSERT_EQ(model.activities.size(), 5u);
  const ModelActivity& dummyEnd = model.activities[4];
  EXPECT_EQ(dummyEnd.id, "3");
  ASSERT_EQ(dummyEnd.queries.size(), 1u);
  EXPECT_EQ(dummyEnd.queries[0].family, PrecedenceFamily::StartStart);
  EXPECT_EQ(dummyEnd.queries[0].variant, 5);
  ASSERT_EQ(dummyEnd.queries[0].entries.size(), 2u);
  // Entries follow the order of the file's rows: the arc from job 1 comes first, so the second is
  // that from job 2 with lag 5.
  EXPECT_EQ(model.activities[dummyEnd.queries[0].entries[1].activity].id, "2");
  EXPECT_EQ(dummyEnd.queries[0].entries[1].delay, 5.0);
  EXPECT_EQ(model.activities[3].duration, 5.0);
  // Jobs 1 and 2 both start at 0, so job 3 starts at the larger of 0 + 3 and 0 + 5.
  EXPECT_EQ(StartOf(Solve(model), "3"), 5.0);
}

TEST(ProgenMaxImport, ContradictoryLagsFailOnANamedLoop) {
  // 1 -> 2 lag 5 and 2 -> 1 lag -3: job 2 at least 5 after job 1 and at
  // most 3 after it.
  const char* contradictory =
      "2 1 0 0\n0 1 2 1 2 [0] [0]\n1 1 2 2 3 [5] [1]\n2 1 2 1 3 [-3] [1]\n3 1 0\n"
      "0 1 0 0\n1 1 1 0\n2 1 1 0\n3 1 0 0\n1\n";
  ModelDescription model;
  std::string error;
  // Reading succeeds, for the contradiction shows only when solving. This text is parted by blanks
  // and plain newlines, the fixture above by tabs and CRLF, and both must be accepted.
  ASSERT_TRUE(ReadProgenMaxModel(contradictory, "m.sch", model, error)) << error;
  const ScheduleReport report = Solve(model);
  ASSERT_NE(report.warning, "");
  std::vector<std::string> loop = report.loopActivities;
  // Sorted, so that the test does not depend on the activity at which the reported loop begins.
  std::sort(loop.begin(), loop.end());
  EXPECT_EQ(loop, (std::vector<std::string>{"job 1", "job 2"})) << report.warning;
  // job 1 -> job 2 at least 5 and job 2 -> job 1 at least -3: 2 too many.
  EXPECT_NE(report.warning.find("\n  job 1 -> job 2: SS, lag 5\n"), std::string::npos) << report.warning;
  EXPECT_NE(report.warning.find("\n  job 2 -> job 1: SS, lag -3\n"), std::string::npos) << report.warning;
  // Once around the loop adds 5 - 3 = 2, so each turn would push job 1 to 2 after its own start.
  EXPECT_NE(report.warning.find("overshoot by 2:"), std::string::npos) << report.warning;
}

// Replaces the first `from` of `text` by `to`.
std::string Changed(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A pattern that no longer occurs in the fixture must fail the test; otherwise the case would
  // quietly run on unchanged text.
  EXPECT_NE(at, std::string::npos) << from;
  // Replacing at npos would throw, so the text is then returned as it came.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ProgenMaxImport, FaultsNameTheLine) {
  const std::string valid = smallProgenProject;
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"", "m.sch:1: the file is empty"},
      {Changed(valid, "2\t1\t0\t0\r\n", "x\t1\t0\t0\r\n"), "m.sch:1: the header must start with the number of jobs"},
      {Changed(valid, "2\t1\t0\t0\r\n", "90\t1\t0\t0\r\n"), "m.sch:1: the file is too short for 90 jobs"},
      {Changed(valid, "1\t1\t1\t3\t[3]", "1\t1\t2\t3\t[3]"),
       "m.sch:3: job 1 announces 2 successors, which needs as many ids and as many lags"},
      {Changed(valid, "1\t1\t1\t3\t[3]", "1\t1\t1\t7\t[3]"), "m.sch:3: successor \"7\" is not a job (0 to 3)"},
      {Changed(valid, "1\t1\t1\t3\t[3]", "1\t1\t1\t3\t[x]"), "m.sch:3: the time lag \"[x]\" is not an integer"},
      {Changed(valid, "2\t1\t1\t3\t[5]", "2\t2\t1\t3\t[5]"),
       "m.sch:4: job 2 has mode 2; only single-mode projects can be read"},
      {Changed(valid, "2\t1\t1\t3\t[5]", "5\t1\t1\t3\t[5]"), "m.sch:4: expected the row of job 2, found \"5\""},
      {Changed(valid, "2\t1\t5\t1", "2\t1\t-5\t1"), "m.sch:8: the duration of job 2 must be an integer >= 0"},
      {valid.substr(0, valid.find("2\t1\t5\t1")), "m.sch:8: the file ends before the row of job 2"},
  };
  for (const Case& fault : cases) {
    ModelDescription model;
    std::string error;
    EXPECT_FALSE(ReadProgenMaxModel(fault.text, "m.sch", model, error)) << fault.expected;
    // The whole message is compared, so a change of wording or of line counting in the reader has
    // to be repeated in the table.
    EXPECT_EQ(error, fault.expected);
  }
}

// Jobs 2 and 3 after job 1, job 4 after both; durations 3 and 5.
const char* const smallPsplibProject =
    "************************************************************************\n"
    "jobs (incl. supersource/sink ):  4\n"
    "************************************************************************\n"
    "PRECEDENCE RELATIONS:\n"
    "jobnr.    #modes  #successors   successors\n"
    "   1        1          2           2   3\n"
    "   2        1          1           4\n"
    "   3        1          1           4\n"
    "   4        1          0\n"
    "************************************************************************\n"
    "REQUESTS/DURATIONS:\n"
    "jobnr. mode duration  R 1\n"
    "------------------------------------------------------------------------\n"
    "  1      1     0       0\n"
    "  2      1     3       1\n"
    "  3      1     5       2\n"
    "  4      1     0       0\n"
    "************************************************************************\n";

TEST(PsplibImport, FaultsNameTheLine) {
  const std::string valid = smallPsplibProject;
  struct Case {
    std::string text;
    const char* expected;
  };
  // The fixture has 18 lines, and a heading that is never found is reported one past them, at 19.
  // Without its last job row the line of asterisks moves up to 17, where job 4 was expected.
  const Case cases[] = {
      {Changed(valid, "jobs (incl.", "tasks (incl."), "m.sm:19: no line \"jobs (incl. supersource/sink ):\""},
      {Changed(valid, "sink ):  4", "sink ):  0"), "m.sm:2: the number of jobs must be a positive integer"},
      {Changed(valid, "sink ):  4", "sink ):  4000"), "m.sm:2: the file is too short for 4000 jobs"},
      {Changed(valid, "PRECEDENCE RELATIONS:", "PRECEDENCES:"),
       "m.sm:19: no section \"PRECEDENCE RELATIONS:\" with job rows"},
      {Changed(valid, "   2        1          1           4", "   2        1          2           4"),
       "m.sm:7: job 2 announces 2 successors and lists 1"},
      {Changed(valid, "   2        1          1           4", "   2        1          1           9"),
       "m.sm:7: successor \"9\" is not a job (1 to 4)"},
      {Changed(valid, "   2        1          1           4", "   2        2          1           4"),
       "m.sm:7: job 2 has 2 modes; only single-mode projects can be read"},
      {Changed(valid, "   3        1          1           4", "   5        1          1           4"),
       "m.sm:8: expected job 3, found job 5"},
      {Changed(valid, "  3      1     5       2", "  3      1     x       2"),
       "m.sm:16: the duration of job 3 must be an integer >= 0"},
      {Changed(valid, "  4      1     0       0\n", ""), "m.sm:17: expected the row of job 4"},
  };
  for (const Case& fault : cases) {
    ModelDescription model;
    std::string error;
    EXPECT_FALSE(ReadPsplibModel(fault.text, "m.sm", model, error)) << fault.expected;
    EXPECT_EQ(error, fault.expected);
  }
  // The unchanged fixture must be readable, which shows that each fault above comes from its one
  // change. Jobs 2 and 3 run side by side after job 1, so the project ends at the longer duration,
  // 5.
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(ReadPsplibModel(valid, "m.sm", model, error)) << error;
  EXPECT_EQ(Solve(model).timeTypes[0].times[0].end, 5.0);
}

}  // namespace
