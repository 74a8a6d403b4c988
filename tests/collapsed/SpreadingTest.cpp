// How the descendants of a collapsed activity are placed in its span, in
// both kinds of solve: equal shares, in the order of the local solve, each
// starting at the span's start or after its predecessors among its siblings.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "collapsed/CollapsedWorld.h"

namespace {

constexpr int timeType = 1;

struct SpreadCase {
  const char* name;
  std::function<ActivityTree()> tree;
  std::map<std::string, Span> expected;
};

const std::vector<SpreadCase>& SpreadCases() {
  static const std::vector<SpreadCase> cases{
      {"FourChildrenShareTheSpan",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("P", 10.0)
             .Child("C", 10.0)
             .Precedence("P", "C")
             .Child("W", 1.0, "C")
             .Child("X", 2.0, "C")
             .Child("Y", 3.0, "C")
             .Child("Z", 4.0, "C")
             .Collapsed("C")
             .Build();
       },
       {{"C", {10, 20}}, {"W", {10, 12.5}}, {"X", {10, 12.5}}, {"Y", {10, 12.5}}, {"Z", {10, 12.5}}}},
      {"ChainTakesConsecutiveThirds",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("C", 9.0)
             .Child("A", 5.0, "C")
             .Child("B", 1.0, "C")
             .Child("D", 2.0, "C")
             .Precedence("A", "B")
             .Precedence("B", "D")
             .Collapsed("C")
             .Build();
       },
       {{"C", {0, 9}}, {"A", {0, 3}}, {"B", {3, 6}}, {"D", {6, 9}}}},
      {"OnlyTheSuccessorWaits",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("C", 9.0)
             .Child("A", 5.0, "C")
             .Child("B", 1.0, "C")
             .Child("D", 2.0, "C")
             .Precedence("B", "D")
             .Collapsed("C")
             .Build();
       },
       {{"A", {0, 3}}, {"B", {0, 3}}, {"D", {3, 6}}}},
      {"ExpandedChildSharesWithItsOwnChildren",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("C", 8.0)
             .Child("E", 0.0, "C")
             .Child("F", 1.0, "C")
             .Child("G1", 1.0, "E")
             .Child("G2", 1.0, "E")
             .Precedence("G1", "G2")
             .Collapsed("C")
             .Build();
       },
       {{"E", {0, 2}}, {"F", {0, 2}}, {"G1", {0, 2}}, {"G2", {2, 4}}}},
      // The local solve puts S and its predecessor E (an instant held at 5 by
      // its lower bound) both at 5; S comes first and keeps the span's start.
      {"FirstPlacedIgnoresItsPredecessors",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("C", 9.0)
             .Child("S", 1.0, "C")
             .Child("E", 0.0, "C")
             .Precedence("E", "S")
             .LowerBound("E", 5.0)
             .Collapsed("C")
             .Build();
       },
       {{"S", {0, 4.5}}, {"E", {0, 4.5}}}},
      {"CollapsedInsideCollapsed",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("C", 8.0)
             .Child("K", 3.0, "C")
             .Child("L", 1.0, "C")
             .Child("K1", 1.0, "K")
             .Child("K2", 1.0, "K")
             .Precedence("K1", "K2")
             .Collapsed("C")
             .Collapsed("K")
             .Build();
       },
       {{"K", {0, 4}}, {"L", {0, 4}}, {"K1", {0, 2}}, {"K2", {2, 4}}}},
      // Y and X tie in the local solve; X's predecessor Z lies outside C and
      // neither reaches the local solve nor delays X's place.
      {"PredecessorOutsideDoesNotDelay",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("Z", 5.0)
             .Child("C", 6.0)
             .Child("Y", 1.0, "C")
             .Child("X", 1.0, "C")
             .Precedence("Z", "X")
             .Collapsed("C")
             .Build();
       },
       {{"Z", {0, 5}}, {"C", {0, 6}}, {"Y", {0, 3}}, {"X", {0, 3}}}},
  };
  return cases;
}

// Names a case in gtest's report instead of dumping its bytes.
void PrintTo(const SpreadCase& spreadCase, std::ostream* out) { *out << spreadCase.name; }

enum class Variant { Model, Results };

void PrintTo(Variant variant, std::ostream* out) { *out << (variant == Variant::Model ? "model" : "results"); }

class Spreading : public testing::TestWithParam<std::tuple<SpreadCase, Variant>> {};

TEST_P(Spreading, PlacesEveryDescendant) {
  const auto& [spreadCase, variant] = GetParam();
  CollapsedWorld world(spreadCase.tree());

  if (variant == Variant::Model) {
    ASSERT_EQ(world.SolveModel(timeType), S_OK);
  } else {
    ASSERT_EQ(world.SolveResults(timeType), S_OK);
  }

  for (const auto& [name, span] : spreadCase.expected) {
    const Span solved = variant == Variant::Model ? world.ModelSpan(name, timeType) : world.ResultSpan(name);
    EXPECT_NEAR(solved.start, span.start, 1e-9) << name;
    EXPECT_NEAR(solved.end, span.end, 1e-9) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Spreading,
                         testing::Combine(testing::ValuesIn(SpreadCases()),
                                          testing::Values(Variant::Model, Variant::Results)),
                         [](const testing::TestParamInfo<Spreading::ParamType>& parameter) {
                           return std::string(std::get<0>(parameter.param).name) +
                                  (std::get<1>(parameter.param) == Variant::Model ? "_Model" : "_Results");
                         });

// A results solve puts the places into records and customized durations
// only; the activities keep the starts and durations of the local solve.
TEST(SpreadingToResults, LeavesTheLocalScheduleInTheActivities) {
  CollapsedWorld world(ActivityTreeBuilder("Project")
                           .Child("P", 10.0)
                           .Child("C", 10.0)
                           .Precedence("P", "C")
                           .Child("A", 1.0, "C")
                           .Child("B", 2.0, "C")
                           .Precedence("A", "B")
                           .Collapsed("C")
                           .Build());

  ASSERT_EQ(world.SolveResults(timeType), S_OK);

  EXPECT_EQ(world.ResultSpan("A"), (Span{10, 15}));
  EXPECT_EQ(world.ResultSpan("B"), (Span{15, 20}));
  EXPECT_DOUBLE_EQ(world.CustomizedDuration("A", timeType), 5.0);
  EXPECT_DOUBLE_EQ(world.CustomizedDuration("B", timeType), 5.0);
  EXPECT_EQ(world.ModelSpan("A", timeType), (Span{0, 1}));
  EXPECT_EQ(world.ModelSpan("B", timeType), (Span{1, 3}));
  EXPECT_EQ(world.ModelSpan("C", timeType), (Span{0, 0}));
}

// The tree building gives a collapsed root its children, which the pass
// solves; the root is not expanded a second time.
TEST(SpreadingRoot, CollapsedRootKeepsThePassSchedule) {
  CollapsedWorld world(
      ActivityTreeBuilder("Project").Child("A", 2.0).Child("B", 3.0).Precedence("A", "B").Collapsed("Project").Build());
  ASSERT_EQ(world.SolverCount(), 3);

  ASSERT_EQ(world.SolveModel(timeType), S_OK);
  world.Service().SolveCollapsedSubTree(world.Root(), timeType);

  EXPECT_EQ(world.SolverCount(), 3);
  EXPECT_EQ(world.ModelSpan("A", timeType), (Span{0, 2}));
  EXPECT_EQ(world.ModelSpan("B", timeType), (Span{2, 5}));
}

// Unit solvers that are not collapsed are left as they are.
TEST(SpreadingGuards, ExpandedOrActivityLessSolversAreUntouched) {
  CollapsedWorld world(ActivityTreeBuilder("Project").Child("E", 4.0).Child("E1", 1.0, "E").Build());
  ReferenceActivity* expanded = world.Tree()["E"];
  expanded->ClearWriteLog();
  auto* withoutActivity = new VKTUnitTimeSolver(VKTITimedActivity_var());

  world.Service().SolveCollapsedSubTree(nullptr, timeType);
  world.Service().SolveCollapsedSubTree(world.Solver("E"), timeType);
  world.Service().SolveCollapsedSubTree(withoutActivity, timeType);
  world.Service().SolveCollapsedSubTreeToResults(world.Solver("E"), timeType, world.Results());

  EXPECT_TRUE(expanded->WriteLog().empty());
  EXPECT_TRUE(world.Tree()["E1"]->WriteLog().empty());
  EXPECT_EQ(world.SolverCount(), 3);
  EXPECT_EQ(world.Results().Size(), 0);
  withoutActivity->Release();
}

}  // namespace
