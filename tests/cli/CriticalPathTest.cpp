// The critical path of real projects: in every PSPLIB file kept with the
// tests, the critical jobs each lie on a chain of critical jobs, every one
// starting as its predecessor ends, from the project's start at 0 to its end
// at the critical-path length that the file states.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ModelActivities.h"
#include "ModelFile.h"
#include "ORXHandle.h"
#include "ScheduleRun.h"
#include "SolveSettings.h"
#include "VKTScheduleFloat.h"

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

void CheckCriticalPath(const fs::path& path) {
  SCOPED_TRACE(path.filename().string());
  ModelDescription model;
  std::string error;
  std::istringstream noInput;
  ASSERT_TRUE(ReadModelFile(path.string(), ModelFormat::Psplib, noInput, model, error)) << error;
  ScheduleReport report;
  ASSERT_TRUE(RunSchedule(model, SolveOptions{}, nullptr, report, error)) << error;
  const int timeType = ChooseSolveSettings(SolveOptions{}, model.timeDisplayed).timeTypes.front();

  const ModelActivities activities(model);
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(activities.Handle(0)));
  figures->Release();  // the handle keeps the reference it took
  ASSERT_EQ(figures->Compute(timeType), S_OK);

  // The report lists the activities in the model's order: the project, then its jobs.
  std::vector<Job> jobs(model.activities.size());
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    ASSERT_EQ(report.activities[index].id, model.activities[index].id);
    const ReportTimes& times = report.timeTypes[0].times[index];
    jobs[index].start = times.start.value_or(-1.0);
    jobs[index].end = times.end.value_or(-1.0);
    VKTScheduleFloat::ActivityFloat found;
    ASSERT_EQ(figures->GetActivityFloat(activities.Handle(index), found), S_OK);
    jobs[index].critical = found.critical;
    jobs[index].totalFloat = found.totalFloat;
    for (const ModelQuery& query : model.activities[index].queries) {
      for (const ModelRelatedActivity& entry : query.entries) jobs[index].predecessors.push_back(entry.activity);
    }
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

}  // namespace
