// The network of a solve pass stated apart from the passes, for what is
// computed beside a solve: the float figures, the explanation of a failure.
#pragma once

#include <functional>

#include "ORXHandle.h"
#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"
#include "VKTITimedActivity.h"
#include "VKTModelCustomizedTimeSolver.h"

// A network of every time type built and linked from the tree under
// `rootActivity`; null for a null root, and without unit solvers when they
// could not be created.
ORXHandle<VKTModelCustomizedTimeSolver> BuildStandaloneNetwork(const VKTITimedActivity_var& rootActivity);

// States into `manager` what a pass of `timeType` states for the network of
// `solver`: collect, mark, declare, hierarchy, then relations, with
// `beforeRelations` (when given) called between the last two. `solvers`
// receives the unit solvers by position, the root first. False when there is
// no network, or when a value did not fit and was left out, which would make
// it another network than the pass's.
bool StatePassNetwork(VKTModelCustomizedTimeSolver& solver, int timeType, ORXVeltManager& manager,
                      ORXRawCollPV& solvers, const std::function<void()>& beforeRelations = {});
