// Small worlds for the tests of the auxiliary components: components that
// report their death, and the adoption of a new component into a handle.
#pragma once

#include "ORXDictionary.h"
#include "ORXHandle.h"
#include "VKTITimedActivity.h"
#include "VKTITimedActivitySimuAgent.h"
#include "VKTITimedActivitySimuRootAgent.h"
#include "VKTTimeSolverModule.h"
#include "auxiliary/VKTETimedActivityFakeNode.h"
#include "auxiliary/VKTETimedActivitySimuAgent.h"
#include "auxiliary/VKTETimedActivitySimuRootAgent.h"

namespace auxiliary_tests {

// A component that counts itself in `liveCount` while it exists.
class TrackedComponent : public ORXBaseUnknown {
 public:
  explicit TrackedComponent(int& liveCount) : _liveCount(liveCount) { ++_liveCount; }

 protected:
  ~TrackedComponent() override { --_liveCount; }

 private:
  int& _liveCount;
};

// A handle that holds the only reference of a newly created component.
template <class Component>
ORXHandle<Component> Adopt(Component* created) {
  ORXHandle<Component> handle(created);
  created->Release();
  return handle;
}

// A new tracked component in a handle that holds its only reference.
inline ORXBaseUnknown_var NewTrackedComponent(int& liveCount) {
  return Adopt<ORXBaseUnknown>(new TrackedComponent(liveCount));
}

}  // namespace auxiliary_tests
