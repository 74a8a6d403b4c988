// The smallest world a solve needs: a tree of reference activities, its root
// unit solver and a service on that root, with the unit-solver tree built.
// Released in the owners' order: service, root unit solver, activities.
#pragma once

#include <string_view>
#include <utility>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/SolveResults.h"

class SolveWorld {
 public:
  explicit SolveWorld(ActivityTree tree, unsigned char displayedTypeOnly = 0)
      : _tree(std::move(tree)) {
    _root = new VKTUnitTimeSolver(VKTITimedActivity_var(_tree.Root()));
    _service = new VKTTimeSolverService(_root, displayedTypeOnly);
    _service->BuildSolverTree(_root);
  }
  SolveWorld(const SolveWorld&) = delete;
  SolveWorld& operator=(const SolveWorld&) = delete;
  ~SolveWorld() {
    _service->Release();
    _root->Release();
  }

  VKTTimeSolverService& Service() { return *_service; }
  VKTUnitTimeSolver* Root() { return _root; }
  ActivityTree& Tree() { return _tree; }

  // The unit solver of the named activity, as the service's table has it.
  VKTUnitTimeSolver* Solver(std::string_view name) {
    VKTUnitTimeSolver* solver = nullptr;
    _service->FindSolver(_tree.Handle(name), solver);
    return solver;
  }

  // The named activity's start and duration for a time type of group 3
  // (time types 1 to 4 and 6 write with flag 1).
  double ActivityStart(std::string_view name, int flag = 1) {
    return _tree[name]->GetStartTime(3, flag);
  }
  double ActivityDuration(std::string_view name, int flag = 1) {
    return _tree[name]->GetDuration(3, flag);
  }

 private:
  ActivityTree _tree;
  VKTUnitTimeSolver* _root = nullptr;
  VKTTimeSolverService* _service = nullptr;
};
