// The critical path of real projects: in every PSPLIB file kept with the
// tests, the critical jobs each lie on a chain of critical jobs, every one
// starting as its predecessor ends, from the project's start at 0 to its end
// at the critical-path length that the file states. The float figures of
// every job and of the project match a plain forward and backward pass over
// the file's precedences, for the solve into the activities and for a
// what-if edit in every time type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "CommandLine.h"
#include "ModelFile.h"
#include "ScheduleRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::DataDirectory;
using cli_test::StatedMpmTime;

struct Job {
  double start = 0.0;
  double end = 0.0;
  bool critical = false;
  double totalFloat = 0.0;
  std::vector<std::size_t> predecessors;
};

// Marks the jobs that a chain of critical jobs, each starting as the one
// before ends, joins to the project's start (`forward`) or to its end.
std::vector<char> ChainedToTheEdge(const std::vector<Job>& jobs, double projectEnd, bool forward) {
  std::vector<char> chained(jobs.size(), 0);
  for (std::size_t job = 1; job < jobs.size(); ++job) {
    const bool atEdge = forward ? jobs[job].start == 0.0 : jobs[job].end == projectEnd;
    chained[job] = jobs[job].critical && atEdge;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t job = 1; job < jobs.size(); ++job) {
      for (const std::size_t predecessor : jobs[job].predecessors) {
        const std::size_t from = forward ? predecessor : job;
        const std::size_t to = forward ? job : predecessor;
        const bool tight = jobs[predecessor].end == jobs[job].start;
        if (chained[to] || !chained[from] || !tight || !jobs[to].critical) continue;
        chained[to] = 1;
        changed = true;
      }
    }
  }
  return chained;
}

// The model of a PSPLIB file and its schedule as vkt-solve's `arguments`
// (before the file's path) ask for it, with float figures.
void Solve(const fs::path& path, std::vector<std::string> arguments, ModelDescription& model, ScheduleReport& report) {
  std::string error;
  std::istringstream noInput;
  ASSERT_TRUE(ReadModelFile(path.string(), ModelFormat::Psplib, noInput, model, error)) << error;
  arguments.push_back(path.string());
  SolveOptions options;
  ASSERT_TRUE(ParseCommandLine(arguments, options, error)) << error;
  ASSERT_TRUE(RunSchedule(model, options, nullptr, report, error)) << error;
  // The report lists the activities in the model's order: the project, then its jobs.
  ASSERT_EQ(report.activities.size(), model.activities.size());
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    ASSERT_EQ(report.activities[index].id, model.activities[index].id);
  }
}

// The jobs that each job names as predecessors.
std::vector<std::vector<std::size_t>> PredecessorsOf(const ModelDescription& model) {
  std::vector<std::vector<std::size_t>> predecessors(model.activities.size());
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    for (const ModelQuery& query : model.activities[index].queries) {
      for (const ModelRelatedActivity& entry : query.entries) predecessors[index].push_back(entry.activity);
    }
  }
  return predecessors;
}

void CheckCriticalPath(const fs::path& path) {
  SCOPED_TRACE(path.filename().string());
  ModelDescription model;
  ScheduleReport report;
  ASSERT_NO_FATAL_FAILURE(Solve(path, {"--float"}, model, report));
  const std::vector<std::vector<std::size_t>> predecessors = PredecessorsOf(model);

  std::vector<Job> jobs(model.activities.size());
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    const ReportTimes& times = report.timeTypes[0].times[index];
    jobs[index].start = times.start.value_or(-1.0);
    jobs[index].end = times.end.value_or(-1.0);
    ASSERT_TRUE(times.slack.has_value());
    jobs[index].critical = times.slack->critical;
    jobs[index].totalFloat = times.slack->totalFloat;
    jobs[index].predecessors = predecessors[index];
  }
  const auto projectEnd = static_cast<double>(StatedMpmTime(path));
  ASSERT_EQ(jobs[0].end, projectEnd);
  EXPECT_TRUE(jobs[0].critical);

  const std::vector<char> fromStart = ChainedToTheEdge(jobs, projectEnd, true);
  const std::vector<char> toEnd = ChainedToTheEdge(jobs, projectEnd, false);
  bool endReached = false;
  for (std::size_t job = 1; job < jobs.size(); ++job) {
    SCOPED_TRACE(model.activities[job].id);
    EXPECT_EQ(jobs[job].critical, jobs[job].totalFloat == 0.0);
    EXPECT_GE(jobs[job].totalFloat, 0.0);
    if (!jobs[job].critical) continue;
    EXPECT_TRUE(fromStart[job] && toEnd[job]);
    endReached = endReached || (fromStart[job] && jobs[job].end == projectEnd);
  }
  EXPECT_TRUE(endReached);
}

// The figures of a plain critical-path computation over precedences: early
// dates forward, late dates backward from the project's end, free float up
// to the earliest successor (the total float without one, never more).
struct PassFigures {
  std::vector<double> earlyStart, earlyEnd, lateStart, lateEnd, totalFloat, freeFloat;
};

PassFigures ForwardAndBackwardPass(const std::vector<double>& durations,
                                   const std::vector<std::vector<std::size_t>>& predecessors) {
  const std::size_t count = durations.size();
  PassFigures pass;
  pass.earlyStart.assign(count, 0.0);
  pass.earlyEnd = durations;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t job = 1; job < count; ++job) {
      for (const std::size_t predecessor : predecessors[job]) {
        if (pass.earlyEnd[predecessor] <= pass.earlyStart[job]) continue;
        pass.earlyStart[job] = pass.earlyEnd[predecessor];
        pass.earlyEnd[job] = pass.earlyStart[job] + durations[job];
        changed = true;
      }
    }
  }
  const double projectEnd = *std::max_element(pass.earlyEnd.begin() + 1, pass.earlyEnd.end());
  pass.lateEnd.assign(count, projectEnd);
  pass.lateStart.resize(count);
  for (std::size_t job = 0; job < count; ++job) pass.lateStart[job] = projectEnd - durations[job];
  std::vector<double> firstSuccessorStart(count, -1.0);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t job = 1; job < count; ++job) {
      for (const std::size_t predecessor : predecessors[job]) {
        if (pass.lateStart[job] >= pass.lateEnd[predecessor]) continue;
        pass.lateEnd[predecessor] = pass.lateStart[job];
        pass.lateStart[predecessor] = pass.lateEnd[predecessor] - durations[predecessor];
        changed = true;
      }
    }
  }
  for (std::size_t job = 1; job < count; ++job) {
    for (const std::size_t predecessor : predecessors[job]) {
      double& first = firstSuccessorStart[predecessor];
      first = first < 0.0 ? pass.earlyStart[job] : std::min(first, pass.earlyStart[job]);
    }
  }
  pass.totalFloat.resize(count);
  pass.freeFloat.resize(count);
  for (std::size_t job = 0; job < count; ++job) {
    pass.totalFloat[job] = pass.lateStart[job] - pass.earlyStart[job];
    const double room =
        firstSuccessorStart[job] < 0.0 ? pass.totalFloat[job] : firstSuccessorStart[job] - pass.earlyEnd[job];
    pass.freeFloat[job] = std::min(room, pass.totalFloat[job]);
  }
  return pass;
}

// The duration of a job in `timeType`: each family reads its own.
double DurationIn(const ModelActivity& job, int timeType) {
  if (timeType == 5 || timeType == 12) return job.durationType5;
  if (timeType == 7 || timeType == 14) return job.durationType7;
  return job.duration;
}

// Every job's times and figures against the pass in each solved type; the
// project, a summary, reads its jobs': late 0 to the end, float 0.
void CheckAgainstThePass(const fs::path& path, const std::vector<std::string>& arguments, std::size_t editedJob,
                         double addedDuration) {
  SCOPED_TRACE(path.filename().string() + (arguments.size() > 1 ? " edited" : ""));
  ModelDescription model;
  ScheduleReport report;
  ASSERT_NO_FATAL_FAILURE(Solve(path, arguments, model, report));
  const std::vector<std::vector<std::size_t>> predecessors = PredecessorsOf(model);
  for (const ReportTimeType& solved : report.timeTypes) {
    SCOPED_TRACE(solved.timeType);
    std::vector<double> durations(model.activities.size(), 0.0);
    for (std::size_t job = 1; job < durations.size(); ++job) {
      durations[job] = DurationIn(model.activities[job], solved.timeType) + (job == editedJob ? addedDuration : 0.0);
    }
    const PassFigures pass = ForwardAndBackwardPass(durations, predecessors);
    const double projectEnd = pass.lateEnd[0];
    for (std::size_t job = 0; job < durations.size(); ++job) {
      SCOPED_TRACE(model.activities[job].id);
      const ReportTimes& times = solved.times[job];
      ASSERT_TRUE(times.start && times.end && times.slack);
      const ReportFloat& figures = *times.slack;
      if (job == 0) {
        EXPECT_EQ(*times.end, projectEnd);
        EXPECT_EQ(figures.lateStart, 0.0);
        EXPECT_EQ(figures.lateEnd, projectEnd);
        EXPECT_EQ(figures.totalFloat, 0.0);
        EXPECT_FALSE(figures.freeFloat.has_value());
        EXPECT_TRUE(figures.critical);
        continue;
      }
      EXPECT_EQ(*times.start, pass.earlyStart[job]);
      EXPECT_EQ(*times.end, pass.earlyEnd[job]);
      EXPECT_EQ(figures.lateStart, pass.lateStart[job]);
      EXPECT_EQ(figures.lateEnd, pass.lateEnd[job]);
      EXPECT_EQ(figures.totalFloat, pass.totalFloat[job]);
      EXPECT_EQ(figures.freeFloat, pass.freeFloat[job]);
      EXPECT_EQ(figures.critical, pass.totalFloat[job] <= 0.0);
    }
  }
}

TEST(CriticalPath, EveryPsplibFileHasItsStatedLength) {
  const fs::path folder = DataDirectory() / "psplib";
  if (!fs::exists(folder)) GTEST_SKIP() << "data set not found at " << folder;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".sm") continue;
    CheckCriticalPath(entry.path());
    ++files;
  }
  EXPECT_GT(files, 0);
}

// A job in the middle grows by 5 through a what-if edit, solved in all
// fourteen types.
TEST(CriticalPath, FiguresMatchAPlainPassAlsoAfterAnEditInEveryType) {
  const fs::path folder = DataDirectory() / "psplib";
  if (!fs::exists(folder)) GTEST_SKIP() << "data set not found at " << folder;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".sm") continue;
    CheckAgainstThePass(entry.path(), {"--float"}, 0, 0.0);
    ModelDescription model;
    std::string error;
    std::istringstream noInput;
    ASSERT_TRUE(ReadModelFile(entry.path().string(), ModelFormat::Psplib, noInput, model, error)) << error;
    const std::size_t middle = model.activities.size() / 2;
    const ModelActivity& job = model.activities[middle];
    std::ostringstream edit;
    edit << job.id << '=' << job.duration + 5.0;
    ASSERT_EQ(job.duration, job.durationType5);
    ASSERT_EQ(job.duration, job.durationType7);
    CheckAgainstThePass(entry.path(), {"--float", "--all-types", "--set-duration", edit.str()}, middle, 5.0);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
