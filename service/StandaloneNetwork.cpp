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
  if (FAILED(solver->CreateSolversFromDatabaseModel())) return solver;
  solver->LinkSolversFromDatabaseModel();
  return solver;
}

bool StatePassNetwork(VKTModelCustomizedTimeSolver& solver, int timeType, ORXVeltManager& manager,
                      ORXRawCollPV& solvers, const std::function<void()>& beforeRelations) {
  VKTTimeSolverService* service = solver.GetService();
  VKTUnitTimeSolver* root = solver.GetRootSolver();
  if (service == nullptr || root == nullptr) return false;
  VKTTimeSolverModuleEnsureLoaded();
  service->CollectSolvers(root, solvers);
  solvers.InsertAt(1, root);
  service->MarkNewNetwork(solvers);
  service->ForgetRefusedValue();
  service->DeclareSolvers(manager, solvers, timeType);
  service->AddHierarchyConstraints(&manager, timeType, root, nullptr);
  if (beforeRelations) beforeRelations();
  service->AddPrecedenceConstraints(&manager, &solvers);
  const bool complete = !service->HasRefusedValue();
  service->ForgetRefusedValue();
  return complete;
}
