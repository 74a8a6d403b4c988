/*
 * Builds a network of unit solvers from an activity tree and states it into a manager that the
 * caller supplies. The free functions check that there is a network to state, and the service
 * method does the stating, with the solver list it fills deciding each solver's position. Whether
 * a value was left out comes back through _pass->refusedValue, which is cleared before declaring
 * and read after the relations.
 */
#include "service/StandaloneNetwork.h"

#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

ORXHandle<VKTModelCustomizedTimeSolver> BuildStandaloneNetwork(const VKTITimedActivity_var& rootActivity) {
  ORXHandle<VKTModelCustomizedTimeSolver> solver;
  if (rootActivity.IsNull()) return solver;
  const unsigned char displayedTypeOnly = 0;
  const int displayedType = 1;
  solver = new VKTModelCustomizedTimeSolver(rootActivity, displayedTypeOnly, displayedType);
  solver->Release();  // the handle keeps the reference it took
  // Linking needs the unit solvers, so a failed creation returns before it; a non-null handle
  // alone does not mean success.
  if (FAILED(solver->CreateSolversFromDatabaseModel())) return solver;
  solver->LinkSolversFromDatabaseModel();
  return solver;
}

bool StatePassNetwork(VKTModelCustomizedTimeSolver& solver, int timeType, ORXVeltManager& manager,
                      ORXRawCollPV& solvers, const std::function<void()>& beforeRelations) {
  VKTTimeSolverService* service = solver.GetService();
  if (service == nullptr || solver.GetRootSolver() == nullptr) return false;
  VKTTimeSolverModuleEnsureLoaded();
  return service->StateStandaloneNetwork(timeType, manager, solvers, beforeRelations);
}

// Collect, mark, declare, hierarchy, relations, as the local solves state
// theirs; the refused value is this network's alone.
bool VKTTimeSolverService::StateStandaloneNetwork(int timeType, ORXVeltManager& manager, ORXRawCollPV& solvers,
                                                  const std::function<void()>& beforeRelations) {
  if (_rootSolver == nullptr) return false;
  CollectSolvers(_rootSolver, solvers);
  // Inserted after the collection, so the root takes position 1 and what was collected moves up by
  // one. This has to precede the marking and declaring, which work on the full list.
  solvers.InsertAt(1, _rootSolver);
  MarkNewNetwork(solvers);
  // A value refused in an earlier statement would otherwise make this one count as incomplete.
  _pass->refusedValue.reset();
  DeclareSolvers(manager, solvers, timeType);
  AddHierarchyConstraints(&manager, timeType, _rootSolver, nullptr);
  if (beforeRelations) beforeRelations();
  AddPrecedenceConstraints(&manager, &solvers);
  const bool complete = !_pass->refusedValue.has_value();
  _pass->refusedValue.reset();
  return complete;
}
