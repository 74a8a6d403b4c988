// The translation of a unit-solver network into Velt constraints: hierarchy,
// lower bounds, leaf lengths and the recorded relations with their lags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "propagation/RecordingVeltManager.h"

namespace {

using Lines = std::vector<std::string>;

// Names the solvers of the listed activities "1", "2", ... in that order, as
// a pass names its breadth-first list.
void NameInOrder(SolveWorld& world, const std::vector<std::string>& activities) {
  int position = 0;
  for (const std::string& activity : activities) {
    world.Solver(activity)->SetName(ORXUnicodeString(std::to_string(++position)));
  }
}

// Each call uses a new manager, so two walks over one world never mix their lines.
Lines HierarchyOf(SolveWorld& world) {
  RecordingVeltManager manager;
  world.Service().AddHierarchyConstraints(&manager, 1, world.Root(), nullptr);
  return manager.calls;
}

// The root goes into the list by hand, ahead of what is collected from it. The flag picks the
// variant that keeps only relations between solvers of one parent.
Lines PrecedencesOf(SolveWorld& world, bool siblingsOnly = false) {
  RecordingVeltManager manager;
  ORXRawCollPV solvers;
  solvers.Append(world.Root());
  world.Service().CollectSolvers(world.Root(), solvers);
  if (siblingsOnly) {
    world.Service().AddSiblingPrecedenceConstraints(&manager, &solvers);
  } else {
    world.Service().AddPrecedenceConstraints(&manager, &solvers);
  }
  return manager.calls;
}

}  // namespace

TEST(HierarchyConstraints, StatesContainmentBoundsAndLeafLengthsInPreOrder) {
  // X hangs below Phase but is added last, so names and walk differ in order: names go
  // breadth-first, which makes X 5, while the walk goes depth-first and states X before Milestone,
  // which is 3.
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("Phase")
                       .Child("Milestone", 0.0)
                       .Child("Y", 1.5)
                       .Child("X", 2.0, "Phase")
                       .LowerBound("Y", 4.0)
                       .Build());
  NameInOrder(world, {"Project", "Phase", "Milestone", "Y", "X"});
  // The zero-duration mark makes the solver an instant. An instant gets no AddChildTask; two
  // relations to its parent hold it inside instead, a lag of at most 0 to the parent's start and
  // of at least 0 to its end.
  world.Solver("Milestone")->SetZeroDuration(1);

  // One unit of time is 10000000 Velt units, so X's 2.0 becomes 20000000 and Y's bound of 4.0
  // becomes 40000000. Phase has a child and therefore states no length. Within one task the order
  // is containment, lower bound, length.
  EXPECT_EQ(HierarchyOf(world), (Lines{
                                    "RestrictTask 1 start [0, +inf)",
                                    "AddChildTask 1 2",
                                    "AddChildTask 2 5",
                                    "RestrictTask 5 length [20000000, 20000000]",
                                    "Relation 3 -> 1 code 4 (-inf, 0]",
                                    "Relation 3 -> 1 code 5 [0, +inf)",
                                    "AddChildTask 1 4",
                                    "RestrictTask 4 start [40000000, +inf)",
                                    "RestrictTask 4 length [15000000, 15000000]",
                                }));
}

TEST(HierarchyConstraints, TopStatesOnlyItsStartWhateverItsBoundAndLength) {
  // The bound of 3.0 would give [30000000, +inf) on any other task and the duration of 2.0 a
  // length; the expected single line shows that the top ignores both.
  SolveWorld task(ActivityTreeBuilder("Alone").LowerBound("Alone", 3.0).Build());
  task.Tree()["Alone"]->SetNominalDurations(2.0, 2.0, 2.0);
  NameInOrder(task, {"Alone"});
  EXPECT_EQ(HierarchyOf(task), (Lines{"RestrictTask 1 start [0, +inf)"}));

  SolveWorld instant(ActivityTreeBuilder("Alone").Build());
  NameInOrder(instant, {"Alone"});
  // The same range goes through RestrictInstant once the top is an instant, because an instant has
  // one value and no start part.
  instant.Root()->SetZeroDuration(1);
  EXPECT_EQ(HierarchyOf(instant), (Lines{"RestrictInstant 1 [0, +inf)"}));
}

// A length that does not fit in 64 bits is left out (the pass then fails).
TEST(HierarchyConstraints, LeafLengthIsTruncatedTowardZero) {
  // Durations are multiplied by 10000000 and cut: 1.5e-7 gives 1.5 and so 1, while 5e-8 gives 0.5
  // and so 0, which states no length. The largest 64-bit value is about 9.22e18, so 1e11 (1e18)
  // still fits and 9.3e11 (9.3e18) does not.
  struct Case {
    double duration;
    std::string expectedLength;  // empty: no length restriction
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.5, "[25000000, 25000000]"},
      {1.5e-7, "[1, 1]"},  // toward zero, not to the nearest
      {1e-7, "[1, 1]"},
      {5e-8, ""},  // scales to 0
      {0.0, ""},
      {-2.0, ""},
      {std::nan(""), ""},
      {1e9, "[10000000000000000, 10000000000000000]"},
      {1e11, "[1000000000000000000, 1000000000000000000]"},
      {9.3e11, ""},
      {infinity, ""},
      {1e300, ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.duration);
    SolveWorld world(ActivityTreeBuilder("Project").Child("A", testCase.duration).Build());
    NameInOrder(world, {"Project", "A"});
    Lines expected{"RestrictTask 1 start [0, +inf)", "AddChildTask 1 2"};
    // The containment line stays expected when the length is left out, so a bad duration costs the
    // task its length but not its place in the hierarchy.
    if (!testCase.expectedLength.empty()) {
      expected.push_back("RestrictTask 2 length " + testCase.expectedLength);
    }
    EXPECT_EQ(HierarchyOf(world), expected);
  }
}

TEST(HierarchyConstraints, OnlyAPositiveLowerBoundRestrictsTheStart) {
  // The sign is judged on the unscaled bound: 1e-9 is positive and still states [0, +inf), unlike
  // a leaf length that scales to 0. Zero, negative and NaN bounds state nothing.
  struct Case {
    double bound;
    std::string expectedRange;  // empty: no restriction
  };
  const Case cases[] = {
      {0.0, ""},
      {-1.0, ""},
      {std::nan(""), ""},
      {1e-9, "[0, +inf)"},  // positive, but scales to 0
      {2.0, "[20000000, +inf)"},
      {2e9, "[20000000000000000, +inf)"},
      {9.3e11, ""},  // does not fit in 64 bits: left out
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.bound);
    // A task and an instant get the same bound, so each row checks both forms. A has no duration
    // here, hence no length line is expected.
    SolveWorld world(ActivityTreeBuilder("Project")
                         .Child("A")
                         .Child("M")
                         .LowerBound("A", testCase.bound)
                         .LowerBound("M", testCase.bound)
                         .Build());
    NameInOrder(world, {"Project", "A", "M"});
    world.Solver("M")->SetZeroDuration(1);
    Lines expected{"RestrictTask 1 start [0, +inf)", "AddChildTask 1 2"};
    if (!testCase.expectedRange.empty()) {
      expected.push_back("RestrictTask 2 start " + testCase.expectedRange);
    }
    expected.push_back("Relation 3 -> 1 code 4 (-inf, 0]");
    expected.push_back("Relation 3 -> 1 code 5 [0, +inf)");
    // For an instant the bound follows the two containment relations, just as a task's bound
    // follows its AddChildTask.
    if (!testCase.expectedRange.empty()) {
      expected.push_back("RestrictInstant 3 " + testCase.expectedRange);
    }
    EXPECT_EQ(HierarchyOf(world), expected);
  }
}

// The start side and the end side of a bound range restrict the task's
// start and end, or both the one value of an instant, after its lower bound;
// the top states none, and a side that does not fit leaves its side out.
TEST(HierarchyConstraints, ABoundRangeRestrictsTheStartAndTheEnd) {
  struct Case {
    VKTTimeBoundRange range;
    std::string start;  // empty: no restriction
    std::string end;
  };
  // A side that is not set prints as infinity, and a range with neither start side nor end side
  // states no line for that part. In the last row 9.3e11 scales past 64 bits, so the end is
  // dropped while the start at 10000000 stays.
  const Case cases[] = {
      {{.earliestStart = 2.0, .latestStart = 3.0}, "[20000000, 30000000]", ""},
      {{.latestEnd = 5.0}, "", "(-inf, 50000000]"},
      {{.latestStart = 1.0, .earliestEnd = 4.0}, "(-inf, 10000000]", "[40000000, +inf)"},
      {{.earliestEnd = 6.0, .latestEnd = 6.0}, "", "[60000000, 60000000]"},
      {{.earliestStart = 1.0, .latestEnd = 9.3e11}, "[10000000, +inf)", ""},
  };
  for (const Case& testCase : cases) {
    // A's lower bound of 0.5 is stated on its own line as 5000000 and is not merged with the
    // range, which may restrict the same start a second time.
    SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("M").LowerBound("A", 0.5).Build());
    NameInOrder(world, {"Project", "A", "M"});
    world.Solver("M")->SetZeroDuration(1);
    // Project receives the range too, yet its one expected line does not change, which is how the
    // test shows that the top states no range.
    for (const char* name : {"Project", "A", "M"}) world.Tree()[name]->SetTimeBoundRange(testCase.range);
    Lines expected{"RestrictTask 1 start [0, +inf)", "AddChildTask 1 2", "RestrictTask 2 start [5000000, +inf)"};
    if (!testCase.start.empty()) expected.push_back("RestrictTask 2 start " + testCase.start);
    if (!testCase.end.empty()) expected.push_back("RestrictTask 2 end " + testCase.end);
    expected.push_back("RestrictTask 2 length [10000000, 10000000]");
    expected.push_back("Relation 3 -> 1 code 4 (-inf, 0]");
    expected.push_back("Relation 3 -> 1 code 5 [0, +inf)");
    // Both sides land on the instant's single value, start side first. The third row thus asks M
    // to be at most 10000000 and at least 40000000; the contradiction is passed on and not
    // resolved here.
    if (!testCase.start.empty()) expected.push_back("RestrictInstant 3 " + testCase.start);
    if (!testCase.end.empty()) expected.push_back("RestrictInstant 3 " + testCase.end);
    EXPECT_EQ(HierarchyOf(world), expected) << testCase.start << " " << testCase.end;
  }
}

TEST(HierarchyConstraints, NullManagerOrSolverStatesNothing) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Build());
  RecordingVeltManager manager;
  world.Service().AddHierarchyConstraints(&manager, 1, nullptr, nullptr);
  // With no manager there is nothing to inspect, so this call checks only that the walk returns
  // without using the null pointer.
  world.Service().AddHierarchyConstraints(nullptr, 1, world.Root(), nullptr);
  EXPECT_TRUE(manager.calls.empty());
}

// A unit solver that the current network did not declare (one beyond the
// cap of a pass) carries a name from an earlier network; neither it nor
// anything below it may reach the manager under that name.
TEST(HierarchyConstraints, SolversOfAnotherNetworkAreLeftOutWithTheirSubtrees) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("Stale", 0.0)
                       .Child("Below", 2.0, "Stale")
                       .LowerBound("Stale", 5.0)
                       .Precedence("Stale", "A")
                       .Build());
  // The precedence from Stale to A has to be recorded between the solvers first; otherwise the
  // empty list of relations at the end would prove nothing.
  world.Service().LinkSolvers();
  NameInOrder(world, {"Project", "A", "Stale", "Below"});
  // Any mark unlike the root's makes a solver foreign. Only Stale is changed, so the absence of
  // Below shows that the walk skips the whole subtree and does not judge Below by its own mark.
  world.Solver("Stale")->SetNetworkMark(world.Root()->GetNetworkMark() + 1);

  EXPECT_EQ(HierarchyOf(world), (Lines{"RestrictTask 1 start [0, +inf)", "AddChildTask 1 2",
                                       "RestrictTask 2 length [10000000, 10000000]"}));
  // A belongs to the network and is the successor, so this relation is dropped because of its
  // predecessor alone.
  EXPECT_TRUE(PrecedencesOf(world).empty());
}

// Trees may be as deep as they are wide: the walk must not recurse per level.
TEST(HierarchyConstraints, HundredThousandLevelsDeep) {
  constexpr int depth = 100000;
  VKTUnitTimeSolver* root = new VKTUnitTimeSolver(VKTITimedActivity_var());
  VKTTimeSolverService* service = new VKTTimeSolverService(root, 0);
  root->SetName(ORXUnicodeString("1"));
  VKTUnitTimeSolver* parent = root;
  // Every solver becomes the child of the one before, giving a chain of 100001 solvers named 1 to
  // 100001. A walk that recursed would need one stack frame per level and could exhaust the stack.
  for (int level = 2; level <= depth + 1; ++level) {
    auto* child = new VKTUnitTimeSolver(VKTITimedActivity_var());
    child->SetName(ORXUnicodeString(std::to_string(level)));
    parent->AddChild(child);
    parent = child;
  }
  RecordingVeltManager manager;
  service->AddHierarchyConstraints(&manager, 1, root, nullptr);
  // One line comes from the top's start and one from each of the 100000 parent-child links. The
  // solvers carry no activity, and the last one states no length.
  ASSERT_EQ(manager.calls.size(), static_cast<std::size_t>(depth) + 1);
  EXPECT_EQ(manager.calls[1], "AddChildTask 1 2");
  EXPECT_EQ(manager.calls.back(), "AddChildTask " + std::to_string(depth) + " " + std::to_string(depth + 1));
  service->Release();
  root->Release();
}

TEST(PrecedenceConstraints, EachKindAndDelayModeGivesItsCodeAndLag) {
  enum Kind { Precedence, DelayPrecedence, StartStart, EndEnd };
  // The mode shapes the lag: 0 means at least the delay, 1 means from 0 up to the delay, and any
  // other value, such as -4 or 7, means exactly the delay. With a delay of 3.0 these give
  // [30000000, +inf), [0, 30000000] and [30000000, 30000000].
  struct Case {
    Kind kind;
    double delay;
    int mode;
    std::string expected;
  };
  const Case cases[] = {
      {Precedence, 3.0, 2, "Relation 2 -> 3 code 6 [0, +inf)"},  // no delay of its own
      {DelayPrecedence, 3.0, 0, "Relation 2 -> 3 code 6 [30000000, +inf)"},
      {DelayPrecedence, 3.0, 1, "Relation 2 -> 3 code 6 [0, 30000000]"},
      {DelayPrecedence, 3.0, 2, "Relation 2 -> 3 code 6 [30000000, 30000000]"},
      {DelayPrecedence, 3.0, -4, "Relation 2 -> 3 code 6 [30000000, 30000000]"},
      {StartStart, 1.5, 0, "Relation 2 -> 3 code 4 [15000000, +inf)"},
      {StartStart, 1.5, 1, "Relation 2 -> 3 code 4 [0, 15000000]"},
      {StartStart, 1.5, 7, "Relation 2 -> 3 code 4 [15000000, 15000000]"},
      {EndEnd, 2.0, 0, "Relation 2 -> 3 code 7 [20000000, +inf)"},
      {EndEnd, 2.0, 1, "Relation 2 -> 3 code 7 [0, 20000000]"},
      {EndEnd, 2.0, 2, "Relation 2 -> 3 code 7 [20000000, 20000000]"},
      // An empty lag reaches the manager as it is; the propagation fails.
      {StartStart, -1.0, 1, "Relation 2 -> 3 code 4 [0, -10000000]"},
      {EndEnd, 1e11, 0, "Relation 2 -> 3 code 7 [1000000000000000000, +inf)"},
      // A delay that does not fit in 64 bits is left out (the pass then fails).
      {EndEnd, std::nan(""), 0, ""},
      {DelayPrecedence, 9.3e11, 0, ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.expected);
    SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Build());
    NameInOrder(world, {"Project", "A", "B"});
    VKTUnitTimeSolver* a = world.Solver("A");
    VKTUnitTimeSolver* b = world.Solver("B");
    switch (testCase.kind) {
      case Precedence:
        // A plain predecessor is recorded with a delay and a mode as well, but the translation
        // ignores both and states [0, +inf).
        b->AddPredecessor(a, testCase.delay, testCase.mode);
        break;
      case DelayPrecedence:
        b->AddDelayPredecessor(a, testCase.delay, testCase.mode);
        break;
      case StartStart:
        b->AddStartStartLink(a, testCase.delay, testCase.mode);
        break;
      case EndEnd:
        b->AddEndEndLink(a, testCase.delay, testCase.mode);
        break;
    }
    // An empty text has to become an empty list; a list holding one empty string would expect a
    // line that is never recorded.
    const Lines expected = testCase.expected.empty() ? Lines{} : Lines{testCase.expected};
    EXPECT_EQ(PrecedencesOf(world), expected);
  }
}

TEST(PrecedenceConstraints, ListsAreVisitedInOrderFromTheSuccessorsSide) {
  SolveWorld world(
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Child("C", 1.0).Child("D", 1.0).Build());
  NameInOrder(world, {"Project", "A", "B", "C", "D"});
  VKTUnitTimeSolver* d = world.Solver("D");
  // The links are added in the reverse of the expected order, so the result can only come from the
  // fixed order of the lists: predecessors, delay predecessors, start-start links, end-end links.
  d->AddEndEndLink(world.Solver("A"), 0.0, 0);
  d->AddStartStartLink(world.Solver("B"), 0.0, 0);
  d->AddDelayPredecessor(world.Solver("C"), 0.0, 0);
  d->AddPredecessor(world.Solver("A"), 0.0, 0);
  // The mirror records on the predecessors' side state nothing.
  world.Solver("A")->AddSuccessor(d, 0.0, 0);
  // If successor records were translated too, the relations from A and C to D would each appear
  // twice.
  world.Solver("C")->AddDelaySuccessor(d, 0.0, 0);

  EXPECT_EQ(PrecedencesOf(world), (Lines{"Relation 2 -> 5 code 6 [0, +inf)", "Relation 4 -> 5 code 6 [0, +inf)",
                                         "Relation 3 -> 5 code 4 [0, +inf)", "Relation 2 -> 5 code 7 [0, +inf)"}));
}

TEST(PrecedenceConstraints, UnnamedOrSelfNamedPredecessorsStateNothing) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Build());
  NameInOrder(world, {"Project", "A", "B"});
  VKTUnitTimeSolver* a = world.Solver("A");
  VKTUnitTimeSolver* b = world.Solver("B");
  // A solver listed as its own predecessor must not state a relation from itself to itself. This
  // record stays in place for both checks below.
  b->AddPredecessor(b, 0.0, 0);
  b->AddPredecessor(a, 0.0, 0);
  a->SetName(ORXUnicodeString());
  EXPECT_TRUE(PrecedencesOf(world).empty());

  // The comparison goes by name, not by pointer: A is another solver than B, but a relation "3 ->
  // 3" would tie one name to itself, so it is dropped.
  a->SetName(ORXUnicodeString("3"));  // the same name as B's
  EXPECT_TRUE(PrecedencesOf(world).empty());
}

// Delays and modes are read by position; they must be what the finders
// answer for every record, whatever the mix of records.
TEST(PrecedenceConstraints, LagsMatchWhatTheFindersAnswer) {
  ActivityTreeBuilder builder("Project");
  constexpr int count = 60;
  for (int index = 0; index < count; ++index) builder.Child("N" + std::to_string(index), 1.0);
  SolveWorld world(builder.Build());
  std::vector<std::string> order{"Project"};
  for (int index = 0; index < count; ++index) order.push_back("N" + std::to_string(index));
  NameInOrder(world, order);

  // A fixed seed repeats the same records on each run with the same library. Delays may be
  // negative, so mode 1 also yields empty ranges, and mode 3 covers the exact case beside mode 2.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, count - 1);
  std::uniform_int_distribution<int> mode(0, 3);
  std::uniform_real_distribution<double> delay(-2.0, 5.0);
  VKTUnitTimeSolver* successor = world.Solver("N0");
  // With 200 draws from 60 solvers some must repeat, so each kind of link is recorded more than
  // once for the same solver, with different delays. C++ does not fix whether the delay or the
  // mode is drawn first; this does no harm, since the expected lines are read back from the
  // solvers.
  for (int record = 0; record < 200; ++record) {
    VKTUnitTimeSolver* other = world.Solver("N" + std::to_string(pick(random)));
    successor->AddStartStartLink(other, delay(random), mode(random));
    successor->AddEndEndLink(other, delay(random), mode(random));
    successor->AddDelayPredecessor(other, delay(random), mode(random));
  }

  RecordingVeltManager reference;
  VKTTimeSolverService& service = world.Service();
  // Restates the rule for lags independently of the service: a delay of 2.5 gives [0, 25000000] in
  // mode 1, [25000000, +inf) in mode 0 and an exact 25000000 otherwise. Only the scaling is
  // shared, and it must succeed because delays between -2 and 5 fit easily.
  auto lagOf = [&](double recordedDelay, int recordedMode) {
    std::int64_t value = 0;
    EXPECT_TRUE(service.ToVeltValue(recordedDelay, value));
    ORXVeltValueInterval lag;
    if (recordedMode == 1) {
      lag.SetMin(ORXVeltValue(0));
      lag.SetMax(ORXVeltValue(value));
    } else {
      lag.SetMin(ORXVeltValue(value));
      if (recordedMode != 0) lag.SetMax(ORXVeltValue(value));
    }
    return lag;
  };
  auto stateFromFinders = [&](ORXRawCollPV* list, unsigned char code, auto delayOf, auto modeOf) {
    for (void* entry : *list) {
      auto* other = static_cast<VKTUnitTimeSolver*>(entry);
      // N0 can be drawn as its own partner. The translation drops such records, so the reference
      // has to drop them as well.
      if (other == successor) continue;
      // The successor is N0, second in the naming order after Project, hence "2". The last two
      // arguments are not recorded, so their values do not affect the comparison.
      reference.AddTemporalRelation(other->Name().ConvertToChar(), "2", code, lagOf(delayOf(other), modeOf(other)), 1,
                                    "");
    }
  };
  ORXRawCollPV* list = nullptr;
  // The three lists are replayed in the order in which the translation visits them; another order
  // would give the same lines in a different sequence and fail the comparison.
  successor->GetDelayPredecessors(list);
  stateFromFinders(
      list, ORXVeltEndToStart, [&](VKTUnitTimeSolver* o) { return successor->GetDelayPredecessorDelay(o); },
      [&](VKTUnitTimeSolver* o) { return successor->GetDelayPredecessorMode(o); });
  successor->GetStartStartLinks(list);
  stateFromFinders(
      list, ORXVeltStartToStart, [&](VKTUnitTimeSolver* o) { return successor->GetStartStartDelay(o); },
      [&](VKTUnitTimeSolver* o) { return successor->GetStartStartMode(o); });
  successor->GetEndEndLinks(list);
  stateFromFinders(
      list, ORXVeltEndToEnd, [&](VKTUnitTimeSolver* o) { return successor->GetEndEndDelay(o); },
      [&](VKTUnitTimeSolver* o) { return successor->GetEndEndMode(o); });

  EXPECT_EQ(PrecedencesOf(world), reference.calls);
}

TEST(PrecedenceConstraints, SiblingVariantKeepsOnlyRelationsUnderOneParent) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("P1")
                       .Child("P2")
                       .Child("A", 1.0, "P1")
                       .Child("B", 1.0, "P1")
                       .Child("C", 1.0, "P2")
                       .Build());
  NameInOrder(world, {"Project", "P1", "P2", "A", "B", "C"});
  VKTUnitTimeSolver* b = world.Solver("B");
  b->AddPredecessor(world.Solver("A"), 0.0, 0);
  // B lies under P1 and C under P2, so the sibling variant must drop this link, while the full
  // variant states it as "6 -> 5".
  b->AddStartStartLink(world.Solver("C"), 0.0, 0);

  EXPECT_EQ(PrecedencesOf(world, true), (Lines{"Relation 4 -> 5 code 6 [0, +inf)"}));
  EXPECT_EQ(PrecedencesOf(world, false),
            (Lines{"Relation 4 -> 5 code 6 [0, +inf)", "Relation 6 -> 5 code 4 [0, +inf)"}));
}

TEST(PrecedenceConstraints, NullManagerOrListStatesNothing) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Build());
  ORXRawCollPV solvers;
  // The null entry lets the last call, which has both a manager and a list, check that empty slots
  // in the list are skipped.
  solvers.Append(nullptr);
  RecordingVeltManager manager;
  world.Service().AddPrecedenceConstraints(&manager, nullptr);
  world.Service().AddPrecedenceConstraints(nullptr, &solvers);
  world.Service().AddSiblingPrecedenceConstraints(&manager, &solvers);
  EXPECT_TRUE(manager.calls.empty());
}
