// The unit-solver tree that BuildSolverTree makes from an activity tree, and
// which unit solver the service's table finds for each activity.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "service/SolveCoreTestSupport.h"

namespace solve_core_tests {
namespace {

// The unit solver reached from the root by 1-based child positions.
VKTUnitTimeSolver* SolverAt(VKTUnitTimeSolver* root, const std::vector<int>& path) {
  VKTUnitTimeSolver* solver = root;
  for (int position : path) {
    const std::vector<VKTUnitTimeSolver*> children = ChildrenOf(solver);
    if (position < 1 || position > static_cast<int>(children.size())) return nullptr;
    solver = children[static_cast<std::size_t>(position - 1)];
  }
  return solver;
}

struct TableEntry {
  std::string activity;
  // Child positions from the root to the unit solver the table holds.
  std::vector<int> path;
  bool present = true;
};

struct TreeCase {
  const char* description;
  std::function<ActivityTree()> makeTree;
  std::string shape;
  std::vector<TableEntry> table;
};

TEST(BuildSolverTree, BuildsOneUnitSolverPerChildDepthFirst) {
  const TreeCase cases[] = {
      {"children in order, grandchildren below expanded activities",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("A")
             .Child("Phase")
             .Child("C", 1.0, "Phase")
             .Child("D", 1.0, "Phase")
             .Child("B")
             .Build();
       },
       "Project(A,Phase(C,D),B)",
       {{"Project", {}}, {"A", {1}}, {"Phase", {2}}, {"C", {2, 1}}, {"D", {2, 2}}, {"B", {3}}}},
      {"a collapsed activity gets a unit solver and none below it",
       [] {
         return ActivityTreeBuilder("Project")
             .Child("Phase")
             .Child("C", 1.0, "Phase")
             .Child("E", 1.0, "C")
             .Collapsed("Phase")
             .Build();
       },
       "Project(Phase)",
       {{"Phase", {1}}, {"C", {}, false}, {"E", {}, false}}},
      {"a child listed twice gets two unit solvers, the table keeps the first",
       [] {
         ActivityTree tree = ActivityTreeBuilder("Project").Child("A", 1.0).Build();
         tree["Project"]->AddChild(tree["A"]);
         return tree;
       },
       "Project(A,A)",
       {{"A", {1}}}},
      {"the first met depth first is the one in the table",
       [] {
         ActivityTree tree = ActivityTreeBuilder("Project").Child("Phase").Child("X", 1.0, "Phase").Build();
         tree["Project"]->AddChild(tree["X"]);
         return tree;
       },
       "Project(Phase(X),X)",
       {{"X", {1, 1}}}},
      {"an activity that is its own ancestor is not descended into again",
       [] {
         ActivityTree tree = ActivityTreeBuilder("Project").Child("A").Child("B", 1.0, "A").Build();
         tree["B"]->AddChild(tree["A"]);
         tree["A"]->AddChild(tree["Project"]);
         return tree;
       },
       "Project(A(B(A),Project))",
       {{"Project", {}}, {"A", {1}}, {"B", {1, 1}}}},
      {"an activity that is its own child",
       [] {
         ActivityTree tree = ActivityTreeBuilder("Project").Child("A").Build();
         tree["A"]->AddChild(tree["A"]);
         return tree;
       },
       "Project(A(A))",
       {{"A", {1}}}},
  };
  for (const TreeCase& testCase : cases) {
    SCOPED_TRACE(testCase.description);
    ServiceWorld world(testCase.makeTree());
    world.Service().BuildSolverTree(world.Root());
    EXPECT_EQ(Shape(world.Root()), testCase.shape);
    for (const TableEntry& entry : testCase.table) {
      SCOPED_TRACE(entry.activity);
      VKTUnitTimeSolver* expected = entry.present ? SolverAt(world.Root(), entry.path) : nullptr;
      ASSERT_TRUE(expected != nullptr || !entry.present);
      EXPECT_EQ(world.Solver(entry.activity), expected);
    }
  }
}

// A null entry is skipped; an object that is no activity gets a unit solver
// without activity, filed under that object.
TEST(BuildSolverTree, ChildrenThatAreNoActivities) {
  ActivityTree tree = ActivityTreeBuilder("Project").Build();
  ORXBaseUnknown* plain = new ORXBaseUnknown();
  tree["Project"]->AddChild(plain);
  tree["Project"]->AddChild(nullptr);
  plain->Release();
  ServiceWorld world(std::move(tree));

  world.Service().BuildSolverTree(world.Root());

  EXPECT_EQ(Shape(world.Root()), "Project(?)");
  const std::vector<VKTUnitTimeSolver*> children = ChildrenOf(world.Root());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(world.Service().GetSolverTable().Get(plain), children[0]);
}

TEST(BuildSolverTree, NullParentOrParentWithoutActivityBuildsNothing) {
  ServiceWorld world(ActivityTreeBuilder("Project").Child("A").Build());
  VKTUnitTimeSolver* withoutActivity = new VKTUnitTimeSolver(VKTITimedActivity_var());
  world.Root()->AddChild(withoutActivity);

  world.Service().BuildSolverTree(nullptr);
  world.Service().BuildSolverTree(withoutActivity);

  EXPECT_EQ(Shape(world.Root()), "Project(?)");
  EXPECT_EQ(world.Service().GetSolverTable().Size(), 1);
}

// A chain far deeper than any call stack could recurse.
TEST(BuildSolverTree, BuildsAVeryDeepChain) {
  constexpr int depth = 100000;
  ActivityTreeBuilder builder("Project");
  std::string parent;
  for (int level = 1; level <= depth; ++level) {
    std::string name = "L";
    name += std::to_string(level);
    builder.Child(name, 1.0, parent);
    parent = std::move(name);
  }
  ServiceWorld world(builder.Build());

  world.Service().BuildSolverTree(world.Root());

  int levels = 0;
  VKTUnitTimeSolver* deepest = world.Root();
  for (std::vector<VKTUnitTimeSolver*> children = ChildrenOf(deepest); !children.empty();
       children = ChildrenOf(deepest)) {
    ASSERT_EQ(children.size(), 1u);
    deepest = children[0];
    ++levels;
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(world.Solver(parent), deepest);
  EXPECT_EQ(world.Service().GetSolverTable().Size(), depth + 1);
}

// Cycles through ancestors near the top and far down a long chain end there,
// and an activity that has left the path is descended into again.
TEST(BuildSolverTree, CyclesEndAtShallowAndDeepAncestors) {
  constexpr int depth = 80;
  ActivityTreeBuilder builder("Project");
  for (int level = 1; level <= depth; ++level) {
    const std::string parent = level == 1 ? "" : "L" + std::to_string(level - 1);
    builder.Child("L" + std::to_string(level), 1.0, parent);
  }
  ActivityTree tree = builder.Build();
  tree["L80"]->AddChild(tree["L70"]);
  tree["L80"]->AddChild(tree["L5"]);
  tree["Project"]->AddChild(tree["L75"]);
  ServiceWorld world(std::move(tree));

  world.Service().BuildSolverTree(world.Root());

  // The first branch: L1 to L80, whose two children are left undescended.
  VKTUnitTimeSolver* firstLast = SolverAt(world.Root(), std::vector<int>(depth, 1));
  ASSERT_NE(firstLast, nullptr);
  EXPECT_EQ(Shape(firstLast), "L80(L70,L5)");
  // The second branch: L75 to L80, below which L70 is no longer on the path
  // and is descended into down to L74, as is L5; both stop at L75.
  const auto chain = [](int first, int last) {
    std::string text;
    for (int level = first; level <= last; ++level) text += (level == first ? "L" : "(L") + std::to_string(level);
    return text + std::string(static_cast<std::size_t>(last - first), ')');
  };
  EXPECT_EQ(Shape(SolverAt(world.Root(), {2, 1, 1, 1, 1, 1})), "L80(" + chain(70, 75) + "," + chain(5, 75) + ")");
}

}  // namespace
}  // namespace solve_core_tests
