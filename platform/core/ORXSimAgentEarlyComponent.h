// The platform's early simulation agent: a bare component whose late type,
// "ORXSimAgentEarlyComponent", is what the dictionary extends with the
// simulation-agent interfaces. It holds no data of its own.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXMetaClass.h"

class ORXSimAgentEarlyComponent : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(ORXSimAgentEarlyComponent)

 public:
  // A new agent holds one reference, which its creator releases.
  ORXSimAgentEarlyComponent() = default;

 protected:
  ~ORXSimAgentEarlyComponent() override = default;
};
