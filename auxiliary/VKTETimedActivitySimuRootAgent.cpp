#include "auxiliary/VKTETimedActivitySimuRootAgent.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTETimedActivitySimuRootAgent, ORXExtensionClass, VKTITimedActivitySimuRootAgent::MetaObject(),
                      "ORXSimAgentEarlyComponent")

// Allocates a new extension with both times at -1.0.
ORXBaseUnknown* VKTETimedActivitySimuRootAgent::Create() { return new VKTETimedActivitySimuRootAgent(); }

// Offers VKTITimedActivitySimuRootAgent itself; other interfaces go to the base.
void* VKTETimedActivitySimuRootAgent::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivitySimuRootAgent::interfaceId) {
    return static_cast<VKTITimedActivitySimuRootAgent*>(this);
  }
  return ORXBaseUnknown::QueryOwnInterface(iid);
}
