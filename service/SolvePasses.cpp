// The solve passes: one Velt network per time type, propagated and read back.
#include "service/VKTTimeSolverService.h"

#include "network/VKTUnitTimeSolver.h"
#include "propagation/VKTSolveVariant.h"

HRESULT VKTTimeSolverService::SolvePass(int, ORXUnicodeString&) { return S_OK; }

HRESULT VKTTimeSolverService::SolvePassToResults(int, ORXHashObject&, ORXUnicodeString&) {
  return S_OK;
}

HRESULT VKTTimeSolverService::RunPass(int, const VKTSolveVariant&, ORXUnicodeString&) {
  return S_OK;
}

void VKTTimeSolverService::ReportFailure(ORXVeltManager&, ORXRawCollPV&, ORXUnicodeString&) {}

void VKTTimeSolverService::CollectSolvers(VKTUnitTimeSolver*, ORXRawCollPV&) {}

std::int64_t VKTTimeSolverService::ToVeltValue(double) const { return 0; }

double VKTTimeSolverService::FromVeltValue(std::int64_t) const { return 0.0; }

std::uint64_t VKTTimeSolverService::NextNetworkMark() { return 0; }
