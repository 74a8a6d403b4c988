// Records with a maximum lag: the maximum cuts the lag range of the record's
// mode, stays at its record's position when records go, reaches the records
// from the answers that an activity hands over, and is stated by the
// network as part of the relation.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "propagation/RecordingVeltManager.h"

namespace {

using Lines = std::vector<std::string>;
constexpr double none = std::numeric_limits<double>::infinity();

Lines RelationsOf(SolveWorld& world, const std::vector<std::string>& order) {
  int position = 0;
  for (const std::string& activity : order) {
    world.Solver(activity)->SetName(ORXUnicodeString(std::to_string(++position)));
  }
  RecordingVeltManager manager;
  ORXRawCollPV solvers;
  solvers.Append(world.Root());
  world.Service().CollectSolvers(world.Root(), solvers);
  world.Service().AddPrecedenceConstraints(&manager, &solvers);
  return manager.calls;
}

TEST(LagMaximum, CutsTheRangeOfEachModeAndKind) {
  enum Kind { DelayPrecedence, StartStart, EndEnd };
  struct Case {
    Kind kind;
    double delay;
    int mode;
    double maximum;
    std::string expected;
  };
  const Case cases[] = {
      {DelayPrecedence, 2.0, 0, 5.0, "Relation 2 -> 3 code 6 [20000000, 50000000]"},
      {DelayPrecedence, -3.0, 0, -1.0, "Relation 2 -> 3 code 6 [-30000000, -10000000]"},
      {StartStart, 2.0, 0, none, "Relation 2 -> 3 code 4 [20000000, +inf)"},
      {StartStart, 4.0, 1, 6.0, "Relation 2 -> 3 code 4 [0, 40000000]"},
      {StartStart, 4.0, 1, 3.0, "Relation 2 -> 3 code 4 [0, 30000000]"},
      {EndEnd, 4.0, 2, 3.0, "Relation 2 -> 3 code 7 [40000000, 30000000]"},
      // A maximum that does not fit in 64 bits leaves the relation out, as a delay does.
      {EndEnd, 1.0, 0, 9.3e11, ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.expected);
    SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Build());
    VKTUnitTimeSolver* a = world.Solver("A");
    VKTUnitTimeSolver* b = world.Solver("B");
    switch (testCase.kind) {
      case DelayPrecedence:
        b->AddDelayPredecessor(a, testCase.delay, testCase.mode, testCase.maximum);
        break;
      case StartStart:
        b->AddStartStartLink(a, testCase.delay, testCase.mode, testCase.maximum);
        break;
      case EndEnd:
        b->AddEndEndLink(a, testCase.delay, testCase.mode, testCase.maximum);
        break;
    }
    const Lines expected = testCase.expected.empty() ? Lines{} : Lines{testCase.expected};
    EXPECT_EQ(RelationsOf(world, {"Project", "A", "B"}), expected);
  }
}

TEST(LagMaximum, StaysWithItsRecordAndTheFirstRecordKeepsItsValues) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A").Child("B").Child("C").Child("D").Build());
  VKTUnitTimeSolver* a = world.Solver("A");
  VKTUnitTimeSolver* b = world.Solver("B");
  VKTUnitTimeSolver* c = world.Solver("C");
  VKTUnitTimeSolver* d = world.Solver("D");
  d->AddStartStartLink(a, 1.0, 0);
  d->AddStartStartLink(b, 1.0, 0, 4.0);
  d->AddStartStartLink(c, 2.0, 0);
  d->AddStartStartLink(b, 0.0, 0, 9.0);
  EXPECT_EQ(d->GetStartStartMaximum(a), none);
  EXPECT_EQ(d->GetStartStartMaximum(b), 4.0) << "a record is never updated";
  EXPECT_EQ(d->GetStartStartMaximum(c), none);
  d->RemoveStartStartLink(a);
  EXPECT_EQ(d->GetStartStartMaximum(b), 4.0);
  EXPECT_EQ(d->GetStartStartMaximum(c), none);
  d->RemoveStartStartLink(b);
  EXPECT_EQ(d->GetStartStartMaximum(c), none);
  d->AddStartStartLink(b, 1.0, 0, 5.0);
  EXPECT_EQ(d->GetStartStartMaximum(b), 5.0);
  EXPECT_EQ(d->GetDelayPredecessorMaximum(a), none);
  EXPECT_EQ(d->GetEndEndMaximum(a), none);
}

// Linking gives a record the maximum of the answer entry it comes from; the
// delay precedence that a start-start query of variant 1 adds takes none.
TEST(LagMaximum, LinkingTakesTheMaximaOfTheAnswers) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("C", 1.0)
                       .DelayPrecedence("A", "C", 2.0, 0)
                       .DelayPrecedence("B", "C", 1.0, 0)
                       .StartStart("A", "C", 3.0, 0, 1)
                       .Build());
  world.Tree()["C"]->SetLagMaximum(PrecedenceFamily::DelayPredecessor, 1, 0, 7.0);
  world.Tree()["C"]->SetLagMaximum(PrecedenceFamily::DelayPredecessor, 1, 1, 6.0);
  world.Tree()["C"]->SetLagMaximum(PrecedenceFamily::StartStart, 1, 0, 8.0);
  world.Service().LinkSolvers();
  VKTUnitTimeSolver* c = world.Solver("C");
  EXPECT_EQ(c->GetDelayPredecessorMaximum(world.Solver("A")), none)
      << "the start-start query's delay precedence came first, without a maximum";
  EXPECT_EQ(c->GetDelayPredecessorMaximum(world.Solver("B")), 6.0);
  EXPECT_EQ(c->GetStartStartMaximum(world.Solver("A")), 8.0);
}

}  // namespace
