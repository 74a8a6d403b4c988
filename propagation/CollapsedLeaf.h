// A collapsed activity is one leaf of every network but the one it tops (its
// own local solve): the children that editing put under its unit solver are
// spread over its span with those of its activity, not stated beside it.
#pragma once

#include "network/VKTUnitTimeSolver.h"

// True for a unit solver whose activity answers that it is not expanded.
inline bool IsCollapsed(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  return !activity.IsNull() && !activity->IsExpanded();
}
