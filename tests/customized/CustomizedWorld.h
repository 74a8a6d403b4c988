// A tree of reference activities with a customized solver on its root, built
// and linked, and the few readings the tests of the editable network make.
// The solver solves time type 11 unless told otherwise: group 3, flag 0.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/SolveResults.h"

// Releases a component of the platform instead of deleting it.
struct ReleaseComponent {
  void operator()(ORXBaseUnknown* component) const { component->Release(); }
};

// The start and end that a solve of time type 11 wrote into `activity`.
inline Span ModelSpanOf(const VKTITimedActivity_var& activity) {
  return {activity->GetStartTime(3, 0), activity->GetEndTime(3, 0)};
}

enum class SolverState { Inert, Linked };

class CustomizedWorld {
 public:
  explicit CustomizedWorld(ActivityTree tree, SolverState state = SolverState::Linked,
                           unsigned char displayedTypeOnly = 1, int displayedType = 4)
      : _tree(std::move(tree)) {
    const VKTITimedActivity_var root =
        state == SolverState::Inert ? VKTITimedActivity_var() : VKTITimedActivity_var(_tree.Root());
    _solver.reset(new VKTModelCustomizedTimeSolver(root, displayedTypeOnly, displayedType));
    if (state == SolverState::Inert) return;
    _solver->CreateSolversFromDatabaseModel();
    _solver->LinkSolversFromDatabaseModel();
  }

  VKTModelCustomizedTimeSolver& Solver() { return *_solver; }
  ActivityTree& Tree() { return _tree; }
  VKTITimedActivity_var operator[](std::string_view name) const { return _tree.Handle(name); }

  // The unit solver of an activity as the network's table has it, or null.
  VKTUnitTimeSolver* UnitSolverOf(const VKTITimedActivity_var& activity) {
    VKTUnitTimeSolver* solver = nullptr;
    _solver->GetService()->FindSolver(activity, solver);
    return solver;
  }
  VKTUnitTimeSolver* UnitSolver(std::string_view name) { return UnitSolverOf(_tree.Handle(name)); }

  // The unit solvers below the root, those under collapsed activities included.
  int SolversBelowRoot() {
    std::vector<VKTUnitTimeSolver*> below{_solver->GetRootSolver()};
    for (std::size_t head = 0; head < below.size(); ++head) {
      ORXRawCollPV* children = nullptr;
      below[head]->GetChildren(children);
      if (children == nullptr) continue;
      for (void* child : *children) {
        if (child != nullptr) below.push_back(static_cast<VKTUnitTimeSolver*>(child));
      }
    }
    return static_cast<int>(below.size()) - 1;
  }

 private:
  // Declared first, so that the solver lets go of its activities before the
  // tree takes them apart.
  ActivityTree _tree;
  std::unique_ptr<VKTModelCustomizedTimeSolver, ReleaseComponent> _solver;
};

// True when `list` holds `solver`.
inline bool Holds(const ORXRawCollPV* list, const VKTUnitTimeSolver* solver) {
  return list != nullptr && list->Locate(solver) != 0;
}
