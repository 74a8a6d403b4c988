// The fake activity: a placeholder whose activity interface is mostly inert,
// keeps the solve's group-3 writes made with a flag other than 1, and answers
// its fake node's duration.
#include <gtest/gtest.h>

#include <climits>

#include "AuxiliaryTestSupport.h"
#include "auxiliary/VKTTimedActivityFakeNode.h"

namespace auxiliary_tests {
namespace {

// Exercises the activity interface of a fake node through two handles on the same component, one
// typed as the node and one as the activity. Values set on the node are read through the activity,
// and solve results are written and read back through the activity alone. Tracked components serve
// as parents and count themselves, so the tests can tell when a node lets go of its parent. The
// module must be loaded before a fixture is set up, because the activity handle is obtained from a
// registered extension.
constexpr int SolvedGroup = 3;
// Flag 1 is the one treated differently on writing; 0, 2 and -1 stand for the values around it.
// The flags also serve as write flags in the test of the other writes.
constexpr int ReadFlags[] = {0, 1, 2, -1};

class FakeActivityTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { VKTTimeSolverModuleLoad(); }

  // A fake node of duration 4.5 under a parent that only the node holds.
  void SetUp() override {
    _node = Adopt(new VKTTimedActivityFakeNode());
    _node->SetNodeParent(NewTrackedComponent(_liveParents));
    _node->SetNodeDuration(4.5);
    // Assigning between the handle types asks the node for its activity interface and leaves the
    // handle null if there is none, hence the check that follows.
    _activity = _node;
    ASSERT_FALSE(_activity.IsNull());
  }

  void TearDown() override {
    // Either handle alone keeps the node alive, and the node keeps its parent, so both must be
    // dropped before the parents are counted.
    _activity = nullptr;
    _node = nullptr;
    EXPECT_EQ(_liveParents, 0) << "the fake node's parent outlived it";
  }

  // A fresh fake activity held by its activity handle alone.
  static VKTITimedActivity_var NewFakeActivity() {
    const ORXHandle<VKTTimedActivityFakeNode> node = Adopt(new VKTTimedActivityFakeNode());
    // The returned handle takes its own reference before the local one ends, so the node survives
    // the return.
    return VKTITimedActivity_var(node);
  }

  int _liveParents = 0;
  ORXHandle<VKTTimedActivityFakeNode> _node;
  VKTITimedActivity_var _activity;
};

TEST_F(FakeActivityTest, NewFakeActivityAnswersAsAnInertPlaceholder) {
  EXPECT_EQ(_activity->GetNominalDuration(), 4.5);
  // Only the plain nominal duration comes from the node; its 4.5 does not show up in the variants
  // for types 5 and 7.
  EXPECT_EQ(_activity->GetNominalDurationType5(), 0.0);
  EXPECT_EQ(_activity->GetNominalDurationType7(), 0.0);
  EXPECT_EQ(_activity->GetDurationVariant1(), 0.0);
  EXPECT_EQ(_activity->GetDurationVariant4(), 0.0);
  EXPECT_EQ(_activity->GetTimeLowerBound(), 0.0);
  EXPECT_EQ(_activity->GetTimeFactor(), 1.0);
  EXPECT_EQ(_activity->GetAuxiliaryTime(), 0.0);
  EXPECT_EQ(_activity->GetAuxiliaryValue(), 0.0);
  EXPECT_TRUE(_activity->IsExpanded());
  EXPECT_TRUE(_activity->GetName().IsEmpty());
  EXPECT_EQ(_activity->GetChildren().Size(), 0);
  EXPECT_EQ(_activity->GetActivityListB().Size(), 0);
  EXPECT_EQ(_activity->GetActivityListC().Size(), 0);
  // The node holds a parent, but the activity does not hand it out.
  EXPECT_TRUE(_activity->GetParentActivity().IsNull());
  EXPECT_TRUE(_activity->GetRootActivity().IsNull());
}

TEST_F(FakeActivityTest, GroupThreeWritesAreReadBackOnlyWhenWrittenWithAFlagOtherThanOne) {
  struct Case {
    int writeFlag;
    double start;
    double duration;
  };
  // A write with flag 0 gives start 5.0, duration 2.0 and so end 7.0 under every read flag; a
  // write with flag 1 leaves all three at 0.0.
  const Case cases[] = {{0, 5.0, 2.0}, {1, 0.0, 0.0}, {2, 5.0, 2.0}, {-1, 5.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "written with flag " << c.writeFlag);
    // A fresh activity for each row, so the zeros expected for flag 1 cannot be hidden by values
    // from the row before.
    const VKTITimedActivity_var activity = NewFakeActivity();
    activity->SetStartTime(SolvedGroup, 5.0, c.writeFlag);
    activity->SetDuration(SolvedGroup, 2.0, c.writeFlag);
    for (const int readFlag : ReadFlags) {
      SCOPED_TRACE(testing::Message() << "read with flag " << readFlag);
      EXPECT_EQ(activity->GetStartTime(SolvedGroup, readFlag), c.start);
      EXPECT_EQ(activity->GetDuration(SolvedGroup, readFlag), c.duration);
      EXPECT_EQ(activity->GetEndTime(SolvedGroup, readFlag), c.start + c.duration);
    }
  }
}

// Every write but those of group 3 (customized ones included) is invisible,
// and none of them disturbs the group-3 values already written.
TEST_F(FakeActivityTest, OtherWritesChangeNoAnswer) {
  _activity->SetStartTime(SolvedGroup, 5.0, 0);
  _activity->SetDuration(SolvedGroup, 2.0, 0);

  // Covers both limits of int and the neighbours of group 3, so a group used as an index or
  // compared as a range would show.
  const int groups[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, INT_MAX};
  for (const int group : groups) {
    for (const int flag : ReadFlags) {
      // The customized writes come before the skip, because they must have no effect even for
      // group 3.
      _activity->SetCustomizedStartTime(group, 9.0, flag);
      _activity->SetCustomizedDuration(group, 9.0, flag);
      if (group == SolvedGroup) continue;
      _activity->SetStartTime(group, 9.0, flag);
      _activity->SetDuration(group, 9.0, flag);
    }
  }
  _activity->AuxiliaryOperation93();
  _activity->AuxiliaryOperation108();

  for (const int group : groups) {
    for (const int flag : ReadFlags) {
      SCOPED_TRACE(testing::Message() << "group " << group << ", flag " << flag);
      const bool solved = group == SolvedGroup;
      EXPECT_EQ(_activity->GetStartTime(group, flag), solved ? 5.0 : 0.0);
      EXPECT_EQ(_activity->GetDuration(group, flag), solved ? 2.0 : 0.0);
      // The end is derived from the stored start and duration: 5.0 + 2.0 = 7.0.
      EXPECT_EQ(_activity->GetEndTime(group, flag), solved ? 7.0 : 0.0);
      EXPECT_EQ(_activity->GetCustomizedStartTime(group, flag), 0.0);
      EXPECT_EQ(_activity->GetCustomizedDuration(group, flag), 0.0);
      EXPECT_EQ(_activity->GetCustomizedEndTime(group, flag), 0.0);
    }
  }
  EXPECT_EQ(_activity->GetNominalDuration(), 4.5);
}

TEST_F(FakeActivityTest, LowerBoundAndTimeFactorAreStored) {
  _activity->SetTimeLowerBound(2.5);
  _activity->SetTimeFactor(0.25);
  EXPECT_EQ(_activity->GetTimeLowerBound(), 2.5);
  EXPECT_EQ(_activity->GetTimeFactor(), 0.25);
}

TEST_F(FakeActivityTest, NominalDurationIsReadFromTheFakeNodeOnEveryCall) {
  _node->SetNodeDuration(8.0);
  EXPECT_EQ(_activity->GetNominalDuration(), 8.0);
}

TEST_F(FakeActivityTest, ExtensionIsKeptWithItsFakeNode) {
  _activity->SetStartTime(SolvedGroup, 5.0, 0);
  // Kept only to compare addresses; it holds no reference itself.
  const VKTITimedActivity* first = _activity.Get();
  _activity = nullptr;

  // The extension lives as long as its node, not its handle, so asking again finds the same object
  // with the start written before.
  const VKTITimedActivity_var again(_node);
  ASSERT_FALSE(again.IsNull());
  EXPECT_EQ(again.Get(), first);
  EXPECT_EQ(again->GetStartTime(SolvedGroup, 0), 5.0);
  EXPECT_EQ(again->GetImpl(0), _node.Get());
  EXPECT_STREQ(again->IsA(), "VKTETimedActivityFakeNode");
  // The two references are those of _node and again; the extension adds none of its own, as
  // otherwise the node could never die.
  EXPECT_EQ(_node->ReferenceCountForTests(), 2u);
}

TEST_F(FakeActivityTest, FakeNodeKeepsItsParentAliveUntilItDies) {
  EXPECT_EQ(_liveParents, 1);
  _node = nullptr;  // the activity handle alone keeps the node
  EXPECT_EQ(_liveParents, 1);
  EXPECT_EQ(_activity->GetNominalDuration(), 4.5);
  _activity = nullptr;
  EXPECT_EQ(_liveParents, 0);
}

TEST_F(FakeActivityTest, ReplacingTheParentReleasesTheFormerOne) {
  int liveOthers = 0;
  _node->SetNodeParent(NewTrackedComponent(liveOthers));
  EXPECT_EQ(_liveParents, 0);
  EXPECT_EQ(liveOthers, 1);
  // The parent has to go before the test ends, because it counts itself in a local variable that
  // no longer exists when TearDown releases the node.
  _node->SetNodeParent(nullptr);
  EXPECT_EQ(liveOthers, 0);
}

// The factory made for a component that is not a fake node must not read it
// as one.
TEST_F(FakeActivityTest, ExtensionOfAnotherComponentAnswersNoNominalDuration) {
  int liveComponents = 0;
  {
    const ORXBaseUnknown_var component = NewTrackedComponent(liveComponents);
    // The factory is called directly because the dictionary would not choose it for this late
    // type. Afterwards the extension stays with the component, so the handle below finds it.
    ASSERT_NE(CreateBOAVKTITimedActivityVKTETimedActivityFakeNode(component, VKTITimedActivity::interfaceId), nullptr);
    const VKTITimedActivity_var activity(component);
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity->GetNominalDuration(), 0.0);
  }
  // The counter lives outside the block, so it can show that the extension did not keep its
  // component alive.
  EXPECT_EQ(liveComponents, 0);
}

}  // namespace
}  // namespace auxiliary_tests
