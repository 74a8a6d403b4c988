// The editable network at N activities: a root, groups of ten leaves, each
// leaf tied to the one before it by a relation of a kind that turns with its
// index, and every eighth group after the group before it.
//
//   BM_CustomizedFirstSolve/N   create, build, link and the first results solve
//   BM_CustomizedEditResolve/N  one edit, then the results solve; the edits
//                               turn: a duration change, a precedence added
//                               inside a group, the same precedence removed
//
// Each runs three times; after the run, the ratio of the medians of an edit
// and solve and of a first solve at each size, which one slow run on a busy
// machine does not move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "BenchRatioReporter.h"
#include "ORXHashObject.h"
#include "ORXSysPreferenceRepository.h"
#include "ORXUnicodeString.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "tests/support/SolveResults.h"

namespace {

constexpr int LeavesPerGroup = 10;

std::string LeafName(int group, int leaf) { return "L" + std::to_string(group) + "." + std::to_string(leaf); }

// About `activityCount` activities: the root, the groups and their leaves.
ActivityTree GenerateProject(int activityCount, int& groupCount) {
  groupCount = activityCount / (LeavesPerGroup + 1);
  ActivityTreeBuilder builder("project");
  for (int group = 0; group < groupCount; ++group) {
    const std::string groupName = "G" + std::to_string(group);
    builder.Child(groupName, 0.0, "project");
    for (int leaf = 0; leaf < LeavesPerGroup; ++leaf) {
      const int index = group * LeavesPerGroup + leaf;
      builder.Child(LeafName(group, leaf), 1.0 + index % 7, groupName);
      if (leaf == 0) {
        if (group > 0 && group % 8 == 0)
          builder.Precedence(LeafName(group - 1, LeavesPerGroup - 1), LeafName(group, 0));
        continue;
      }
      const std::string previous = LeafName(group, leaf - 1);
      const std::string current = LeafName(group, leaf);
      const int mode = (index / 4) % 3;
      switch (index % 4) {
        case 0:
          builder.Precedence(previous, current);
          break;
        case 1:
          builder.StartStart(previous, current, 0.5, mode);
          break;
        case 2:
          builder.EndEnd(previous, current, 0.5, mode);
          break;
        default:
          builder.DelayPrecedence(previous, current, 0.25, 0);
          break;
      }
    }
  }
  ActivityTree tree = builder.Build();
  for (const auto& activity : tree.Activities()) activity->SetKeepsWriteLog(false);
  return tree;
}

// A built and linked editable network of the project, for time type 11.
struct EditableProject {
  explicit EditableProject(int activityCount) : tree(GenerateProject(activityCount, groupCount)) {
    solver = new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(tree.Root()), 1, 4);
    solver->CreateSolversFromDatabaseModel();
    solver->LinkSolversFromDatabaseModel();
  }
  ~EditableProject() {
    solver->Release();
    ReleaseResults(results);
  }
  void Solve() {
    ORXUnicodeString warnings;
    solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  }

  // Before the tree, which sets it.
  int groupCount = 0;
  ActivityTree tree;
  VKTModelCustomizedTimeSolver* solver = nullptr;
  ORXHashObject results{1024};
};

void BM_CustomizedFirstSolve(benchmark::State& state) {
  const int activityCount = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    int groupCount = 0;
    auto tree = std::make_unique<ActivityTree>(GenerateProject(activityCount, groupCount));
    state.ResumeTiming();
    auto* solver = new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(tree->Root()), 1, 4);
    solver->CreateSolversFromDatabaseModel();
    solver->LinkSolversFromDatabaseModel();
    ORXHashObject results(1024);
    ORXUnicodeString warnings;
    solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
    state.PauseTiming();
    solver->Release();
    ReleaseResults(results);
    tree.reset();
    state.ResumeTiming();
  }
}

void BM_CustomizedEditResolve(benchmark::State& state) {
  EditableProject project(static_cast<int>(state.range(0)));
  project.Solve();
  int edit = 0;
  VKTITimedActivity_var first;
  VKTITimedActivity_var second;
  const auto customizedPrecedence = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType(1);
  for (auto _ : state) {
    // Spread the edits over the project, the same way in every run.
    const int group = (edit * 7919) % project.groupCount;
    switch (edit % 3) {
      case 0:
        project.solver->ChangeDurationSolver(project.tree.Handle(LeafName(group, 3)), 2.0 + edit % 5);
        break;
      case 1:
        first = project.tree.Handle(LeafName(group, 1));
        second = project.tree.Handle(LeafName(group, 6));
        project.solver->AddConstraintBetweenSolver(first, second, customizedPrecedence, 0.0);
        break;
      default:
        project.solver->RemoveConstraintBetweenSolver(first, second, customizedPrecedence);
        break;
    }
    ++edit;
    project.Solve();
  }
}

BENCHMARK(BM_CustomizedFirstSolve)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomizedEditResolve)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(30)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Every activity takes part, beyond the default limit of unit solvers.
  ORXSysPreferenceRepository::CreatePreferenceRepository("VKTTimeSolverPreferences")
      ->WritePreference("MaxUnitSolvers", 2000000);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("BM_CustomizedEditResolve/", "BM_CustomizedFirstSolve/", "edit and solve over first solve",
                       " activities");
  benchmark::Shutdown();
  return 0;
}
