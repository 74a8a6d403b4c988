// Grafting children and fake children onto a built unit-solver tree: result
// codes, the tree and the table afterwards, and who owns what.
#include <gtest/gtest.h>

#include <string>

#include "ORXDictionary.h"
#include "auxiliary/VKTETimedActivityFakeNode.h"
#include "service/SolveCoreTestSupport.h"

namespace solve_core_tests {
namespace {

// Project(A) built, plus "New" (with a child of its own) and "Outside",
// two activities that have no unit solver.
struct EditingWorld {
  // The build files Project and A, so tests start with the shape "Project(A)" and a table of two
  // entries. NewChild is attached to New only after the build. Neither is reachable from Project,
  // so both stay without a unit solver until a test adds one.
  EditingWorld() : world(ActivityTreeBuilder("Project").Child("A", 1.0).Build()) {
    world.Service().BuildSolverTree(world.Root());
    newActivity->AddChild(newChild.Get());
  }

  ServiceWorld world;
  // These initialisers run after `world` is constructed but before the constructor body, which is
  // why the body may already use `newActivity` and `newChild`. Keep them as member initialisers or
  // the body would dereference null handles.
  ReferenceActivity_var newActivity = ReferenceActivity::Create("New");
  ReferenceActivity_var newChild = ReferenceActivity::Create("NewChild");
  ReferenceActivity_var outside = ReferenceActivity::Create("Outside");

  // An empty name gives a null handle, which lets the case tables express a null child or parent
  // as "". New and Outside come from the members because the world's activity tree does not
  // contain them; other names are looked up there.
  VKTITimedActivity_var Handle(const std::string& name) {
    if (name.empty()) return VKTITimedActivity_var();
    if (name == "New") return VKTITimedActivity_var(newActivity.Get());
    if (name == "Outside") return VKTITimedActivity_var(outside.Get());
    return world.Tree().Handle(name);
  }
};

// The constructor alone files the root, before any build, so the table holds one entry even though
// no child was visited. No displayed type has been set, which reads as -1, and no range exists
// before SetupPassRange runs.
TEST(ServiceConstruction, FilesTheRootActivityWhenThereIsOne) {
  ServiceWorld world(ActivityTreeBuilder("Project").Build(), 1);
  EXPECT_EQ(world.Solver("Project"), world.Root());
  EXPECT_EQ(world.Service().GetSolverTable().Size(), 1);
  EXPECT_EQ(world.Service().GetDisplayedTypeOnly(), 1);
  EXPECT_EQ(world.Service().GetDisplayedType(), -1);
  EXPECT_FALSE(world.Service().HasPassRange());

  VKTUnitTimeSolver* withoutActivity = new VKTUnitTimeSolver(VKTITimedActivity_var());
  VKTTimeSolverService* onSolverWithoutActivity = new VKTTimeSolverService(withoutActivity, 0);
  VKTTimeSolverService* onNothing = new VKTTimeSolverService(nullptr, 0);
  EXPECT_EQ(onSolverWithoutActivity->GetSolverTable().Size(), 0);
  EXPECT_EQ(onNothing->GetSolverTable().Size(), 0);
  // Both services go before the unit solver, since a service holds no reference that would keep
  // its root alive.
  onNothing->Release();
  onSolverWithoutActivity->Release();
  withoutActivity->Release();
}

TEST(ServiceAddChild, ResultCodesAndTheTreeAfterwards) {
  struct Case {
    const char* child;
    const char* parent;
    HRESULT result;
    const char* shape;
    int tableSize;
  };
  const Case cases[] = {
      {"", "Project", S_OK, "Project(A)", 2},
      {"New", "", S_OK, "Project(A)", 2},
      {"A", "Project", E_INVALIDARG, "Project(A)", 2},
      {"Project", "A", E_INVALIDARG, "Project(A)", 2},
      {"New", "Outside", E_INVALIDARG, "Project(A)", 2},
      {"New", "A", S_OK, "Project(A(New))", 3},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.child) + " under " + testCase.parent);
    EditingWorld editing;
    const HRESULT result =
        editing.world.Service().AddChild(editing.Handle(testCase.child), editing.Handle(testCase.parent));
    EXPECT_EQ(result, testCase.result);
    EXPECT_EQ(Shape(editing.world.Root()), testCase.shape);
    EXPECT_EQ(editing.world.Service().GetSolverTable().Size(), testCase.tableSize);
  }
}

// Unlike BuildSolverTree, AddChild does not descend: New gets a unit solver below A, while its own
// child gets none.
TEST(ServiceAddChild, FilesTheNewUnitSolverButNoneForTheChildsChildren) {
  EditingWorld editing;
  ASSERT_EQ(editing.world.Service().AddChild(editing.Handle("New"), editing.Handle("A")), S_OK);
  VKTUnitTimeSolver* found = nullptr;
  editing.world.Service().FindSolver(editing.Handle("New"), found);
  EXPECT_EQ(found, ChildrenOf(editing.world.Solver("A")).at(0));
  // `found` still points to New's unit solver here, so the null expected next also shows that a
  // failed lookup overwrites the output.
  editing.world.Service().FindSolver(VKTITimedActivity_var(editing.newChild.Get()), found);
  EXPECT_EQ(found, nullptr);
}

TEST(ServiceAddFakeChild, ResultCodesAndWhatIsCreated) {
  struct Case {
    const char* parent;
    HRESULT result;
    int fakeNodes;
    const char* shape;
  };
  const Case cases[] = {
      {"", S_OK, 0, "Project(A)"},
      {"Outside", E_INVALIDARG, 0, "Project(A)"},
      {"A", S_OK, 1, "Project(A())"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.parent);
    EditingWorld editing;
    VKTITimedActivity_var fake;
    const HRESULT result = editing.world.Service().AddFakeChild(editing.Handle(testCase.parent), 2.5, fake);
    EXPECT_EQ(result, testCase.result);
    EXPECT_EQ(editing.world.Service().GetFakeNodeCount(), testCase.fakeNodes);
    EXPECT_EQ(Shape(editing.world.Root()), testCase.shape);
    EXPECT_EQ(fake.IsNull(), testCase.result != S_OK || *testCase.parent == '\0');
  }
}

// Two fakes under one parent must stay distinct: each keeps its own duration and table entry, and
// their unit solvers follow the order of the calls.
TEST(ServiceAddFakeChild, TheFakeActivityHasItsDurationAndItsUnitSolver) {
  EditingWorld editing;
  VKTITimedActivity_var first;
  VKTITimedActivity_var second;
  ASSERT_EQ(editing.world.Service().AddFakeChild(editing.Handle("A"), 2.5, first), S_OK);
  ASSERT_EQ(editing.world.Service().AddFakeChild(editing.Handle("A"), 4.0, second), S_OK);

  EXPECT_EQ(first->GetNominalDuration(), 2.5);
  EXPECT_EQ(second->GetNominalDuration(), 4.0);
  const std::vector<VKTUnitTimeSolver*> children = ChildrenOf(editing.world.Solver("A"));
  ASSERT_EQ(children.size(), 2u);
  VKTUnitTimeSolver* found = nullptr;
  editing.world.Service().FindSolver(first, found);
  EXPECT_EQ(found, children[0]);
  EXPECT_EQ(ORXComCmp(children[0]->GetActivity(), first), 1);
  editing.world.Service().FindSolver(second, found);
  EXPECT_EQ(found, children[1]);
}

// A factory that makes no extension: as if the dictionary had no entry.
ORXBaseUnknown* NoExtension(ORXBaseUnknown*, const IID&) { return nullptr; }

TEST(ServiceAddFakeChild, FailsWhenTheFakeActivityOffersNoActivityInterface) {
  const ORXFillDictionary withoutExtension(VKTETimedActivityFakeNode::MetaObject(), VKTITimedActivity::MetaObject(),
                                           &NoExtension, nullptr, 1);
  {
    EditingWorld editing;
    VKTITimedActivity_var fake;
    EXPECT_EQ(editing.world.Service().AddFakeChild(editing.Handle("A"), 1.0, fake), E_FAIL);
    EXPECT_TRUE(fake.IsNull());
    EXPECT_EQ(editing.world.Service().GetFakeNodeCount(), 1);
    EXPECT_EQ(Shape(editing.world.Root()), "Project(A)");
  }
  // The module's load puts its own entry back.
  VKTTimeSolverModuleUnload();
  VKTTimeSolverModuleLoad();
  EditingWorld editing;
  VKTITimedActivity_var fake;
  EXPECT_EQ(editing.world.Service().AddFakeChild(editing.Handle("A"), 1.0, fake), S_OK);
}

// The service holds a reference on each fake activity and none on the tree;
// the root unit solver owns the tree, the fake activities' unit solvers too.
TEST(ServiceOwnership, ReleasingTheServiceReleasesTheFakeActivitiesNotTheTree) {
  EditingWorld editing;
  VKTITimedActivity_var fake;
  ASSERT_EQ(editing.world.Service().AddFakeChild(editing.Handle("A"), 1.0, fake), S_OK);
  // Ours, the service's, and that of the fake activity's unit solver.
  EXPECT_EQ(fake->ReferenceCountForTests(), 3u);
  // Taken after the fake is added and before the release, so the comparison below isolates what
  // releasing the service does to the root.
  const std::uint32_t rootReferences = editing.world.Root()->ReferenceCountForTests();

  editing.world.ReleaseService();

  // The count drops from 3 to 2: the service's reference is gone, while `fake` and the unit solver
  // below A keep theirs.
  EXPECT_EQ(fake->ReferenceCountForTests(), 2u);
  EXPECT_EQ(editing.world.Root()->ReferenceCountForTests(), rootReferences);
  EXPECT_EQ(Shape(editing.world.Root()), "Project(A())");
}

}  // namespace
}  // namespace solve_core_tests
