// The breadth-first walk that passes, linking and dump share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "passes/TraceCapture.h"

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
                       .Child("A").Child("B")
                       .Child("A1", 1.0, "A").Child("A2", 1.0, "A").Child("B1", 1.0, "B")
                       .Child("A11", 1.0, "A1")
                       .Build());
  const std::vector<VKTUnitTimeSolver*> expected{
      world.Solver("A"), world.Solver("B"), world.Solver("A1"), world.Solver("A2"),
      world.Solver("B1"), world.Solver("A11")};
  EXPECT_EQ(Collect(world, world.Root()), expected);
  EXPECT_EQ(Collect(world, world.Solver("A")),
            (std::vector<VKTUnitTimeSolver*>{world.Solver("A1"), world.Solver("A2"),
                                            world.Solver("A11")}));
  EXPECT_TRUE(Collect(world, nullptr).empty());
  EXPECT_TRUE(Collect(world, world.Solver("B1")).empty());
}

// 100 groups below the root, the last with 901 leaves and the others with
// 1000: one unit solver more than the cap, the last leaf of the last group.
TEST(CollectSolvers, StopsAtTheCapAndSaysSo) {
  constexpr int cap = VKTTimeSolverService::MaximumCollectedSolvers;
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

  const std::vector<VKTUnitTimeSolver*> collected = Collect(world, world.Root());

  ASSERT_EQ(collected.size(), static_cast<std::size_t>(cap));
  EXPECT_EQ(collected.back(), world.Solver("G99C899"));
  EXPECT_EQ(trace.lines.size(), 1u);

  // Exactly at the cap nothing is left out, and nothing is traced.
  VKTUnitTimeSolver* beyond = world.Solver("G99C900");
  ASSERT_EQ(world.Solver("G99")->RemoveChild(beyond), 901);
  trace.lines.clear();
  EXPECT_EQ(Collect(world, world.Root()).size(), static_cast<std::size_t>(cap));
  EXPECT_TRUE(trace.lines.empty());
  world.Solver("G99")->AddChild(beyond);
}
