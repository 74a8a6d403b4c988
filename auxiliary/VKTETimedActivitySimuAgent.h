// The extension that gives the early simulation agent component the
// simulation-agent interface: plain storage of two times (-1.0 until set),
// the agent's activity and a list of linked objects, for other components of
// the simulation. The solver itself never calls it.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXMetaClass.h"
#include "VKTITimedActivitySimuAgent.h"
#include "auxiliary/VKTAgentTimes.h"

class VKTETimedActivitySimuAgent : public VKTAgentTimes<VKTITimedActivitySimuAgent> {
  ORX_DECLARE_META_CLASS(VKTETimedActivitySimuAgent)

 public:
  // Allocates a new extension with both times at -1.0, no activity and no linked objects.
  static ORXBaseUnknown* Create();

  HRESULT UpdateAgent() override;
  HRESULT SetAgentActivity(const ORXBaseUnknown_var& activity) override;
  HRESULT GetAgentActivity(ORXBaseUnknown_var& activity) override;
  ORXListValORXBaseUnknown_var GetLinkedObjects() override;
  void ClearLinkedObjects() override;
  void AddLinkedObject(const ORXBaseUnknown_var& object) override;

 protected:
  VKTETimedActivitySimuAgent() = default;
  ~VKTETimedActivitySimuAgent() override = default;

  void* QueryOwnInterface(const IID& iid) override;

 private:
  // Kept as given, without an interface cast, so that it is handed back unchanged.
  ORXBaseUnknown_var _activity;
  ORXListValORXBaseUnknown_var _linkedObjects;
};
