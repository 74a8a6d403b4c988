// Walks of a list of unit solvers wait on memory for each solver in turn;
// asking for the solvers some places ahead lets them arrive while the walk
// works on the current one.
#pragma once

#include "ORXCompiler.h"
#include "ORXRawCollPV.h"

// How many places ahead of a walk over a list of unit solvers the walk asks
// for a solver.
inline constexpr int kSolverPrefetchDistance = 16;

// Asks for the first two cache lines of the unit solver kSolverPrefetchDistance
// places after `position`, which the walks read. The activities are the
// caller's, of a layout unknown here, and are not asked for.
ORX_ALWAYS_INLINE void PrefetchAhead(const ORXRawCollPV& solvers, int position) {
  if (position + kSolverPrefetchDistance > solvers.Size()) return;
  const char* solver = static_cast<const char*>(solvers[position + kSolverPrefetchDistance]);
  ORX_PREFETCH(solver);
  ORX_PREFETCH(solver + ORXCacheLineBytes);
}
