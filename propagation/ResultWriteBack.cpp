// Alignment of parents' starts on their earliest child.
#include "service/VKTTimeSolverService.h"

#include "network/VKTUnitTimeSolver.h"
#include "propagation/VKTSolveVariant.h"

void VKTTimeSolverService::AlignStartOnChildren(VKTUnitTimeSolver*, const int&) {}

void VKTTimeSolverService::AlignStartOnChildrenToResults(VKTUnitTimeSolver*, const int&,
                                                         ORXHashObject&) {}

void VKTTimeSolverService::AlignStart(VKTUnitTimeSolver*, int, const VKTSolveVariant&) {}
