// Alignment of parents on their earliest child, in the model tables and
// activities, and in the customized tables and the caller's results table.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "passes/SolveWorld.h"

namespace {

// The helpers below spell out the same group and flag as 3 and 1, so a change here has to be made
// there too.
constexpr int TimeType = 1;  // group 3, flag 1

// Reads what was written to the activity, not what the solver holds. An empty result means no
// start was written, which differs from a start written again with the same value.
std::optional<double> LastStartWritten(SolveWorld& world, std::string_view name) {
  return world.Tree()[name]->LastWritten(ActivityWriteOperation::SetStartTime, 3, 1);
}

// Alignment keeps the end and moves the start, so the activity receives a start and a duration,
// the latter being end minus start.
std::optional<double> LastDurationWritten(SolveWorld& world, std::string_view name) {
  return world.Tree()[name]->LastWritten(ActivityWriteOperation::SetDuration, 3, 1);
}

// Changes the solver's table only. The activity's record of writes stays empty until the service
// runs, and the checks for nullopt rely on that.
void SetTimes(VKTUnitTimeSolver* solver, double start, double end) {
  solver->SetStartTime(TimeType, start);
  solver->SetEndTime(TimeType, end);
}

}  // namespace

TEST(AlignStartOnChildren, ParentMovesToItsEarliestChildWhenItsEndAllows) {
  struct Case {
    std::vector<double> childStarts;
    double parentEnd;
    std::optional<double> expectedStart;  // nothing: the parent is left alone
  };
  // In the first row the minimum is 2.5, so the duration becomes 10 - 2.5 = 7.5. A start equal to
  // the end is still accepted and gives duration 0. A NaN start leaves the parent as it is.
  const Case cases[] = {
      {{4.0, 2.5}, 10.0, 2.5},
      {{12.0}, 10.0, std::nullopt},  // the children start after the parent ends
      {{10.0}, 10.0, 10.0},
      {{-3.0, 5.0}, 10.0, 5.0},  // a negative start counts as none yet
      {{5.0, -3.0}, 10.0, 0.0},  // ... and when it comes last, 0 is used
      {{std::nan("")}, 10.0, std::nullopt},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.childStarts.front());
    ActivityTreeBuilder builder("Project");
    for (std::size_t index = 0; index < testCase.childStarts.size(); ++index) {
      // The children keep the order of the row, which matters: -3 before 5 gives 5, while 5 before
      // -3 gives 0.
      builder.Child("C" + std::to_string(index), 1.0);
    }
    SolveWorld world(builder.Build());
    // No row expects a start of 1, so finding it afterwards shows that the parent was not moved.
    SetTimes(world.Root(), 1.0, testCase.parentEnd);
    for (std::size_t index = 0; index < testCase.childStarts.size(); ++index) {
      SetTimes(world.Solver("C" + std::to_string(index)), testCase.childStarts[index], 20.0);
    }

    world.Service().AlignStartOnChildren(world.Root(), TimeType);

    EXPECT_EQ(world.Root()->GetEndTime(TimeType), testCase.parentEnd);
    if (testCase.expectedStart) {
      EXPECT_EQ(world.Root()->GetStartTime(TimeType), *testCase.expectedStart);
      EXPECT_EQ(LastStartWritten(world, "Project"), *testCase.expectedStart);
      EXPECT_EQ(LastDurationWritten(world, "Project"), testCase.parentEnd - *testCase.expectedStart);
    } else {
      EXPECT_EQ(world.Root()->GetStartTime(TimeType), 1.0);
      EXPECT_EQ(LastStartWritten(world, "Project"), std::nullopt);
    }
    // Leaves write their own start again, and nothing else.
    EXPECT_EQ(LastDurationWritten(world, "C0"), std::nullopt);
  }
}

TEST(AlignStartOnChildren, ChildrenAreAlignedBeforeTheirParentReadsThem) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("Phase")
                       .Child("Late", 1.0)
                       .Child("X", 1.0, "Phase")
                       .Child("Y", 1.0, "Phase")
                       .Build());
  SetTimes(world.Root(), 0.0, 9.0);
  // The start of 0 is out of date, since the children begin at 6 and 4. Phase must first move to
  // 4; then Project takes the smaller of 4 and 7 and lasts 9 - 4 = 5. Reading Phase too early
  // would give Project 0.
  SetTimes(world.Solver("Phase"), 0.0, 8.0);  // as the manager may leave it
  SetTimes(world.Solver("X"), 6.0, 7.0);
  SetTimes(world.Solver("Y"), 4.0, 5.0);
  SetTimes(world.Solver("Late"), 7.0, 8.0);

  world.Service().AlignStartOnChildren(world.Root(), TimeType);

  EXPECT_EQ(world.Solver("Phase")->GetStartTime(TimeType), 4.0);
  EXPECT_EQ(world.Root()->GetStartTime(TimeType), 4.0);
  EXPECT_EQ(LastDurationWritten(world, "Project"), 5.0);
  EXPECT_EQ(LastStartWritten(world, "X"), 6.0);
  EXPECT_EQ(LastStartWritten(world, "Late"), 7.0);
}

TEST(AlignStartOnChildren, LeafRootOnlyWritesItsStartAgain) {
  SolveWorld world(ActivityTreeBuilder("Alone").Build());
  SetTimes(world.Root(), 3.0, 5.0);
  world.Service().AlignStartOnChildren(world.Root(), TimeType);
  // A null solver is accepted and does nothing: the writes checked below are those of the first
  // call.
  world.Service().AlignStartOnChildren(nullptr, TimeType);
  EXPECT_EQ(LastStartWritten(world, "Alone"), 3.0);
  EXPECT_EQ(LastDurationWritten(world, "Alone"), std::nullopt);
}

// A walk that called itself for each level could exhaust the stack at this depth.
TEST(AlignStartOnChildren, HundredThousandLevelsDeep) {
  constexpr int depth = 100000;
  // The activity handle is empty, so the service also has to cope with solvers that have no
  // activity to write to.
  VKTUnitTimeSolver* root = new VKTUnitTimeSolver(VKTITimedActivity_var());
  VKTTimeSolverService* service = new VKTTimeSolverService(root, 0);
  SetTimes(root, 0.0, 10.0);
  VKTUnitTimeSolver* parent = root;
  for (int level = 1; level <= depth; ++level) {
    auto* child = new VKTUnitTimeSolver(VKTITimedActivity_var());
    // Only the deepest solver starts at 5, the others at 0. The root can reach 5 only if the value
    // is carried up through each level in between.
    SetTimes(child, level == depth ? 5.0 : 0.0, 10.0);
    parent->AddChild(child);
    parent = child;
  }
  service->AlignStartOnChildren(root, TimeType);
  EXPECT_EQ(root->GetStartTime(TimeType), 5.0);
  service->Release();
  root->Release();
}

TEST(AlignStartOnChildrenToResults, FillsRecordsAndCustomizedTimesOnly) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Build());
  VKTUnitTimeSolver* root = world.Root();
  root->SetCustomizedStartTime(TimeType, 0.0);
  root->SetCustomizedEndTime(TimeType, 10.0);
  world.Solver("A")->SetCustomizedStartTime(TimeType, 4.0);
  world.Solver("B")->SetCustomizedStartTime(TimeType, 2.5);
  // Differs from the customized 0 and 10, so mixing up the two tables would show in the results.
  SetTimes(root, 7.0, 8.0);  // model times must stay as they are

  ORXHashObject results;
  // A record already in the table before the call. Its 99s tell apart what the service overwrites
  // (the start) from what it leaves (the end).
  auto* earlier = new VKTTimeSolverResults();
  earlier->SetStartTime(99.0);
  earlier->SetEndTime(99.0);
  // Records are keyed by the activity's pointer, not by solver or name.
  results.Insert(world.Tree().Handle("B").Get(), earlier);

  world.Service().AlignStartOnChildrenToResults(root, TimeType, results);

  VKTTimeSolverResults* project = ResultOf(results, world.Tree().Handle("Project"));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetStartTime(), 2.5);
  EXPECT_EQ(project->GetEndTime(), 10.0);
  EXPECT_EQ(root->GetCustomizedStartTime(TimeType), 2.5);
  EXPECT_EQ(root->GetStartTime(TimeType), 7.0);
  // Customized end 10 minus aligned start 2.5. It goes out as a customized duration, while no
  // ordinary start is written.
  EXPECT_EQ(world.Tree()["Project"]->LastWritten(ActivityWriteOperation::SetCustomizedDuration, 3, 1), 7.5);
  EXPECT_EQ(LastStartWritten(world, "Project"), std::nullopt);

  // A leaf's record is found and updated, or made with its start only.
  EXPECT_EQ(ResultOf(results, world.Tree().Handle("B")), earlier);
  EXPECT_EQ(earlier->GetStartTime(), 2.5);
  EXPECT_EQ(earlier->GetEndTime(), 99.0);
  VKTTimeSolverResults* a = ResultOf(results, world.Tree().Handle("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetStartTime(), 4.0);
  // The record is new and only its start was set, so the end is still 0.
  EXPECT_EQ(a->GetEndTime(), 0.0);
  // One record each for Project, A and B; a second one for B would mean that the earlier record
  // was not found.
  EXPECT_EQ(results.Size(), 3);
  // The table holds bare pointers to records, so they have to be released explicitly, the one
  // inserted by the test included.
  ReleaseResults(results);
}

// A solver without activity has no key; a record made for it could be
// neither stored nor released.
TEST(AlignStartOnChildrenToResults, SolverWithoutActivityGetsNoRecord) {
  SolveWorld world(ActivityTreeBuilder("Project").Build());
  auto* anonymous = new VKTUnitTimeSolver(VKTITimedActivity_var());
  anonymous->SetCustomizedStartTime(TimeType, 1.0);
  world.Root()->AddChild(anonymous);
  // The end lies after the child's start of 1, so the parent can move there.
  world.Root()->SetCustomizedEndTime(TimeType, 4.0);

  ORXHashObject results;
  world.Service().AlignStartOnChildrenToResults(world.Root(), TimeType, results);

  EXPECT_EQ(results.Size(), 1);
  // The child without an activity still counts for its parent: Project takes its start of 1
  // although the child itself has no record.
  EXPECT_EQ(ResultOf(results, world.Tree().Handle("Project"))->GetStartTime(), 1.0);
  ReleaseResults(results);
}
