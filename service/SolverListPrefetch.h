// Walks of a list of unit solvers wait on memory for each solver and its
// activity in turn; asking for those some places ahead lets them arrive
// while the walk works on the current one.
#pragma once

#include "ORXCompiler.h"
#include "ORXRawCollPV.h"
#include "network/UnitSolverLists.h"

// How many places ahead of a walk over a list of unit solvers the walk asks
// for a solver, and half as many for its activity.
inline constexpr int kSolverPrefetchDistance = 16;

// Asks for the first two cache lines of the unit solver kSolverPrefetchDistance
// places after `position`, which the walks read, and for the line where the
// activity of the one half as far begins. The activity is the caller's, of a
// layout unknown here: no address inside it is asked for.
ORX_ALWAYS_INLINE void PrefetchAhead(const ORXRawCollPV& solvers, int position) {
  if (position + kSolverPrefetchDistance <= solvers.Size()) {
    const char* solver = static_cast<const char*>(solvers[position + kSolverPrefetchDistance]);
    ORX_PREFETCH(solver);
    ORX_PREFETCH(solver + ORXCacheLineBytes);
  }
  if (position + kSolverPrefetchDistance / 2 > solvers.Size()) return;
  VKTUnitTimeSolver* solver = SolverAt(solvers, position + kSolverPrefetchDistance / 2);
  if (solver != nullptr) ORX_PREFETCH(solver->GetActivity().Get());
}
