// AddLinkBetweenSolver: a relation recorded as linking records it from the
// later activity, with the mode and maximum lag given, and the answers of
// the call.
#include <gtest/gtest.h>

#include <limits>

#include "CustomizedWorld.h"
#include "ReferenceActivity.h"

namespace {

using Type = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType;
constexpr double none = std::numeric_limits<double>::infinity();

ActivityTree TwoLeaves() {
  ActivityTree tree = ActivityTreeBuilder("Project").Child("A", 4.0).Child("B", 2.0).Build();
  tree.Add(ReferenceActivity::Create("Loose").Get());
  return tree;
}

TEST(LinkEdit, RecordsOnTheLaterActivityOnlyWithItsModeAndMaximum) {
  CustomizedWorld world(TwoLeaves());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  EXPECT_EQ(solver.AddLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedStartStart, 0.0, 0, none), S_OK);
  VKTUnitTimeSolver* a = world.UnitSolver("A");
  VKTUnitTimeSolver* b = world.UnitSolver("B");
  ORXRawCollPV* linksOfA = nullptr;
  a->GetStartStartLinks(linksOfA);
  EXPECT_EQ(linksOfA->Size(), 0) << "unlike a customized start-start link, A records nothing";
  EXPECT_EQ(b->GetStartStartMode(a), 0);

  EXPECT_EQ(solver.AddLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedDelayPrecedence, -1.0, 0, 3.0),
            S_OK);
  EXPECT_EQ(b->GetDelayPredecessorDelay(a), -1.0) << "a lead is kept as given";
  EXPECT_EQ(b->GetDelayPredecessorMaximum(a), 3.0);
  EXPECT_EQ(a->GetDelaySuccessorMode(b), 0);
  // B starts 1 before A ends, at 3, and at most 3 after: the earliest is 3.
  ORXUnicodeString warnings;
  solver.FullSolve(warnings);
  EXPECT_TRUE(warnings.IsEmpty());
  EXPECT_EQ(ModelSpanOf(world["B"]).start, 3.0);
}

TEST(LinkEdit, AnswersInvalidArgumentsAsTheOtherEdits) {
  CustomizedWorld world(TwoLeaves());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  const VKTITimedActivity_var nothing;
  const auto add = [&](const VKTITimedActivity_var& a, const VKTITimedActivity_var& b, int type) {
    return solver.AddLinkBetweenSolver(a, b, static_cast<Type>(type), 1.0, 0, none);
  };
  EXPECT_EQ(add(world["A"], world["B"], 0), E_INVALIDARG) << "no relation is no link";
  EXPECT_EQ(add(world["A"], world["B"], 5), E_INVALIDARG);
  EXPECT_EQ(add(world["A"], world["A"], 2), E_INVALIDARG);
  EXPECT_EQ(add(nothing, world["B"], 2), E_INVALIDARG);
  EXPECT_EQ(add(world["A"], world["Loose"], 2), E_INVALIDARG) << "an activity outside the network";
  CustomizedWorld inert(TwoLeaves(), SolverState::Inert);
  EXPECT_EQ(inert.Solver().AddLinkBetweenSolver(inert["A"], inert["B"], Type::VKTCustomizedEndEnd, 1.0, 0, none),
            E_INVALIDARG);
}

}  // namespace

// RecordsConstraintBetweenSolver reads what the edits recorded: B's record
// naming A for one kind, either side's for any kind.
TEST(LinkEdit, RecordedRelationsAreAnsweredByKindAndSide) {
  CustomizedWorld world(TwoLeaves());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  const auto records = [&](const char* a, const char* b, Type type) {
    return solver.RecordsConstraintBetweenSolver(world[a], world[b], type);
  };
  EXPECT_FALSE(records("A", "B", Type::VKTCustomizedNone));
  ASSERT_EQ(solver.AddLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedEndEnd, 2.0, 0, none), S_OK);
  ASSERT_EQ(solver.AddConstraintBetweenSolver(world["B"], world["A"], Type::VKTCustomizedStartStart, 0.0), S_OK);
  struct Case {
    const char* a;
    const char* b;
    Type type;
    bool recorded;
  };
  const Case cases[] = {
      {"A", "B", Type::VKTCustomizedEndEnd, true},
      {"B", "A", Type::VKTCustomizedEndEnd, false},     // a link records on its later activity only
      {"A", "B", Type::VKTCustomizedStartStart, true},  // a start-start edit without a delay records both sides
      {"B", "A", Type::VKTCustomizedStartStart, true},
      {"A", "B", Type::VKTCustomizedPrecedence, false},
      {"A", "B", Type::VKTCustomizedDelayPrecedence, false},
      {"B", "A", Type::VKTCustomizedNone, true},
      {"A", "Loose", Type::VKTCustomizedNone, false},  // no unit solver
      {"A", "B", static_cast<Type>(5), false},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(records(row.a, row.b, row.type), row.recorded) << row.a << " " << row.b << " " << row.type;
  }
  ASSERT_EQ(solver.RemoveConstraintBetweenSolver(world["A"], world["B"]), S_OK);
  EXPECT_FALSE(records("B", "A", Type::VKTCustomizedNone));
  EXPECT_FALSE(
      world.Solver().RecordsConstraintBetweenSolver(VKTITimedActivity_var(), world["B"], Type::VKTCustomizedNone));
}

// RemoveLinkBetweenSolver takes out what the same call of AddLinkBetweenSolver
// recorded: B's end-end link of A, not A's of B, which the customized link
// of the same kind records as well.
TEST(LinkEdit, RemovingALinkTakesOnlyTheLaterActivitysRecord) {
  CustomizedWorld world(TwoLeaves());
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  ASSERT_EQ(solver.AddConstraintBetweenSolver(world["A"], world["B"], Type::VKTCustomizedEndEnd, 0.0), S_OK);
  VKTUnitTimeSolver* a = world.UnitSolver("A");
  VKTUnitTimeSolver* b = world.UnitSolver("B");
  ORXRawCollPV* linksOfA = nullptr;
  ORXRawCollPV* linksOfB = nullptr;
  EXPECT_EQ(solver.RemoveLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedEndEnd), S_OK);
  a->GetEndEndLinks(linksOfA);
  b->GetEndEndLinks(linksOfB);
  EXPECT_EQ(linksOfB->Size(), 0);
  EXPECT_EQ(linksOfA->Size(), 1) << "A's link of B stays";
  // A ends no earlier than B: A 0-4 holds it, and B starts at 0.
  ORXUnicodeString warnings;
  solver.FullSolve(warnings);
  EXPECT_EQ(ModelSpanOf(world["B"]).start, 0.0);

  ASSERT_EQ(solver.AddLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedDelayPrecedence, 1.0, 0, none),
            S_OK);
  EXPECT_EQ(solver.RemoveLinkBetweenSolver(world["A"], world["B"], Type::VKTCustomizedDelayPrecedence), S_OK);
  ORXRawCollPV* predecessorsOfB = nullptr;
  b->GetDelayPredecessors(predecessorsOfB);
  const ORXRawCollPV* successorsOfA = a->DelaySuccessors();
  EXPECT_TRUE(predecessorsOfB == nullptr || predecessorsOfB->Size() == 0);
  EXPECT_TRUE(successorsOfA == nullptr || successorsOfA->Size() == 0) << "both sides of a delay precedence go";
  EXPECT_EQ(solver.RemoveLinkBetweenSolver(world["A"], world["B"], static_cast<Type>(0)), E_INVALIDARG);
}
