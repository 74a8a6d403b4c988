/*
 * Declares the collected solvers to the manager before adding the constraints over them, and uses
 * the service's refused-value record to tell whether the network is complete.
 */
#include "service/PassNetworkStatement.h"

#include "service/VKTTimeSolverService.h"

bool StateAndPropagatePassNetwork(VKTTimeSolverService& service, VKTUnitTimeSolver* root, int timeType,
                                  ORXVeltManager& manager, ORXRawCollPV& solvers) {
  service.CollectSolvers(root, solvers);
  solvers.InsertAt(1, root);
  service.MarkNewNetwork(solvers);
  // A refusal left from an earlier network would otherwise make this one count as incomplete.
  service.ForgetRefusedValue();
  service.DeclareSolvers(manager, solvers, timeType);
  service.AddHierarchyConstraints(&manager, timeType, root, nullptr);
  service.AddPrecedenceConstraints(&manager, &solvers);
  // A value left out would make it another network than the pass's.
  const bool complete = !service.HasRefusedValue();
  service.ForgetRefusedValue();
  // An incomplete network returns false without being propagated.
  return complete && SUCCEEDED(manager.Propagate(1, 0, 0, false));
}
