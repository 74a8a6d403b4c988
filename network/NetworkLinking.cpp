// Linking: relation records between unit solvers along the precedences.
#include "service/VKTTimeSolverService.h"

#include "network/VKTUnitTimeSolver.h"

void VKTTimeSolverService::LinkSolvers() {}

void VKTTimeSolverService::LinkSolverList(ORXRawCollPV*) {}

void VKTTimeSolverService::LinkActivityList(ORXHashObject&, int, VKTUnitTimeSolver*,
                                            const ORXListValORXBaseUnknown_var&,
                                            ORXRawColldouble&, ORXRawCollint&) {}
