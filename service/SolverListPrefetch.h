// Walks of a list of unit solvers wait on memory for each solver and its
// activity in turn; asking for those some places ahead lets them arrive
// while the walk works on the current one.
#pragma once

#include "ORXRawCollPV.h"
#include "network/UnitSolverLists.h"

// Asks for the unit solver 16 places after `position` and for the activity
// of the one 8 places after it: the first two cache lines of the solver and
// four of the activity. Inlined by force: GCC takes a function that only
// reads and prefetches for one without effects, and drops its calls.
[[gnu::always_inline]] inline void PrefetchAhead(const ORXRawCollPV& solvers, int position) {
  constexpr int kDistance = 16;
  if (position + kDistance <= solvers.Size()) {
    const char* solver = static_cast<const char*>(solvers[position + kDistance]);
    __builtin_prefetch(solver);
    __builtin_prefetch(solver + 64);
  }
  if (position + kDistance / 2 > solvers.Size()) return;
  VKTUnitTimeSolver* solver = SolverAt(solvers, position + kDistance / 2);
  if (solver == nullptr) return;
  const auto* activity = reinterpret_cast<const char*>(solver->GetActivity().Get());
  if (activity == nullptr) return;
  for (int line = 0; line < 4; ++line) __builtin_prefetch(activity + 64 * line);
}
