// Whole passes over small trees of the reference model, solved by the Velt
// manager, with times worked out by hand (earliest consistent values, then
// parents moved onto their earliest child).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "VKTTimeSolverModule.h"
#include "passes/SolveWorld.h"
#include "passes/TraceCapture.h"
#include "support/ScopedPreference.h"

namespace {

constexpr int TimeType = 1;  // group 3, flag 1

// Links the world, then runs one model pass of time type 1.
HRESULT SolveOnce(SolveWorld& world, ORXUnicodeString& warning) {
  world.Service().LinkSolvers();
  return world.Service().SolvePass(TimeType, warning);
}

void ExpectActivity(SolveWorld& world, std::string_view name, double start, double duration) {
  SCOPED_TRACE(std::string(name));
  EXPECT_DOUBLE_EQ(world.ActivityStart(name), start);
  EXPECT_DOUBLE_EQ(world.ActivityDuration(name), duration);
  VKTUnitTimeSolver* solver = world.Solver(name);
  EXPECT_DOUBLE_EQ(solver->GetStartTime(TimeType), start);
  EXPECT_DOUBLE_EQ(solver->GetEndTime(TimeType), start + duration);
}

}  // namespace

TEST(SolvePass, PlainChain) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 3.0)
                       .Child("B", 2.0)
                       .Child("C", 1.0)
                       .Precedence("A", "B")
                       .Precedence("B", "C", 2)
                       .Build());
  ORXUnicodeString warning("untouched on success");
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  EXPECT_EQ(warning.Text(), "untouched on success");
  ExpectActivity(world, "A", 0.0, 3.0);
  ExpectActivity(world, "B", 3.0, 2.0);
  ExpectActivity(world, "C", 5.0, 1.0);
  ExpectActivity(world, "Project", 0.0, 6.0);
}

// A (3, starting at 2 or later) and B (2) with one relation from A to B of
// delay `delay`; B optionally starts at 10 or later.
TEST(SolvePass, LinksAndDelayPrecedencesHonourTheirDelayMode) {
  enum Family { StartStart, EndEnd, Delay };
  struct Case {
    Family family;
    double delay;
    int mode;
    double lowerBoundOfB;
    double startOfA;
    double startOfB;
  };
  const Case cases[] = {
      // start-start, delay 1: B.start - A.start in [1, inf) / [0, 1] / [1, 1]
      {StartStart, 1.0, 0, 0.0, 2.0, 3.0},
      {StartStart, 1.0, 1, 0.0, 2.0, 2.0},
      {StartStart, 1.0, 2, 0.0, 2.0, 3.0},
      {StartStart, 1.0, 0, 10.0, 2.0, 10.0},
      {StartStart, 1.0, 1, 10.0, 9.0, 10.0},
      {StartStart, 1.0, 2, 10.0, 9.0, 10.0},
      // end-end, delay 1: B.end - A.end (A ends at 5 or later)
      {EndEnd, 1.0, 0, 0.0, 2.0, 4.0},
      {EndEnd, 1.0, 1, 0.0, 2.0, 3.0},
      {EndEnd, 1.0, 2, 0.0, 2.0, 4.0},
      {EndEnd, 1.0, 0, 10.0, 2.0, 10.0},
      {EndEnd, 1.0, 1, 10.0, 8.0, 10.0},
      {EndEnd, 1.0, 2, 10.0, 8.0, 10.0},
      // delay precedence, delay 2: B.start - A.end
      {Delay, 2.0, 0, 0.0, 2.0, 7.0},
      {Delay, 2.0, 1, 0.0, 2.0, 5.0},
      {Delay, 2.0, 2, 0.0, 2.0, 7.0},
      {Delay, 2.0, 0, 10.0, 2.0, 10.0},
      {Delay, 2.0, 1, 10.0, 5.0, 10.0},
      {Delay, 2.0, 2, 10.0, 5.0, 10.0},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(::testing::Message() << "family " << testCase.family << " mode " << testCase.mode << " bound of B "
                                      << testCase.lowerBoundOfB);
    ActivityTreeBuilder builder("Project");
    builder.Child("A", 3.0).Child("B", 2.0).LowerBound("A", 2.0).LowerBound("B", testCase.lowerBoundOfB);
    switch (testCase.family) {
      case StartStart:
        builder.StartStart("A", "B", testCase.delay, testCase.mode);
        break;
      case EndEnd:
        builder.EndEnd("A", "B", testCase.delay, testCase.mode);
        break;
      case Delay:
        builder.DelayPrecedence("A", "B", testCase.delay, testCase.mode);
        break;
    }
    SolveWorld world(builder.Build());
    ORXUnicodeString warning;
    ASSERT_EQ(SolveOnce(world, warning), S_OK);
    ExpectActivity(world, "A", testCase.startOfA, 3.0);
    ExpectActivity(world, "B", testCase.startOfB, 2.0);
    const double projectStart = std::min(testCase.startOfA, testCase.startOfB);
    const double projectEnd = std::max(testCase.startOfA + 3.0, testCase.startOfB + 2.0);
    ExpectActivity(world, "Project", projectStart, projectEnd - projectStart);
  }
}

TEST(SolvePass, InstantsTakeOneValue) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 3.0)
                       .Child("Milestone", 0.0)
                       .Child("Tiny", 5e-8)
                       .Child("Short", 1e-7)
                       .Precedence("A", "Milestone")
                       .Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  ExpectActivity(world, "Milestone", 3.0, 0.0);
  EXPECT_TRUE(world.Solver("Milestone")->IsZeroDuration());
  EXPECT_TRUE(world.Solver("Tiny")->IsZeroDuration());
  EXPECT_FALSE(world.Solver("Short")->IsZeroDuration());
  EXPECT_FALSE(world.Solver("A")->IsZeroDuration());
  EXPECT_FALSE(world.Root()->IsZeroDuration());  // a parent is a task, whatever its duration
}

// 1e9 x 1e7 and 1e11 x 1e7 Velt units fit in 64 bits: the times come back
// exactly, far beyond what a double holds as an integer (2^53).
TEST(SolvePass, LargeTimesSolveExactly) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("Long", 1e9)
                       .Child("Dated", 1.0)
                       .Child("Longer", 1e11)
                       .Child("Unknown", std::nan(""))
                       .LowerBound("Dated", 2e9)
                       .Precedence("Long", "Longer")
                       .Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  for (const auto& [name, start, end] : {std::tuple{"Long", 0.0, 1e9}, std::tuple{"Dated", 2e9, 2000000001.0},
                                         std::tuple{"Longer", 1e9, 1.01e11}, std::tuple{"Project", 0.0, 1.01e11}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(world.Solver(name)->GetStartTime(TimeType), start);
    EXPECT_EQ(world.Solver(name)->GetEndTime(TimeType), end);
  }
  // A duration that is not a number is below the instant threshold.
  EXPECT_TRUE(world.Solver("Unknown")->IsZeroDuration());
}

// A value whose scaled magnitude does not fit in 64 bits (9.3e11 x 1e7 is
// above 2^63) is never clamped: the solve fails with the out-of-range
// warning, the activity and the value, and the activities keep the reset.
TEST(SolvePass, ValuesBeyondTheRangeFailTheSolveAndAreNamed) {
  using Addition = void (*)(ActivityTreeBuilder&);
  struct Case {
    const char* description;
    Addition addTo;     // adds the value to the model of A and B
    std::string named;  // activity and value, one line each
  };
  const Case cases[] = {
      {"duration", [](ActivityTreeBuilder& b) { b.Durations("A", 9.3e11, 1.0, 1.0); }, "A\n930000000000"},
      {"infinite duration",
       [](ActivityTreeBuilder& b) { b.Durations("A", std::numeric_limits<double>::infinity(), 1.0, 1.0); }, "A\ninf"},
      {"lower bound", [](ActivityTreeBuilder& b) { b.LowerBound("B", 9.3e11); }, "B\n930000000000"},
      {"delay", [](ActivityTreeBuilder& b) { b.DelayPrecedence("A", "B", 9.3e11); }, "B\n930000000000"},
      {"negative delay", [](ActivityTreeBuilder& b) { b.DelayPrecedence("A", "B", -9.3e11); }, "B\n-930000000000"},
      {"start-start delay",
       [](ActivityTreeBuilder& b) { b.StartStart("A", "B", std::numeric_limits<double>::infinity()); }, "B\ninf"},
      {"end-end delay", [](ActivityTreeBuilder& b) { b.EndEnd("A", "B", std::nan(""), 1); }, "B\nnan"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.description);
    ActivityTreeBuilder builder("Project");
    builder.Child("A", 1.0).Child("B", 1.0);
    testCase.addTo(builder);
    SolveWorld world(builder.Build());
    world.Service().LinkSolvers();
    ORXUnicodeString warning("before");
    world.Service().FullSolve(warning);
    EXPECT_EQ(warning.Text(), VKTValueOutOfRangeWarningText().Text() + "\n" + testCase.named);
    EXPECT_TRUE(world.Service().GetPassRefusedValue());
    EXPECT_FALSE(world.Service().GetDelayModeWarned());
    EXPECT_EQ(world.Solver("B")->GetStartTime(TimeType), 0.0);
  }
  EXPECT_FALSE(VKTValueOutOfRangeWarningText().Text().empty());
}

// Both durations fit the network, but B's end (1.8e12 units, 1.8e19 Velt
// units) does not: the pass fails with the range text, naming B, and the
// driver keeps it instead of the endless-loop text.
TEST(SolvePass, TimesThatAddUpBeyondTheRangeFailWithTheRangeText) {
  for (const bool toResults : {false, true}) {
    SCOPED_TRACE(toResults ? "results" : "model");
    SolveWorld world(ActivityTreeBuilder("Project").Child("A", 9e11).Child("B", 9e11).Precedence("A", "B").Build());
    world.Service().LinkSolvers();
    TraceCapture trace;
    ORXHashObject results(16);
    ORXUnicodeString warning("before");
    if (toResults) {
      world.Service().FullSolve(TimeType, results, warning);
    } else {
      world.Service().FullSolve(warning);
    }
    ASSERT_FALSE(VKTTimesOutOfRangeWarningText().Text().empty());
    EXPECT_EQ(warning.Text(), VKTTimesOutOfRangeWarningText().Text() + "\nB");
    EXPECT_TRUE(world.Service().GetPassRefusedValue());
    EXPECT_TRUE(trace.LinesStartingWith("Endless loop").empty());
    const std::vector<std::string> chain = trace.LinesStartingWith("Times out of range along activities: ");
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].substr(chain[0].size() - 6), "A -> B") << chain[0];
    ReleaseResults(results);
  }
}

// Inside a collapsed activity the value fails only the local solve that
// orders the children; the pass solves and spreads, and the warning says
// which value was not held.
TEST(SolvePass, AValueBeyondTheRangeInACollapsedActivityIsAWarning) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("C", 10.0)
                       .Collapsed("C")
                       .Child("c1", 9.3e11, "C")
                       .Child("c2", 1.0, "C")
                       .Precedence("A", "C")
                       .Build());
  world.Service().LinkSolvers();
  ORXUnicodeString warning;
  world.Service().FullSolve(warning);
  EXPECT_EQ(warning.Text(), VKTValueOutOfRangeWarningText().Text() + "\nc1\n930000000000");
  EXPECT_EQ(world.Solver("C")->GetStartTime(TimeType), 1.0);
  EXPECT_EQ(world.Solver("C")->GetEndTime(TimeType), 11.0);
}

TEST(SolvePass, LoneRootOfNoDurationIsOneInstant) {
  SolveWorld world(ActivityTreeBuilder("Alone").Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  EXPECT_TRUE(world.Root()->IsZeroDuration());
  EXPECT_EQ(world.Root()->Name().Text(), "1");
  ExpectActivity(world, "Alone", 0.0, 0.0);
}

TEST(SolvePass, ParentsAreAlignedOnTheirChildren) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("Phase").Child("X", 2.0, "Phase").LowerBound("X", 3.0).Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  ExpectActivity(world, "X", 3.0, 2.0);
  ExpectActivity(world, "Phase", 3.0, 2.0);
  ExpectActivity(world, "Project", 3.0, 2.0);
}

TEST(SolvePass, CycleFailsWithoutWarningAndTracesTheLoop) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("C", 4.0)
                       .Precedence("A", "B")
                       .Precedence("B", "A")
                       .Build());
  TraceCapture trace;
  ORXUnicodeString warning("before");
  ASSERT_EQ(SolveOnce(world, warning), E_FAIL);
  EXPECT_EQ(warning.Text(), "");
  EXPECT_FALSE(world.Service().GetDelayModeWarned());
  const std::vector<std::string> loop = trace.LinesStartingWith("Endless loop");
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_TRUE(loop[0] == "Endless loop through activities: A -> B" ||
              loop[0] == "Endless loop through activities: B -> A")
      << loop[0];
  // The reset before the solve is what the activities keep.
  ExpectActivity(world, "A", 0.0, 1.0);
  ExpectActivity(world, "C", 0.0, 4.0);
  ExpectActivity(world, "Project", 0.0, 0.0);
}

// B must start exactly 1 after A starts, and also after A (3 long) ends.
TEST(SolvePass, UnsatisfiableExactDelayNamesBothActivities) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 3.0)
                       .Child("B", 2.0)
                       .StartStart("A", "B", 1.0, 2)
                       .Precedence("A", "B")
                       .Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), E_FAIL);
  EXPECT_EQ(warning.Text(), VKTUnsolvableDelayModeWarningText().Text() + "\nA\nB");
  EXPECT_TRUE(world.Service().GetDelayModeWarned());
  EXPECT_TRUE(world.Service().GetPassReportedDelayMode());

  // The next pass starts afresh: once the link is gone it solves, and says
  // that it reported nothing, while the service still remembers.
  world.Solver("B")->RemoveStartStartLink(world.Solver("A"));
  ASSERT_EQ(world.Service().SolvePass(TimeType, warning), S_OK);
  EXPECT_FALSE(world.Service().GetPassReportedDelayMode());
  EXPECT_TRUE(world.Service().GetDelayModeWarned());
  ExpectActivity(world, "B", 3.0, 2.0);
}

TEST(SolvePass, EveryPassDeclaresItsOwnNetwork) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0, "A").Build());
  ORXUnicodeString warning;
  ASSERT_EQ(SolveOnce(world, warning), S_OK);
  const std::uint64_t first = world.Root()->GetNetworkMark();
  EXPECT_EQ(world.Solver("B")->GetNetworkMark(), first);
  ASSERT_EQ(world.Service().SolvePass(2, warning), S_OK);
  EXPECT_NE(world.Root()->GetNetworkMark(), first);
  EXPECT_EQ(world.Solver("A")->GetNetworkMark(), world.Root()->GetNetworkMark());
}

// 100 groups of 1000 leaves below the root: the last 100 leaves lie beyond
// the cap. The last of them still carries the name "1" (say, from an earlier
// network), a lower bound of 50 and a precedence to the first leaf: stated
// under that name they would push the root, and every leaf with it, to 50,
// and make the first leaf wait for the root's end.
TEST(SolvePass, UnitSolversBeyondTheCapStayOutOfTheNetwork) {
  ActivityTreeBuilder builder("Project");
  for (int group = 0; group < 100; ++group) {
    const std::string groupName = "G" + std::to_string(group);
    builder.Child(groupName);
    for (int leaf = 0; leaf < 1000; ++leaf) {
      builder.Child(groupName + "C" + std::to_string(leaf), 1.0, groupName);
    }
  }
  builder.LowerBound("G99C999", 50.0).Precedence("G99C999", "G0C0");
  SolveWorld world(builder.Build());
  world.Service().LinkSolvers();
  world.Solver("G99C999")->SetName(ORXUnicodeString("1"));
  TraceCapture trace;

  ORXUnicodeString warning;
  ASSERT_EQ(world.Service().SolvePass(TimeType, warning), S_OK);

  ExpectActivity(world, "G0C0", 0.0, 1.0);
  ExpectActivity(world, "Project", 0.0, 1.0);
  EXPECT_TRUE(world.Tree()["G99C999"]->WriteLog().empty());
  EXPECT_FALSE(trace.lines.empty());
  EXPECT_EQ(warning.Text(), VKTSolversLeftOutWarningText().Text() + "\n100");
}

namespace {

// Project { A 2, B 3 { B1 4, B2 5 } }, A before B.
ActivityTree ProjectWithNestedB() {
  return ActivityTreeBuilder("Project")
      .Child("A", 2.0)
      .Child("B", 3.0)
      .Child("B1", 4.0, "B")
      .Child("B2", 5.0, "B")
      .Precedence("A", "B")
      .Build();
}

}  // namespace

// With a limit of 2, A and B are in the network, B1 and B2 are left out, and
// every solve of the driver says how many, in the model and in the results.
TEST(SolvePass, UnitSolversLeftOutByThePreferenceAreAWarning) {
  const ScopedMaxUnitSolvers limit(2);
  SolveWorld world(ProjectWithNestedB());
  world.Service().LinkSolvers();
  TraceCapture trace;
  const std::string expected = VKTSolversLeftOutWarningText().Text() + "\n2";

  ORXUnicodeString warning("before");
  world.Service().FullSolve(warning);
  EXPECT_EQ(warning.Text(), expected);
  EXPECT_EQ(world.Solver("A")->GetEndTime(TimeType), 2.0);
  EXPECT_TRUE(world.Tree()["B1"]->WriteLog().empty());
  EXPECT_EQ(trace.LinesStartingWith("Unit solvers left out of the network beyond the first 2"),
            std::vector<std::string>(14, "Unit solvers left out of the network beyond the first 2"));

  ORXHashObject results;
  warning = ORXUnicodeString("before");
  world.Service().FullSolve(1, results, warning);
  EXPECT_EQ(warning.Text(), expected);
  ReleaseResults(results);
}

// With a limit of 3 the walk ends inside B's children: B1 is in the network
// and still lies inside B (after A), B2 is left out, and B is aligned on B1
// alone (B2's unsolved start 0 would pull it to 0).
TEST(SolvePass, ALimitInsideAChildrenListKeepsTheChildrenTakenInside) {
  const ScopedMaxUnitSolvers limit(3);
  SolveWorld world(ProjectWithNestedB());
  world.Service().LinkSolvers();
  ORXUnicodeString warning;
  ASSERT_EQ(world.Service().SolvePass(TimeType, warning), S_OK);
  EXPECT_EQ(world.Solver("B1")->GetStartTime(TimeType), 2.0);
  EXPECT_EQ(world.Solver("B1")->GetEndTime(TimeType), 6.0);
  EXPECT_EQ(world.Solver("B")->GetStartTime(TimeType), 2.0);
  EXPECT_EQ(world.Solver("B")->GetEndTime(TimeType), 6.0);
  EXPECT_TRUE(world.Tree()["B2"]->WriteLog().empty());
}

TEST(SolvePassToResults, FillsTheTableAndUpdatesItsRecords) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 3.0).Child("B", 2.0).Precedence("A", "B").Build());
  world.Service().LinkSolvers();
  ORXHashObject results;
  auto* earlier = new VKTTimeSolverResults();
  earlier->SetStartTime(99.0);
  earlier->SetEndTime(99.0);
  results.Insert(world.Tree().Handle("A").Get(), earlier);
  ORXUnicodeString warning;

  ASSERT_EQ(world.Service().SolvePassToResults(TimeType, results, warning), S_OK);

  EXPECT_EQ(results.Size(), 3);
  EXPECT_EQ(ResultOf(results, world.Tree().Handle("A")), earlier);
  struct Expected {
    const char* name;
    double start;
    double end;
  };
  for (const Expected& expected : {Expected{"A", 0.0, 3.0}, Expected{"B", 3.0, 5.0}, Expected{"Project", 0.0, 5.0}}) {
    SCOPED_TRACE(expected.name);
    VKTTimeSolverResults* record = ResultOf(results, world.Tree().Handle(expected.name));
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->GetStartTime(), expected.start);
    EXPECT_DOUBLE_EQ(record->GetEndTime(), expected.end);
    VKTUnitTimeSolver* solver = world.Solver(expected.name);
    EXPECT_DOUBLE_EQ(solver->GetCustomizedStartTime(TimeType), expected.start);
    EXPECT_DOUBLE_EQ(solver->GetCustomizedEndTime(TimeType), expected.end);
    ReferenceActivity* activity = world.Tree()[expected.name];
    EXPECT_EQ(activity->LastWritten(ActivityWriteOperation::SetCustomizedDuration, 3, 1),
              expected.end - expected.start);
    // Only customized durations reach the activity.
    for (const ActivityWriteRecord& write : activity->WriteLog()) {
      EXPECT_EQ(write.operation, ActivityWriteOperation::SetCustomizedDuration);
    }
  }

  // A second pass updates the same records.
  ASSERT_EQ(world.Service().SolvePassToResults(TimeType, results, warning), S_OK);
  EXPECT_EQ(results.Size(), 3);
  EXPECT_EQ(ResultOf(results, world.Tree().Handle("A")), earlier);
  ReleaseResults(results);
}

TEST(SolvePassToResults, FailedPassAddsNothingToTheTable) {
  SolveWorld world(
      ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Precedence("B", "A").Build());
  world.Service().LinkSolvers();
  ORXHashObject results;
  ORXUnicodeString warning;
  ASSERT_EQ(world.Service().SolvePassToResults(TimeType, results, warning), E_FAIL);
  EXPECT_EQ(results.Size(), 0);
  EXPECT_EQ(world.Tree()["B"]->LastWritten(ActivityWriteOperation::SetCustomizedDuration, 3, 1), 1.0);
}

// The driver's passes share what does not depend on the time type; each
// activity still receives exactly the writes of the same passes run one by
// one, with the same warning and trace: durations that make B an instant in
// some time types only, a collapsed activity spread in every pass, a lower
// bound, and relations of every kind.
TEST(FullSolve, WritesWhatTheSamePassesOneByOneWrite) {
  const auto build = [] {
    return ActivityTreeBuilder("Project")
        .Child("A", 2.0)
        .Child("B")
        .Child("P", 0.0)
        .Child("P1", 1.5, "P")
        .Child("P2", 2.5, "P")
        .Child("C", 6.0)
        .Collapsed("C")
        .Child("c1", 2.0, "C")
        .Child("c2", 3.0, "C")
        .Durations("B", 0.0, 3.0, 0.0)
        .LowerBound("P1", 4.0)
        .Precedence("A", "B")
        .StartStart("B", "P", 1.0, 0)
        .EndEnd("P1", "P2", 0.5, 1)
        .DelayPrecedence("A", "C", 0.25, 0)
        .Precedence("c1", "c2")
        .Build();
  };
  SolveWorld driven(build());
  SolveWorld oneByOne(build());
  for (SolveWorld* world : {&driven, &oneByOne}) world->Service().LinkSolvers();

  TraceCapture drivenTrace;
  ORXUnicodeString drivenWarning("before");
  driven.Service().FullSolve(drivenWarning);
  const std::vector<std::string> drivenLines = drivenTrace.lines;

  TraceCapture oneByOneTrace;
  ORXUnicodeString oneByOneWarning;
  VKTTimeSolverService& service = oneByOne.Service();
  service.SetupPassRange();
  ASSERT_EQ(service.GetLastType() - service.GetFirstType() + 1, 14);
  for (int timeType = service.GetFirstType(); timeType <= service.GetLastType(); ++timeType) {
    ASSERT_EQ(service.SolvePass(timeType, oneByOneWarning), S_OK) << timeType;
  }

  EXPECT_EQ(drivenWarning.Text(), oneByOneWarning.Text());
  EXPECT_EQ(drivenLines, oneByOneTrace.lines);
  for (const char* name : {"Project", "A", "B", "P", "P1", "P2", "C", "c1", "c2"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(driven.Tree()[name]->WriteLog().empty());
    EXPECT_EQ(driven.Tree()[name]->WriteLog(), oneByOne.Tree()[name]->WriteLog());
  }
}
