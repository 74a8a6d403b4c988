// Walks of a list of unit solvers wait on memory for each solver and its
// activity in turn; asking for those some places ahead lets them arrive
// while the walk works on the current one.
#pragma once

#include "ORXRawCollPV.h"
#include "network/UnitSolverLists.h"

// Asks for the unit solver 16 places after `position` and for the activity
// of the one 8 places after it: the first two cache lines of the solver and
// four of the activity, or with `wholeObjects` all of the solver and five of
// the activity, for the walks of a kept pass, which reach the solver's times
// at its end and the end of the activity's write state.
inline void PrefetchAhead(const ORXRawCollPV& solvers, int position, bool wholeObjects = false) {
  constexpr int kDistance = 16;
  if (position + kDistance <= solvers.Size()) {
    const char* solver = static_cast<const char*>(solvers[position + kDistance]);
    const std::size_t solverBytes = wholeObjects ? sizeof(VKTUnitTimeSolver) : 128;
    for (std::size_t offset = 0; offset < solverBytes; offset += 64) __builtin_prefetch(solver + offset);
    if (wholeObjects) __builtin_prefetch(solver + sizeof(VKTUnitTimeSolver) - 1);
  }
  if (position + kDistance / 2 > solvers.Size()) return;
  VKTUnitTimeSolver* solver = SolverAt(solvers, position + kDistance / 2);
  if (solver == nullptr) return;
  const auto* activity = reinterpret_cast<const char*>(solver->GetActivity().Get());
  if (activity == nullptr) return;
  const int activityLines = wholeObjects ? 5 : 4;
  for (int line = 0; line < activityLines; ++line) __builtin_prefetch(activity + 64 * line);
}
