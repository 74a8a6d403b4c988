// The world of a solve: a tree of reference activities, its root unit solver
// and a service on that root, the unit-solver tree not yet built.
#pragma once

#include <string_view>
#include <utility>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

// Released in the owners' order: service, root unit solver, activities.
class ServiceWorld {
 public:
  explicit ServiceWorld(ActivityTree tree, unsigned char displayedTypeOnly = 0)
      : _tree(std::move(tree)),
        _root(new VKTUnitTimeSolver(VKTITimedActivity_var(_tree.Root()))),
        _service(new VKTTimeSolverService(_root, displayedTypeOnly)) {}
  ServiceWorld(const ServiceWorld&) = delete;
  ServiceWorld& operator=(const ServiceWorld&) = delete;
  ~ServiceWorld() {
    if (_service != nullptr) _service->Release();
    _root->Release();
  }

  // Builds and links the unit-solver tree, as the public solvers do.
  ServiceWorld& BuildAndLink() {
    _service->BuildSolverTree(_root);
    _service->LinkSolvers();
    return *this;
  }

  VKTTimeSolverService& Service() { return *_service; }
  VKTUnitTimeSolver* Root() { return _root; }
  ActivityTree& Tree() { return _tree; }

  // Releases the service before the world goes.
  void ReleaseService() {
    _service->Release();
    _service = nullptr;
  }

  // The unit solver of the named activity in the service's table, or null.
  VKTUnitTimeSolver* Solver(std::string_view name) {
    VKTUnitTimeSolver* solver = nullptr;
    _service->FindSolver(_tree.Handle(name), solver);
    return solver;
  }

 private:
  ActivityTree _tree;
  VKTUnitTimeSolver* _root;
  VKTTimeSolverService* _service;
};
