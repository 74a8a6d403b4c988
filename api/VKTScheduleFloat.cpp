#include "VKTScheduleFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ORXRawCollPV.h"
#include "ORXVeltLatestValues.h"
#include "ORXVeltManager.h"
#include "ORXWideInteger.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/PassManagerScope.h"
#include "service/StandaloneNetwork.h"
#include "service/VKTTimeSolverService.h"

VKT_DEFINE_META_CLASS(VKTScheduleFloat, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

namespace {

// Wide enough for the difference of two Velt values.
using WideValue = ORXWideInteger;

// The earliest and latest values of one unit solver's start and end.
struct PointValues {
  // All four are Velt integers, converted to time units only after the floats are taken.
  std::int64_t earliestStart = 0;
  std::int64_t earliestEnd = 0;
  std::int64_t latestStart = 0;
  std::int64_t latestEnd = 0;
};

// Reads both values of the solver's points; false when the manager has none.
bool ReadPointValues(const ORXVeltManager& manager, const ORXVeltLatestValues& latest, VKTUnitTimeSolver& solver,
                     PointValues& values) {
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

// The figures of one unit solver in Velt values, before they are read back.
struct VeltFigures {
  bool present = false;
  std::int64_t lateStart = 0;
  std::int64_t lateEnd = 0;
  std::int64_t totalFloat = 0;
  bool hasFreeFloat = false;
  std::int64_t freeFloat = 0;
};

// Takes the figures of `child` into the summary figures `parent` gathers:
// the earliest late start, the latest late end, the least total float.
void Gather(VeltFigures& parent, const VeltFigures& child) {
  if (!child.present) return;
  if (!parent.present) {
    parent = child;
    parent.hasFreeFloat = false;
    return;
  }
  parent.lateStart = std::min(parent.lateStart, child.lateStart);
  parent.lateEnd = std::max(parent.lateEnd, child.lateEnd);
  parent.totalFloat = std::min(parent.totalFloat, child.totalFloat);
}

// The position of every listed unit solver's parent (0 for the root and for
// none), from the children lists.
std::vector<int> ParentPositions(const ORXRawCollPV& solvers) {
  std::unordered_map<const void*, int> positions;
  for (int position = 1; position <= solvers.Size(); ++position) positions.emplace(solvers[position], position);
  std::vector<int> parents(static_cast<std::size_t>(solvers.Size()) + 1, 0);
  for (int position = 1; position <= solvers.Size(); ++position) {
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    ORXRawCollPV* children = nullptr;
    if (solver != nullptr) solver->GetChildren(children);
    if (children == nullptr) continue;
    for (void* child : *children) {
      const auto found = positions.find(child);
      if (found != positions.end() && found->first != solvers[1]) parents[found->second] = position;
    }
  }
  return parents;
}

// The free float of the leaf at `position`: how far it can slip before an
// activity other than itself and its ancestors must move, its ancestors'
// ends moving with it, and never more than its total float.
void ReadFreeFloat(const ORXVeltLatestValues& latest, const ORXRawCollPV& solvers, const std::vector<int>& parents,
                   int position, VeltFigures& figures) {
  std::vector<const char*> ancestors;
  for (int above = parents[position]; above != 0; above = parents[above]) {
    ancestors.push_back(static_cast<VKTUnitTimeSolver*>(solvers[above])->Name().ConvertToChar());
  }
  const char* name = static_cast<VKTUnitTimeSolver*>(solvers[position])->Name().ConvertToChar();
  std::int64_t slack = 0;
  const HRESULT code = latest.GetSlackThrough(name, ancestors.data(), static_cast<int>(ancestors.size()), slack);
  if (FAILED(code)) return;
  figures.hasFreeFloat = true;
  figures.freeFloat = code == S_OK ? std::min(slack, figures.totalFloat) : figures.totalFloat;
}

}  // namespace

VKTScheduleFloat::VKTScheduleFloat(VKTModelCustomizedTimeSolver* solver) : _solver(solver) {}

VKTScheduleFloat::VKTScheduleFloat(const VKTITimedActivity_var& rootActivity)
    : _solver(BuildStandaloneNetwork(rootActivity)) {}

ORXBaseUnknown* VKTScheduleFloat::CreateItself() { return nullptr; }

HRESULT VKTScheduleFloat::SetDeadline(const double& deadline) {
  // Only NaN is refused here; whether the deadline fits the Velt range is found out in Compute.
  if (std::isnan(deadline)) return E_INVALIDARG;
  _hasDeadline = true;
  _deadline = deadline;
  return S_OK;
}

void VKTScheduleFloat::ClearDeadline() { _hasDeadline = false; }

HRESULT VKTScheduleFloat::SetActivityDeadline(const VKTITimedActivity_var& activity, const double& deadline) {
  if (activity.IsNull() || std::isnan(deadline)) return E_INVALIDARG;
  ORXBaseUnknown* key = activity->GetImpl(0);
  for (auto& [known, value] : _activityDeadlines) {
    if (known != key) continue;
    value = deadline;
    return S_OK;
  }
  _activityDeadlines.emplace_back(key, deadline);
  return S_OK;
}

void VKTScheduleFloat::ClearActivityDeadlines() { _activityDeadlines.clear(); }

// States the network as a pass does (collect, mark, declare, hierarchy,
// relations), propagates the earliest values, then the latest ones below the
// horizon. Reads the figures of every unit solver, the free float of leaves,
// then gathers each summary's figures from its children, the last listed
// first: children come after their parent in the list.
HRESULT VKTScheduleFloat::Compute(const int& timeType) {
  _figures.clear();
  if (timeType < 1 || timeType > 14) return E_INVALIDARG;
  if (_solver.IsNull()) return E_FAIL;
  VKTTimeSolverService* service = _solver->GetService();
  VKTUnitTimeSolver* root = _solver->GetRootSolver();
  if (service == nullptr || root == nullptr) return E_FAIL;

  ORXRawCollPV solvers;
  std::int64_t valuesPerUnit = 0;
  if (!service->ToVeltValue(1.0, valuesPerUnit)) return E_FAIL;
  std::unique_ptr<ORXVeltManager> manager(PassManagerScope::Create(solvers, static_cast<double>(valuesPerUnit)));
  auto* latest = dynamic_cast<ORXVeltLatestValues*>(manager.get());
  if (latest == nullptr) return E_FAIL;
  if (!StatePassNetwork(*_solver, timeType, *manager, solvers)) return E_FAIL;
  if (FAILED(manager->Propagate(1, 0, 0, false))) return E_FAIL;

  const char* rootName = root->Name().ConvertToChar();
  std::int64_t horizon = 0;
  const HRESULT rootEnd = root->IsZeroDuration() ? manager->GetInstantValue(rootName, horizon)
                                                 : manager->GetTaskValue(rootName, ORXVeltTaskEnd, horizon);
  if (FAILED(rootEnd)) return E_FAIL;
  if (_hasDeadline && !service->ToVeltValue(_deadline, horizon)) return E_INVALIDARG;
  // The activities' deadlines bound their ends beside the horizon.
  std::vector<std::string> endNames;
  std::vector<std::int64_t> endBounds;
  for (const auto& [activity, deadline] : _activityDeadlines) {
    VKTUnitTimeSolver* solver = static_cast<VKTUnitTimeSolver*>(service->GetSolverTable().Get(activity));
    // Only a unit solver of this network: at the place its name spells.
    const std::int32_t place = solver == nullptr ? 0 : solver->NamedPosition();
    if (place < 1 || place > solvers.Size() || solvers[place] != solver) return E_FAIL;
    std::int64_t bound = 0;
    if (!service->ToVeltValue(deadline, bound)) return E_INVALIDARG;
    endNames.emplace_back(solver->Name().ConvertToChar());
    endBounds.push_back(bound);
  }
  std::vector<const char*> ends;
  for (const std::string& name : endNames) ends.push_back(name.c_str());
  if (FAILED(latest->PropagateLatestWithin(rootName, ORXVeltTaskEnd, horizon, ends.data(), endBounds.data(),
                                           static_cast<int>(ends.size())))) {
    return E_FAIL;
  }

  const std::vector<int> parents = ParentPositions(solvers);
  // A leaf of the network has no child in its list; a collapsed activity is
  // one, whatever children an edit gave its unit solver.
  std::vector<bool> hasListedChild(parents.size(), false);
  for (std::size_t place = 1; place < parents.size(); ++place) {
    if (parents[place] != 0) hasListedChild[static_cast<std::size_t>(parents[place])] = true;
  }
  std::vector<VeltFigures> own(parents.size());
  std::vector<VeltFigures> gathered(parents.size());
  for (int position = 1; position <= solvers.Size(); ++position) {
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    PointValues values;
    if (solver == nullptr || !ReadPointValues(*manager, *latest, *solver, values)) continue;
    VeltFigures& figures = own[static_cast<std::size_t>(position)];
    figures.present = true;
    figures.lateStart = values.latestStart;
    figures.lateEnd = values.latestEnd;
    figures.totalFloat = TotalFloatOf(values);
  }
  for (int position = solvers.Size(); position >= 1; --position) {
    const auto place = static_cast<std::size_t>(position);
    // A summary whose children have none keeps its own figures.
    const bool summary = gathered[place].present;
    VeltFigures& figures = summary ? gathered[place] : own[place];
    if (!summary && figures.present && !hasListedChild[place]) {
      ReadFreeFloat(*latest, solvers, parents, position, figures);
    }
    if (parents[place] != 0) Gather(gathered[static_cast<std::size_t>(parents[place])], figures);
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (!figures.present || solver->GetActivity().IsNull()) continue;
    ActivityFloat shown;
    shown.lateStart = service->FromVeltValue(figures.lateStart);
    shown.lateEnd = service->FromVeltValue(figures.lateEnd);
    shown.totalFloat = service->FromVeltValue(figures.totalFloat);
    shown.critical = figures.totalFloat <= 0;
    shown.hasFreeFloat = figures.hasFreeFloat;
    if (figures.hasFreeFloat) shown.freeFloat = service->FromVeltValue(figures.freeFloat);
    _figures[solver->GetActivity()->GetImpl(0)] = shown;
  }
  return S_OK;
}
HRESULT VKTScheduleFloat::GetActivityFloat(const VKTITimedActivity_var& activity, ActivityFloat& figures) const {
  figures = ActivityFloat();
  if (activity.IsNull()) return E_FAIL;
  const auto found = _figures.find(activity->GetImpl(0));
  if (found == _figures.end()) return E_FAIL;
  figures = found->second;
  return S_OK;
}
