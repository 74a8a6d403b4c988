#include "auxiliary/VKTETimedActivitySimuRootAgent.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTETimedActivitySimuRootAgent, ORXExtensionClass,
                      VKTITimedActivitySimuRootAgent::MetaObject(), "ORXSimAgentEarlyComponent")

// Allocates a new extension with both times at -1.0.
ORXBaseUnknown* VKTETimedActivitySimuRootAgent::Create() {
  return new VKTETimedActivitySimuRootAgent();
}

// Answers the first time, -1.0 until set.
HRESULT VKTETimedActivitySimuRootAgent::GetFirstTime(double& time) {
  time = _firstTime;
  return S_OK;
}

// Stores the first time.
HRESULT VKTETimedActivitySimuRootAgent::SetFirstTime(const double& time) {
  _firstTime = time;
  return S_OK;
}

// Answers the second time, -1.0 until set.
HRESULT VKTETimedActivitySimuRootAgent::GetSecondTime(double& time) {
  time = _secondTime;
  return S_OK;
}

// Stores the second time.
HRESULT VKTETimedActivitySimuRootAgent::SetSecondTime(const double& time) {
  _secondTime = time;
  return S_OK;
}

// Offers VKTITimedActivitySimuRootAgent itself; other interfaces go to the base.
void* VKTETimedActivitySimuRootAgent::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivitySimuRootAgent::interfaceId) {
    return static_cast<VKTITimedActivitySimuRootAgent*>(this);
  }
  return ORXBaseUnknown::QueryOwnInterface(iid);
}
