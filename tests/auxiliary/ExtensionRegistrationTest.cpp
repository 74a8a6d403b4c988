// How the module's extensions are described and found: their meta-classes
// carry the late type that the dictionary keys them by, and each interface
// is offered to objects of its late type only.
#include <gtest/gtest.h>

#include "AuxiliaryTestSupport.h"
#include "auxiliary/VKTTimedActivityFakeNode.h"
#include "platform/core/ORXSimAgentEarlyComponent.h"

namespace auxiliary_tests {
namespace {

// Checks the registration from three sides: what the meta-classes report, which interfaces a
// component answers, and what the factories do with a null component. A component is asked for an
// interface by building a typed handle from it, and a null handle means that the interface is not
// offered. That query relies on the registrations of the module, so the test that makes it loads
// the module first.
TEST(ExtensionRegistrationTest, MetaClassesDescribeTheModulesClasses) {
  struct Case {
    ORXMetaClass* meta;
    const char* className;
    ENUMTypeOfClass kind;
    const char* baseName;
    const char* secondName;
    const char* framework;
  };
  const Case cases[] = {
      {VKTTimedActivityFakeNode::MetaObject(), "VKTTimedActivityFakeNode", ORXComponentClass, "ORXBaseUnknown",
       "ORXNull", "VKTTimeSolver"},
      {VKTETimedActivityFakeNode::MetaObject(), "VKTETimedActivityFakeNode", ORXExtensionClass, "VKTITimedActivity",
       "VKTTimedActivityFakeNode", "VKTTimeSolver"},
      {VKTETimedActivitySimuAgent::MetaObject(), "VKTETimedActivitySimuAgent", ORXExtensionClass,
       "VKTITimedActivitySimuAgent", "ORXSimAgentEarlyComponent", "VKTTimeSolver"},
      {VKTETimedActivitySimuRootAgent::MetaObject(), "VKTETimedActivitySimuRootAgent", ORXExtensionClass,
       "VKTITimedActivitySimuRootAgent", "ORXSimAgentEarlyComponent", "VKTTimeSolver"},
      {ORXSimAgentEarlyComponent::MetaObject(), "ORXSimAgentEarlyComponent", ORXComponentClass, "ORXBaseUnknown",
       "ORXNull", "ORXSystem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    ASSERT_NE(c.meta, nullptr);
    EXPECT_STREQ(c.meta->ClassName(), c.className);
    EXPECT_EQ(c.meta->TypeOfClass(), c.kind);
    ASSERT_NE(c.meta->BaseMetaClass(), nullptr);
    EXPECT_STREQ(c.meta->BaseMetaClass()->ClassName(), c.baseName);
    EXPECT_STREQ(c.meta->SecondName(), c.secondName);
    EXPECT_STREQ(c.meta->FrameworkName(), c.framework);
  }
}

// Each component answers the interfaces of its own late type and no other.
TEST(ExtensionRegistrationTest, InterfacesAreOfferedToTheirLateTypeOnly) {
  VKTTimeSolverModuleLoad();
  // Declared before the handles, because the tracked component writes to this counter when it
  // dies, and locals are destroyed in reverse order.
  int livePlainComponents = 0;
  const ORXBaseUnknown_var fakeNode = Adopt<ORXBaseUnknown>(new VKTTimedActivityFakeNode());
  const ORXBaseUnknown_var agent = Adopt<ORXBaseUnknown>(new ORXSimAgentEarlyComponent());
  // TrackedComponent declares no meta-class of its own, so its late type stays ORXBaseUnknown and
  // no extension of the module matches it.
  const ORXBaseUnknown_var plain = NewTrackedComponent(livePlainComponents);

  struct Case {
    const ORXBaseUnknown_var& component;
    const char* lateType;
    bool activity;
    // One flag covers both the agent and the root agent interface, since both extensions are
    // registered for the same late type.
    bool simulationAgent;
  };
  const Case cases[] = {
      {fakeNode, "VKTTimedActivityFakeNode", true, false},
      {agent, "ORXSimAgentEarlyComponent", false, true},
      {plain, "ORXBaseUnknown", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lateType);
    EXPECT_STREQ(c.component->GetLateType(), c.lateType);
    EXPECT_EQ(!VKTITimedActivity_var(c.component).IsNull(), c.activity);
    EXPECT_EQ(!VKTITimedActivitySimuAgent_var(c.component).IsNull(), c.simulationAgent);
    EXPECT_EQ(!VKTITimedActivitySimuRootAgent_var(c.component).IsNull(), c.simulationAgent);
  }
}

// The result is null rather than an extension without a component, so a caller has to check it
// before use.
TEST(ExtensionRegistrationTest, FactoriesMakeNothingForANullComponent) {
  EXPECT_EQ(CreateBOAVKTITimedActivityVKTETimedActivityFakeNode(nullptr, VKTITimedActivity::interfaceId), nullptr);
  EXPECT_EQ(
      CreateBOAVKTITimedActivitySimuAgentVKTETimedActivitySimuAgent(nullptr, VKTITimedActivitySimuAgent::interfaceId),
      nullptr);
  EXPECT_EQ(CreateBOAVKTITimedActivitySimuRootAgentVKTETimedActivitySimuRootAgent(
                nullptr, VKTITimedActivitySimuRootAgent::interfaceId),
            nullptr);
}

}  // namespace
}  // namespace auxiliary_tests
