// The drivers: one pass per time type, stopping at the first failure, and the
// one warning text that a solve hands back, for the model and the results
// solve alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "service/SolveCoreTestSupport.h"
#include "support/SolveResults.h"

namespace solve_core_tests {
namespace {

// Durations of one activity for the three duration families: time types
// 1-4, 6 and 8-11, 13 / 5, 12 / 7, 14.
struct Durations {
  double nominal;
  double type5;
  double type7;
};

// Two pairs of activities whose relations hold or fail by duration:
// - B starts exactly 1 after A starts and after A ends: an unsolvable delay
//   mode when A lasts more than 1;
// - D starts after C ends and C starts after D starts: a loop when C lasts.
ActivityTree FailingByDuration(Durations a, Durations c) {
  return ActivityTreeBuilder("Project")
      .Child("A")
      .Child("B", 1.0)
      .Child("C")
      .Child("D", 1.0)
      .Durations("A", a.nominal, a.type5, a.type7)
      .Durations("C", c.nominal, c.type5, c.type7)
      .StartStart("A", "B", 1.0, 2)
      .Precedence("A", "B")
      .Precedence("C", "D")
      .StartStart("D", "C", 0.0, 0)
      .Build();
}

constexpr Durations Short{0.5, 0.5, 0.5};
constexpr Durations Instant{0.0, 0.0, 0.0};

// Runs one solve of the service through the model or the results overload.
struct Overload {
  const char* name;
  bool customized;
  std::function<void(VKTTimeSolverService&, ORXUnicodeString&)> solve;
};

const Overload& ModelOverload() {
  static const Overload overload{
      "model", false, [](VKTTimeSolverService& service, ORXUnicodeString& warning) { service.FullSolve(warning); }};
  return overload;
}

const Overload& ResultsOverload() {
  static const Overload overload{"results", true, [](VKTTimeSolverService& service, ORXUnicodeString& warning) {
                                   ORXHashObject results;
                                   service.FullSolve(99, results, warning);
                                   ReleaseResults(results);
                                 }};
  return overload;
}

TEST(SolveDriver, ANullRootLeavesTheWarningAlone) {
  VKTTimeSolverService* service = new VKTTimeSolverService(nullptr, 0);
  for (const Overload* overload : {&ModelOverload(), &ResultsOverload()}) {
    ORXUnicodeString warning("earlier");
    overload->solve(*service, warning);
    EXPECT_EQ(warning.Text(), "earlier") << overload->name;
  }
  EXPECT_FALSE(service->HasPassRange());
  service->Release();
}

// With all fourteen time types, passes 1 to 4 succeed and pass 5 (type-5
// durations) fails: passes 6 to 14 never run.
TEST(SolveDriver, StopsAtTheFirstFailingPassWithItsWarning) {
  struct Case {
    const char* description;
    Durations a;
    Durations c;
    std::string warning;
    std::set<GroupAndFlag> written;
  };
  const std::string delayModeWarning = VKTUnsolvableDelayModeWarningText().Text() + "\nA\nB";
  const Case cases[] = {
      {"every pass succeeds", Short, Instant, "", GroupsOfTimeTypes(1, 14)},
      {"pass 5 finds a loop", Short, {0.0, 2.0, 0.0}, VKTInfiniteLoopWarningText().Text(), GroupsOfTimeTypes(1, 5)},
      {"pass 5 finds an unsolvable delay mode", {0.5, 3.0, 0.5}, Instant, delayModeWarning, GroupsOfTimeTypes(1, 5)},
  };
  ASSERT_FALSE(VKTInfiniteLoopWarningText().IsEmpty());
  for (const Overload* overload : {&ModelOverload(), &ResultsOverload()}) {
    for (const Case& testCase : cases) {
      SCOPED_TRACE(std::string(overload->name) + ": " + testCase.description);
      ServiceWorld world(FailingByDuration(testCase.a, testCase.c), 0);
      world.BuildAndLink();
      ORXUnicodeString warning("earlier");

      overload->solve(world.Service(), warning);

      EXPECT_EQ(warning.Text(), testCase.warning);
      EXPECT_EQ(WrittenGroups(world.Tree(), overload->customized), testCase.written);
    }
  }
}

// Once a service has reported an unsolvable delay mode, a later failure of
// another kind is still reported, as an endless loop.
TEST(SolveDriver, AnEarlierDelayModeReportDoesNotHideALaterLoop) {
  for (const Overload* overload : {&ModelOverload(), &ResultsOverload()}) {
    SCOPED_TRACE(overload->name);
    // Time type 11: A lasts 3, the delay mode fails. Time type 12: C lasts 2, a loop.
    ServiceWorld world(FailingByDuration({3.0, 0.5, 0.5}, {0.0, 2.0, 0.0}), 1);
    world.BuildAndLink();
    ORXUnicodeString warning;

    world.Service().SetDisplayedType(1);
    overload->solve(world.Service(), warning);
    EXPECT_EQ(warning.Text(), VKTUnsolvableDelayModeWarningText().Text() + "\nA\nB");

    world.Service().SetDisplayedType(5);
    overload->solve(world.Service(), warning);
    EXPECT_EQ(warning.Text(), VKTInfiniteLoopWarningText().Text());
    EXPECT_TRUE(world.Service().GetDelayModeWarned());
  }
}

}  // namespace
}  // namespace solve_core_tests
