// The abstract per-activity solver node: a duration override and the writers
// that copy solved times of one time type into the node's activity.
#pragma once

#include "ORXBaseUnknown.h"
#include "VKTITimedActivity.h"
#include "VKTTimeGroups.h"

class VKTGenericUnitTimeSolver : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTGenericUnitTimeSolver)

 public:
  virtual double GetEndTime(int timeType) = 0;
  // The node's activity handle; null for a node without an activity.
  virtual const VKTITimedActivity_var& GetActivity() = 0;

  // The duration of the node for one time type: the override when it is set
  // (0.0 or more), else the activity's nominal duration of that time type.
  double GetDuration(int timeType) { return DurationOf(GetActivity().Get(), timeType); }
  // Sets the duration override; a negative value switches it off.
  void SetDuration(const double& duration);

  // Writers into the activity, through the time group and flag of the time
  // type; nothing for a node without activity or a time type outside 1-14.
  void SetActivityStartTime(int timeType, double start) {
    WriteInto<&VKTITimedActivity::SetStartTime>(GetActivity().Get(), timeType, start);
  }
  void SetActivityDuration(int timeType, double duration) {
    WriteInto<&VKTITimedActivity::SetDuration>(GetActivity().Get(), timeType, duration);
  }
  void SetActivityCustomizedDuration(int timeType, double duration) {
    WriteInto<&VKTITimedActivity::SetCustomizedDuration>(GetActivity().Get(), timeType, duration);
  }

 protected:
  VKTGenericUnitTimeSolver() = default;
  ~VKTGenericUnitTimeSolver() override = default;

  // GetDuration for `activity`: 0.0 without an activity, whatever the
  // override; no activity call for a time type outside 1 to 14.
  double DurationOf(VKTITimedActivity* activity, int timeType) const {
    if (activity == nullptr) return 0.0;
    if (_durationOverride >= 0.0) return _durationOverride;
    int group = 0;
    int flag = 0;
    if (!VKTTimeGroupOf(timeType, group, flag)) return 0.0;
    if (group == 4) return activity->GetNominalDurationType5();
    if (group == 5) return activity->GetNominalDurationType7();
    return activity->GetNominalDuration();
  }

  // Writes `value` into the activity's group of `timeType` through the
  // setter `Writer`; nothing for no activity or a time type of no group.
  template <void (VKTITimedActivity::*Writer)(int, double, int)>
  static void WriteInto(VKTITimedActivity* activity, int timeType, double value) {
    int group = 0;
    int flag = 0;
    if (activity != nullptr && VKTTimeGroupOf(timeType, group, flag)) (activity->*Writer)(group, value, flag);
  }

 private:
  double _durationOverride = -1.0;
};
