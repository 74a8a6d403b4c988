// The breadth-first walk that passes, linking and dump share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "passes/TraceCapture.h"
#include "support/ScopedPreference.h"

namespace {

std::vector<VKTUnitTimeSolver*> Collect(SolveWorld& world, VKTUnitTimeSolver* start) {
  ORXRawCollPV list;
  world.Service().CollectSolvers(start, list);
  std::vector<VKTUnitTimeSolver*> solvers;
  for (void* entry : list) solvers.push_back(static_cast<VKTUnitTimeSolver*>(entry));
  return solvers;
}

}  // namespace

TEST(CollectSolvers, BreadthFirstWithoutTheStart) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A")
                       .Child("B")
                       .Child("A1", 1.0, "A")
                       .Child("A2", 1.0, "A")
                       .Child("B1", 1.0, "B")
                       .Child("A11", 1.0, "A1")
                       .Build());
  const std::vector<VKTUnitTimeSolver*> expected{world.Solver("A"),  world.Solver("B"),  world.Solver("A1"),
                                                 world.Solver("A2"), world.Solver("B1"), world.Solver("A11")};
  EXPECT_EQ(Collect(world, world.Root()), expected);
  EXPECT_EQ(Collect(world, world.Solver("A")),
            (std::vector<VKTUnitTimeSolver*>{world.Solver("A1"), world.Solver("A2"), world.Solver("A11")}));
  EXPECT_TRUE(Collect(world, nullptr).empty());
  EXPECT_TRUE(Collect(world, world.Solver("B1")).empty());
}

// 100 groups below the root, the last with 901 leaves and the others with
// 1000: one unit solver more than the default limit of 100000, the last leaf
// of the last group. The limit is the default without a preference and with
// one that is not a positive number.
TEST(CollectSolvers, StopsAtTheDefaultLimitAndSaysSo) {
  constexpr int cap = 100000;
  ActivityTreeBuilder builder("Project");
  for (int group = 0; group < 100; ++group) {
    const std::string groupName = "G" + std::to_string(group);
    builder.Child(groupName);
    for (int leaf = 0; leaf < (group == 99 ? 901 : 1000); ++leaf) {
      builder.Child(groupName + "C" + std::to_string(leaf), 1.0, groupName);
    }
  }
  SolveWorld world(builder.Build());
  TraceCapture trace;

  for (const std::optional<int> preference : {std::optional<int>(), std::optional<int>(0), std::optional<int>(-4)}) {
    SCOPED_TRACE(preference.value_or(1));
    const ScopedMaxUnitSolvers limit(preference);
    trace.lines.clear();
    const std::vector<VKTUnitTimeSolver*> collected = Collect(world, world.Root());
    ASSERT_EQ(collected.size(), static_cast<std::size_t>(cap));
    EXPECT_EQ(collected.back(), world.Solver("G99C899"));
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Unit solvers left out of the network beyond the first 100000"});
  }
  EXPECT_EQ(world.Service().GetSolversLeftOut(), 3);
  ScopedPreference::Absent("VKTTimeSolverPreferences");

  // Exactly at the cap nothing is left out, and nothing is traced.
  VKTUnitTimeSolver* beyond = world.Solver("G99C900");
  ASSERT_EQ(world.Solver("G99")->RemoveChild(beyond), 901);
  trace.lines.clear();
  EXPECT_EQ(Collect(world, world.Root()).size(), static_cast<std::size_t>(cap));
  EXPECT_TRUE(trace.lines.empty());
  world.Solver("G99")->AddChild(beyond);
}

// Project { A { A1, A2 }, B { B1 } }: the preference limits the walk, and the
// unit solvers left out include everything below those it stopped at.
TEST(CollectSolvers, TheLimitFollowsThePreference) {
  struct Case {
    int limit;
    std::vector<std::string> collected;
    int leftOut;
  };
  const Case cases[] = {
      {1, {"A"}, 4},
      {2, {"A", "B"}, 3},
      {4, {"A", "B", "A1", "A2"}, 1},
      {5, {"A", "B", "A1", "A2", "B1"}, 0},
      {2147483647, {"A", "B", "A1", "A2", "B1"}, 0},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.limit);
    SolveWorld world(ActivityTreeBuilder("Project")
                         .Child("A")
                         .Child("B")
                         .Child("A1", 1.0, "A")
                         .Child("A2", 1.0, "A")
                         .Child("B1", 1.0, "B")
                         .Build());
    const ScopedMaxUnitSolvers limit(testCase.limit);
    std::vector<VKTUnitTimeSolver*> expected;
    for (const std::string& name : testCase.collected) expected.push_back(world.Solver(name));
    EXPECT_EQ(Collect(world, world.Root()), expected);
    EXPECT_EQ(world.Service().GetSolversLeftOut(), testCase.leftOut);
  }
}
