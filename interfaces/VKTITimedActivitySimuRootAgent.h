// The simulation root-agent interface of the activity model: two times.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"

// Declares four time accessors with the same signatures as VKTITimedActivitySimuAgent without
// deriving from it, so in a class that implements both interfaces one definition of each overrides
// both.
class VKTITimedActivitySimuRootAgent : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"VKTITimedActivitySimuRootAgent"};
  static ORXMetaClass* MetaObject();

  virtual HRESULT GetFirstTime(double& time) = 0;
  virtual HRESULT SetFirstTime(const double& time) = 0;
  virtual HRESULT GetSecondTime(double& time) = 0;
  virtual HRESULT SetSecondTime(const double& time) = 0;

 protected:
  // Not public, so deleting through this interface does not compile.
  ~VKTITimedActivitySimuRootAgent() override = default;
};

using VKTITimedActivitySimuRootAgent_var = ORXHandle<VKTITimedActivitySimuRootAgent>;
