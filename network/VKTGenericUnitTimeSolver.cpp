#include "network/VKTGenericUnitTimeSolver.h"

#include "VKTTimeSolverModule.h"
#include "network/VKTTimeGroups.h"

VKT_DEFINE_META_CLASS(VKTGenericUnitTimeSolver, ORXComponentClass, ORXBaseUnknown::MetaObject(),
                      "ORXNull")

namespace {

// One of the activity's setters of a time group: (group, value, flag).
using ActivityTimeWriter = void (VKTITimedActivity::*)(int group, double value, int flag);

// Calls `writer` on `activity` with the time group and flag of `timeType`;
// nothing for a null activity or a time type outside 1 to 14.
void WriteIntoActivity(const VKTITimedActivity_var& activity, int timeType, double value,
                       ActivityTimeWriter writer) {
  if (activity.IsNull()) return;
  int group = 0;
  int flag = 0;
  if (!VKTTimeGroupOf(timeType, group, flag)) return;
  (activity.Get()->*writer)(group, value, flag);
}

// The activity's nominal duration that serves `timeType`, or 0.0 without a
// call for a time type outside 1 to 14.
double NominalDurationOf(VKTITimedActivity& activity, int timeType) {
  int group = 0;
  int flag = 0;
  if (!VKTTimeGroupOf(timeType, group, flag)) return 0.0;
  if (group == 4) return activity.GetNominalDurationType5();
  if (group == 5) return activity.GetNominalDurationType7();
  return activity.GetNominalDuration();
}

}  // namespace

// The override when it is 0.0 or more, else the activity's nominal duration;
// 0.0 for a node without an activity, whatever the override.
double VKTGenericUnitTimeSolver::GetDuration(int timeType) {
  const VKTITimedActivity_var& activity = GetActivity();
  if (activity.IsNull()) return 0.0;
  if (_durationOverride >= 0.0) return _durationOverride;
  return NominalDurationOf(*activity, timeType);
}

// Sets the duration override; a negative value switches it off.
void VKTGenericUnitTimeSolver::SetDuration(const double& duration) { _durationOverride = duration; }

// Writes a start time into the activity's time group of `timeType`.
void VKTGenericUnitTimeSolver::SetActivityStartTime(int timeType, double start) {
  WriteIntoActivity(GetActivity(), timeType, start, &VKTITimedActivity::SetStartTime);
}

// Writes a duration into the activity's time group of `timeType`.
void VKTGenericUnitTimeSolver::SetActivityDuration(int timeType, double duration) {
  WriteIntoActivity(GetActivity(), timeType, duration, &VKTITimedActivity::SetDuration);
}

// Writes a customized duration into the activity's time group of `timeType`.
void VKTGenericUnitTimeSolver::SetActivityCustomizedDuration(int timeType, double duration) {
  WriteIntoActivity(GetActivity(), timeType, duration, &VKTITimedActivity::SetCustomizedDuration);
}
