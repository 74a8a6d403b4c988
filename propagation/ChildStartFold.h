// The alignment's fold of children's starts into their parent's start, shared
// by the walk over the tree and the kept pass's walk over list places.
#pragma once

// The running earliest start of a parent's children with the next child's
// start folded in: a negative running value counts as none yet and is
// replaced by whatever the next child brings.
inline double EarlierChildStart(double earliest, double childStart) {
  return earliest < 0.0 || childStart < earliest ? childStart : earliest;
}

// The start a parent is aligned to: its children's earliest, or 0.0 when no
// child brought one.
inline double AlignedParentStart(double earliestChildStart) {
  return earliestChildStart < 0.0 ? 0.0 : earliestChildStart;
}
