// The parent activity of a unit solver's activity: the local solve of a
// collapsed activity and its spreading both count only relations between
// unit solvers whose activities share it.
#pragma once

#include "ORXBaseUnknown.h"
#include "network/VKTUnitTimeSolver.h"

// The parent activity of the solver's activity; null without an activity.
inline ORXBaseUnknown_var ParentActivityOf(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  if (activity.IsNull()) return ORXBaseUnknown_var();
  return activity->GetParentActivity();
}

// True when the solver's activity has `parent` as its parent activity (both
// null counts too).
inline bool HasParentActivity(VKTUnitTimeSolver& solver, const ORXBaseUnknown_var& parent) {
  return ORXComCmp(parent.Get(), ParentActivityOf(solver).Get()) == 1;
}
