// Reading the unit-solver lists that nodes and passes keep as raw pointers.
#pragma once

#include "ORXRawCollPV.h"
#include "network/VKTUnitTimeSolver.h"

// The unit solver at `position` of a solver list; null outside the list.
inline VKTUnitTimeSolver* SolverAt(const ORXRawCollPV& solvers, int position) {
  return static_cast<VKTUnitTimeSolver*>(solvers[position]);
}

// The solver's own children list, or null when it has none.
inline ORXRawCollPV* ChildrenOf(VKTUnitTimeSolver& solver) {
  ORXRawCollPV* children = nullptr;
  solver.GetChildren(children);
  return children;
}
