// The constraints that contradict each other on small networks worked out by
// hand (time type 11): each cycle's constraints, up to where the cycle is
// entered, and the sum of their lags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTScheduleConflict.h"

namespace {

constexpr int kTimeType = 11;
using Kind = VKTScheduleConflict::ConstraintKind;
using Point = VKTScheduleConflict::Point;

// "A.F -> B.S [0,]" for a relation, "X in P" for containment, "A lasts [5,5]"
// for a length, a trailing " max" when the cycle runs through the maximum.
std::string Describe(const ActivityTree& tree, const VKTScheduleConflict::Constraint& constraint) {
  const auto name = [&tree](const VKTITimedActivity_var& activity) {
    for (const char* candidate : {"Project", "A", "B", "C", "Phase", "X", "Z"}) {
      if (activity.IsNull() || !tree.Contains(candidate)) continue;
      if (activity->GetImpl(0) == tree.Handle(candidate)->GetImpl(0)) return std::string(candidate);
    }
    return std::string("?");
  };
  const auto point = [](Point part) { return part == Point::End ? ".F" : ".S"; };
  const auto number = [](double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  const std::string range = "[" + (constraint.hasMinimum ? number(constraint.minimum) : "") + "," +
                            (constraint.hasMaximum ? number(constraint.maximum) : "") + "]";
  const std::string through = constraint.throughMaximum ? " max" : "";
  switch (constraint.kind) {
    case Kind::Length:
      return name(constraint.activity) + " lasts " + range + through;
    case Kind::Containment:
      return name(constraint.activity) + point(constraint.point) + " in " + name(constraint.other) + through;
    case Kind::Relation:
      return name(constraint.activity) + point(constraint.point) + " -> " + name(constraint.other) +
             point(constraint.otherPoint) + " " + range + through;
    case Kind::Bound:
      break;
  }
  return name(constraint.activity) + point(constraint.point) + " at " + range + through;
}

// The constraints found, turned so that they begin like `expected`.
std::vector<std::string> FoundFrom(const ActivityTree& tree, const VKTScheduleConflict& conflict,
                                   const std::vector<std::string>& expected) {
  std::vector<std::string> found;
  for (const VKTScheduleConflict::Constraint& constraint : conflict.Constraints()) {
    found.push_back(Describe(tree, constraint));
  }
  for (std::size_t turn = 0; turn < found.size() && !expected.empty(); ++turn) {
    if (found.front() == expected.front()) break;
    std::rotate(found.begin(), found.begin() + 1, found.end());
  }
  return found;
}

ORXHandle<VKTScheduleConflict> ConflictOf(const ActivityTree& tree) {
  ORXHandle<VKTScheduleConflict> conflict(new VKTScheduleConflict(VKTITimedActivity_var(tree.Root())));
  conflict->Release();  // the handle keeps the reference it took
  return conflict;
}

TEST(ScheduleConflictTest, NamesTheCycleAndItsOvershoot) {
  struct Case {
    const char* what;
    ActivityTree tree;
    std::vector<std::string> constraints;
    double overshoot;
  };
  Case cases[] = {
      // C starts exactly 3 after A starts, but A (5) and B (4) put it 9 after.
      {"an exact lag against a path",
       ActivityTreeBuilder("Project")
           .Child("A", 5.0)
           .Child("B", 4.0)
           .Child("C", 2.0)
           .Precedence("A", "B")
           .Precedence("B", "C")
           .StartStart("A", "C", 3.0, 2)
           .Build(),
       {"A lasts [5,5]", "A.F -> B.S [0,]", "B lasts [4,4]", "B.F -> C.S [0,]", "A.S -> C.S [3,3] max"},
       6.0},
      {"a loop of precedences",
       ActivityTreeBuilder("Project").Child("A", 2.0).Child("B", 3.0).Precedence("A", "B").Precedence("B", "A").Build(),
       {"A lasts [2,2]", "A.F -> B.S [0,]", "B lasts [3,3]", "B.F -> A.S [0,]"},
       5.0},
      // X ends within Phase, which Z follows, and X follows Z.
      {"a loop through a parent",
       ActivityTreeBuilder("Project")
           .Child("Phase")
           .Child("X", 3.0, "Phase")
           .Child("Z", 2.0)
           .Precedence("Phase", "Z")
           .Precedence("Z", "X")
           .Build(),
       {"X lasts [3,3]", "X.F in Phase", "Phase.F -> Z.S [0,]", "Z lasts [2,2]", "Z.F -> X.S [0,]"},
       5.0},
      // Mode 1 asks for a lag between 0 and -2: the range holds no lag.
      {"an empty lag range",
       ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).StartStart("A", "B", -2.0, 1).Build(),
       {"A.S -> B.S [0,-2]", "A.S -> B.S [0,-2] max"},
       2.0},
      // B ends at least 1 after A ends, and at most 0 after it.
      {"a finish-to-finish maximum",
       ActivityTreeBuilder("Project")
           .Child("A", 4.0)
           .Child("B", 1.0)
           .Precedence("A", "B")
           .EndEnd("A", "B", 0.0, 1)
           .Build(),
       {"A.F -> B.S [0,]", "B lasts [1,1]", "A.F -> B.F [0,0] max"},
       1.0},
      // 0.1 + 0.25 against 0.3, exactly on the network's integers.
      {"fractions of a unit",
       ActivityTreeBuilder("Project")
           .Child("A", 0.1)
           .Child("B", 0.25)
           .Child("C", 1.0)
           .Precedence("A", "B")
           .Precedence("B", "C")
           .StartStart("A", "C", 0.3, 2)
           .Build(),
       {"A lasts [0.1,0.1]", "A.F -> B.S [0,]", "B lasts [0.25,0.25]", "B.F -> C.S [0,]", "A.S -> C.S [0.3,0.3] max"},
       0.05},
  };
  for (Case& entry : cases) {
    const ORXHandle<VKTScheduleConflict> conflict = ConflictOf(entry.tree);
    ASSERT_EQ(conflict->Find(kTimeType), S_OK) << entry.what;
    EXPECT_EQ(FoundFrom(entry.tree, *conflict, entry.constraints), entry.constraints) << entry.what;
    EXPECT_DOUBLE_EQ(conflict->Overshoot(), entry.overshoot) << entry.what;
  }
}

// The conflict of an edited network: B grows from 1 to 4, and the path
// through A and B puts C's start 1 + 4 after A's, 2 past its exact lag 3.
TEST(ScheduleConflictTest, FollowsTheEditedNetwork) {
  const ActivityTree tree = ActivityTreeBuilder("Project")
                                .Child("A", 1.0)
                                .Child("B", 1.0)
                                .Child("C", 1.0)
                                .Precedence("A", "B")
                                .Precedence("B", "C")
                                .StartStart("A", "C", 3.0, 2)
                                .Build();
  ORXHandle<VKTModelCustomizedTimeSolver> solver(
      new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(tree.Root()), 1, 4));
  solver->Release();
  ASSERT_EQ(solver->CreateSolversFromDatabaseModel(), S_OK);
  solver->LinkSolversFromDatabaseModel();
  ORXHandle<VKTScheduleConflict> conflict(new VKTScheduleConflict(solver.Get()));
  conflict->Release();
  EXPECT_EQ(conflict->Find(kTimeType), S_FALSE) << "1 + 1 fits in 3";
  ASSERT_EQ(solver->ChangeDurationSolver(tree.Handle("B"), 4.0), S_OK);
  ASSERT_EQ(conflict->Find(kTimeType), S_OK);
  const std::vector<std::string> expected = {"A lasts [1,1]", "A.F -> B.S [0,]", "B lasts [4,4]", "B.F -> C.S [0,]",
                                             "A.S -> C.S [3,3] max"};
  EXPECT_EQ(FoundFrom(tree, *conflict, expected), expected);
  EXPECT_DOUBLE_EQ(conflict->Overshoot(), 2.0);
}

// A network that holds, a sum past the range of times, a time type out of
// range and a missing network leave no constraints.
TEST(ScheduleConflictTest, FindsNoneWhereNoConstraintsContradict) {
  const ActivityTree chain =
      ActivityTreeBuilder("Project").Child("A", 2.0).Child("B", 3.0).Precedence("A", "B").Build();
  const ORXHandle<VKTScheduleConflict> holds = ConflictOf(chain);
  EXPECT_EQ(holds->Find(kTimeType), S_FALSE);
  EXPECT_TRUE(holds->Constraints().empty());
  EXPECT_EQ(holds->Find(15), E_INVALIDARG);

  const ActivityTree far =
      ActivityTreeBuilder("Project").Child("A", 6e11).Child("B", 6e11).Precedence("A", "B").Build();
  const ORXHandle<VKTScheduleConflict> outOfRange = ConflictOf(far);
  EXPECT_EQ(outOfRange->Find(kTimeType), S_FALSE) << "times out of range are no contradiction";
  EXPECT_TRUE(outOfRange->Constraints().empty());

  const ActivityTree loop =
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Precedence("B", "A").Build();
  const ORXHandle<VKTScheduleConflict> found = ConflictOf(loop);
  ASSERT_EQ(found->Find(kTimeType), S_OK);
  EXPECT_EQ(found->Find(0), E_INVALIDARG);
  EXPECT_TRUE(found->Constraints().empty()) << "a failed call leaves none of the last";
  EXPECT_EQ(found->Overshoot(), 0.0);

  const ORXHandle<VKTScheduleConflict> empty(new VKTScheduleConflict(VKTITimedActivity_var()));
  empty->Release();
  EXPECT_EQ(empty->Find(kTimeType), E_FAIL);
}

}  // namespace
