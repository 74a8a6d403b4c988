// Alignment of parents on their children after a solve: every parent's start
// moves to the earliest start among its children (when it does not end
// before that), and the corrected start and duration are stored.
#include "network/VKTUnitTimeSolver.h"
#include "propagation/ParentAlignment.h"
#include "propagation/VKTSolveVariant.h"
#include "service/VKTTimeSolverService.h"

// Aligns the subtree of `solver` in the model tables and the activities.
void VKTTimeSolverService::AlignStartOnChildren(VKTUnitTimeSolver* solver, const int& timeType) {
  AlignStart(solver, timeType, VKTModelVariant());
}

// Aligns the subtree of `solver` in the customized tables and `results`.
void VKTTimeSolverService::AlignStartOnChildrenToResults(VKTUnitTimeSolver* solver, const int& timeType,
                                                         ORXHashObject& results) {
  AlignStart(solver, timeType, VKTResultsVariant(results));
}

// The alignment over the tree below `solver`. Children that the current
// network did not declare keep out: their times are not this solve's.
void VKTTimeSolverService::AlignStart(VKTUnitTimeSolver* solver, int timeType, const VKTSolveVariant& variant) {
  if (solver == nullptr) return;
  const SolverTreeShape shape(solver, _currentNetworkMark);
  AlignParentsInVariant(shape, solver, timeType, variant);
}
