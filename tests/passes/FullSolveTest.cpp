// Full solves through the public entry: every pass of the chosen time types,
// and the warning that reaches the caller.
#include <gtest/gtest.h>

#include "ActivityTreeBuilder.h"
#include "VKTModelTimeSolver.h"
#include "VKTTimeSolverModule.h"

namespace {

// Runs VKTModelTimeSolver::FullSolve on the tree's root, all 14 time types.
ORXUnicodeString FullSolve(ActivityTree& tree) {
  VKTModelTimeSolver* solver = new VKTModelTimeSolver();
  // The old text must not survive a solve that succeeds, which the tests expecting an empty
  // warning rely on.
  ORXUnicodeString warnings("left from before");
  solver->FullSolve(tree.Handle(tree.Root()->GetName().Text()), warnings, 0, 4);
  // Gives back the reference that came with new; the warning is a separate local, so it can still
  // be returned.
  solver->Release();
  return warnings;
}

}  // namespace

// A lasts 3, 4 or 5 by time type family; B follows it.
TEST(FullSolve, EveryTimeTypeReachesItsGroupAndFlag) {
  ActivityTree tree = ActivityTreeBuilder("Project")
                          .Child("A")
                          .Child("B", 2.0)
                          .Durations("A", 3.0, 4.0, 5.0)
                          .Precedence("A", "B")
                          .Build();
  EXPECT_EQ(FullSolve(tree).Text(), "");
  struct Expected {
    int group;
    double durationOfA;
  };
  // Group 4, for example: A runs from 0 to 4, B starts at 4 and lasts 2, so Project lasts 6.
  // Distinct durations for A reveal a pass that writes to the wrong group.
  for (const Expected& expected : {Expected{3, 3.0}, Expected{4, 4.0}, Expected{5, 5.0}}) {
    for (int flag : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "group " << expected.group << " flag " << flag);
      EXPECT_EQ(tree["A"]->GetStartTime(expected.group, flag), 0.0);
      EXPECT_EQ(tree["A"]->GetDuration(expected.group, flag), expected.durationOfA);
      EXPECT_EQ(tree["B"]->GetStartTime(expected.group, flag), expected.durationOfA);
      EXPECT_EQ(tree["Project"]->GetDuration(expected.group, flag), expected.durationOfA + 2.0);
    }
  }
}

TEST(FullSolve, CycleGivesTheEndlessLoopWarning) {
  // Each activity lasts 1 and must wait for the other's end, so no start times satisfy both
  // precedences.
  ActivityTree tree =
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Precedence("B", "A").Build();
  EXPECT_EQ(FullSolve(tree).Text(), VKTInfiniteLoopWarningText().Text());
  // Two empty texts would also compare equal above, so the expected warning is checked to say
  // something.
  EXPECT_FALSE(VKTInfiniteLoopWarningText().IsEmpty());
}

TEST(FullSolve, UnsatisfiableExactDelayGivesTheDelayModeWarningWithBothNames) {
  // Mode 2 makes both delays exact. The first wants Cure to start 1 after Pour ends, which is 4
  // after Pour starts; the second wants 0.5 after Pour starts, so they cannot both hold.
  ActivityTree tree = ActivityTreeBuilder("Project")
                          .Child("Pour", 3.0)
                          .Child("Cure", 2.0)
                          .DelayPrecedence("Pour", "Cure", 1.0, 2)
                          .StartStart("Pour", "Cure", 0.5, 2)
                          .Build();
  EXPECT_EQ(FullSolve(tree).Text(), VKTUnsolvableDelayModeWarningText().Text() + "\nPour\nCure");
}
