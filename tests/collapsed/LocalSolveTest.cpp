// The local solve of a subtree, which orders a collapsed activity's
// descendants, and the order by start that the spreading sorts with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "collapsed/CollapsedWorld.h"

namespace {

constexpr int timeType = 1;

// The model start and end of a unit solver.
Span ModelTimes(VKTUnitTimeSolver* solver) { return {solver->GetStartTime(timeType), solver->GetEndTime(timeType)}; }

// Only the subtree and the relations between siblings reach the manager:
// X's predecessor Z lies outside, U1's predecessor X under another parent.
TEST(SubTreeNetwork, SolvesTheSubtreeWithSiblingRelationsOnly) {
  CollapsedWorld world(ActivityTreeBuilder("Project")
                           .Child("Z", 5.0)
                           .Child("T", 0.0)
                           .Child("X", 1.0, "T")
                           .Child("Y", 2.0, "T")
                           .Child("W", 0.0, "T")
                           .Child("U", 0.0, "T")
                           .Child("U1", 1.0, "U")
                           .Precedence("Z", "X")
                           .Precedence("X", "Y")
                           .Precedence("X", "U1")
                           .Build());
  VKTUnitTimeSolver* top = world.Solver("T");
  top->SetStartTime(timeType, 42.0);
  top->SetEndTime(timeType, 43.0);

  EXPECT_EQ(world.Service().SolveSubTreeNetwork(top, timeType), S_OK);

  EXPECT_EQ(ModelTimes(world.Solver("X")), (Span{0, 1}));
  EXPECT_EQ(ModelTimes(world.Solver("Y")), (Span{1, 3}));
  EXPECT_EQ(ModelTimes(world.Solver("U1")), (Span{0, 1}));
  EXPECT_EQ(ModelTimes(world.Solver("W")), (Span{0, 0}));
  EXPECT_TRUE(world.Solver("W")->IsZeroDuration());
  EXPECT_EQ(world.ModelSpan("Y", timeType), (Span{1, 3}));
  // The top's own times belong to the enclosing solve.
  EXPECT_EQ(ModelTimes(top), (Span{42, 43}));
  EXPECT_EQ(top->Name().Text(), "1");
}

// A subtree that cannot be solved leaves every descendant at start 0 with
// its own duration, in the unit solver and in the activity.
TEST(SubTreeNetwork, FailureLeavesTheReset) {
  CollapsedWorld world(ActivityTreeBuilder("Project")
                           .Child("T", 0.0)
                           .Child("A", 2.0, "T")
                           .Child("B", 3.0, "T")
                           .Precedence("A", "B")
                           .Precedence("B", "A")
                           .Build());
  world.Solver("A")->SetStartTime(timeType, 7.0);
  world.Solver("B")->SetEndTime(timeType, 9.0);

  EXPECT_EQ(world.Service().SolveSubTreeNetwork(world.Solver("T"), timeType), E_FAIL);

  EXPECT_EQ(ModelTimes(world.Solver("A")), (Span{0, 2}));
  EXPECT_EQ(ModelTimes(world.Solver("B")), (Span{0, 3}));
  EXPECT_EQ(world.ModelSpan("A", timeType), (Span{0, 2}));
  EXPECT_EQ(world.ModelSpan("B", timeType), (Span{0, 3}));
  EXPECT_EQ(world.Service().SolveSubTreeNetwork(nullptr, timeType), S_OK);
}

// A unit solver whose model start is `start` for every time type, so that
// the comparison does not depend on the sort time type of earlier solves.
VKTUnitTimeSolver* SolverStartingAt(double start) {
  auto* solver = new VKTUnitTimeSolver(VKTITimedActivity_var());
  for (int type = 0; type < VKTUnitTimeSolver::TimeTableSize; ++type) {
    solver->SetStartTime(type, start);
  }
  return solver;
}

struct ComparisonCase {
  double first;
  double second;
  int expected;
};

TEST(CompareSolverStart, OrdersByStartWithinTolerance) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ComparisonCase> cases{
      {1.0, 2.0, -1},       {2.0, 1.0, 1},         {1.0, 1.0 + 5e-9, 0},
      {1.0 + 5e-9, 1.0, 0}, {1.0, 1.0 + 2e-8, -1}, {notANumber, 1.0, 0},
  };
  for (const ComparisonCase& comparison : cases) {
    VKTUnitTimeSolver* first = SolverStartingAt(comparison.first);
    VKTUnitTimeSolver* second = SolverStartingAt(comparison.second);
    EXPECT_EQ(VKTTimeSolverService::CompareSolverStart(first, second), comparison.expected)
        << comparison.first << " against " << comparison.second;
    first->Release();
    second->Release();
  }

  VKTUnitTimeSolver* solver = SolverStartingAt(1.0);
  EXPECT_EQ(VKTTimeSolverService::CompareSolverStart(nullptr, solver), -1);
  EXPECT_EQ(VKTTimeSolverService::CompareSolverStart(solver, nullptr), 1);
  EXPECT_EQ(VKTTimeSolverService::CompareSolverStart(nullptr, nullptr), -1);
  solver->Release();
}

}  // namespace
