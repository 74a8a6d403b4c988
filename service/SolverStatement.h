// What a pass states of each unit solver, in one order for every pass: its
// inputs taken, the network's mark, the reset into its tables and activity,
// then its kind (task or instant) and its name. A source of the statement
// decides where the inputs come from and what is already stated; it answers
//   bool TakeInputs(int position, VKTUnitTimeSolver&)  (false: stop here),
//   void Reset(int position, VKTUnitTimeSolver&),
//   void Declare(int position, VKTUnitTimeSolver&),
// and, for a walk over a list it already holds,
//   int Count(), VKTUnitTimeSolver* SolverAt(int position), Prefetch(int).
// A network stated anew reads the inputs and declares each solver to its
// manager; a kept network compares them with those it was stated with and
// writes again only what its statement wrote outside the manager.
#pragma once

#include <cstdint>

#include "network/VKTUnitTimeSolver.h"

// States the solver at `position`; false when the source found it changed,
// with nothing of it written.
template <class Source>
bool StateSolver(Source& source, VKTUnitTimeSolver& solver, int position, std::uint64_t mark) {
  if (!source.TakeInputs(position, solver)) return false;
  // What already holds is not written again, so that the solver's lines
  // are only read.
  if (solver.GetNetworkMark() != mark) solver.SetNetworkMark(mark);
  source.Reset(position, solver);
  source.Declare(position, solver);
  return true;
}

// StateSolver over the source's list in its order; answers 0, or the
// position at which it stopped.
template <class Source>
int StateListedSolvers(Source& source, std::uint64_t mark) {
  const int count = source.Count();
  for (int position = 1; position <= count; ++position) {
    source.Prefetch(position);
    VKTUnitTimeSolver* solver = source.SolverAt(position);
    if (solver == nullptr) continue;
    if (!StateSolver(source, *solver, position, mark)) return position;
  }
  return 0;
}
