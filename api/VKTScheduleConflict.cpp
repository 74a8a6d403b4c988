#include "VKTScheduleConflict.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"
#include "ORXWideInteger.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/StandaloneNetwork.h"
#include "service/VKTTimeSolverService.h"

VKT_DEFINE_META_CLASS(VKTScheduleConflict, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

namespace {

using ConstraintKind = VKTScheduleConflict::ConstraintKind;

// Wide enough for a sum of many Velt values.
using WideValue = ORXWideInteger;

// The part of an error item or a restriction: an instant's one point, a
// task's start or end.
constexpr std::int32_t instantPart = 0;
constexpr std::int32_t startPart = ORXVeltTaskStart;
constexpr std::int32_t endPart = ORXVeltTaskEnd;

// A point of the network: variable `variable` (1 on, in declaration order)
// and its part; variable 0 is time 0, which bounds are stated from.
struct PointKey {
  std::int32_t variable = 0;
  std::int32_t part = instantPart;

  bool operator==(const PointKey&) const = default;
};

// A constraint as it was stated, in Velt values. An instant's one point
// keeps the part that a relation names, so that a link to it reads as stated.
struct StatedConstraint {
  ConstraintKind kind;
  PointKey from;
  PointKey to;
  ORXVeltValueInterval range;
  std::int32_t fromPart = startPart;
  std::int32_t toPart = startPart;
};

// value(to) >= value(from) + weight, the lower or the upper end of a
// stated constraint's range.
struct Edge {
  std::size_t constraint;
  std::int64_t weight;
  bool upperEnd;
};

// Forwards every call to the manager that propagates, and keeps what was
// stated: the relations stated before StartLinks() are the hierarchy's.
class RecordingManager : public ORXVeltManager {
 public:
  explicit RecordingManager(ORXVeltManager* inner) : _inner(inner) {}

  void StartLinks() { _links = true; }
  // The point that an error item names; variable 0 when no variable has its name.
  PointKey PointOfItem(const ORXVeltErrorItem& item) const {
    const auto found = _variables.find(item.text);
    if (found == _variables.end()) return {};
    return PointOf(found->second, item.value);
  }
  const std::vector<StatedConstraint>& Constraints() const { return _constraints; }
  // The name the variable was declared with.
  const std::string& NameOf(std::int32_t variable) const { return _names[static_cast<std::size_t>(variable)]; }
  // States the length of 0 or more of every task whose length was never
  // restricted, as the propagating manager holds it.
  void AddUnrestrictedLengths();
  // The edges of the stated constraints.
  std::vector<std::pair<std::pair<PointKey, PointKey>, Edge>> Edges() const;

  HRESULT Reserve(int variables, int relations) override { return _inner->Reserve(variables, relations); }
  HRESULT DeclareTask(const char* name) override {
    Declare(name, false);
    return _inner->DeclareTask(name);
  }
  HRESULT DeclareInstant(const char* name) override {
    Declare(name, true);
    return _inner->DeclareInstant(name);
  }
  HRESULT AddChildTask(const char* parent, const char* child) override {
    const std::int32_t parentVariable = VariableOf(parent);
    const std::int32_t childVariable = VariableOf(child);
    // Held from the child: the parent's start minus the child's at most 0,
    // the parent's end minus the child's at least 0.
    ORXVeltValueInterval atMostZero;
    atMostZero.SetMax(ORXVeltValue(0));
    ORXVeltValueInterval atLeastZero;
    atLeastZero.SetMin(ORXVeltValue(0));
    _constraints.push_back({ConstraintKind::Containment, PointOf(childVariable, startPart),
                            PointOf(parentVariable, startPart), atMostZero, startPart, startPart});
    _constraints.push_back({ConstraintKind::Containment, PointOf(childVariable, endPart),
                            PointOf(parentVariable, endPart), atLeastZero, endPart, endPart});
    return _inner->AddChildTask(parent, child);
  }
  HRESULT RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range, bool strict) override {
    const std::int32_t variable = VariableOf(name);
    if (part == ORXVeltTaskLength) {
      _constraints.push_back({ConstraintKind::Length, PointOf(variable, startPart), PointOf(variable, endPart), range,
                              startPart, endPart});
    } else if (part == ORXVeltTaskStart || part == ORXVeltTaskEnd) {
      _constraints.push_back({ConstraintKind::Bound, PointKey{}, PointOf(variable, part), range, startPart, part});
    }
    return _inner->RestrictTask(name, part, range, strict);
  }
  HRESULT RestrictInstant(const char* name, const ORXVeltValueInterval& range) override {
    _constraints.push_back(
        {ConstraintKind::Bound, PointKey{}, PointOf(VariableOf(name), instantPart), range, startPart, startPart});
    return _inner->RestrictInstant(name, range);
  }
  HRESULT AddTemporalRelation(const char* from, const char* to, unsigned char code, const ORXVeltValueInterval& lag,
                              int strength, const char* text) override {
    const bool fromEnd = code == ORXVeltEndToStart || code == ORXVeltEndToEnd;
    const bool toEnd = code == ORXVeltStartToEnd || code == ORXVeltEndToEnd;
    const std::int32_t fromPart = fromEnd ? endPart : startPart;
    const std::int32_t toPart = toEnd ? endPart : startPart;
    _constraints.push_back({_links ? ConstraintKind::Relation : ConstraintKind::Containment,
                            PointOf(VariableOf(from), fromPart), PointOf(VariableOf(to), toPart), lag, fromPart,
                            toPart});
    return _inner->AddTemporalRelation(from, to, code, lag, strength, text);
  }
  HRESULT Propagate(int mode, int depth, int options, bool incremental) override {
    return _inner->Propagate(mode, depth, options, incremental);
  }
  HRESULT GetSolveStatus(int& status) const override { return _inner->GetSolveStatus(status); }
  HRESULT GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const override {
    return _inner->GetTaskValue(name, part, value);
  }
  HRESULT GetInstantValue(const char* name, std::int64_t& value) const override {
    return _inner->GetInstantValue(name, value);
  }
  const std::vector<ORXVeltError>& GetErrors() const override { return _inner->GetErrors(); }

 private:
  void Declare(const char* name, bool instant) {
    if (!_variables.emplace(name, static_cast<std::int32_t>(_instant.size())).second) return;
    _instant.push_back(instant);
    _names.emplace_back(name);
  }
  // Variable 0 for a name never declared, which the manager refuses too.
  std::int32_t VariableOf(const char* name) const {
    const auto found = _variables.find(name);
    return found == _variables.end() ? 0 : found->second;
  }
  PointKey PointOf(std::int32_t variable, std::int32_t part) const {
    if (variable == 0) return {};
    return {variable, _instant[static_cast<std::size_t>(variable)] ? instantPart : part};
  }

  std::unique_ptr<ORXVeltManager> _inner;
  std::unordered_map<std::string, std::int32_t> _variables;
  // By variable; entry 0 stands for time 0.
  std::vector<bool> _instant{true};
  std::vector<std::string> _names{std::string()};
  std::vector<StatedConstraint> _constraints;
  bool _links = false;
};

void RecordingManager::AddUnrestrictedLengths() {
  std::vector<bool> restricted(_instant);
  for (const StatedConstraint& stated : _constraints) {
    if (stated.kind == ConstraintKind::Length) restricted[static_cast<std::size_t>(stated.from.variable)] = true;
  }
  ORXVeltValueInterval atLeastZero;
  atLeastZero.SetMin(ORXVeltValue(0));
  for (std::size_t variable = 1; variable < restricted.size(); ++variable) {
    if (restricted[variable]) continue;
    const auto task = static_cast<std::int32_t>(variable);
    _constraints.push_back(
        {ConstraintKind::Length, PointOf(task, startPart), PointOf(task, endPart), atLeastZero, startPart, endPart});
  }
}

// Every constraint gives an edge from its lower end and one back from its
// upper end.
std::vector<std::pair<std::pair<PointKey, PointKey>, Edge>> RecordingManager::Edges() const {
  std::vector<std::pair<std::pair<PointKey, PointKey>, Edge>> edges;
  for (std::size_t index = 0; index < _constraints.size(); ++index) {
    const StatedConstraint& stated = _constraints[index];
    if (stated.range.HasMin()) {
      edges.push_back({{stated.from, stated.to}, {index, stated.range.GetMin().value, false}});
    }
    if (stated.range.HasMax() && stated.range.GetMax().value > INT64_MIN) {
      edges.push_back({{stated.to, stated.from}, {index, -stated.range.GetMax().value, true}});
    }
  }
  return edges;
}

// The points of the failure records, in the order of the cycle; empty when
// the failure is no conflict (a time out of range, memory).
std::vector<PointKey> CyclePoints(const RecordingManager& manager) {
  std::vector<PointKey> points;
  for (const ORXVeltError& error : manager.GetErrors()) {
    if (error.message == ORXVeltIncoherentMessage) continue;
    if (error.message == ORXVeltTimeOutOfRangeMessage) return {};
    const bool emptyLength = error.items.size() == 1 && error.items.front().value == ORXVeltTaskLength;
    for (const ORXVeltErrorItem& item : error.items) {
      const PointKey point = manager.PointOfItem(emptyLength ? ORXVeltErrorItem{item.text, startPart} : item);
      if (point.variable == 0) return {};
      if (points.empty() || !(points.back() == point)) points.push_back(point);
    }
    if (emptyLength) points.push_back(manager.PointOfItem({error.items.front().text, endPart}));
    // A chain from an earliest time to a latest time closes through time 0;
    // a single point is restricted to an empty range from time 0.
    const bool chain = error.message == "Range restriction cannot hold" || points.size() == 1;
    if (chain) points.push_back(PointKey{});
    break;
  }
  if (points.size() > 1 && points.back() == points.front()) points.pop_back();
  return points;
}

std::size_t PointHash(const PointKey& point) {
  return static_cast<std::size_t>(point.variable) * 4 + static_cast<std::size_t>(point.part);
}

struct PairHash {
  std::size_t operator()(const std::pair<PointKey, PointKey>& pair) const {
    return PointHash(pair.first) * 1000003u ^ PointHash(pair.second);
  }
};

}  // namespace

VKTScheduleConflict::VKTScheduleConflict(VKTModelCustomizedTimeSolver* solver) : _solver(solver) {}

VKTScheduleConflict::VKTScheduleConflict(const VKTITimedActivity_var& rootActivity)
    : _solver(BuildStandaloneNetwork(rootActivity)) {}

ORXBaseUnknown* VKTScheduleConflict::CreateItself() { return nullptr; }

// States the network as a pass does (collect, mark, declare, hierarchy,
// relations) through a manager that keeps every constraint, propagates it,
// and walks the cycle that the failure names, taking between two of its
// points the constraint of the greatest lag.
HRESULT VKTScheduleConflict::Find(const int& timeType) {
  _constraints.clear();
  _overshoot = 0.0;
  if (timeType < 1 || timeType > 14) return E_INVALIDARG;
  if (_solver.IsNull()) return E_FAIL;
  VKTTimeSolverService* service = _solver->GetService();
  if (service == nullptr) return E_FAIL;
  ORXVeltManager* propagating = ORXVeltManager::Create(0, 4, false);
  if (propagating == nullptr) return E_FAIL;
  RecordingManager manager(propagating);
  ORXRawCollPV solvers;
  if (!StatePassNetwork(*_solver, timeType, manager, solvers, [&manager] { manager.StartLinks(); })) return E_FAIL;
  if (SUCCEEDED(manager.Propagate(1, 0, 0, false))) return S_FALSE;
  const std::vector<PointKey> cycle = CyclePoints(manager);
  if (cycle.size() < 2) return S_FALSE;

  // The strongest edge between each pair of points that follow each other.
  struct Strongest {
    Edge edge{0, 0, false};
    bool found = false;
  };
  std::unordered_map<std::pair<PointKey, PointKey>, Strongest, PairHash> strongest;
  for (std::size_t index = 0; index < cycle.size(); ++index) {
    strongest.emplace(std::pair{cycle[index], cycle[(index + 1) % cycle.size()]}, Strongest{});
  }
  manager.AddUnrestrictedLengths();
  for (const auto& [ends, edge] : manager.Edges()) {
    const auto place = strongest.find(ends);
    if (place == strongest.end()) continue;
    if (place->second.found && edge.weight <= place->second.edge.weight) continue;
    place->second = {edge, true};
  }
  // Each unit solver is declared under the name of its position.
  const auto activityOf = [&solvers, &manager](std::int32_t variable) {
    const std::int32_t position = variable == 0 ? 0 : ORXVeltPositionOfName(manager.NameOf(variable), solvers.Size());
    if (position == 0 || solvers[position] == nullptr) return VKTITimedActivity_var();
    return static_cast<VKTUnitTimeSolver*>(solvers[position])->GetActivity();
  };
  const auto pointOf = [](std::int32_t part) { return part == endPart ? Point::End : Point::Start; };
  const auto timeOf = [service](std::int64_t value) { return service->FromVeltValue(value); };
  WideValue sum = 0;
  std::vector<Constraint> constraints;
  for (std::size_t index = 0; index < cycle.size(); ++index) {
    const Strongest& place = strongest.at(std::pair{cycle[index], cycle[(index + 1) % cycle.size()]});
    if (!place.found) return S_FALSE;
    const Edge& edge = place.edge;
    sum += edge.weight;
    const StatedConstraint& stated = manager.Constraints()[edge.constraint];
    Constraint constraint;
    constraint.kind = stated.kind;
    // A bound is stated from time 0 to its activity's point.
    const bool bound = stated.kind == ConstraintKind::Bound;
    const PointKey& own = bound ? stated.to : stated.from;
    const PointKey& other = bound ? stated.from : stated.to;
    constraint.activity = activityOf(own.variable);
    constraint.other = activityOf(other.variable);
    constraint.point = pointOf(bound ? stated.toPart : stated.fromPart);
    constraint.otherPoint = pointOf(bound ? stated.fromPart : stated.toPart);
    constraint.hasMinimum = stated.range.HasMin();
    constraint.minimum = constraint.hasMinimum ? timeOf(stated.range.GetMin().value) : 0.0;
    constraint.hasMaximum = stated.range.HasMax();
    constraint.maximum = constraint.hasMaximum ? timeOf(stated.range.GetMax().value) : 0.0;
    constraint.throughMaximum = edge.upperEnd;
    constraints.push_back(std::move(constraint));
  }
  // The failure of the propagation and this walk agree only on a cycle whose lags add up to more than 0.
  if (sum <= 0) return S_FALSE;
  _constraints = std::move(constraints);
  _overshoot = timeOf(sum.Clamped(INT64_MIN, INT64_MAX));
  return S_OK;
}
