// The public whole-tree solver: its trace lines, the time types it solves,
// the warning it hands back, and the refusal of a solve while one runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VKTModelTimeSolver.h"
#include "passes/TraceCapture.h"
#include "service/SolveCoreTestSupport.h"

namespace solve_core_tests {
namespace {

// Drives a VKTModelTimeSolver through FullSolve and IncrementSolve on small activity trees. Each
// solve is judged by the captured trace lines, by the times or time groups written into the
// activities, and by the warning text or pending list that the caller passes in. The fixture
// supplies the solver and the capture, and its teardown checks that no solve is still marked as
// running, a state that is asked of the class rather than of one solver. Hooks on the reference
// activities call the solver again from PrepareSolve and from a time setter, which shows when a
// second solve is accepted and when it is put off.
const std::string EnteringFullSolve = "Entering VKTModelTimeSolver - FULLSOLVE";
const std::string ExitingFullSolve = "Exiting VKTModelTimeSolver - FULLSOLVE";
// The trailing blank belongs to the text, because the tests append the number of the change to it:
// VKTChangePrecedence gives "Entering VKTModelTimeSolver - INCREMENTSOLVE 3".
const std::string EnteringIncrementSolve = "Entering VKTModelTimeSolver - INCREMENTSOLVE ";
const std::string ExitingIncrementSolve = "Exiting VKTModelTimeSolver - INCREMENTSOLVE";
// The name follows the padding directly and whole lines are compared, so the number of blanks
// matters here and in the input label.
const std::string RootLabel = "Root Activity:                               ";
const std::string InputLabel = "Input Activity:                              ";

// A reference activity whose root is whatever the test says.
class ActivityWithRoot : public ReferenceActivity {
 public:
  ActivityWithRoot(std::string name, ORXBaseUnknown_var root)
      : ReferenceActivity(std::move(name)), _root(std::move(root)) {}
  ORXBaseUnknown_var GetRootActivity() override { return _root; }

 private:
  // The handle keeps its own reference on the root, so a test may release its pointer to the root
  // once the activity is built.
  ORXBaseUnknown_var _root;
};

// Project: A (2), then B (1) after A.
ActivityTree SmallProject() {
  // A takes 2.0 and B has to wait for it, so a solved tree shows B starting at 0 + 2.0 = 2.0 in
  // group 3, flag 0. Several tests read that value back as proof that a solve ran.
  return ActivityTreeBuilder("Project").Child("A", 2.0).Child("B", 1.0).Precedence("A", "B").Build();
}

class ModelTimeSolverTest : public testing::Test {
 protected:
  void SetUp() override {
    solver = new VKTModelTimeSolver();
    // Clearing after the construction drops the solver's own constructor line, so a test's
    // expected lines begin with its first call.
    trace.lines.clear();
  }
  void TearDown() override {
    solver->Release();
    // The query is static, so it can still be asked after the solver has been released.
    EXPECT_FALSE(VKTModelTimeSolver::IsSolving());
  }

  TraceCapture trace;
  // Holds the one reference that comes from new; TearDown gives it back.
  VKTModelTimeSolver* solver = nullptr;
};

TEST_F(ModelTimeSolverTest, ConstructionAndDestructionAreTraced) {
  // A second solver is needed because the fixture has already cleared its own solver's constructor
  // line and releases that solver only after the test body.
  VKTModelTimeSolver* other = new VKTModelTimeSolver();
  other->Release();
  EXPECT_EQ(trace.lines,
            (std::vector<std::string>{"VKTModelTimeSolver - default CONSTRUCTOR", "VKTModelTimeSolver - DESTRUCTOR"}));
}

TEST_F(ModelTimeSolverTest, FullSolvePreparesAndSolvesTheTreeOfTheRoot) {
  ActivityTree tree = SmallProject();
  // The string starts filled, so the empty text expected below proves that the solve replaced it
  // rather than left it alone.
  ORXUnicodeString warnings("earlier");

  EXPECT_EQ(solver->FullSolve(tree.Handle("B"), warnings, 1, 1), 0.0);

  EXPECT_EQ(trace.lines, (std::vector<std::string>{EnteringFullSolve, RootLabel + "Project", ExitingFullSolve}));
  EXPECT_EQ(tree["Project"]->GetPrepareSolveCount(), 1);
  // The activity passed in only leads to the root; PrepareSolve is asked of the root alone.
  EXPECT_EQ(tree["B"]->GetPrepareSolveCount(), 0);
  EXPECT_EQ(warnings.Text(), "");
  EXPECT_EQ(tree["B"]->GetStartTime(3, 0), 2.0);
}

TEST_F(ModelTimeSolverTest, ARootWithoutPrecedencesIsSolvedWithoutPrepareSolve) {
  ActivityTree tree = SmallProject();
  tree["Project"]->SetOffersPrecedence(false);
  ORXUnicodeString warnings;
  solver->FullSolve(tree.Handle("A"), warnings, 1, 1);
  EXPECT_EQ(tree["Project"]->GetPrepareSolveCount(), 0);
  // Group 3 is still written, so a root without precedences skips the preparation but not the
  // solve.
  EXPECT_EQ(WrittenGroups(tree), (std::set<GroupAndFlag>{{3, 0}}));
}

// A null activity, an activity without root and a root that is no activity.
TEST_F(ModelTimeSolverTest, FullSolveGivesUpSilentlyWithoutARoot) {
  ORXBaseUnknown* plain = new ORXBaseUnknown();
  const ReferenceActivity_var rootless(new ActivityWithRoot("Rootless", nullptr));
  const ReferenceActivity_var plainRoot(new ActivityWithRoot("PlainRoot", ORXBaseUnknown_var(plain)));
  // The handles, and the root handle inside PlainRoot, hold references of their own, so the
  // creating references can go before the loop starts.
  rootless->Release();
  plainRoot->Release();
  plain->Release();

  for (const VKTITimedActivity_var& activity :
       {VKTITimedActivity_var(), VKTITimedActivity_var(rootless.Get()), VKTITimedActivity_var(plainRoot.Get())}) {
    trace.lines.clear();
    ORXUnicodeString warnings("earlier");
    // Flag 0 selects all the time types, so writes of any group would show in the logs checked
    // after the loop.
    EXPECT_EQ(solver->FullSolve(activity, warnings, 0, 1), 0.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{EnteringFullSolve, ExitingFullSolve}));
    // A solve that gives up leaves the caller's text as it was, whereas a completed one without a
    // warning empties it.
    EXPECT_EQ(warnings.Text(), "earlier");
  }
  EXPECT_EQ(rootless->GetPrepareSolveCount(), 0);
  EXPECT_TRUE(rootless->WriteLog().empty());
  EXPECT_TRUE(plainRoot->WriteLog().empty());
}

TEST_F(ModelTimeSolverTest, IncrementSolveTracesItsInputAndItsRoot) {
  ActivityTree tree = SmallProject();
  const ReferenceActivity_var rootless(new ActivityWithRoot("Rootless", nullptr));
  rootless->Release();
  struct Case {
    VKTITimedActivity_var activity;
    VKTTypeOfChange change;
    std::vector<std::string> lines;
  };
  // The rows stop at successive points. A null activity fails before the input line, a rootless
  // one after it, and B gets as far as the root line. The digit at the end of the entering line is
  // the value of the change: 0, 4 and 3.
  const Case cases[] = {
      {VKTITimedActivity_var(),
       VKTChangeUnknown,
       {EnteringIncrementSolve + "0", "ERROR: spTimedActivity is NULL_var!!", ExitingIncrementSolve}},
      {VKTITimedActivity_var(rootless.Get()),
       VKTChangeHierarchy,
       {EnteringIncrementSolve + "4", InputLabel + "Rootless", "ERROR: root Object is NULL_var!!",
        ExitingIncrementSolve}},
      {tree.Handle("B"),
       VKTChangePrecedence,
       {EnteringIncrementSolve + "3", InputLabel + "B", RootLabel + "Project", ExitingIncrementSolve}},
  };
  for (const Case& testCase : cases) {
    trace.lines.clear();
    ORXListValORXBaseUnknown_var pending;
    solver->IncrementSolve(testCase.activity, pending, testCase.change, VKTITimedActivity_var());
    EXPECT_EQ(trace.lines, testCase.lines);
    // The list takes only solves refused because another one runs, so even the two failing calls
    // leave it empty.
    EXPECT_EQ(pending.Size(), 0);
    EXPECT_FALSE(VKTModelTimeSolver::IsSolving());
  }
  // Unlike a full solve, an incremental one does not call PrepareSolve, although B's start below
  // shows that the tree was solved.
  EXPECT_EQ(tree["Project"]->GetPrepareSolveCount(), 0);
  EXPECT_EQ(tree["B"]->GetStartTime(3, 0), 2.0);
}

// Which time types are solved shows in the time groups written into the
// activities: 11 writes group 3, 12 group 4 and 14 group 5, with flag 0.
TEST_F(ModelTimeSolverTest, SolvesTheTimeTypesThatTheArgumentsOrThePreferenceSelect) {
  struct Case {
    const char* description;
    unsigned char displayedTypeOnly;
    int displayedType;
    // An empty optional stands for a run in which no preference is set.
    std::optional<int> preference;
    std::set<GroupAndFlag> written;
  };
  // An explicit displayed type wins over the preference: type 5 writes group 4 although the
  // preference is 7. Type 0 takes the preference, and type 9 without one ends in group 3. Only
  // flag 1 restricts the solve; 0 and 2 both solve types 1 to 14.
  const Case cases[] = {
      {"displayed type 5", 1, 5, 7, {{4, 0}}},
      {"displayed type 7", 1, 7, std::nullopt, {{5, 0}}},
      {"displayed type 0 defers to the preference", 1, 0, 7, {{5, 0}}},
      {"displayed type 9 without preference", 1, 9, std::nullopt, {{3, 0}}},
      {"flag 0", 0, 5, std::nullopt, GroupsOfTimeTypes(1, 14)},
      {"flag 2", 2, 5, std::nullopt, GroupsOfTimeTypes(1, 14)},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.description);
    const ScopedTimeDisplayed preference(testCase.preference, testCase.preference.has_value());
    // Each case gets a fresh tree, so the groups collected below come from its own solve only.
    ActivityTree tree = SmallProject();
    ORXUnicodeString warnings;
    solver->FullSolve(tree.Handle("A"), warnings, testCase.displayedTypeOnly, testCase.displayedType);
    EXPECT_EQ(WrittenGroups(tree), testCase.written);
  }
}

TEST_F(ModelTimeSolverTest, IncrementSolveSolvesTheDisplayedTypeOfThePreference) {
  struct Case {
    std::optional<int> preference;
    std::set<GroupAndFlag> written;
  };
  // IncrementSolve has no argument for the displayed type, so the preference alone decides: 5
  // writes group 4, 7 writes group 5, and no preference falls back to group 3.
  const Case cases[] = {{5, {{4, 0}}}, {7, {{5, 0}}}, {std::nullopt, {{3, 0}}}};
  for (const Case& testCase : cases) {
    const ScopedTimeDisplayed preference(testCase.preference, testCase.preference.has_value());
    ActivityTree tree = SmallProject();
    ORXListValORXBaseUnknown_var pending;
    solver->IncrementSolve(tree.Handle("A"), pending, VKTChangeDuration, VKTITimedActivity_var());
    EXPECT_EQ(WrittenGroups(tree), testCase.written);
  }
}

TEST_F(ModelTimeSolverTest, FullSolveHandsBackTheEndlessLoopWarning) {
  // A waits for B and B waits for A, so the precedences form a cycle.
  ActivityTree loop =
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Precedence("B", "A").Build();
  ORXUnicodeString warnings("earlier");
  solver->FullSolve(loop.Handle("A"), warnings, 0, 1);
  // With an empty warning text the comparison below could pass without any warning having been
  // handed back.
  ASSERT_FALSE(VKTInfiniteLoopWarningText().IsEmpty());
  EXPECT_EQ(warnings.Text(), VKTInfiniteLoopWarningText().Text());
}

// PrepareSolve runs before the solve is marked as running, so both kinds of
// solve that it asks for run in full inside it; the nested full solve calls
// PrepareSolve again (which then asks for nothing), the incremental one does
// not. The outer solve goes on afterwards.
TEST_F(ModelTimeSolverTest, ASolveAskedForFromPrepareSolveRunsBeforeTheSolve) {
  ActivityTree tree = SmallProject();
  ORXListValORXBaseUnknown_var pending;
  ORXUnicodeString nestedWarnings("nested");
  tree["Project"]->SetPrepareSolveHook([&] {
    EXPECT_FALSE(VKTModelTimeSolver::IsSolving());
    // The nested full solve runs this hook again; without the return it would start another full
    // solve each time and never end.
    if (tree["Project"]->GetPrepareSolveCount() > 1) return;
    EXPECT_EQ(solver->FullSolve(tree.Handle("A"), nestedWarnings, 0, 1), 0.0);
    solver->IncrementSolve(tree.Handle("A"), pending, VKTChangeDuration, VKTITimedActivity_var());
  });
  ORXUnicodeString warnings;

  solver->FullSolve(tree.Handle("B"), warnings, 1, 1);

  // One call comes from the outer solve and one from the nested full solve.
  EXPECT_EQ(tree["Project"]->GetPrepareSolveCount(), 2);
  // The outer solve names its root only after PrepareSolve returns, so its root line follows all
  // the lines of both nested solves.
  EXPECT_EQ(trace.lines,
            (std::vector<std::string>{EnteringFullSolve, EnteringFullSolve, RootLabel + "Project", ExitingFullSolve,
                                      EnteringIncrementSolve + "1", InputLabel + "A", RootLabel + "Project",
                                      ExitingIncrementSolve, RootLabel + "Project", ExitingFullSolve}));
  EXPECT_EQ(nestedWarnings.Text(), "");
  EXPECT_EQ(pending.Size(), 0);
  EXPECT_EQ(tree["B"]->GetStartTime(3, 0), 2.0);
  EXPECT_FALSE(VKTModelTimeSolver::IsSolving());
}

// A's setter, called while a solve writes times into it, asks for an
// incremental solve, as a change notification would.
TEST_F(ModelTimeSolverTest, ASolveAskedForWhileTimesAreWrittenIsRefused) {
  enum class Outer { FullSolve, IncrementSolve };
  for (Outer outer : {Outer::FullSolve, Outer::IncrementSolve}) {
    ActivityTree tree = SmallProject();
    ORXListValORXBaseUnknown_var pending;
    bool asked = false;
    tree["A"]->SetWriteHook([&](const ActivityWriteRecord&) {
      // The setter is called for more than one write, and only the first may ask; otherwise the
      // pending list and the error count below would not stay at one.
      if (asked) return;
      asked = true;
      solver->IncrementSolve(tree.Handle("A"), pending, VKTChangeStart, VKTITimedActivity_var());
    });
    ORXListValORXBaseUnknown_var outerPending;
    ORXUnicodeString warnings;
    trace.lines.clear();

    if (outer == Outer::FullSolve) solver->FullSolve(tree.Handle("A"), warnings, 1, 1);
    if (outer == Outer::IncrementSolve) {
      solver->IncrementSolve(tree.Handle("A"), outerPending, VKTChangeStart, VKTITimedActivity_var());
    }

    ASSERT_TRUE(asked);
    ASSERT_EQ(pending.Size(), 1);
    // The list counts from 1, so pending[1] is its only entry. The refused solve puts its activity
    // there for the caller to solve later.
    EXPECT_EQ(ORXComCmp(pending[1], tree["A"]), 1);
    // The refused request fills the list passed with that request, not the list of the solve that
    // is running.
    EXPECT_EQ(outerPending.Size(), 0);
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "ERROR: Already Solving"), 1);
    EXPECT_FALSE(VKTModelTimeSolver::IsSolving());
  }
}

}  // namespace
}  // namespace solve_core_tests
