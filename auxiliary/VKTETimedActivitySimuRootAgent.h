// The extension that gives the early simulation agent component the
// simulation root-agent interface: plain storage of two times, -1.0 until set.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXMetaClass.h"
#include "VKTITimedActivitySimuRootAgent.h"
#include "auxiliary/VKTAgentTimes.h"

class VKTETimedActivitySimuRootAgent : public VKTAgentTimes<VKTITimedActivitySimuRootAgent> {
  ORX_DECLARE_META_CLASS(VKTETimedActivitySimuRootAgent)

 public:
  // Allocates a new extension with both times at -1.0.
  static ORXBaseUnknown* Create();

 protected:
  VKTETimedActivitySimuRootAgent() = default;
  ~VKTETimedActivitySimuRootAgent() override = default;

  void* QueryOwnInterface(const IID& iid) override;
};
