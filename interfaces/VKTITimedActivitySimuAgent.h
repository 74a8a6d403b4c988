// The simulation-agent interface of the activity model: two times, the
// agent's activity and a list of linked objects.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"

// Abstract access to an agent's two times, its activity and its linked objects; virtual
// inheritance lets one object implement several of these interfaces over a single ORXBaseUnknown
// base.
class VKTITimedActivitySimuAgent : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"VKTITimedActivitySimuAgent"};
  static ORXMetaClass* MetaObject();

  // The return value carries the HRESULT, so the time comes back through the reference; test the
  // result before using it.
  virtual HRESULT GetFirstTime(double& time) = 0;
  virtual HRESULT SetFirstTime(const double& time) = 0;
  virtual HRESULT GetSecondTime(double& time) = 0;
  virtual HRESULT SetSecondTime(const double& time) = 0;
  virtual HRESULT UpdateAgent() = 0;
  virtual HRESULT SetAgentActivity(const ORXBaseUnknown_var& activity) = 0;
  virtual HRESULT GetAgentActivity(ORXBaseUnknown_var& activity) = 0;
  virtual ORXListValORXBaseUnknown_var GetLinkedObjects() = 0;
  virtual void ClearLinkedObjects() = 0;
  virtual void AddLinkedObject(const ORXBaseUnknown_var& object) = 0;

 protected:
  // Protected, so a holder of this interface cannot delete the object through it.
  ~VKTITimedActivitySimuAgent() override = default;
};

using VKTITimedActivitySimuAgent_var = ORXHandle<VKTITimedActivitySimuAgent>;
