// An expansion lives only for the spreading that made it: every pass meets a
// collapsed activity as one leaf with its own duration, results do not
// depend on the passes or solves that came before, the tree does not grow,
// and nothing keeps pointing at the unit solvers that were released.
#include <gtest/gtest.h>

#include <string>

#include "VKTModelCustomizedTimeSolver.h"
#include "collapsed/CollapsedWorld.h"

namespace {

// A collapsed activity C, with a collapsed K inside, whose descendants have
// relations to activities outside C in both directions (plain and with a
// delay) and durations that differ between the three duration families.
ActivityTree TreeWithCollapsedActivities() {
  return ActivityTreeBuilder("Project")
      .Child("Z")
      .Child("C")
      .Child("Q", 2.0)
      .Child("X", 0.0, "C")
      .Child("Y", 0.0, "C")
      .Child("K", 2.0, "C")
      .Child("K1", 0.0, "K")
      .Child("K2", 1.0, "K")
      .Durations("Z", 5.0, 3.0, 1.0)
      .Durations("C", 6.0, 9.0, 4.0)
      .Durations("X", 1.0, 2.0, 3.0)
      .Durations("Y", 1.0, 4.0, 1.0)
      .Durations("K1", 1.0, 2.0, 0.5)
      .Precedence("Z", "X")
      .Precedence("X", "Y")
      .Precedence("K1", "K2")
      .Precedence("C", "Q")
      .Precedence("Y", "Q")
      .DelayPrecedence("Z", "Y", 1.0, 0)
      .StartStart("X", "K", 0.5, 0)
      .Collapsed("C")
      .Collapsed("K")
      .Build();
}

// No table entry and no relation record of the pass's unit solvers names a
// unit solver of an expansion.
void ExpectNoTraceOfTheExpansion(CollapsedWorld& world) {
  for (const char* inside : {"X", "Y", "K", "K1", "K2"}) {
    EXPECT_EQ(world.Solver(inside), nullptr) << inside;
  }
  ORXRawCollPV* predecessors = nullptr;
  world.Solver("Q")->GetPredecessors(predecessors);
  EXPECT_EQ(predecessors->Size(), 1);
  EXPECT_EQ(world.Solver("Z")->Successors()->Size(), 0);
  EXPECT_EQ(world.Solver("Z")->DelaySuccessors()->Size(), 0);
  EXPECT_EQ(world.Solver("C")->Successors()->Size(), 1);
}

TEST(ExpansionLifetime, EveryPassMeetsTheCollapsedActivityAsOneLeaf) {
  CollapsedWorld world(TreeWithCollapsedActivities());
  const int solverCount = world.SolverCount();

  ASSERT_EQ(world.SolveModel(1), S_OK);
  const SolvedTimes first = world.Solved(1);
  EXPECT_EQ(first.model.at("C"), (Span{0, 6}));
  EXPECT_EQ(first.model.at("Q"), (Span{6, 8}));

  for (int round = 2; round <= 3; ++round) {
    ASSERT_EQ(world.SolveModel(1), S_OK);
    EXPECT_EQ(world.Solved(1).model, first.model) << "round " << round;
    EXPECT_EQ(world.SolverCount(), solverCount);
    ExpectNoTraceOfTheExpansion(world);
  }

  ASSERT_EQ(world.SolveResults(1), S_OK);
  ASSERT_EQ(world.SolveResults(1), S_OK);
  for (const auto& [name, span] : first.model) {
    EXPECT_EQ(world.ResultSpan(name), span) << name;
  }
  EXPECT_EQ(world.SolverCount(), solverCount);
  ExpectNoTraceOfTheExpansion(world);
}

// Every time type of a solve of all fourteen, in the order a full solve
// runs them, matches a solve of that time type alone on a fresh tree.
TEST(ExpansionLifetime, AllTimeTypesMatchEachSolvedAlone) {
  for (bool toResults : {false, true}) {
    CollapsedWorld allTypes(TreeWithCollapsedActivities());
    const int solverCount = allTypes.SolverCount();
    for (int timeType = 1; timeType <= 14; ++timeType) {
      const std::string label = std::string(toResults ? "results" : "model") + " time type " + std::to_string(timeType);
      CollapsedWorld alone(TreeWithCollapsedActivities());
      if (toResults) {
        ASSERT_EQ(allTypes.SolveResults(timeType), S_OK) << label;
        ASSERT_EQ(alone.SolveResults(timeType), S_OK) << label;
        EXPECT_EQ(allTypes.Solved(timeType).results, alone.Solved(timeType).results) << label;
      } else {
        ASSERT_EQ(allTypes.SolveModel(timeType), S_OK) << label;
        ASSERT_EQ(alone.SolveModel(timeType), S_OK) << label;
        EXPECT_EQ(allTypes.Solved(timeType).model, alone.Solved(timeType).model) << label;
      }
      EXPECT_EQ(allTypes.SolverCount(), solverCount) << label;
    }
  }
}

// An editable network solved twice in each variant, with everything it
// keeps between the solves.
class CustomizedSolve : public testing::Test {
 protected:
  CustomizedSolve() : _tree(TreeWithCollapsedActivities()) {
    _solver = new VKTModelCustomizedTimeSolver(_tree.Handle("Project"), 0, 4);
    _solver->CreateSolversFromDatabaseModel();
    _solver->LinkSolversFromDatabaseModel();
  }
  ~CustomizedSolve() override {
    _solver->Release();
    ReleaseResults(_results);
  }

  VKTTimeSolverService& Service() { return *_solver->GetService(); }

  // Solves both variants twice and expects the second solve of each to
  // repeat the first, on a tree of the same size.
  void ExpectRepeatableSolves() {
    const int solverCount = SolverCountOf(Service());
    ORXUnicodeString warning;
    _solver->FullSolve(warning);
    const SolvedTimes firstModel = SolvedTimesOf(_tree, _results, 6);
    _solver->FullSolve(warning);
    EXPECT_EQ(SolvedTimesOf(_tree, _results, 6).model, firstModel.model);
    EXPECT_EQ(SolverCountOf(Service()), solverCount);

    _solver->FullSolve(VKTITimedActivityTimeType(1), _results, warning);
    const SolvedTimes firstResults = SolvedTimesOf(_tree, _results, 14);
    _solver->FullSolve(VKTITimedActivityTimeType(1), _results, warning);
    EXPECT_EQ(SolvedTimesOf(_tree, _results, 14).results, firstResults.results);
    EXPECT_EQ(SolverCountOf(Service()), solverCount);
    EXPECT_TRUE(warning.IsEmpty());
  }

  ActivityTree _tree;
  VKTModelCustomizedTimeSolver* _solver = nullptr;
  ORXHashObject _results;
};

TEST_F(CustomizedSolve, SolvesAgainAlike) { ExpectRepeatableSolves(); }

// Unit solvers that editing put under a collapsed activity stay when its
// expansion goes; the records that linking gave them on the expansion go.
TEST_F(CustomizedSolve, ChildrenAddedWhileEditingOutliveTheExpansion) {
  ReferenceActivity_var added = ReferenceActivity::Create("N");
  added->SetNominalDurations(1.0, 1.0, 1.0);
  added->AddPrecedence(PrecedenceFamily::StartStart, 5, _tree["X"], 0.0, 0);
  ASSERT_EQ(_solver->AddChild(VKTITimedActivity_var(added.Get()), _tree.Handle("C")), S_OK);
  VKTITimedActivity_var fake;
  ASSERT_EQ(_solver->AddFakeChild(_tree.Handle("C"), 2.0, fake), S_OK);

  ExpectRepeatableSolves();

  VKTUnitTimeSolver* addedSolver = nullptr;
  Service().FindSolver(VKTITimedActivity_var(added.Get()), addedSolver);
  ASSERT_NE(addedSolver, nullptr);
  ORXRawCollPV* links = nullptr;
  addedSolver->GetStartStartLinks(links);
  EXPECT_EQ(links->Size(), 0);
  VKTUnitTimeSolver* fakeSolver = nullptr;
  Service().FindSolver(fake, fakeSolver);
  EXPECT_NE(fakeSolver, nullptr);
  added->ClearRelations();
}

}  // namespace
