// The node's children: adding, removing and moving them, and the release of
// a whole tree from its root, in order and at any depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "ORXClassPool.h"

using network_tests::CountedNode;
using network_tests::LoggedActivity;
using network_tests::NewNode;

namespace {

// The children of `node` as a vector, in list order.
std::vector<VKTUnitTimeSolver*> ChildrenOf(VKTUnitTimeSolver& node) {
  ORXRawCollPV* children = nullptr;
  node.GetChildren(children);
  std::vector<VKTUnitTimeSolver*> result;
  for (void* child : *children) result.push_back(static_cast<VKTUnitTimeSolver*>(child));
  return result;
}

// True when the predecessor list of `node` has been deleted.
bool PredecessorsGone(VKTUnitTimeSolver& node) {
  ORXRawCollPV stillThere;
  ORXRawCollPV* predecessors = &stillThere;
  node.GetPredecessors(predecessors);
  return predecessors == nullptr;
}

}  // namespace

TEST(UnitSolverChildren, RemoveChildAnswersThePositionAndKeepsTheChildAlive) {
  int liveNodes = 0;
  auto parent = NewNode();
  auto* first = new CountedNode({}, liveNodes);
  auto* second = new CountedNode({}, liveNodes);
  auto* third = new CountedNode({}, liveNodes);
  parent->AddChild(first);
  parent->AddChild(nullptr);
  parent->AddChild(second);
  parent->AddChild(third);

  EXPECT_EQ(parent->RemoveChild(second), 2);
  EXPECT_EQ(parent->RemoveChild(second), 0);
  EXPECT_EQ(parent->RemoveChild(nullptr), 0);
  EXPECT_EQ(ChildrenOf(*parent), (std::vector<VKTUnitTimeSolver*>{first, third}));
  EXPECT_EQ(liveNodes, 3);

  // Moved under a new parent, the child's one reference goes with it.
  auto newParent = NewNode();
  newParent->AddChild(second);
  parent.reset();
  EXPECT_EQ(liveNodes, 1);
  newParent.reset();
  EXPECT_EQ(liveNodes, 0);
}

TEST(UnitSolverRelease, RootReleasesEveryNodeChildrenLastToFirstEachBeforeItsActivity) {
  const int activitiesBefore = ReferenceActivity::LiveInstanceCount();
  std::vector<std::string> released;
  int liveNodes = 0;
  VKTUnitTimeSolver* root = nullptr;
  bool rootListsGone = false;
  const auto node = [&](const std::string& name) {
    return new CountedNode(LoggedActivity::Create(name, released), liveNodes);
  };

  // Root(A(A1, A2), B(B1, B2)). B2's activity is the first to go; it checks
  // that the root has deleted its relation lists by then.
  root = node("Root");
  VKTUnitTimeSolver* a = node("A");
  VKTUnitTimeSolver* b = node("B");
  auto* b2 = new CountedNode(LoggedActivity::Create("B2", released, [&] { rootListsGone = PredecessorsGone(*root); }),
                             liveNodes);
  root->AddChild(a);
  root->AddChild(b);
  a->AddChild(node("A1"));
  a->AddChild(node("A2"));
  b->AddChild(node("B1"));
  b->AddChild(b2);
  root->AddPredecessor(a, 0.0, 0);
  ASSERT_EQ(liveNodes, 7);

  root->Release();

  EXPECT_EQ(liveNodes, 0);
  EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), activitiesBefore);
  EXPECT_EQ(released, (std::vector<std::string>{"B2", "B1", "B", "A2", "A1", "A", "Root"}));
  EXPECT_TRUE(rootListsGone);
}

TEST(UnitSolverRelease, ChainOfOneHundredThousandNodesIsReleasedFromItsRoot) {
  constexpr int depth = 100000;
  int liveNodes = 0;
  const int activitiesBefore = ReferenceActivity::LiveInstanceCount();
  auto* root = new CountedNode(ReferenceActivity::Create("Level 0"), liveNodes);
  VKTUnitTimeSolver* deepest = root;
  for (int level = 1; level < depth; ++level) {
    auto* child = new CountedNode(ReferenceActivity::Create("Level"), liveNodes);
    deepest->AddChild(child);
    deepest = child;
  }
  ASSERT_EQ(liveNodes, depth);

  root->Release();

  EXPECT_EQ(liveNodes, 0);
  EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), activitiesBefore);
}

// Plain nodes and activities come from their classes' pools and derived ones
// from operator new; releasing the root gives each back where it came from.
TEST(UnitSolverRelease, PooledAndDerivedNodesAndActivitiesAllGoBack) {
  constexpr std::size_t pooledPerObject = 1;
  const std::size_t nodesBefore = ORXClassPool<VKTUnitTimeSolver>::InUse();
  const std::size_t activitiesBefore = ORXClassPool<ReferenceActivity>::InUse();
  std::vector<std::string> released;
  int liveCountedNodes = 0;
  auto* root = new VKTUnitTimeSolver(ReferenceActivity::Create("Root"));
  VKTUnitTimeSolver* parent = root;
  for (int level = 0; level < 10; ++level) {
    VKTUnitTimeSolver* plain = new VKTUnitTimeSolver(LoggedActivity::Create("Logged", released));
    parent->AddChild(plain);
    parent->AddChild(new CountedNode(ReferenceActivity::Create("Plain"), liveCountedNodes));
    parent = plain;
  }
  EXPECT_EQ(ORXClassPool<VKTUnitTimeSolver>::InUse(), nodesBefore + 11 * pooledPerObject);
  EXPECT_EQ(ORXClassPool<ReferenceActivity>::InUse(), activitiesBefore + 11 * pooledPerObject);

  root->Release();

  EXPECT_EQ(liveCountedNodes, 0);
  EXPECT_EQ(released.size(), 10u);
  EXPECT_EQ(ORXClassPool<VKTUnitTimeSolver>::InUse(), nodesBefore);
  EXPECT_EQ(ORXClassPool<ReferenceActivity>::InUse(), activitiesBefore);
}
