#include "auxiliary/VKTETimedActivitySimuAgent.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTETimedActivitySimuAgent, ORXExtensionClass, VKTITimedActivitySimuAgent::MetaObject(),
                      "ORXSimAgentEarlyComponent")

// Allocates a new extension with both times at -1.0, no activity and no linked objects.
ORXBaseUnknown* VKTETimedActivitySimuAgent::Create() { return new VKTETimedActivitySimuAgent(); }

// Nothing to update: the agent is plain storage.
HRESULT VKTETimedActivitySimuAgent::UpdateAgent() { return S_OK; }

// Keeps the given handle as the agent's activity, null included.
HRESULT VKTETimedActivitySimuAgent::SetAgentActivity(const ORXBaseUnknown_var& activity) {
  _activity = activity;
  return S_OK;
}

// Answers the agent's activity, null until set.
HRESULT VKTETimedActivitySimuAgent::GetAgentActivity(ORXBaseUnknown_var& activity) {
  activity = _activity;
  return S_OK;
}

// A copy of the linked objects: changing it leaves the agent's list alone.
ORXListValORXBaseUnknown_var VKTETimedActivitySimuAgent::GetLinkedObjects() { return _linkedObjects; }

// Empties the list, releasing its handles.
void VKTETimedActivitySimuAgent::ClearLinkedObjects() { _linkedObjects.RemoveAll(); }

// Appends `object` at the end of the list, repeats included; a null handle is ignored.
void VKTETimedActivitySimuAgent::AddLinkedObject(const ORXBaseUnknown_var& object) {
  if (object.IsNull()) return;
  _linkedObjects.Append(object);
}

// Offers VKTITimedActivitySimuAgent itself; other interfaces go to the base.
void* VKTETimedActivitySimuAgent::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivitySimuAgent::interfaceId) {
    return static_cast<VKTITimedActivitySimuAgent*>(this);
  }
  return ORXBaseUnknown::QueryOwnInterface(iid);
}
