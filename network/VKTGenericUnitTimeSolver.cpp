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

}  // namespace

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
