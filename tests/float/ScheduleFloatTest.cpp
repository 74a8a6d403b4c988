// Late dates, total and free float and the critical path on small projects
// worked out by hand (times in days, time type 11), one behaviour each.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTScheduleFloat.h"

namespace {

constexpr int kTimeType = 11;

struct Expected {
  const char* name;
  double lateStart;
  double lateEnd;
  double totalFloat;
  std::optional<double> freeFloat;
  bool critical;
};

// The figures of the tree, computed on a network of its own, with a deadline
// when one is given.
ORXHandle<VKTScheduleFloat> ComputeFloat(const ActivityTree& tree, std::optional<double> deadline = {}) {
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(VKTITimedActivity_var(tree.Root())));
  figures->Release();  // the handle keeps the reference it took
  if (deadline) {
    EXPECT_EQ(figures->SetDeadline(*deadline), S_OK);
  }
  EXPECT_EQ(figures->Compute(kTimeType), S_OK);
  return figures;
}

void ExpectFigures(const VKTScheduleFloat& figures, const ActivityTree& tree, const std::vector<Expected>& expected) {
  for (const Expected& row : expected) {
    SCOPED_TRACE(row.name);
    VKTScheduleFloat::ActivityFloat found;
    ASSERT_EQ(figures.GetActivityFloat(tree.Handle(row.name), found), S_OK);
    EXPECT_DOUBLE_EQ(found.lateStart, row.lateStart);
    EXPECT_DOUBLE_EQ(found.lateEnd, row.lateEnd);
    EXPECT_DOUBLE_EQ(found.totalFloat, row.totalFloat);
    EXPECT_EQ(found.hasFreeFloat, row.freeFloat.has_value());
    if (row.freeFloat) {
      EXPECT_DOUBLE_EQ(found.freeFloat, *row.freeFloat);
    }
    EXPECT_EQ(found.critical, row.critical);
  }
}

void ExpectNoFigures(const VKTScheduleFloat& figures, const ActivityTree& tree, const char* name) {
  VKTScheduleFloat::ActivityFloat found;
  found.critical = true;
  EXPECT_EQ(figures.GetActivityFloat(tree.Handle(name), found), E_FAIL) << name;
  EXPECT_FALSE(found.critical) << name;
}

// Project { A 3, B 4 after A, C 2 after A }: A and B form the chain to the
// end at 7; C may slip by 2 without moving anything.
ActivityTree ChainWithBranch() {
  return ActivityTreeBuilder("Project")
      .Child("A", 3.0)
      .Child("B", 4.0)
      .Child("C", 2.0)
      .Precedence("A", "B")
      .Precedence("A", "C")
      .Build();
}

TEST(ScheduleFloatTest, ChainIsCriticalAndTheParallelBranchFloats) {
  const ActivityTree tree = ChainWithBranch();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"Project", 0, 7, 0, std::nullopt, true},
                 {"A", 0, 3, 0, 0, true},
                 {"B", 3, 7, 0, 0, true},
                 {"C", 5, 7, 2, 2, false}});
}

// A deadline moves every late date by as much; earlier than the earliest end
// it makes the float of the whole chain negative. B and C have no successor:
// their free float is their total float. A's successors start as it ends, so
// its free float is 0, or its total float when that is less.
TEST(ScheduleFloatTest, DeadlineSetsTheHorizon) {
  const ActivityTree tree = ChainWithBranch();
  ExpectFigures(*ComputeFloat(tree, 10.0), tree,
                {{"Project", 3, 10, 3, std::nullopt, false},
                 {"A", 3, 6, 3, 0, false},
                 {"B", 6, 10, 3, 3, false},
                 {"C", 8, 10, 5, 5, false}});
  ExpectFigures(*ComputeFloat(tree, 5.0), tree,
                {{"Project", -2, 5, -2, std::nullopt, true},
                 {"A", -2, 1, -2, -2, true},
                 {"B", 1, 5, -2, -2, true},
                 {"C", 3, 5, 0, 0, true}});
}

// Project { A 4, B 2 starting 1 after A starts, C 3 ending 2 after A ends }:
// A [0, 4], B [1, 3], C [3, 6]; C's end-end lag holds A's end to 4.
TEST(ScheduleFloatTest, StartStartAndEndEndLagsCarryTheLateDates) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("A", 4.0)
                                .Child("B", 2.0)
                                .Child("C", 3.0)
                                .StartStart("A", "B", 1.0, 0)
                                .EndEnd("A", "C", 2.0, 0)
                                .Build();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"A", 0, 4, 0, 0, true}, {"B", 4, 6, 3, 3, false}, {"C", 3, 6, 0, 0, true}});
}

// X 5 then S 1; P 2 must end at most 1 before S starts, so S pulls P to
// [2, 4], and Q 3 after P then ends the project at 7. P drives the end, and
// through the maximum S and X may not slip either: S starts at most 1 after
// P ends. Without the maximum P would have 1 of float.
TEST(ScheduleFloatTest, MaximumLagPullsItsPredecessorOntoTheCriticalPath) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("X", 5.0)
                                .Child("S", 1.0)
                                .Child("P", 2.0)
                                .Child("Q", 3.0)
                                .Precedence("X", "S")
                                .DelayPrecedence("P", "S", 1.0, 1)
                                .Precedence("P", "Q")
                                .Build();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"X", 0, 5, 0, 0, true}, {"S", 5, 6, 0, 0, true}, {"P", 2, 4, 0, 0, true}, {"Q", 4, 7, 0, 0, true}});
}

// B starts exactly 2 after A starts, C 5 ends the project: A and B share a
// total float of 2, and neither may slip alone.
TEST(ScheduleFloatTest, ExactLagSharesTheFloatOfBothEnds) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("A", 3.0)
                                .Child("B", 1.0)
                                .Child("C", 5.0)
                                .StartStart("A", "B", 2.0, 2)
                                .Build();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"A", 2, 5, 2, 0, false}, {"B", 4, 5, 2, 0, false}, {"C", 0, 5, 0, 0, true}});
}

// B may not start before 5: A ends at 2 with 3 of float behind the bound,
// and the bound itself is not a late date. The project's late start is its
// children's earliest late start, 3.
TEST(ScheduleFloatTest, LowerBoundLeavesFloatBehindIt) {
  const ActivityTree tree =
      ActivityTreeBuilder("Project").Child("A", 2.0).Child("B", 3.0).Precedence("A", "B").LowerBound("B", 5.0).Build();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"Project", 3, 8, 0, std::nullopt, true}, {"A", 3, 5, 3, 3, false}, {"B", 5, 8, 0, 0, true}});
}

// Milestone M (no duration) between A 3 and B 2, beside C 6: the milestone
// is one point, late at 4, with the chain's float of 1.
TEST(ScheduleFloatTest, InstantHasOneLateDate) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("A", 3.0)
                                .Child("M", 0.0)
                                .Child("B", 2.0)
                                .Child("C", 6.0)
                                .Precedence("A", "M")
                                .Precedence("M", "B")
                                .Build();
  ExpectFigures(
      *ComputeFloat(tree), tree,
      {{"A", 1, 4, 1, 0, false}, {"M", 4, 4, 1, 0, false}, {"B", 4, 6, 1, 1, false}, {"C", 0, 6, 0, 0, true}});

  // A project that is one instant is its own horizon, a leaf with nothing
  // after it: its free float is its total float, 0.
  const ActivityTree alone = ActivityTreeBuilder("Milestone").Build();
  ExpectFigures(*ComputeFloat(alone), alone, {{"Milestone", 0, 0, 0, 0, true}});
}

// A collapsed phase of 4 is a leaf of the network: it gets the figures, the
// activities that its spreading places get none. A nested phase, expanded,
// gets no free float.
TEST(ScheduleFloatTest, CollapsedActivityIsALeafAndItsChildrenGetNone) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("Phase", 4.0)
                                .Child("X", 2.0, "Phase")
                                .Child("Y", 3.0, "Phase")
                                .Collapsed("Phase")
                                .Child("Open")
                                .Child("Z", 6.0, "Open")
                                .Build();
  const ORXHandle<VKTScheduleFloat> figures = ComputeFloat(tree);
  ExpectFigures(*figures, tree,
                {{"Phase", 2, 6, 2, 2, false}, {"Open", 0, 6, 0, std::nullopt, true}, {"Z", 0, 6, 0, 0, true}});
  ExpectNoFigures(*figures, tree, "X");
  ExpectNoFigures(*figures, tree, "Y");
}

// Project { Phase { Sub { A 2 after F, B 3 after A }, C 1 }, D 4 after B,
// F 2 }: F [0, 2], A [2, 4], B [4, 7], D [7, 11] form the chain to the end at
// 11; C [0, 1] may end by Phase's late end, 11. A summary reads its figures
// off its children: Sub late 2-7 (A's start, B's end), float 0 from its
// leaves, critical; Phase late 2-11 (with C's end), critical through A and B,
// though its own network start (0) and end (7, late 11) would leave it 2.
TEST(ScheduleFloatTest, SummaryFiguresComeFromTheLeavesBelow) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("Phase")
                                .Child("Sub", 0.0, "Phase")
                                .Child("A", 2.0, "Sub")
                                .Child("B", 3.0, "Sub")
                                .Child("C", 1.0, "Phase")
                                .Child("D", 4.0)
                                .Child("F", 2.0)
                                .Precedence("F", "A")
                                .Precedence("A", "B")
                                .Precedence("B", "D")
                                .Build();
  ExpectFigures(*ComputeFloat(tree), tree,
                {{"Project", 0, 11, 0, std::nullopt, true},
                 {"Phase", 2, 11, 0, std::nullopt, true},
                 {"Sub", 2, 7, 0, std::nullopt, true},
                 {"A", 2, 4, 0, 0, true},
                 {"B", 4, 7, 0, 0, true},
                 {"C", 10, 11, 10, 10, false},
                 {"D", 7, 11, 0, 0, true},
                 {"F", 0, 2, 0, 0, true}});
}

// Free float counts the links of the activity and of its ancestors, whose
// ends it pushes, and not the end of the parent; without a link out it is the
// total float.
TEST(ScheduleFloatTest, FreeFloatCountsTheLinksOfTheActivityAndItsAncestors) {
  struct Case {
    const char* what;
    ActivityTree (*build)();
    const char* activity;
    double totalFloat;
    double freeFloat;
  };
  const auto withoutSuccessor = []() -> ActivityTree {
    // Project { P { A 3, B 5 }, C 8 }: A [0, 3] may end by 8, P's end too.
    return ActivityTreeBuilder("Project").Child("P").Child("A", 3.0, "P").Child("B", 5.0, "P").Child("C", 8.0).Build();
  };
  const auto ownSuccessor = []() -> ActivityTree {
    // Project { A 3, B 2 after A, not before 5, C 9 }: B [5, 7] late 7-9;
    // A [0, 3] may end by 7 but moves B after 5.
    return ActivityTreeBuilder("Project")
        .Child("A", 3.0)
        .Child("B", 2.0)
        .Child("C", 9.0)
        .Precedence("A", "B")
        .LowerBound("B", 5.0)
        .Build();
  };
  const auto parentsSuccessor = []() -> ActivityTree {
    // Project { P { X 2, Y 5 }, Q 1 after P, not before 7, Z 10 }: Q [7, 8]
    // late 9-10, so P's end may reach 9 but moves Q after 7; X [0, 2] and
    // Y [0, 5] push P's end.
    return ActivityTreeBuilder("Project")
        .Child("P")
        .Child("X", 2.0, "P")
        .Child("Y", 5.0, "P")
        .Child("Q", 1.0)
        .Child("Z", 10.0)
        .Precedence("P", "Q")
        .LowerBound("Q", 7.0)
        .Build();
  };
  const auto grandparentsSuccessor = []() -> ActivityTree {
    // Project { G { P { X 2 }, W 4 }, Q 1 after G, not before 6, Z 9 }: Q
    // [6, 7] late 8-9; X [0, 2] pushes P's end, which pushes G's.
    return ActivityTreeBuilder("Project")
        .Child("G")
        .Child("P", 0.0, "G")
        .Child("X", 2.0, "P")
        .Child("W", 4.0, "G")
        .Child("Q", 1.0)
        .Child("Z", 9.0)
        .Precedence("G", "Q")
        .LowerBound("Q", 6.0)
        .Build();
  };
  const std::vector<Case> cases = {
      {"no successor: the total float", withoutSuccessor, "A", 5, 5},
      {"no successor, ending its parent", withoutSuccessor, "B", 3, 3},
      {"its own successor", ownSuccessor, "A", 4, 2},
      {"no successor of its own", ownSuccessor, "B", 2, 2},
      {"its parent's successor", parentsSuccessor, "X", 7, 5},
      {"its parent's successor, ending the parent", parentsSuccessor, "Y", 4, 2},
      {"its grandparent's successor", grandparentsSuccessor, "X", 6, 4},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    const ActivityTree tree = entry.build();
    const ORXHandle<VKTScheduleFloat> figures = ComputeFloat(tree);
    VKTScheduleFloat::ActivityFloat found;
    ASSERT_EQ(figures->GetActivityFloat(tree.Handle(entry.activity), found), S_OK);
    EXPECT_DOUBLE_EQ(found.totalFloat, entry.totalFloat);
    ASSERT_TRUE(found.hasFreeFloat);
    EXPECT_DOUBLE_EQ(found.freeFloat, entry.freeFloat);
  }
}

// The figures of an edited network: C grows to 5 and becomes the chain.
TEST(ScheduleFloatTest, FiguresFollowTheEditedNetwork) {
  const ActivityTree tree = ChainWithBranch();
  ORXHandle<VKTModelCustomizedTimeSolver> solver(
      new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(tree.Root()), 1, 4));
  solver->Release();
  ASSERT_EQ(solver->CreateSolversFromDatabaseModel(), S_OK);
  solver->LinkSolversFromDatabaseModel();
  ASSERT_EQ(solver->ChangeDurationSolver(tree.Handle("C"), 5.0), S_OK);
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(solver.Get()));
  figures->Release();
  ASSERT_EQ(figures->Compute(kTimeType), S_OK);
  ExpectFigures(*figures, tree, {{"B", 4, 8, 1, 1, false}, {"C", 3, 8, 0, 0, true}});
}

// Constraints that cannot hold, a time type out of range, a value too large
// for the network and a deadline that is not a number leave no figures.
TEST(ScheduleFloatTest, FailuresLeaveNoFigures) {
  const ActivityTree loop =
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Precedence("B", "A").Build();
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(VKTITimedActivity_var(loop.Root())));
  figures->Release();
  EXPECT_EQ(figures->Compute(kTimeType), E_FAIL);
  ExpectNoFigures(*figures, loop, "A");

  const ActivityTree tree = ChainWithBranch();
  ORXHandle<VKTScheduleFloat> chain = ComputeFloat(tree);
  EXPECT_EQ(chain->Compute(15), E_INVALIDARG);
  ExpectNoFigures(*chain, tree, "A");
  EXPECT_EQ(chain->SetDeadline(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
  EXPECT_EQ(chain->Compute(kTimeType), S_OK);
  ExpectFigures(*chain, tree, {{"A", 0, 3, 0, 0, true}});

  EXPECT_EQ(chain->SetDeadline(1e300), S_OK);
  EXPECT_EQ(chain->Compute(kTimeType), E_INVALIDARG);
  ExpectNoFigures(*chain, tree, "A");

  // A duration that no Velt value holds fails the pass, and the figures too.
  const ActivityTree huge = ActivityTreeBuilder("Project").Child("A", 1e300).Child("B", 1.0).Build();
  ORXHandle<VKTScheduleFloat> hugeFigures(new VKTScheduleFloat(VKTITimedActivity_var(huge.Root())));
  hugeFigures->Release();
  EXPECT_EQ(hugeFigures->Compute(kTimeType), E_FAIL);
  ExpectNoFigures(*hugeFigures, huge, "B");

  ORXHandle<VKTScheduleFloat> empty(new VKTScheduleFloat(VKTITimedActivity_var()));
  empty->Release();
  EXPECT_EQ(empty->Compute(kTimeType), E_FAIL);
}

}  // namespace
