// Alignment of parents on their children after a solve: every parent's start
// moves to the earliest start among its children (when it does not end
// before that), and the corrected start and duration are stored.
#include <vector>

#include "network/VKTUnitTimeSolver.h"
#include "propagation/ChildStartFold.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/VKTSolveVariant.h"
#include "service/VKTTimeSolverService.h"

namespace {

// A parent whose children are being aligned, with the earliest child start
// seen so far; a value below 0.0 counts as none yet.
struct AlignmentFrame {
  VKTUnitTimeSolver* solver;
  const ORXRawCollPV* children;
  int nextChild;
  double earliestChildStart;
};

// Folds a child's start into the running earliest start of its parent.
void NoteChildStart(AlignmentFrame& frame, double childStart) {
  frame.earliestChildStart = EarlierChildStart(frame.earliestChildStart, childStart);
}

// Moves the parent's start to its earliest child when its end allows it.
void AlignParent(const AlignmentFrame& frame, int timeType, const VKTSolveVariant& variant) {
  const double earliest = AlignedParentStart(frame.earliestChildStart);
  const double end = variant.End(*frame.solver, timeType);
  if (!(end - earliest >= 0.0)) return;
  variant.Store(*frame.solver, timeType, earliest, end);
}

}  // namespace

// Aligns the subtree of `solver` in the model tables and the activities.
void VKTTimeSolverService::AlignStartOnChildren(VKTUnitTimeSolver* solver, const int& timeType) {
  AlignStart(solver, timeType, VKTModelVariant());
}

// Aligns the subtree of `solver` in the customized tables and `results`.
void VKTTimeSolverService::AlignStartOnChildrenToResults(VKTUnitTimeSolver* solver, const int& timeType,
                                                         ORXHashObject& results) {
  AlignStart(solver, timeType, VKTResultsVariant(results));
}

// Post-order over the subtree, children in their order, with an explicit
// stack so that depth costs no call frames. A leaf writes its start again; a
// parent takes the earliest start of its aligned children. Children that the
// current network did not declare keep out: their times are not this solve's.
void VKTTimeSolverService::AlignStart(VKTUnitTimeSolver* solver, int timeType, const VKTSolveVariant& variant) {
  if (solver == nullptr) return;
  ORXRawCollPV* topChildren = nullptr;
  solver->GetChildren(topChildren);
  if (topChildren == nullptr) return;
  if (topChildren->Size() == 0) {
    variant.StoreLeafStart(*solver, timeType);
    return;
  }

  std::vector<AlignmentFrame> stack;
  stack.push_back({solver, topChildren, 1, -1.0});
  while (!stack.empty()) {
    AlignmentFrame& frame = stack.back();
    if (frame.nextChild > frame.children->Size()) {
      AlignParent(frame, timeType, variant);
      VKTUnitTimeSolver* aligned = frame.solver;
      stack.pop_back();
      if (!stack.empty()) NoteChildStart(stack.back(), variant.Start(*aligned, timeType));
      continue;
    }
    auto* child = static_cast<VKTUnitTimeSolver*>((*frame.children)[frame.nextChild++]);
    if (child == nullptr || child->GetNetworkMark() != _currentNetworkMark) continue;
    ORXRawCollPV* grandChildren = nullptr;
    child->GetChildren(grandChildren);
    // A collapsed child is aligned as a leaf: its children are spread, not solved.
    if (grandChildren != nullptr && grandChildren->Size() > 0 && !IsCollapsed(*child)) {
      stack.push_back({child, grandChildren, 1, -1.0});
      continue;
    }
    if (grandChildren != nullptr) variant.StoreLeafStart(*child, timeType);
    NoteChildStart(frame, variant.Start(*child, timeType));
  }
}
