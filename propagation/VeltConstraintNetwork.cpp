// The translation of a unit-solver network into Velt constraints.
#include "service/VKTTimeSolverService.h"

#include "ORXVeltManager.h"
#include "network/VKTUnitTimeSolver.h"

void VKTTimeSolverService::AddHierarchyConstraints(ORXVeltManager*, int, VKTUnitTimeSolver*,
                                                   VKTUnitTimeSolver*) {}

void VKTTimeSolverService::AddPrecedenceConstraints(ORXVeltManager*, ORXRawCollPV*) {}

void VKTTimeSolverService::AddSiblingPrecedenceConstraints(ORXVeltManager*, ORXRawCollPV*) {}
