// Children, parent and root: what GetChildren, GetParentActivity and
// GetRootActivity answer, including on the odd child lists that tests of the
// library's tree building need.
#include <gtest/gtest.h>

#include <vector>

#include "ReferenceActivity.h"

namespace {

// A chain Level0 > Level1 > ... > Level<depth>, the root first.
std::vector<ReferenceActivity_var> Chain(int depth) {
  // The vector keeps a handle on each level. Chain(5) holds six activities, and chain[4] is the
  // parent of the last one.
  std::vector<ReferenceActivity_var> chain{ReferenceActivity::Create("Level0")};
  for (int level = 1; level <= depth; ++level) {
    chain.push_back(ReferenceActivity::Create("Level" + std::to_string(level)));
    // The new level is already at the back, so size() - 2 is the level above it. At level 1 that
    // is index 0, the root.
    chain[chain.size() - 2]->AddChild(chain.back());
  }
  return chain;
}

TEST(ReferenceActivityTreeLinks, RootAndParentFollowTheChain) {
  const std::vector<ReferenceActivity_var> chain = Chain(5);
  const ReferenceActivity_var& top = chain.front();
  const ReferenceActivity_var& deepest = chain.back();

  // ORXComCmp answers 1 when both handles stand for the same object, so these checks compare
  // identity and not names.
  EXPECT_EQ(ORXComCmp(deepest->GetRootActivity(), top), 1);
  EXPECT_EQ(ORXComCmp(deepest->GetParentActivity(), chain[4]), 1);
  // An activity without a parent is its own root. Only the parent is null at the top.
  EXPECT_EQ(ORXComCmp(top->GetRootActivity(), top), 1);
  EXPECT_TRUE(top->GetParentActivity().IsNull());
}

TEST(ReferenceActivityTreeLinks, ChildrenAreKeptAsGivenAndInOrder) {
  ReferenceActivity_var parent = ReferenceActivity::Create("Parent");
  ReferenceActivity_var first = ReferenceActivity::Create("First");
  ReferenceActivity_var second = ReferenceActivity::Create("Second");
  // An object that is no activity. The list has to keep it too, along with the null and the
  // repeated child.
  ORXBaseUnknown* plain = new ORXBaseUnknown();
  parent->AddChild(first);
  parent->AddChild(plain);
  parent->AddChild(nullptr);
  parent->AddChild(second);
  parent->AddChild(first);
  // Gives up the reference from new. From here on the parent's list keeps the object alive for the
  // comparison below.
  plain->Release();

  // This is a copy that holds its own references, and it is indexed from 1, so the five entries
  // are children[1] to children[5].
  const ORXListValORXBaseUnknown_var children = parent->GetChildren();
  ASSERT_EQ(children.Size(), 5);
  EXPECT_EQ(ORXComCmp(children[1], first), 1);
  EXPECT_EQ(children[2].Get(), plain);
  EXPECT_TRUE(children[3].IsNull());
  EXPECT_EQ(ORXComCmp(children[4], second), 1);
  EXPECT_EQ(ORXComCmp(children[5], first), 1);
  EXPECT_EQ(first->ReferenceCountForTests(), 1u + 2u + 2u);  // ours, twice in the parent, twice in the copy
}

TEST(ReferenceActivityTreeLinks, AReferenceChildIsLinkedAsAnyChild) {
  ReferenceActivity_var parent = ReferenceActivity::Create("Parent");
  ReferenceActivity_var child = ReferenceActivity::Create("Child");
  parent->ReserveChildren(3);
  parent->AddReferenceChild(*child);

  EXPECT_EQ(ORXComCmp(child->GetParentActivity(), parent), 1);
  // One reference is the local handle and one is the parent's. The link from child to parent adds
  // none to the child.
  EXPECT_EQ(child->ReferenceCountForTests(), 2u);
  parent->ClearChildren();
  EXPECT_TRUE(child->GetParentActivity().IsNull());
  EXPECT_EQ(child->ReferenceCountForTests(), 1u);
}

TEST(ReferenceActivityTreeLinks, AChildOutlivingItsParentHasNoParent) {
  ReferenceActivity_var child = ReferenceActivity::Create("Child");
  {
    ReferenceActivity_var parent = ReferenceActivity::Create("Parent");
    parent->AddChild(child);
    // Makes sure that the link existed, since otherwise the null check after the block would prove
    // nothing.
    ASSERT_FALSE(child->GetParentActivity().IsNull());
  }
  // The child's link did not keep the parent alive. It must be reset when the parent goes, or it
  // would point to a destroyed object.
  EXPECT_TRUE(child->GetParentActivity().IsNull());
  EXPECT_EQ(ORXComCmp(child->GetRootActivity(), child), 1);
}

TEST(ReferenceActivityTreeLinks, ClearChildrenReleasesThemAndTheirParentLinks) {
  ReferenceActivity_var parent = ReferenceActivity::Create("Parent");
  ReferenceActivity_var child = ReferenceActivity::Create("Child");
  parent->AddChild(child);
  parent->ClearChildren();
  EXPECT_EQ(parent->GetChildren().Size(), 0);
  EXPECT_TRUE(child->GetParentActivity().IsNull());
  EXPECT_EQ(child->ReferenceCountForTests(), 1u);
}

TEST(ReferenceActivityTreeLinks, RootOfAParentCycleStopsAfterVisitingEachActivityOnce) {
  ReferenceActivity_var first = ReferenceActivity::Create("First");
  ReferenceActivity_var second = ReferenceActivity::Create("Second");
  ReferenceActivity_var third = ReferenceActivity::Create("Third");
  // Closes the cycle: the parent of First is now Third, so no activity here is without a parent.
  first->AddChild(second);
  second->AddChild(third);
  third->AddChild(first);

  // Third > Second > First, whose parent Third has been visited already.
  EXPECT_EQ(ORXComCmp(third->GetRootActivity(), first), 1);
  // First > Third > Second, whose parent First has been visited. The answer for a cycle thus
  // depends on where the walk begins.
  EXPECT_EQ(ORXComCmp(first->GetRootActivity(), second), 1);

  // The child lists hold each other; break the cycle to release them.
  third->ClearChildren();
}

}  // namespace
