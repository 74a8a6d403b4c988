// The read-back of a pass: every unit solver of its list gets its solved
// start and end, in list order, from wherever the pass's values come from.
// A source of values answers, for a position of the list and its solver,
//   PassTimes At(int position, VKTUnitTimeSolver& solver)
// and asks, with Prefetch(position), for the memory that reading a later
// position will touch. The network a pass stated anew is one source, a kept
// network another; any other propagation over the same list is one more.
#pragma once

#include "ORXRawCollPV.h"
#include "network/UnitSolverLists.h"
#include "propagation/VKTSolveVariant.h"

// A position's start and end as a pass solved or aligned them.
struct PassTimes {
  double start = 0.0;
  double end = 0.0;
};

// `store(position, solver, times)` writes what the pass writes of a solver.
// The list is read through a plain pointer: the writes call into the
// activities, after which the list's own fields would be read again.
template <class Values, class Store>
void ReadBackPass(const ORXRawCollPV& solvers, Values& values, Store&& store) {
  const int count = solvers.Size();
  void* const* entries = solvers.begin();
  for (int position = 1; position <= count; ++position) {
    values.Prefetch(position);
    auto* solver = static_cast<VKTUnitTimeSolver*>(entries[position - 1]);
    if (solver == nullptr) continue;
    store(position, *solver, values.At(position, *solver));
  }
}

// The read-back into the variant's tables and writes.
template <class Values>
void ReadBackPass(const ORXRawCollPV& solvers, Values& values, int timeType, const VKTSolveVariant& variant) {
  ReadBackPass(solvers, values, [&](int, VKTUnitTimeSolver& solver, const PassTimes& times) {
    variant.Store(solver, timeType, times.start, times.end);
  });
}
