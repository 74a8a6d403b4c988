// Collapsed activities over deep trees: neither the spreading nor the release
// of an expansion costs call depth in proportion to the tree's depth.
#include <gtest/gtest.h>

#include <string>

#include "collapsed/CollapsedWorld.h"

namespace {

// A collapsed activity "C" of duration 10 over a chain of `depth` levels
// "L1" (its child) to "L<depth>", each level collapsed or expanded.
ActivityTree ChainUnderCollapsedActivity(int depth, bool levelsCollapsed) {
  ActivityTreeBuilder builder("Project");
  builder.Child("C", 10.0).Collapsed("C");
  std::string parent = "C";
  for (int level = 1; level <= depth; ++level) {
    std::string name = "L" + std::to_string(level);
    builder.Child(name, 1.0, parent);
    if (levelsCollapsed) builder.Collapsed(name);
    parent = std::move(name);
  }
  return builder.Build();
}

// An expanded chain below a collapsed activity: every level is one of its
// descendants and gets an equal share of its span.
TEST(DeepCollapsed, ExpandedChainSharesTheSpan) {
  constexpr int depth = 100000;  // the default limit of a walk
  CollapsedWorld world(ChainUnderCollapsedActivity(depth, false));

  ASSERT_EQ(world.SolveModel(1), S_OK);

  const double share = 10.0 / depth;
  EXPECT_EQ(world.ModelSpan("L1", 1), (Span{0, share}));
  EXPECT_EQ(world.ModelSpan("L" + std::to_string(depth), 1), (Span{0, share}));
  EXPECT_EQ(world.SolverCount(), 2);
}

// A chain of collapsed activities, each inside the one before: each level
// is spread over the whole span its parent received.
TEST(DeepCollapsed, NestedCollapsedChainIsSpreadLevelByLevel) {
  constexpr int depth = 20000;
  CollapsedWorld world(ChainUnderCollapsedActivity(depth, true));

  ASSERT_EQ(world.SolveResults(1), S_OK);

  EXPECT_EQ(world.ResultSpan("L1"), (Span{0, 10}));
  EXPECT_EQ(world.ResultSpan("L" + std::to_string(depth)), (Span{0, 10}));
  EXPECT_EQ(world.SolverCount(), 2);
}

}  // namespace
