// Edits of the editable network: moves that would close a cycle, start-start
// and end-end links with and without a delay, removals by type, and a build
// that runs once.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "CustomizedWorld.h"

namespace {

using Type = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType;

// The children of every named activity's unit solver, by position.
std::map<std::string, std::vector<void*>> ChildrenByName(CustomizedWorld& world,
                                                         const std::vector<std::string>& names) {
  std::map<std::string, std::vector<void*>> snapshot;
  for (const std::string& name : names) {
    // The list belongs to the unit solver and is dereferenced without a null check, so a leaf must
    // also hand out a list, though an empty one.
    ORXRawCollPV* children = nullptr;
    world.UnitSolver(name)->GetChildren(children);
    // Copying the pointers keeps the snapshot apart from the live list. Comparing two snapshots
    // then shows a child added, dropped, replaced or put in another position.
    snapshot[name] = std::vector<void*>(children->begin(), children->end());
  }
  return snapshot;
}

// A move that MoveChild must turn down with E_INVALIDARG. The activities are given by name, and
// oldParent is what the caller claims, which need not be the real parent.
struct RefusedMove {
  const char* behaviour;
  const char* activity;
  const char* oldParent;
  const char* newParent;
};

TEST(CustomizedMove, RefusedMovesChangeNoChildrenList) {
  // Project { A, Phase { C, Sub { D } } }
  CustomizedWorld world(ActivityTreeBuilder("Project")
                            .Child("A", 3.0)
                            .Child("Phase")
                            .Child("C", 1.0, "Phase")
                            .Child("Sub", 0.0, "Phase")
                            .Child("D", 2.0, "Sub")
                            .Build());
  // All six activities are listed, so a child that strays into an unexpected list shows up as well
  // as one missing from its own.
  const std::vector<std::string> names = {"Project", "A", "Phase", "C", "Sub", "D"};
  const auto before = ChildrenByName(world, names);
  // In the first row C is really under Phase and A would be a possible new parent, so the wrong
  // old parent alone must cause the refusal. The other rows would each close a cycle; the root has
  // no parent, so its row names the root itself.
  const std::vector<RefusedMove> moves = {
      {"from a parent it is not under", "C", "Sub", "A"},
      {"under itself", "Phase", "Project", "Phase"},
      {"under its own child", "Phase", "Project", "Sub"},
      {"under a deeper descendant", "Phase", "Project", "D"},
      {"the root under its descendant", "Project", "Project", "D"},
  };
  // The moves share one world and are compared with the snapshot taken before the first of them. A
  // move that took the activity out of its old parent before finding the cycle would fail here,
  // even though it answered E_INVALIDARG.
  for (const RefusedMove& move : moves) {
    SCOPED_TRACE(move.behaviour);
    EXPECT_EQ(world.Solver().MoveChild(world[move.activity], world[move.oldParent], world[move.newParent]),
              E_INVALIDARG);
    EXPECT_EQ(ChildrenByName(world, names), before);
  }

  // The network is still a tree: it solves, and its release ends every walk.
  ORXUnicodeString warnings;
  world.Solver().FullSolve(warnings);
  EXPECT_EQ(warnings, ORXUnicodeString(""));
  // D has no predecessor and lasts 2, so it runs from 0 to 2.
  EXPECT_EQ(ModelSpanOf(world["D"]), (Span{0.0, 2.0}));
}

TEST(CustomizedMove, FindsADescendantAHundredThousandLevelsDown) {
  // Each level is the only child of the one above, so the search for a cycle has to go the whole
  // depth. A search that called itself once per level would need about 100000 nested calls.
  constexpr int depth = 100000;
  ActivityTreeBuilder builder("Level0");
  for (int level = 1; level <= depth; ++level) {
    builder.Child("Level" + std::to_string(level), 1.0, "Level" + std::to_string(level - 1));
  }
  CustomizedWorld world(builder.Build());
  const std::string deepest = "Level" + std::to_string(depth);
  const std::string aboveDeepest = "Level" + std::to_string(depth - 1);

  // Level1 is an ancestor of the deepest level, so this move would close a cycle. It has to come
  // first, while the chain is still whole: the next move takes the deepest level out from under
  // Level1.
  EXPECT_EQ(world.Solver().MoveChild(world["Level1"], world["Level0"], world[deepest]), E_INVALIDARG);
  EXPECT_EQ(world.Solver().MoveChild(world[deepest], world[aboveDeepest], world["Level0"]), S_OK);
  ORXRawCollPV* rootChildren = nullptr;
  world.Solver().GetRootSolver()->GetChildren(rootChildren);
  ASSERT_EQ(rootChildren->Size(), 2);
  // Positions in these lists count from 1. Level1 stays first and the moved solver is appended as
  // the second child.
  EXPECT_EQ((*rootChildren)[2], world.UnitSolver(deepest));
}

// One link between A (lasting 3) and B (lasting 2), with what the unit solvers must record and the
// spans the solve must give.
struct TwoPointLinkCase {
  const char* behaviour;
  Type type;
  double delay;
  // A lower bound on B's start (0 for none), to show whether A follows B.
  double lowerBoundOfB;
  Span expectedA;
  Span expectedB;
  // The delay read back from B's side, which differs from the one given when that is negative: -1
  // is recorded as 0.
  double recordedDelay;
  // True when A's list names B too, as for a link that holds both together; with a positive delay
  // B's list alone names A.
  bool recordedOnBothSides;
};

TEST(CustomizedTwoPointLinks, APositiveDelayIsALagOfBAfterAOnly) {
  const Type startStart = VKTModelCustomizedTimeSolver::VKTCustomizedStartStart;
  const Type endEnd = VKTModelCustomizedTimeSolver::VKTCustomizedEndEnd;
  // With a lag, A stays at 0-3 and B follows: start-start 2 gives B 2-4, and end-end 2 makes B end
  // at 3 + 2 = 5, so it starts at 3. Without one, B's lower bound of 4 must pull A along:
  // start-start moves A to 4-7, and end-end puts A's end on B's end at 6, so A runs 3-6.
  const std::vector<TwoPointLinkCase> cases = {
      {"start-start, B starts 2 after A", startStart, 2.0, 0.0, {0, 3}, {2, 4}, 2.0, false},
      {"start-start, together", startStart, 0.0, 4.0, {4, 7}, {4, 6}, 0.0, true},
      {"start-start, negative delay is together", startStart, -1.0, 4.0, {4, 7}, {4, 6}, 0.0, true},
      {"end-end, B ends 2 after A", endEnd, 2.0, 0.0, {0, 3}, {3, 5}, 2.0, false},
      {"end-end, together", endEnd, 0.0, 4.0, {3, 6}, {4, 6}, 0.0, true},
  };
  for (const TwoPointLinkCase& testCase : cases) {
    SCOPED_TRACE(testCase.behaviour);
    ActivityTreeBuilder builder("Project");
    builder.Child("A", 3.0).Child("B", 2.0);
    if (testCase.lowerBoundOfB > 0.0) builder.LowerBound("B", testCase.lowerBoundOfB);
    CustomizedWorld world(builder.Build());
    ASSERT_EQ(world.Solver().AddConstraintBetweenSolver(world["A"], world["B"], testCase.type, testCase.delay), S_OK);

    VKTUnitTimeSolver* a = world.UnitSolver("A");
    VKTUnitTimeSolver* b = world.UnitSolver("B");
    const bool startLink = testCase.type == startStart;
    ORXRawCollPV* linksOfA = nullptr;
    ORXRawCollPV* linksOfB = nullptr;
    if (startLink) {
      a->GetStartStartLinks(linksOfA);
      b->GetStartStartLinks(linksOfB);
    } else {
      a->GetEndEndLinks(linksOfA);
      b->GetEndEndLinks(linksOfB);
    }
    // B records the link in every case; whether A does too is what tells a lag from a link that
    // holds both ways.
    EXPECT_TRUE(Holds(linksOfB, a));
    EXPECT_EQ(Holds(linksOfA, b), testCase.recordedOnBothSides);
    EXPECT_EQ(startLink ? b->GetStartStartDelay(a) : b->GetEndEndDelay(a), testCase.recordedDelay);
    EXPECT_EQ(startLink ? b->GetStartStartMode(a) : b->GetEndEndMode(a), 0);

    ORXUnicodeString warnings;
    world.Solver().FullSolve(warnings);
    EXPECT_EQ(warnings, ORXUnicodeString(""));
    EXPECT_EQ(ModelSpanOf(world["A"]), testCase.expectedA);
    EXPECT_EQ(ModelSpanOf(world["B"]), testCase.expectedB);
  }
}

// Adding a link of the same kind again must neither add a second entry nor overwrite the delay.
// The network is not solved here, as the records alone show this.
TEST(CustomizedTwoPointLinks, ASecondLinkBetweenTheSamePairKeepsTheFirst) {
  CustomizedWorld world(ActivityTreeBuilder("Project").Child("A", 3.0).Child("B", 2.0).Child("C", 1.0).Build());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  const Type startStart = VKTModelCustomizedTimeSolver::VKTCustomizedStartStart;
  solver.AddConstraintBetweenSolver(world["A"], world["B"], startStart, 2.0);
  solver.AddConstraintBetweenSolver(world["A"], world["B"], startStart, 5.0);
  solver.AddConstraintBetweenSolver(world["A"], world["C"], startStart, 0.0);
  solver.AddConstraintBetweenSolver(world["A"], world["C"], startStart, 0.0);

  VKTUnitTimeSolver* a = world.UnitSolver("A");
  ORXRawCollPV* linksOfA = nullptr;
  ORXRawCollPV* linksOfB = nullptr;
  ORXRawCollPV* linksOfC = nullptr;
  a->GetStartStartLinks(linksOfA);
  world.UnitSolver("B")->GetStartStartLinks(linksOfB);
  world.UnitSolver("C")->GetStartStartLinks(linksOfC);
  EXPECT_EQ(linksOfB->Size(), 1);
  // The delay is still 2 from the first call, not 5 from the second.
  EXPECT_EQ(world.UnitSolver("B")->GetStartStartDelay(a), 2.0);
  EXPECT_EQ(linksOfC->Size(), 1);
  // A's one entry is C. The link to B has a positive delay and so is recorded on B alone, while
  // the link to C has none and is recorded on both sides, once despite the two calls.
  ASSERT_EQ(linksOfA->Size(), 1);
  EXPECT_EQ((*linksOfA)[1], world.UnitSolver("C"));
}

TEST(CustomizedRemoval, ATypedRemovalTakesOutOnlyTheRelationFromAToB) {
  CustomizedWorld world(ActivityTreeBuilder("Project").Child("A", 3.0).Child("B", 2.0).Build());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  const Type precedence = VKTModelCustomizedTimeSolver::VKTCustomizedPrecedence;
  const Type delayPrecedence = VKTModelCustomizedTimeSolver::VKTCustomizedDelayPrecedence;
  const VKTITimedActivity_var activityA = world["A"];
  const VKTITimedActivity_var activityB = world["B"];
  // Both kinds of precedence run in both directions, so a removal that ignored direction would
  // take out too much. The relations contradict each other, which does no harm as this network is
  // not solved.
  solver.AddConstraintBetweenSolver(activityA, activityB, precedence, 0.0);
  solver.AddConstraintBetweenSolver(activityB, activityA, precedence, 0.0);
  solver.AddConstraintBetweenSolver(activityA, activityB, delayPrecedence, 1.0);
  solver.AddConstraintBetweenSolver(activityB, activityA, delayPrecedence, 2.0);

  VKTUnitTimeSolver* a = world.UnitSolver("A");
  VKTUnitTimeSolver* b = world.UnitSolver("B");
  ORXRawCollPV* predecessorsOfA = nullptr;
  ORXRawCollPV* predecessorsOfB = nullptr;
  ORXRawCollPV* delayPredecessorsOfA = nullptr;
  ORXRawCollPV* delayPredecessorsOfB = nullptr;
  // These lists are fetched once and read again after the removals, so the checks depend on the
  // unit solvers changing their lists in place.
  a->GetPredecessors(predecessorsOfA);
  b->GetPredecessors(predecessorsOfB);
  a->GetDelayPredecessors(delayPredecessorsOfA);
  b->GetDelayPredecessors(delayPredecessorsOfB);

  EXPECT_EQ(solver.RemoveConstraintBetweenSolver(activityA, activityB, precedence), S_OK);
  EXPECT_EQ(solver.RemoveConstraintBetweenSolver(activityA, activityB, delayPrecedence), S_OK);
  EXPECT_FALSE(Holds(predecessorsOfB, a));
  EXPECT_FALSE(Holds(a->Successors(), b));
  EXPECT_FALSE(Holds(delayPredecessorsOfB, a));
  EXPECT_FALSE(Holds(a->DelaySuccessors(), b));
  // The relations from B to A must survive on both ends, in A's predecessors and in B's
  // successors, and the delay one must keep its delay of 2.
  EXPECT_TRUE(Holds(predecessorsOfA, b));
  EXPECT_TRUE(Holds(b->Successors(), a));
  EXPECT_TRUE(Holds(delayPredecessorsOfA, b));
  EXPECT_EQ(a->GetDelayPredecessorDelay(b), 2.0);
  EXPECT_TRUE(Holds(b->DelaySuccessors(), a));

  // Without a type the order of the two activities does not matter: what is left runs from B to A,
  // and naming A first must still remove it.
  EXPECT_EQ(solver.RemoveConstraintBetweenSolver(activityA, activityB), S_OK);
  // Both ends of both kinds are checked for both activities, since an entry left on one side would
  // still name a relation the other side has dropped. The lists must be empty but present, as each
  // is read without a null check.
  for (const ORXRawCollPV* list : std::initializer_list<const ORXRawCollPV*>{
           predecessorsOfA, predecessorsOfB, delayPredecessorsOfA, delayPredecessorsOfB, a->Successors(),
           b->Successors(), a->DelaySuccessors(), b->DelaySuccessors()}) {
    EXPECT_EQ(list->Size(), 0);
  }
}

TEST(CustomizedRemoval, TheTwoActivityRemovalTakesOutEveryKindBothWays) {
  CustomizedWorld world(ActivityTreeBuilder("Project")
                            .Child("A", 3.0)
                            .Child("B", 2.0)
                            .StartStart("A", "B", 1.0)
                            .EndEnd("B", "A", 1.0)
                            .Build());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  // The model supplied one relation in each direction, and these two edits add one more in each,
  // so the removal has to clear relations from both sources.
  solver.AddConstraintBetweenSolver(world["B"], world["A"], Type(3), 0.0);
  solver.AddConstraintBetweenSolver(world["A"], world["B"], Type(1), 0.0);
  EXPECT_EQ(solver.RemoveConstraintBetweenSolver(world["A"], world["B"]), S_OK);

  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    VKTUnitTimeSolver* solverOfName = world.UnitSolver(name);
    ORXRawCollPV* predecessors = nullptr;
    ORXRawCollPV* startStart = nullptr;
    ORXRawCollPV* endEnd = nullptr;
    solverOfName->GetPredecessors(predecessors);
    solverOfName->GetStartStartLinks(startStart);
    solverOfName->GetEndEndLinks(endEnd);
    // Sizes cannot be negative, so a sum of 0 means that each of the three lists is empty.
    EXPECT_EQ(predecessors->Size() + startStart->Size() + endEnd->Size(), 0);
    EXPECT_EQ(solverOfName->Successors()->Size(), 0);
  }
}

TEST(CustomizedBuild, ASecondBuildAddsNoUnitSolver) {
  CustomizedWorld world(ActivityTreeBuilder("Project")
                            .Child("A", 3.0)
                            .Child("B", 2.0)
                            .Precedence("A", "B")
                            .Child("Phase")
                            .Child("C", 1.0, "Phase")
                            .Build());
  // The world arrives already built, with A, B, Phase and C below the root. This count is the
  // baseline for the second build.
  ASSERT_EQ(world.SolversBelowRoot(), 4);
  // Building and linking again must answer S_OK, not an error, and leave the count at 4.
  EXPECT_EQ(world.Solver().CreateSolversFromDatabaseModel(), S_OK);
  EXPECT_EQ(world.Solver().LinkSolversFromDatabaseModel(), S_OK);
  EXPECT_EQ(world.SolversBelowRoot(), 4);

  ORXUnicodeString warnings;
  world.Solver().FullSolve(warnings);
  // The precedence still holds after the second linking: A ends at 3, B runs 3-5, and the project
  // ends with B because C is done by 1.
  EXPECT_EQ(ModelSpanOf(world["B"]), (Span{3.0, 5.0}));
  EXPECT_EQ(ModelSpanOf(world["Project"]), (Span{0.0, 5.0}));
}

}  // namespace
