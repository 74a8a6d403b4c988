// The simulation-agent extensions of the early simulation agent component:
// plain storage of two times, an activity and a list of linked objects, all
// released with the component.
#include <gtest/gtest.h>

#include <vector>

#include "AuxiliaryTestSupport.h"
#include "platform/core/ORXSimAgentEarlyComponent.h"

namespace auxiliary_tests {
namespace {

// Covers the two extensions of the simulation agent component, which store values and hand them
// back. The fixture holds one component and a handle to each extension, made from that component
// after the module is loaded. Objects given to the agent are counted while they live, so a test
// can tell whether the agent still holds them. TearDown drops the handles and requires the count
// to be back at zero, which puts a leak check on each test.
class SimulationAgentTest : public testing::Test {
 protected:
  // Runs before a fixture is constructed, which matters because the member initializers below
  // already ask the component for its extensions.
  static void SetUpTestSuite() { VKTTimeSolverModuleLoad(); }

  void SetUp() override {
    ASSERT_FALSE(_agent.IsNull());
    ASSERT_FALSE(_rootAgent.IsNull());
  }

  // Whatever the agents held must die with the component.
  void TearDown() override {
    // Each of the three handles keeps the component alive, so the count is read after the last of
    // them is gone.
    _agent = nullptr;
    _rootAgent = nullptr;
    _component = nullptr;
    EXPECT_EQ(_liveObjects, 0) << "a handle kept by an agent outlived its component";
  }

  // The objects the agent is handed, that only the agent holds once given.
  ORXBaseUnknown_var NewObject() { return NewTrackedComponent(_liveObjects); }

  // The linked objects of the agent, as pointers in their order.
  std::vector<ORXBaseUnknown*> LinkedObjects() {
    std::vector<ORXBaseUnknown*> objects;
    for (const ORXBaseUnknown_var& object : _agent->GetLinkedObjects()) {
      objects.push_back(object.Get());
    }
    return objects;
  }

  // The order of the members matters: the counter must outlive the component, whose agent may hold
  // objects that write to it, and the component must exist before the two handles are made from
  // it.
  int _liveObjects = 0;
  ORXBaseUnknown_var _component = Adopt<ORXBaseUnknown>(new ORXSimAgentEarlyComponent());
  VKTITimedActivitySimuAgent_var _agent{_component};
  VKTITimedActivitySimuRootAgent_var _rootAgent{_component};
};

TEST_F(SimulationAgentTest, NewAgentsAnswerUnsetTimesNoActivityAndNoLinks) {
  // Starts from a value other than the expected -1.0, and is reset before each call, so that a
  // call that wrote nothing could not pass.
  double time = 0.0;
  EXPECT_EQ(_agent->GetFirstTime(time), S_OK);
  EXPECT_EQ(time, -1.0);
  time = 0.0;
  EXPECT_EQ(_agent->GetSecondTime(time), S_OK);
  EXPECT_EQ(time, -1.0);
  time = 0.0;
  EXPECT_EQ(_rootAgent->GetFirstTime(time), S_OK);
  EXPECT_EQ(time, -1.0);
  time = 0.0;
  EXPECT_EQ(_rootAgent->GetSecondTime(time), S_OK);
  EXPECT_EQ(time, -1.0);

  // The handle starts with an object in it, so the null seen afterwards was written by the call
  // and the former object was let go.
  ORXBaseUnknown_var activity = NewObject();
  EXPECT_EQ(_agent->GetAgentActivity(activity), S_OK);
  EXPECT_TRUE(activity.IsNull());
  EXPECT_EQ(_agent->GetLinkedObjects().Size(), 0);
}

// The two extensions of one component keep separate times.
TEST_F(SimulationAgentTest, EachAgentStoresItsOwnTimes) {
  // Four different values, so that a time shared between the extensions, or between first and
  // second, would show.
  EXPECT_EQ(_agent->SetFirstTime(1.5), S_OK);
  EXPECT_EQ(_agent->SetSecondTime(2.5), S_OK);
  EXPECT_EQ(_rootAgent->SetFirstTime(3.5), S_OK);
  EXPECT_EQ(_rootAgent->SetSecondTime(4.5), S_OK);

  double first = 0.0;
  double second = 0.0;
  _agent->GetFirstTime(first);
  _agent->GetSecondTime(second);
  EXPECT_EQ(first, 1.5);
  EXPECT_EQ(second, 2.5);
  _rootAgent->GetFirstTime(first);
  _rootAgent->GetSecondTime(second);
  EXPECT_EQ(first, 3.5);
  EXPECT_EQ(second, 4.5);
}

// Any object serves as the agent's activity and comes back as the same pointer.
TEST_F(SimulationAgentTest, AgentActivityIsKeptAsGiven) {
  // A plain pointer kept to compare identity. The object outlives the block because the agent
  // holds it by then.
  ORXBaseUnknown* given = nullptr;
  {
    const ORXBaseUnknown_var object = NewObject();
    given = object.Get();
    EXPECT_EQ(_agent->SetAgentActivity(object), S_OK);
  }
  ORXBaseUnknown_var answered;
  EXPECT_EQ(_agent->GetAgentActivity(answered), S_OK);
  EXPECT_EQ(answered.Get(), given);

  // Without this the handle would keep the object, and the count below would stay at 1 even if the
  // agent had released it.
  answered = nullptr;
  EXPECT_EQ(_agent->SetAgentActivity(nullptr), S_OK);
  EXPECT_EQ(_liveObjects, 0);
  _agent->GetAgentActivity(answered);
  EXPECT_TRUE(answered.IsNull());
}

TEST_F(SimulationAgentTest, LinkedObjectsKeepOrderAndRepeatsButNoNull) {
  const ORXBaseUnknown_var a = NewObject();
  const ORXBaseUnknown_var b = NewObject();
  _agent->AddLinkedObject(a);
  _agent->AddLinkedObject(nullptr);
  _agent->AddLinkedObject(b);
  _agent->AddLinkedObject(a);
  // The first object appears twice and the null between them leaves no gap: a, null, b, a is read
  // back as a, b, a.
  EXPECT_EQ(LinkedObjects(), (std::vector<ORXBaseUnknown*>{a.Get(), b.Get(), a.Get()}));
}

TEST_F(SimulationAgentTest, LinkedObjectsAreHandedOutAsACopy) {
  _agent->AddLinkedObject(NewObject());
  _agent->AddLinkedObject(NewObject());
  ORXListValORXBaseUnknown_var copy = _agent->GetLinkedObjects();
  // Emptying the copy must neither shorten the agent's list nor release its objects, so both the
  // size and the live count stay at 2.
  copy.RemoveAll();
  EXPECT_EQ(_agent->GetLinkedObjects().Size(), 2);
  EXPECT_EQ(_liveObjects, 2);
}

TEST_F(SimulationAgentTest, ClearingTheLinkedObjectsReleasesThem) {
  _agent->AddLinkedObject(NewObject());
  _agent->AddLinkedObject(NewObject());
  _agent->ClearLinkedObjects();
  EXPECT_EQ(_agent->GetLinkedObjects().Size(), 0);
  // The objects were passed as temporaries and the agent was their sole holder, so clearing the
  // list ends them.
  EXPECT_EQ(_liveObjects, 0);
}

TEST_F(SimulationAgentTest, UpdateAgentChangesNothing) {
  const ORXBaseUnknown_var activity = NewObject();
  const ORXBaseUnknown_var linked = NewObject();
  // Fills each value the agent stores before the update, so that a change to any one of them would
  // be seen.
  _agent->SetFirstTime(1.0);
  _agent->SetSecondTime(2.0);
  _agent->SetAgentActivity(activity);
  _agent->AddLinkedObject(linked);

  EXPECT_EQ(_agent->UpdateAgent(), S_OK);

  double first = 0.0;
  double second = 0.0;
  ORXBaseUnknown_var answered;
  _agent->GetFirstTime(first);
  _agent->GetSecondTime(second);
  _agent->GetAgentActivity(answered);
  EXPECT_EQ(first, 1.0);
  EXPECT_EQ(second, 2.0);
  EXPECT_EQ(answered.Get(), activity.Get());
  EXPECT_EQ(LinkedObjects(), std::vector<ORXBaseUnknown*>{linked.Get()});
}

TEST_F(SimulationAgentTest, ReleasingTheComponentReleasesWhatTheAgentHolds) {
  _agent->SetAgentActivity(NewObject());
  _agent->AddLinkedObject(NewObject());
  EXPECT_EQ(_liveObjects, 2);
  _agent = nullptr;
  _rootAgent = nullptr;
  EXPECT_EQ(_liveObjects, 2) << "the component still lives and keeps its agent";
  // The last handle goes here: the component dies, and with it the extension and the two objects
  // it held.
  _component = nullptr;
  EXPECT_EQ(_liveObjects, 0);
}

TEST_F(SimulationAgentTest, ExtensionsAreKeptWithTheComponent) {
  _agent->SetFirstTime(7.0);
  _rootAgent->SetFirstTime(8.0);
  // Plain pointers that add no reference. They stay valid after the handles are dropped, because
  // the component keeps its extensions.
  const VKTITimedActivitySimuAgent* firstAgent = _agent.Get();
  const VKTITimedActivitySimuRootAgent* firstRootAgent = _rootAgent.Get();
  _agent = nullptr;
  _rootAgent = nullptr;

  // Asks the component again for both interfaces. The same addresses and the times 7.0 and 8.0
  // show that no new extension was made in place of the old one.
  _agent = _component;
  _rootAgent = _component;
  EXPECT_EQ(_agent.Get(), firstAgent);
  EXPECT_EQ(_rootAgent.Get(), firstRootAgent);
  double time = 0.0;
  _agent->GetFirstTime(time);
  EXPECT_EQ(time, 7.0);
  _rootAgent->GetFirstTime(time);
  EXPECT_EQ(time, 8.0);
  EXPECT_EQ(_agent->GetImpl(0), _component.Get());
  EXPECT_EQ(_rootAgent->GetImpl(0), _component.Get());
}

}  // namespace
}  // namespace auxiliary_tests
