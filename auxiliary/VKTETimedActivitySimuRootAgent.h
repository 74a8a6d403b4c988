// The extension that gives the early simulation agent component the
// simulation root-agent interface: plain storage of two times, -1.0 until set.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXMetaClass.h"
#include "VKTITimedActivitySimuRootAgent.h"

class VKTETimedActivitySimuRootAgent : public VKTITimedActivitySimuRootAgent {
  ORX_DECLARE_META_CLASS(VKTETimedActivitySimuRootAgent)

 public:
  // Allocates a new extension with both times at -1.0.
  static ORXBaseUnknown* Create();

  HRESULT GetFirstTime(double& time) override;
  HRESULT SetFirstTime(const double& time) override;
  HRESULT GetSecondTime(double& time) override;
  HRESULT SetSecondTime(const double& time) override;

 protected:
  VKTETimedActivitySimuRootAgent() = default;
  ~VKTETimedActivitySimuRootAgent() override = default;

  void* QueryOwnInterface(const IID& iid) override;

 private:
  // -1.0 stands for a time that was never set.
  double _firstTime = -1.0;
  double _secondTime = -1.0;
};
