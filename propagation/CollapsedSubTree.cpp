// Collapsed activities: the local solve of a subtree and the spreading of its
// children over the collapsed activity's span. Not built yet: every
// operation leaves the network as it is.
#include "service/VKTTimeSolverService.h"

#include "network/VKTUnitTimeSolver.h"
#include "propagation/VKTSolveVariant.h"

// Solves the subtree below `top` on its own; not built yet.
HRESULT VKTTimeSolverService::SolveSubTreeNetwork(VKTUnitTimeSolver*, int) { return S_OK; }

// Expands and spreads a collapsed unit solver (model times); not built yet.
void VKTTimeSolverService::SolveCollapsedSubTree(VKTUnitTimeSolver*, const int&) {}

// Expands and spreads a collapsed unit solver (results table); not built yet.
void VKTTimeSolverService::SolveCollapsedSubTreeToResults(VKTUnitTimeSolver*, const int&,
                                                          ORXHashObject&) {}

// Orders two unit solvers by start; not built yet.
int VKTTimeSolverService::CompareSolverStart(const void*, const void*) { return 0; }

// The shared shape of the two expansions; not built yet.
void VKTTimeSolverService::SpreadCollapsed(VKTUnitTimeSolver*, int, const VKTSolveVariant&) {}
