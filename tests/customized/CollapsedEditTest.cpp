// Edits that put unit solvers under collapsed activities: a collapsed
// activity stays one leaf with its own duration, the children that editing
// put under it are spread over its span with its own, only relations among
// them place them, a solve leaves the network as it found it, and a collapsed
// activity inside another one is spread without leaving its expansion behind.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "VKTTimeGroups.h"
#include "customized/CustomizedWorld.h"

namespace {

using Spans = std::map<std::string, Span>;

// The spans that the last model solve of `timeType` wrote into the named
// activities.
Spans ModelSpans(CustomizedWorld& world, const Spans& names, int timeType = 11) {
  int group = 0;
  int flag = 0;
  VKTTimeGroupOf(timeType, group, flag);
  Spans spans;
  for (const auto& [name, unused] : names) {
    const VKTITimedActivity_var activity = world[name];
    spans[name] = {activity->GetStartTime(group, flag), activity->GetEndTime(group, flag)};
  }
  return spans;
}

Spans RecordSpans(CustomizedWorld& world, const ORXHashObject& results, const Spans& names) {
  Spans spans;
  for (const auto& [name, unused] : names) spans[name] = RecordSpanOf(results, world[name]);
  return spans;
}

void Solve(CustomizedWorld& world) {
  ORXUnicodeString warning;
  world.Solver().FullSolve(warning);
  ASSERT_TRUE(warning.IsEmpty()) << warning.Text();
}

// R { Y 5, X 1 after Y, C 2 collapsed { c 1 } }
ActivityTree TreeWithMovableSuccessor() {
  return ActivityTreeBuilder("R")
      .Child("Y", 5.0)
      .Child("X", 1.0)
      .Child("C", 2.0)
      .Child("c", 1.0, "C")
      .Precedence("Y", "X")
      .Collapsed("C")
      .Build();
}

// X moved under the collapsed C leaves the network as a leaf of its own: C
// keeps its duration 2 and X and c share it in halves. X's relation from Y
// leads out of C, so it places X neither before nor after the edit removes
// it; every solve agrees with a fresh network given the same edits.
TEST(CollapsedEdit, AMovedChildIsSpreadOverTheCollapsedActivity) {
  CustomizedWorld edited(TreeWithMovableSuccessor());
  ASSERT_EQ(edited.Solver().MoveChild(edited["X"], edited["R"], edited["C"]), S_OK);
  Solve(edited);
  const Spans afterMove{{"R", {0, 5}}, {"Y", {0, 5}}, {"C", {0, 2}}, {"X", {0, 1}}, {"c", {0, 1}}};
  EXPECT_EQ(ModelSpans(edited, afterMove), afterMove);

  ASSERT_EQ(edited.Solver().RemoveConstraintBetweenSolver(edited["Y"], edited["X"]), S_OK);
  const Spans& afterRemoval = afterMove;
  for (int solve = 1; solve <= 3; ++solve) {
    Solve(edited);
    EXPECT_EQ(ModelSpans(edited, afterRemoval), afterRemoval) << "solve " << solve;
    EXPECT_EQ(edited.SolversBelowRoot(), 3) << "solve " << solve;
  }

  CustomizedWorld fresh(TreeWithMovableSuccessor());
  ASSERT_EQ(fresh.Solver().MoveChild(fresh["X"], fresh["R"], fresh["C"]), S_OK);
  ASSERT_EQ(fresh.Solver().RemoveConstraintBetweenSolver(fresh["Y"], fresh["X"]), S_OK);
  Solve(fresh);
  EXPECT_EQ(ModelSpans(fresh, afterRemoval), afterRemoval);
}

// An activity added under a collapsed activity is spread with its children,
// in halves of C's own duration 2, in every solve; its relation from Y,
// recorded once the network is linked again, leads out of C and places it
// no later.
TEST(CollapsedEdit, AnAddedChildIsSpreadWithTheCollapsedActivitysOwn) {
  CustomizedWorld world(
      ActivityTreeBuilder("R").Child("Y", 5.0).Child("C", 2.0).Child("c", 1.0, "C").Collapsed("C").Build());
  ReferenceActivity_var added = ReferenceActivity::Create("N");
  added->SetNominalDurations(1.0, 1.0, 1.0);
  added->AddPrecedence(PrecedenceFamily::Predecessor, 1, world.Tree()["Y"], 0.0, 0);
  const VKTITimedActivity_var addedHandle(added.Get());
  ASSERT_EQ(world.Solver().AddChild(addedHandle, world["C"]), S_OK);

  const Spans expected{{"R", {0, 5}}, {"C", {0, 2}}, {"c", {0, 1}}};
  for (int solve = 1; solve <= 2; ++solve) {
    Solve(world);
    EXPECT_EQ(ModelSpans(world, expected), expected) << "solve " << solve;
    EXPECT_EQ(ModelSpanOf(addedHandle), (Span{0, 1})) << "solve " << solve;
  }

  ASSERT_EQ(world.Solver().LinkSolversFromDatabaseModel(), S_OK);
  Solve(world);
  EXPECT_EQ(ModelSpans(world, expected), expected);
  EXPECT_EQ(ModelSpanOf(addedHandle), (Span{0, 1}));
  added->ClearRelations();
}

// P { A 2, C1 6 collapsed { a 1, b 1 after a }, C2 3 collapsed { d 1, e 2 } },
// C1 after A, with C2 moved under C1. The pass places C1, a leaf of its own
// duration, after A: [2, 8]. C1's three descendants C2, a, b share it in
// thirds, b after a; C2's two share its third in halves. All durations are
// alike in the three duration families, so every time type gives these spans.
TEST(CollapsedEdit, CollapsedMovedUnderCollapsedSolvesAlikeEveryTimeAndType) {
  CustomizedWorld world(ActivityTreeBuilder("P")
                            .Child("A", 2.0)
                            .Child("C1", 6.0)
                            .Child("C2", 3.0)
                            .Child("a", 1.0, "C1")
                            .Child("b", 1.0, "C1")
                            .Child("d", 1.0, "C2")
                            .Child("e", 2.0, "C2")
                            .Precedence("A", "C1")
                            .Precedence("a", "b")
                            .Collapsed("C1")
                            .Collapsed("C2")
                            .Build(),
                        SolverState::Linked, 0);
  ASSERT_EQ(world.Solver().MoveChild(world["C2"], world["P"], world["C1"]), S_OK);
  const Spans expected{{"P", {0, 8}}, {"A", {0, 2}}, {"C1", {2, 8}}, {"C2", {2, 4}},
                       {"a", {2, 4}}, {"b", {4, 6}}, {"d", {2, 3}},  {"e", {2, 3}}};

  for (int solve = 1; solve <= 2; ++solve) {
    Solve(world);
    for (int timeType = 1; timeType <= 14; ++timeType) {
      EXPECT_EQ(ModelSpans(world, expected, timeType), expected) << "solve " << solve << ", time type " << timeType;
      // Time types of one group share the activity's times; the unit
      // solvers keep each pass's own.
      for (const char* name : {"C1", "C2"}) {
        VKTUnitTimeSolver* solver = world.UnitSolver(name);
        EXPECT_EQ((Span{solver->GetStartTime(timeType), solver->GetEndTime(timeType)}), expected.at(name))
            << name << ", solve " << solve << ", time type " << timeType;
      }
    }
    EXPECT_EQ(world.SolversBelowRoot(), 3) << "solve " << solve;
  }

  ORXHashObject results;
  for (int solve = 1; solve <= 2; ++solve) {
    ORXUnicodeString warning;
    world.Solver().FullSolve(VKTITimedActivityTimeType(1), results, warning);
    EXPECT_TRUE(warning.IsEmpty());
    EXPECT_EQ(RecordSpans(world, results, expected), expected) << "results solve " << solve;
    EXPECT_EQ(world.SolversBelowRoot(), 3) << "results solve " << solve;
  }
  ReleaseResults(results);
}

// R { A 2, C 6 collapsed { c1 1, c2 1 after c1 } }, C after A, and a fake of
// 10 under C: C keeps its own duration, [2, 8], and its three descendants
// share it in thirds in the order of C's local solve (the fake and c1 from
// 0, c2 after c1): the fake and c1 [2, 4], c2 after c1 [4, 6]. The same in
// the records of a results solve, and again in the next solves.
TEST(CollapsedEdit, AFakeUnderACollapsedActivityTakesAShareOfItsOwnDuration) {
  CustomizedWorld world(ActivityTreeBuilder("R")
                            .Child("A", 2.0)
                            .Child("C", 6.0)
                            .Child("c1", 1.0, "C")
                            .Child("c2", 1.0, "C")
                            .Precedence("A", "C")
                            .Precedence("c1", "c2")
                            .Collapsed("C")
                            .Build());
  VKTITimedActivity_var fake;
  ASSERT_EQ(world.Solver().AddFakeChild(world["C"], 10.0, fake), S_OK);
  const Spans expected{{"R", {0, 8}}, {"A", {0, 2}}, {"C", {2, 8}}, {"c1", {2, 4}}, {"c2", {4, 6}}};
  for (int solve = 1; solve <= 2; ++solve) {
    Solve(world);
    EXPECT_EQ(ModelSpans(world, expected), expected) << "solve " << solve;
    EXPECT_EQ(ModelSpanOf(fake), (Span{2, 4})) << "solve " << solve;
    EXPECT_EQ(world.SolversBelowRoot(), 3) << "solve " << solve;
  }
  ORXHashObject results;
  for (int solve = 1; solve <= 2; ++solve) {
    ORXUnicodeString warning;
    world.Solver().FullSolve(VKTITimedActivityTimeType(1), results, warning);
    EXPECT_TRUE(warning.IsEmpty());
    EXPECT_EQ(RecordSpans(world, results, expected), expected) << "results solve " << solve;
    EXPECT_EQ(RecordSpanOf(results, fake), (Span{2, 4})) << "results solve " << solve;
  }
  ReleaseResults(results);
}

}  // namespace
