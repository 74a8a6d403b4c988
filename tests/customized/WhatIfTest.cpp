// What-if sequences on a real tree, solved into the activities and into a
// table of result records, with times worked out by hand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CustomizedWorld.h"

namespace {

using Customized = VKTModelCustomizedTimeSolver;

struct ExpectedSpan {
  const char* name;
  Span span;
};

// A small project: Build follows Design, Ship follows Test inside Phase.
//   Project { Design 3, Build 4, Phase { Test 2, Ship 1 } }
class WhatIfSequence : public ::testing::Test {
 protected:
  WhatIfSequence()
      : world(ActivityTreeBuilder("Project")
                  .Child("Design", 3.0)
                  .Child("Build", 4.0)
                  .Precedence("Design", "Build")
                  .Child("Phase")
                  .Child("Test", 2.0, "Phase")
                  .Child("Ship", 1.0, "Phase")
                  .Precedence("Test", "Ship")
                  .Build()) {
    for (const char* name : {"Project", "Design", "Build", "Phase", "Test", "Ship"}) {
      activities[name] = world[name];
    }
  }

  // Solves into the activities and compares every named span.
  void SolveAndExpect(const std::vector<ExpectedSpan>& expected) {
    ORXUnicodeString warnings;
    solver().FullSolve(warnings);
    EXPECT_EQ(warnings, ORXUnicodeString(""));
    ExpectModel(expected);
  }

  void ExpectModel(const std::vector<ExpectedSpan>& expected) {
    for (const ExpectedSpan& row : expected) {
      EXPECT_EQ(ModelSpanOf(activities.at(row.name)), row.span) << row.name;
    }
  }

  Customized& solver() { return world.Solver(); }

  CustomizedWorld world;
  std::map<std::string, VKTITimedActivity_var> activities;
};

TEST_F(WhatIfSequence, EditsSolveAsWorkedOutByHand) {
  // A review of 2 after Build, and a longer Design.
  VKTITimedActivity_var review;
  ASSERT_EQ(solver().AddFakeChild(activities["Project"], 2.0, review), S_OK);
  ASSERT_FALSE(review.IsNull());
  activities["Review"] = review;
  ASSERT_EQ(solver().AddConstraintBetweenSolver(activities["Build"], review, Customized::VKTCustomizedPrecedence, 0.0),
            S_OK);
  ASSERT_EQ(solver().ChangeDurationSolver(activities["Design"], 5.0), S_OK);
  const std::vector<ExpectedSpan> withReview = {{"Design", {0, 5}},  {"Build", {5, 9}}, {"Review", {9, 11}},
                                                {"Phase", {0, 3}},   {"Test", {0, 2}},  {"Ship", {2, 3}},
                                                {"Project", {0, 11}}};
  SolveAndExpect(withReview);
  EXPECT_EQ(world.Tree()["Design"]->GetNominalDuration(), 3.0);

  // Test starts 1 after Design; Phase starts with its earliest child.
  ASSERT_EQ(solver().AddConstraintBetweenSolver(activities["Design"], activities["Test"],
                                                Customized::VKTCustomizedStartStart, 1.0),
            S_OK);
  const std::vector<ExpectedSpan> withStartStart = {
      {"Design", {0, 5}}, {"Test", {1, 3}}, {"Ship", {3, 4}}, {"Phase", {1, 4}}, {"Project", {0, 11}}};
  SolveAndExpect(withStartStart);

  // Ship ends 2 after Build ends.
  ASSERT_EQ(solver().AddConstraintBetweenSolver(activities["Build"], activities["Ship"],
                                                Customized::VKTCustomizedEndEnd, 2.0),
            S_OK);
  const std::vector<ExpectedSpan> withEndEnd = {
      {"Test", {1, 3}}, {"Ship", {10, 11}}, {"Phase", {1, 11}}, {"Project", {0, 11}}};
  SolveAndExpect(withEndEnd);

  // Ship starts at least 1 after the review ends.
  ASSERT_EQ(
      solver().AddConstraintBetweenSolver(review, activities["Ship"], Customized::VKTCustomizedDelayPrecedence, 1.0),
      S_OK);
  SolveAndExpect({{"Ship", {12, 13}}, {"Phase", {1, 13}}, {"Project", {0, 13}}});

  // Taking the relations out again, latest first, walks back the same way.
  ASSERT_EQ(
      solver().RemoveConstraintBetweenSolver(review, activities["Ship"], Customized::VKTCustomizedDelayPrecedence),
      S_OK);
  SolveAndExpect(withEndEnd);
  ASSERT_EQ(
      solver().RemoveConstraintBetweenSolver(activities["Build"], activities["Ship"], Customized::VKTCustomizedEndEnd),
      S_OK);
  SolveAndExpect(withStartStart);
  ASSERT_EQ(solver().RemoveConstraintBetweenSolver(activities["Design"], activities["Test"],
                                                   Customized::VKTCustomizedStartStart),
            S_OK);
  SolveAndExpect(withReview);

  // The review moves into Phase, with its precedence: Phase now spans it.
  ASSERT_EQ(solver().MoveChild(review, activities["Project"], activities["Phase"]), S_OK);
  const std::vector<ExpectedSpan> reviewInPhase = {{"Design", {0, 5}},  {"Build", {5, 9}}, {"Review", {9, 11}},
                                                   {"Phase", {0, 11}},  {"Test", {0, 2}},  {"Ship", {2, 3}},
                                                   {"Project", {0, 11}}};

  // Into a table of results: the activities keep the previous solve's times
  // and receive only customized durations.
  ORXHashObject results;
  ORXUnicodeString warnings;
  solver().FullSolve(VKTTimeType11, results, warnings);
  EXPECT_EQ(warnings, ORXUnicodeString(""));
  EXPECT_EQ(results.Size(), 7);
  for (const ExpectedSpan& row : reviewInPhase) {
    EXPECT_EQ(RecordSpanOf(results, activities.at(row.name)), row.span) << row.name;
  }
  ExpectModel(withReview);
  EXPECT_EQ(world.Tree()["Phase"]->GetCustomizedDuration(3, 0), 11.0);
  ReleaseResults(results);

  // Into the activities again.
  SolveAndExpect(reviewInPhase);

  // Design back to its own duration of 3.
  ASSERT_EQ(solver().ChangeDurationSolver(activities["Design"], -1.0), S_OK);
  SolveAndExpect({{"Design", {0, 3}}, {"Build", {3, 7}}, {"Review", {7, 9}}, {"Phase", {0, 9}}, {"Project", {0, 9}}});

  // Without its precedence the review starts with Phase.
  ASSERT_EQ(solver().RemoveConstraintBetweenSolver(activities["Build"], review, Customized::VKTCustomizedPrecedence),
            S_OK);
  SolveAndExpect({{"Review", {0, 2}}, {"Phase", {0, 3}}, {"Project", {0, 7}}});
}

TEST(CustomizedLifetime, AFakeActivityOutlivesTheSolverInTheCallersHandle) {
  VKTITimedActivity_var review;
  {
    CustomizedWorld world(ActivityTreeBuilder("Project").Child("Phase").Child("Test", 2.0, "Phase").Build());
    ASSERT_EQ(world.Solver().AddFakeChild(world["Phase"], 2.5, review), S_OK);
    ORXUnicodeString warnings;
    world.Solver().FullSolve(warnings);
    EXPECT_EQ(ModelSpanOf(review), (Span{0.0, 2.5}));
    EXPECT_EQ(ModelSpanOf(world["Phase"]), (Span{0.0, 2.5}));
  }
  EXPECT_EQ(review->GetNominalDuration(), 2.5);
}

// With the flag 0 every solve runs time types 1 to 14, whatever time type the
// results solve is given: B follows A, whose durations differ by time type.
TEST(CustomizedResultsSolve, SolvesEveryTimeTypeWhateverTypeItIsGiven) {
  CustomizedWorld world(ActivityTreeBuilder("Project")
                            .Child("A")
                            .Durations("A", 3.0, 5.0, 7.0)
                            .Child("B", 1.0)
                            .Precedence("A", "B")
                            .Build(),
                        SolverState::Linked, 0, 5);
  ORXHashObject results;
  ORXUnicodeString warnings;
  world.Solver().FullSolve(VKTTimeType5, results, warnings);
  EXPECT_EQ(warnings, ORXUnicodeString(""));

  VKTUnitTimeSolver* b = world.UnitSolver("B");
  for (int timeType = VKTFirstTimeType; timeType <= VKTLastTimeType; ++timeType) {
    const int sameOperationsAs = timeType % 7;
    const double durationOfA = sameOperationsAs == 5 ? 5.0 : sameOperationsAs == 0 ? 7.0 : 3.0;
    EXPECT_EQ(b->GetCustomizedStartTime(timeType), durationOfA) << "time type " << timeType;
  }
  // The last pass, time type 14, leaves its times in the record.
  EXPECT_EQ(RecordSpanOf(results, world["B"]), (Span{7.0, 8.0}));
  for (const ActivityWriteRecord& write : world.Tree()["B"]->WriteLog()) {
    EXPECT_EQ(write.operation, ActivityWriteOperation::SetCustomizedDuration);
  }
  ReleaseResults(results);
}

}  // namespace

// The results solve that reports after each time type: the records then hold
// that type's times, a collapsed activity's descendant's included, which no
// unit solver keeps once the solve is over. C's durations differ by time
// type (2, 3 for types 5 and 12, 4 for 7 and 14); X, after C, is set to 2.
// The second solve runs on the kept networks.
TEST(CustomizedResultsSolve, ReportsEveryTimeTypeWhileItsRecordsHoldIt) {
  CustomizedWorld world(ActivityTreeBuilder("R")
                            .Child("C")
                            .Durations("C", 2.0, 3.0, 4.0)
                            .Child("c", 1.0, "C")
                            .Collapsed("C")
                            .Child("X", 1.0)
                            .Precedence("C", "X")
                            .Build(),
                        SolverState::Linked, 0, 4);
  ASSERT_EQ(world.Solver().ChangeDurationSolver(world["X"], 2.0), S_OK);
  for (int solve = 1; solve <= 2; ++solve) {
    ORXHashObject results;
    ORXUnicodeString warnings;
    std::vector<int> reported;
    world.Solver().FullSolve(results, warnings, [&](VKTITimedActivityTimeType type) {
      const int timeType = static_cast<int>(type);
      reported.push_back(timeType);
      const double c = timeType % 7 == 5 ? 3.0 : timeType % 7 == 0 ? 4.0 : 2.0;
      const std::map<std::string, Span> expected{{"R", {0, c + 2}}, {"C", {0, c}}, {"c", {0, c}}, {"X", {c, c + 2}}};
      for (const auto& [name, span] : expected) {
        EXPECT_EQ(RecordSpanOf(results, world[name]), span)
            << name << ", time type " << timeType << ", solve " << solve;
      }
    });
    EXPECT_EQ(warnings, ORXUnicodeString(""));
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    ReleaseResults(results);
  }
  EXPECT_TRUE(world.Solver().GetService()->HoldsKeptNetwork(14));
}
