// The data of a fake activity: a placeholder that exists only in memory, for
// the editable network. It keeps its parent alive and holds its duration;
// the extension VKTETimedActivityFakeNode gives it the activity interface.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"

class VKTTimedActivityFakeNode : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTTimedActivityFakeNode)

 public:
  VKTTimedActivityFakeNode() = default;

  void SetNodeParent(const ORXBaseUnknown_var& parent) { _parent = parent; }
  void SetNodeDuration(const double& duration) { _duration = duration; }
  double GetNodeDuration() const { return _duration; }

 protected:
  ~VKTTimedActivityFakeNode() override = default;

 private:
  ORXBaseUnknown_var _parent;
  double _duration = 0.0;
};
