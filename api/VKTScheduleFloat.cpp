#include "VKTScheduleFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ORXRawCollPV.h"
#include "ORXVeltLatestValues.h"
#include "ORXVeltManager.h"
#include "ORXWideInteger.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

VKT_DEFINE_META_CLASS(VKTScheduleFloat, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

namespace {

// Wide enough for the difference of two Velt values.
using WideValue = ORXWideInteger;

// The earliest and latest values of one unit solver's start and end.
struct PointValues {
  std::int64_t earliestStart = 0;
  std::int64_t earliestEnd = 0;
  std::int64_t latestStart = 0;
  std::int64_t latestEnd = 0;
};

// Reads both values of the solver's points; false when the manager has none.
bool ReadPointValues(const ORXVeltManager& manager, const ORXVeltLatestValues& latest,
                     VKTUnitTimeSolver& solver, PointValues& values) {
  const char* name = solver.Name().ConvertToChar();
  if (solver.IsZeroDuration()) {
    if (FAILED(manager.GetInstantValue(name, values.earliestStart))) return false;
    if (FAILED(latest.GetLatestInstantValue(name, values.latestStart))) return false;
    values.earliestEnd = values.earliestStart;
    values.latestEnd = values.latestStart;
    return true;
  }
  return SUCCEEDED(manager.GetTaskValue(name, ORXVeltTaskStart, values.earliestStart)) &&
         SUCCEEDED(manager.GetTaskValue(name, ORXVeltTaskEnd, values.earliestEnd)) &&
         SUCCEEDED(latest.GetLatestTaskValue(name, ORXVeltTaskStart, values.latestStart)) &&
         SUCCEEDED(latest.GetLatestTaskValue(name, ORXVeltTaskEnd, values.latestEnd));
}

// min(L(s) - E(s), L(e) - E(e)), clamped to 64 bits.
std::int64_t TotalFloatOf(const PointValues& values) {
  const WideValue atStart = WideValue(values.latestStart) - values.earliestStart;
  const WideValue atEnd = WideValue(values.latestEnd) - values.earliestEnd;
  return std::min(atStart, atEnd).Clamped(-INT64_MAX, INT64_MAX);
}

bool HasNoChildren(VKTUnitTimeSolver& solver) {
  ORXRawCollPV* children = nullptr;
  solver.GetChildren(children);
  return children == nullptr || children->Size() == 0;
}

}  // namespace

VKTScheduleFloat::VKTScheduleFloat(VKTModelCustomizedTimeSolver* solver) : _solver(solver) {}

VKTScheduleFloat::VKTScheduleFloat(const VKTITimedActivity_var& rootActivity) {
  if (rootActivity.IsNull()) return;
  const unsigned char displayedTypeOnly = 0;
  const int displayedType = 1;
  _solver = new VKTModelCustomizedTimeSolver(rootActivity, displayedTypeOnly, displayedType);
  _solver->Release();  // the handle keeps the reference it took
  if (FAILED(_solver->CreateSolversFromDatabaseModel())) return;
  _solver->LinkSolversFromDatabaseModel();
}

ORXBaseUnknown* VKTScheduleFloat::CreateItself() { return nullptr; }

HRESULT VKTScheduleFloat::SetDeadline(const double& deadline) {
  if (std::isnan(deadline)) return E_INVALIDARG;
  _hasDeadline = true;
  _deadline = deadline;
  return S_OK;
}

void VKTScheduleFloat::ClearDeadline() { _hasDeadline = false; }

// States the network as a pass does (collect, mark, declare, hierarchy,
// relations), propagates the earliest values, then the latest ones below the
// horizon, and reads the figures of every unit solver that has an activity.
HRESULT VKTScheduleFloat::Compute(const int& timeType) {
  _figures.clear();
  if (timeType < 1 || timeType > 14) return E_INVALIDARG;
  if (_solver.IsNull()) return E_FAIL;
  VKTTimeSolverService* service = _solver->GetService();
  VKTUnitTimeSolver* root = _solver->GetRootSolver();
  if (service == nullptr || root == nullptr) return E_FAIL;
  VKTTimeSolverModuleEnsureLoaded();

  std::unique_ptr<ORXVeltManager> manager(ORXVeltManager::Create(0, 4, false));
  auto* latest = dynamic_cast<ORXVeltLatestValues*>(manager.get());
  if (latest == nullptr) return E_FAIL;
  ORXRawCollPV solvers;
  service->CollectSolvers(root, solvers);
  solvers.InsertAt(1, root);
  service->MarkNewNetwork(solvers);
  service->ForgetRefusedValue();
  service->DeclareSolvers(*manager, solvers, timeType);
  service->AddHierarchyConstraints(manager.get(), timeType, root, nullptr);
  service->AddPrecedenceConstraints(manager.get(), &solvers);
  // A value left out would make it another network than the pass's.
  const bool complete = !service->HasRefusedValue();
  service->ForgetRefusedValue();
  if (!complete || FAILED(manager->Propagate(1, 0, 0, false))) return E_FAIL;

  const char* rootName = root->Name().ConvertToChar();
  std::int64_t horizon = 0;
  const HRESULT rootEnd = root->IsZeroDuration() ? manager->GetInstantValue(rootName, horizon)
                                                 : manager->GetTaskValue(rootName, ORXVeltTaskEnd, horizon);
  if (FAILED(rootEnd)) return E_FAIL;
  if (_hasDeadline && !service->ToVeltValue(_deadline, horizon)) return E_INVALIDARG;
  if (FAILED(latest->PropagateLatest(rootName, ORXVeltTaskEnd, horizon))) return E_FAIL;

  for (int position = 1; position <= solvers.Size(); ++position) {
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (solver == nullptr || solver->GetActivity().IsNull()) continue;
    PointValues values;
    if (!ReadPointValues(*manager, *latest, *solver, values)) continue;
    ActivityFloat figures;
    figures.lateStart = service->FromVeltValue(values.latestStart);
    figures.lateEnd = service->FromVeltValue(values.latestEnd);
    const std::int64_t totalFloat = TotalFloatOf(values);
    figures.totalFloat = service->FromVeltValue(totalFloat);
    figures.critical = totalFloat <= 0;
    std::int64_t slack = 0;
    if (HasNoChildren(*solver) &&
        latest->GetSlackToOthers(solver->Name().ConvertToChar(), slack) == S_OK) {
      figures.hasFreeFloat = true;
      figures.freeFloat = service->FromVeltValue(slack);
    }
    _figures[solver->GetActivity()->GetImpl(0)] = figures;
  }
  return S_OK;
}

HRESULT VKTScheduleFloat::GetActivityFloat(const VKTITimedActivity_var& activity,
                                           ActivityFloat& figures) const {
  figures = ActivityFloat();
  if (activity.IsNull()) return E_FAIL;
  const auto found = _figures.find(activity->GetImpl(0));
  if (found == _figures.end()) return E_FAIL;
  figures = found->second;
  return S_OK;
}
