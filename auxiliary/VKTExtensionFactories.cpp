// The factories that the dictionary calls when a component of a registered
// late type is asked for an interface that one of this module's extensions
// provides. Each makes the extension through the platform's adapter creation,
// which keeps it with the component.
#include "ORXDictionary.h"
#include "VKTTimeSolverModule.h"
#include "auxiliary/VKTETimedActivityFakeNode.h"
#include "auxiliary/VKTETimedActivitySimuAgent.h"
#include "auxiliary/VKTETimedActivitySimuRootAgent.h"

// The activity-interface extension of a fake node.
ORXBaseUnknown* CreateBOAVKTITimedActivityVKTETimedActivityFakeNode(ORXBaseUnknown* component, const IID&) {
  return ToCreateBOA(component, VKTETimedActivityFakeNode::MetaObject(), VKTITimedActivity::interfaceId,
                     &VKTETimedActivityFakeNode::Create);
}

// The simulation-agent extension of an early simulation agent.
ORXBaseUnknown* CreateBOAVKTITimedActivitySimuAgentVKTETimedActivitySimuAgent(ORXBaseUnknown* component, const IID&) {
  return ToCreateBOA(component, VKTETimedActivitySimuAgent::MetaObject(), VKTITimedActivitySimuAgent::interfaceId,
                     &VKTETimedActivitySimuAgent::Create);
}

// The simulation root-agent extension of an early simulation agent.
ORXBaseUnknown* CreateBOAVKTITimedActivitySimuRootAgentVKTETimedActivitySimuRootAgent(ORXBaseUnknown* component,
                                                                                      const IID&) {
  return ToCreateBOA(component, VKTETimedActivitySimuRootAgent::MetaObject(),
                     VKTITimedActivitySimuRootAgent::interfaceId, &VKTETimedActivitySimuRootAgent::Create);
}
