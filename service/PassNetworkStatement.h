// A network stated once as a solve pass of one time type states it, for the
// computations that read a pass's network without solving into the tree
// (late dates and float, risk runs).
#pragma once

#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"

class VKTTimeSolverService;
class VKTUnitTimeSolver;

// Collects the unit solvers under `root` into `solvers` (the root first),
// names and declares them, states the hierarchy and the relations of
// `timeType` to `manager` and propagates. False when a value of the network
// does not fit (the network would then be another than the pass's) or the
// propagation fails.
bool StateAndPropagatePassNetwork(VKTTimeSolverService& service, VKTUnitTimeSolver* root, int timeType,
                                  ORXVeltManager& manager, ORXRawCollPV& solvers);
