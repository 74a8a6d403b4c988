// The solve passes: for one time type, the unit-solver tree becomes a Velt
// network (one task or instant per unit solver), which is propagated and read
// back into the unit solvers and the activities or the caller's results table.
// Also the breadth-first walk shared by passes, linking, dump and local solves.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ORXCompiler.h"
#include "ORXSysPreferenceRepository.h"
#include "ORXVeltManager.h"
#include "VKTTimeSolverModule.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/ParentAlignment.h"
#include "propagation/PassManagerScope.h"
#include "propagation/PassReadBack.h"
#include "propagation/VKTSolveVariant.h"
#include "propagation/VeltVariable.h"
#include "service/SolverListPrefetch.h"
#include "service/SolverStatement.h"
#include "service/VKTTimeSolverService.h"

namespace {

// The name of the solver's activity; empty for a solver without one.
std::string ActivityName(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  if (activity.IsNull()) return std::string();
  return activity->GetName().Text();
}

// Breadth first below `start` (left out), each children list in its order:
// the first `maximum` unit solvers of the walk are appended to `list`, which
// is the walk's queue, and `take` gets each in its turn with its position in
// `list`, answering whether the walk goes on into its children (not into a
// collapsed activity's). Answers how many more the walk met, counted with a
// queue of their own.
template <class Take>
int CollectBreadthFirst(VKTUnitTimeSolver& start, int maximum, ORXRawCollPV& list, Take&& take) {
  int collected = 0;
  std::vector<VKTUnitTimeSolver*> beyond;
  const auto meetChildrenOf = [&](VKTUnitTimeSolver& solver) {
    const ORXRawCollPV* children = ChildrenOf(solver);
    if (children == nullptr) return;
    for (void* child : *children) {
      if (child == nullptr) continue;
      if (collected < maximum) {
        list.Append(child);
        ++collected;
      } else {
        beyond.push_back(static_cast<VKTUnitTimeSolver*>(child));
      }
    }
  };
  meetChildrenOf(start);
  for (int position = list.Size() - collected + 1; position <= list.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(list, position);
    if (take(solver, position)) meetChildrenOf(*solver);
  }
  for (std::size_t head = 0; head < beyond.size(); ++head) {
    if (IsCollapsed(*beyond[head])) continue;
    if (const ORXRawCollPV* children = ChildrenOf(*beyond[head])) {
      for (void* child : *children) {
        if (child != nullptr) beyond.push_back(static_cast<VKTUnitTimeSolver*>(child));
      }
    }
  }
  return static_cast<int>(beyond.size());
}

}  // namespace

namespace {

// Names the solver after its position ("1" for the first) and declares it:
// a task, or an instant for a leaf shorter than the instant threshold (NaN
// included). `duration` is asked for a leaf only. True for an instant.
template <class Duration>
bool DeclareSolver(ORXVeltManager& manager, VKTUnitTimeSolver& solver, int position, bool hasChildren,
                   Duration duration) {
  solver.SetZeroDuration(0);
  const bool instant = !hasChildren && !(duration() >= VKTTimeSolverService::InstantThreshold);
  if (instant) {
    velt_calls::DeclareInstant(manager, VeltVariable::At(position));
    solver.SetZeroDuration(1);
  } else {
    velt_calls::DeclareTask(manager, VeltVariable::At(position));
  }
  // The passes of one run give each solver the same position again.
  if (solver.NamedPosition() != position) solver.SetNameOfPosition(position);
  return instant;
}

}  // namespace

namespace {

// The statement of a network anew (see StateSolver): each solver's own
// duration read, its reset to start 0.0 and that duration written, and the
// solver declared to the manager, its duration and kind noted in its entry
// of the table. A kept pass that found a changed input may have made the
// reset's activity writes of the first solvers already (`activitiesReset`,
// by position): those get only the reset of their tables.
class DeclarationSource {
 public:
  DeclarationSource(ORXVeltManager& manager, const ORXRawCollPV& solvers, PassSolverTable& table, int timeType,
                    const VKTSolveVariant& variant, const std::vector<VKTUnitTimeSolver*>& activitiesReset)
      : _manager(manager),
        _solvers(solvers),
        _table(table),
        _timeType(timeType),
        _variant(variant),
        _activitiesReset(activitiesReset) {}

  bool TakeInputs(int position, VKTUnitTimeSolver& solver) {
    _duration = solver.GetDuration(_timeType);
    EntryAt(position).duration = _duration;
    return true;
  }
  void Reset(int position, VKTUnitTimeSolver& solver) const {
    const auto index = static_cast<std::size_t>(position) - 1;
    if (index < _activitiesReset.size() && _activitiesReset[index] == &solver) {
      _variant.ResetTables(solver, _timeType, _duration);
    } else {
      _variant.Reset(solver, _timeType, _duration);
    }
  }
  void Declare(int position, VKTUnitTimeSolver& solver) {
    PassSolver& entry = EntryAt(position);
    entry.instant = DeclareSolver(_manager, solver, position, entry.hasChildren, [this] { return _duration; });
  }
  int Count() const { return _solvers.Size(); }
  VKTUnitTimeSolver* SolverAt(int position) const { return ::SolverAt(_solvers, position); }
  ORX_ALWAYS_INLINE void Prefetch(int position) const { PrefetchAhead(_solvers, position); }

 private:
  PassSolver& EntryAt(int position) const { return _table[static_cast<std::size_t>(position) - 1]; }

  ORXVeltManager& _manager;
  const ORXRawCollPV& _solvers;
  PassSolverTable& _table;
  int _timeType;
  const VKTSolveVariant& _variant;
  const std::vector<VKTUnitTimeSolver*>& _activitiesReset;
  double _duration = 0.0;
};

}  // namespace

namespace {

// The statement of a network beside the passes (a local solve, a standalone
// network): the solvers are declared, nothing of them reset or noted. A
// collapsed solver below the first is a leaf.
class DeclarationOnlySource {
 public:
  DeclarationOnlySource(ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType)
      : _manager(manager), _solvers(solvers), _timeType(timeType) {}

  bool TakeInputs(int, VKTUnitTimeSolver&) const { return true; }
  void Reset(int, VKTUnitTimeSolver&) const {}
  void Declare(int position, VKTUnitTimeSolver& solver) const {
    const ORXRawCollPV* children = ChildrenOf(solver);
    const bool hasChildren = children != nullptr && children->Size() > 0 && (position == 1 || !IsCollapsed(solver));
    DeclareSolver(_manager, solver, position, hasChildren, [&] { return solver.GetDuration(_timeType); });
  }
  int Count() const { return _solvers.Size(); }
  VKTUnitTimeSolver* SolverAt(int position) const { return ::SolverAt(_solvers, position); }
  void Prefetch(int) const {}

 private:
  ORXVeltManager& _manager;
  const ORXRawCollPV& _solvers;
  int _timeType;
};

}  // namespace

// Names each solver after its position and declares it, as a member of the
// current network.
void VKTTimeSolverService::DeclareSolvers(ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType) {
  DeclarationOnlySource source(manager, solvers, timeType);
  StateListedSolvers(source, _currentNetworkMark);
}

// Notes in `entry` what the passes need of the solver whatever the time
// type. The list is breadth first, so the children it holds of each solver
// follow those of the solvers before it: `nextChild` is where the next ones
// start. A collapsed solver below the top is a leaf, whose children the list
// leaves out: answers whether the list takes the solver's children.
bool VKTTimeSolverService::NoteSolverShape(VKTUnitTimeSolver& solver, bool top, PassSolver& entry,
                                           std::int32_t& nextChild) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  if (!activity.IsNull()) {
    entry.lowerBound = activity->GetTimeLowerBound();
    entry.collapsed = !activity->IsExpanded();
    VKTTimeBoundRange bounds;
    entry.hasBoundRange = activity->GetTimeBoundRange(bounds);
  }
  const ORXRawCollPV* children = ChildrenOf(solver);
  if (children == nullptr) return false;
  entry.hasChildList = true;
  if (entry.collapsed && !top) return false;
  entry.hasChildren = children->Size() > 0;
  std::int32_t held = 0;
  for (void* child : *children) held += child != nullptr ? 1 : 0;
  entry.firstChild = nextChild;
  entry.childCount = held;
  nextChild += held;
  return true;
}

// Children beyond the end of the list were left out of it; the ranges end
// in list order, so only the last entries can reach past it.
void VKTTimeSolverService::ClipChildRanges(PassSolverTable& table) {
  const auto end = static_cast<std::int32_t>(table.size()) + 1;
  for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
    if (entry->firstChild + entry->childCount <= end) break;
    entry->childCount = std::max(0, end - entry->firstChild);
  }
}

namespace {

// The values of a manager's variables read by the names of the solvers.
class NamedValues {
 public:
  NamedValues(const VKTTimeSolverService& service, const ORXVeltManager& manager)
      : _service(service), _manager(manager) {}
  void Prefetch(int) const {}
  PassTimes At(int, VKTUnitTimeSolver& solver) const {
    std::int64_t start = 0;
    std::int64_t end = 0;
    velt_calls::ReadValues(_manager, VeltVariable::Named(solver.Name()), solver.IsZeroDuration(), start, end);
    return {_service.FromVeltValue(start), _service.FromVeltValue(end)};
  }

 private:
  const VKTTimeSolverService& _service;
  const ORXVeltManager& _manager;
};

}  // namespace

// Reads every solver's solved start and end back by its name and stores them.
void VKTTimeSolverService::ReadBackSolvers(const ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType,
                                           const VKTSolveVariant& variant) const {
  NamedValues values(*this, manager);
  ReadBackPass(solvers, values, timeType, variant);
}

namespace {

// The solver whose position an error item's text names, or null when the
// text is not a position of the list.
VKTUnitTimeSolver* SolverNamedBy(const ORXVeltErrorItem& item, const ORXRawCollPV& solvers) {
  int position = 0;
  if (FAILED(ORXUnicodeString(item.text).ConvertToNum(position))) return nullptr;
  if (position < 1 || position > solvers.Size()) return nullptr;
  return SolverAt(solvers, position);
}

// The unit solvers of the points that an error record lists, in order;
// repeats of one solver in a row (its start and end) are kept once.
std::vector<VKTUnitTimeSolver*> SolversOfRecord(const ORXVeltError& error, const ORXRawCollPV& solvers) {
  std::vector<VKTUnitTimeSolver*> chain;
  for (const ORXVeltErrorItem& item : error.items) {
    VKTUnitTimeSolver* solver = SolverNamedBy(item, solvers);
    if (solver != nullptr && (chain.empty() || chain.back() != solver)) chain.push_back(solver);
  }
  return chain;
}

// `prefix`, then the activities of `chain` joined by " -> ".
std::string ActivityChainLine(const char* prefix, const std::vector<VKTUnitTimeSolver*>& chain) {
  std::string line = prefix;
  for (std::size_t index = 0; index < chain.size(); ++index) {
    if (index > 0) line += " -> ";
    line += ActivityName(*chain[index]);
  }
  return line;
}

// The trace line naming the activities of a loop's record, the loop closing
// on the first named once. Empty when the record names no unit solver.
std::string LoopTraceLine(const ORXVeltError& error, const ORXRawCollPV& solvers) {
  std::vector<VKTUnitTimeSolver*> loop = SolversOfRecord(error, solvers);
  if (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
  if (loop.empty()) return std::string();
  return ActivityChainLine("Endless loop through activities: ", loop);
}

}  // namespace

// Solves one time type into the model tables and the activities.
HRESULT VKTTimeSolverService::SolvePass(int timeType, ORXUnicodeString& warning) {
  return RunPass(timeType, VKTModelVariant(), warning);
}

// Solves one time type into the customized tables and the results table.
HRESULT VKTTimeSolverService::SolvePassToResults(int timeType, ORXHashObject& results, ORXUnicodeString& warning) {
  return RunPass(timeType, VKTResultsVariant(results), warning);
}

// One pass: the network of the time type is stated, propagated, and then
// its values are applied, or the failure is explained. Answers E_FAIL when
// the manager finds no solution.
HRESULT VKTTimeSolverService::RunPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning) {
  // The pass's own state, whose reports the service keeps once it is over.
  struct OwnState {
    VKTTimeSolverService& service;
    PassState* outer;
    PassState state;
    explicit OwnState(VKTTimeSolverService& owner) : service(owner), outer(owner._pass) { service._pass = &state; }
    OwnState(const OwnState&) = delete;
    OwnState& operator=(const OwnState&) = delete;
    ~OwnState() {
      service._betweenPasses.KeepReportsOf(state);
      service._pass = outer;
    }
  } const ownState(*this);
  if (_kept == nullptr) return RunFreshPass(timeType, variant, warning);
#if VKT_EXPENSIVE_CHECKS
  return RunCheckedKeptPass(timeType, variant, warning);
#else
  bool interrupted = false;
  return RunKeptPass(timeType, variant, warning, interrupted);
#endif
}

// A pass over a network stated for it alone.
HRESULT VKTTimeSolverService::RunFreshPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning) {
  // A delay-mode or out-of-range report counts only for the pass that makes it.
  _pass->reportedDelayMode = false;
  _pass->refusedValueReported = false;
  PassNetwork network;
  // A table lent by the run's shape goes back to it when the pass ends.
  struct TableReturn {
    PassNetwork& network;
    PassShape* shape;
    ~TableReturn() {
      if (shape != nullptr && shape->tableLent) {
        shape->table.swap(network.table);
        shape->tableLent = false;
      }
    }
  } tableReturn{network, _passShape.get()};
  if (!StatePassNetwork(timeType, variant, network)) return S_OK;
  // A value that does not fit in the network fails the pass before any
  // propagation, as a failed one: the reset is what the activities keep.
  if (_pass->refusedValue) {
    _pass->refusedValueReported = true;
    ReportRefusedValue(warning);
    return E_FAIL;
  }
  if (!PropagatePassNetwork(network)) {
    ReportFailure(*network.manager, network.solvers, warning);
    return E_FAIL;
  }
  ApplyPassResults(network, timeType, variant);
  ReportAfterSolvedPass(warning);
  return S_OK;
}

// The solved part stands, but the caller hears of what was left out, and of
// a value that a local solve of a collapsed activity could not state.
void VKTTimeSolverService::ReportAfterSolvedPass(ORXUnicodeString& warning) {
  if (_pass->solversLeftOut > 0) ReportSolversLeftOut(warning);
  if (_pass->refusedValue) {
    _pass->refusedValueReported = true;
    ReportRefusedValue(warning);
  }
}

// Collects the unit solvers (root first), marks them as this network's,
// resets their times, declares them and states hierarchy and relations,
// noting the first value that does not fit. False, with nothing stated,
// when no manager could be created. The collection, the marks, the reset and
// the declarations are one breadth-first walk: the list's order is the
// walk's, and nothing of the collection reads what the others write.
bool VKTTimeSolverService::StatePassNetwork(int timeType, const VKTSolveVariant& variant, PassNetwork& network) {
  _pass->refusedValue.reset();
  _pass->solversLeftOut = 0;
  network.manager.reset(PassManagerScope::Create(network.solvers, _veltScale));
  network.solvers.RemoveAll();
  network.table.clear();
  if (network.manager == nullptr) {
    NoteOutOfMemory();
    if (_rootSolver != nullptr) CollectSolvers(_rootSolver, network.solvers);
    return false;
  }
  // A network that is kept numbers its relations as it states them.
  PassShape* shape = _pass->statementRecord == nullptr ? _passShape.get() : nullptr;
  if (shape != nullptr && shape->taken && shape->usable) {
    StateShapedPassNetwork(timeType, variant, network);
    return true;
  }
  ORXVeltManager& manager = *network.manager;
  ORXRawCollPV& solvers = network.solvers;
  PassSolverTable& table = network.table;
  const int maximum = MaximumUnitSolvers();
  // Every solver is a variable; most carry about one relation.
  const int expected = std::min(_solverTable.Size(), maximum) + 1;
  manager.Reserve(expected, expected);
  solvers.Reserve(expected);
  table.reserve(static_cast<std::size_t>(expected));

  // Only the solvers of this list belong to the network; the constraint
  // builders leave out every solver that carries another mark.
  _currentNetworkMark = NextNetworkMark();
  // Start 0.0 and each solver's own duration before anything is solved,
  // and each solver's name and instant flag anew.
  std::int32_t nextChild = 2;
  DeclarationSource declaration(manager, solvers, table, timeType, variant, _pass->activitiesReset);
  const auto take = [&](VKTUnitTimeSolver* solver, int position) {
    table.emplace_back();
    if (solver == nullptr) return false;
    const bool descend = NoteSolverShape(*solver, position == 1, table.back(), nextChild);
    StateSolver(declaration, *solver, position, _currentNetworkMark);
    return descend;
  };
  solvers.Append(_rootSolver);
  take(_rootSolver, 1);
  const int leftOut = _rootSolver != nullptr ? CollectBreadthFirst(*_rootSolver, maximum, solvers, take) : 0;
  NoteLeftOut(leftOut, maximum);
  ClipChildRanges(table);

  AddHierarchyConstraints(manager, solvers, table);
  // The shape is for the passes that follow; the last pass of a run takes none.
  const bool taking = shape != nullptr && !shape->taken && timeType + _typeStep <= _lastType;
  AddPassRelations(manager, solvers, taking ? shape : nullptr);
  if (taking) {
    shape->storage.emplace();
    shape->solvers.Append(solvers);
    // The table goes to the shape when the pass ends.
    shape->tableLent = true;
    shape->solversLeftOut = leftOut;
    shape->maximum = maximum;
    shape->taken = true;
  }
  return true;
}

// The same network for another time type: the shape's list in its order,
// each solver marked, reset and declared, the left-out solvers noted as the
// walk would, then the hierarchy and the relations as the shape holds them.
void VKTTimeSolverService::StateShapedPassNetwork(int timeType, const VKTSolveVariant& variant, PassNetwork& network) {
  PassShape& shape = *_passShape;
  ORXVeltManager& manager = *network.manager;
  const int count = shape.solvers.Size();
  manager.Reserve(count, count);
  network.solvers.Reserve(count);
  network.solvers.Append(shape.solvers);
  // Each pass writes its own durations and instant flags over the last ones.
  network.table.swap(shape.table);
  shape.tableLent = true;
  _currentNetworkMark = NextNetworkMark();
  DeclarationSource declaration(manager, network.solvers, network.table, timeType, variant, _pass->activitiesReset);
  StateListedSolvers(declaration, _currentNetworkMark);
  NoteLeftOut(shape.solversLeftOut, shape.maximum);
  AddHierarchyConstraints(manager, network.solvers, network.table);
  StateShapeRelations(manager, shape);
}

// Propagates the stated network; true when the manager found values.
bool VKTTimeSolverService::PropagatePassNetwork(PassNetwork& network) {
  network.manager->Propagate(1, 0, 0, false);
  int status = 0;
  if (FAILED(network.manager->GetSolveStatus(status))) status = -1;
  return status == 0;
}

// Reads the solved values back, aligns parents on their children and
// spreads the collapsed activities.
void VKTTimeSolverService::ApplyPassResults(ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType,
                                            const VKTSolveVariant& variant) {
  ReadBackSolvers(manager, solvers, timeType, variant);
  AlignAndSpread(solvers, timeType, variant);
}

namespace {

// The solved values of a network's variables in the order they were
// declared, read from the manager a run at a time rather than one call per
// variable.
class DeclaredValueRuns {
 public:
  // Usable only when the manager numbers exactly `declared` variables.
  DeclaredValueRuns(const ORXVeltManager& manager, std::int32_t declared) : _manager(manager), _declared(declared) {
    std::int64_t start = 0;
    std::int64_t end = 0;
    _usable = declared > 0 && manager.GetDeclaredValues(declared - 1, start, end) == S_OK &&
              manager.GetDeclaredValues(declared, start, end) == E_INVALIDARG;
  }

  bool Usable() const { return _usable; }

  // The values of the next variable; false when its run could not be read.
  bool Next(std::int64_t& start, std::int64_t& end) {
    if (_cursor == _runCount) ReadRun();
    start = _starts[_cursor];
    end = _ends[_cursor];
    ++_cursor;
    return _runRead;
  }

 private:
  static constexpr std::int32_t kRunLength = 256;

  void ReadRun() {
    _runCount = std::min(kRunLength, _declared - _next);
    _runRead = _runCount > 0 && _manager.GetDeclaredValueRange(_next, _runCount, _starts, _ends) == S_OK;
    _next += _runCount;
    _cursor = 0;
  }

  const ORXVeltManager& _manager;
  std::int32_t _declared;
  bool _usable = false;
  std::int32_t _next = 0;
  std::int32_t _runCount = 0;
  std::int32_t _cursor = 0;
  bool _runRead = false;
  std::int64_t _starts[kRunLength] = {};
  std::int64_t _ends[kRunLength] = {};
};

// The values of a network that a pass stated anew, whose solvers were
// declared in the order of its table: read in runs, or by position when the
// manager cannot number them so.
class StatedValues {
 public:
  StatedValues(const VKTTimeSolverService& service, const ORXVeltManager& manager, const ORXRawCollPV& solvers,
               const PassSolverTable& table)
      : _service(service),
        _manager(manager),
        _solvers(solvers),
        _table(table),
        _runs(manager, static_cast<std::int32_t>(std::count_if(
                           solvers.begin(), solvers.end(), [](const void* solver) { return solver != nullptr; }))) {}
  ORX_ALWAYS_INLINE void Prefetch(int position) const { PrefetchAhead(_solvers, position); }
  PassTimes At(int position, VKTUnitTimeSolver&) {
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (!_runs.Usable() || !_runs.Next(start, end)) {
      const bool instant = _table[static_cast<std::size_t>(position) - 1].instant;
      velt_calls::ReadValues(_manager, VeltVariable::At(position), instant, start, end);
    }
    return {_service.FromVeltValue(start), _service.FromVeltValue(end)};
  }

 private:
  const VKTTimeSolverService& _service;
  const ORXVeltManager& _manager;
  const ORXRawCollPV& _solvers;
  const PassSolverTable& _table;
  DeclaredValueRuns _runs;
};

}  // namespace

// The same for the pass's own network, read back by the positions of its
// table. Its solvers were declared in the table's order, so the manager's
// numbering of the declared variables gives their values in runs.
void VKTTimeSolverService::ApplyPassResults(const PassNetwork& network, int timeType, const VKTSolveVariant& variant) {
  const PassSolverTable& table = network.table;
  const ORXRawCollPV& solvers = network.solvers;
  if (table.size() != static_cast<std::size_t>(solvers.Size())) {
    ApplyPassResults(*network.manager, solvers, timeType, variant);
    return;
  }
  StatedValues values(*this, *network.manager, solvers, table);
  ReadBackPass(solvers, values, timeType, variant);
  // The alignment walks the table's child runs, which hold the solvers this
  // network declared, root at position 1.
  if (!table.empty())
    AlignParentsInVariant(SolverListShape<PassSolver>(solvers, table.data(), 1), 1, timeType, variant);
  // Nothing of a pass expands or collapses an activity, so the solvers whose
  // activities were collapsed at its start are the ones to spread.
  for (std::size_t index = 0; index < table.size(); ++index) {
    if (table[index].collapsed) SpreadCollapsed(SolverAt(solvers, static_cast<int>(index) + 1), timeType, variant);
  }
}

// After the read-back: aligns parents on their children and spreads the
// collapsed activities.
void VKTTimeSolverService::AlignAndSpread(const ORXRawCollPV& solvers, int timeType, const VKTSolveVariant& variant) {
  AlignStart(_rootSolver, timeType, variant);
  for (int position = 1; position <= solvers.Size(); ++position) {
    PrefetchAhead(solvers, position);
    SpreadCollapsed(SolverAt(solvers, position), timeType, variant);
  }
}

// Puts the explanation of a failed propagation into `warning`: for a cycle
// through the upper end of a bounded lag, the unsolvable-delay-mode text and
// the names of the relation's two activities; for memory that ran out (a
// failure without any record had no room for one) a note for the driver;
// for any other failure an empty warning and a trace line that names the
// activities of the loop.
void VKTTimeSolverService::ReportFailure(ORXVeltManager& manager, ORXRawCollPV& solvers, ORXUnicodeString& warning) {
  warning = ORXUnicodeString();
  const std::vector<ORXVeltError>& errors = manager.GetErrors();
  if (errors.empty() || errors.front().message == ORXVeltOutOfMemoryMessage) {
    NoteOutOfMemory();
    return;
  }
  const ORXVeltError& first = errors.front();

  if (first.message == ORXVeltTimeOutOfRangeMessage) {
    ReportTimesOutOfRange(first, solvers, warning);
    return;
  }
  if (first.message != ORXVeltIncoherentMessage) {
    const std::string line = LoopTraceLine(first, solvers);
    if (!line.empty()) VKTTrace(line.c_str());
    return;
  }

  _delayModeWarned = true;
  _pass->reportedDelayMode = true;
  ORXUnicodeString text = VKTUnsolvableDelayModeWarningText();
  // Items 2 and 3 name the relation's from and to variables. A record that
  // does not name two unit solvers still gives the text, without names.
  VKTUnitTimeSolver* from = first.items.size() >= 3 ? SolverNamedBy(first.items[1], solvers) : nullptr;
  VKTUnitTimeSolver* to = first.items.size() >= 3 ? SolverNamedBy(first.items[2], solvers) : nullptr;
  if (from != nullptr && to != nullptr) {
    for (VKTUnitTimeSolver* named : {from, to}) {
      text += ORXUnicodeString("\n");
      text += ORXUnicodeString(ActivityName(*named));
    }
  }
  warning = text;
}

// A sum that leaves the range of times is no loop: the warning says so and
// names the activity at the end of the chain that carried it there, and the
// trace line lists the chain's activities.
void VKTTimeSolverService::ReportTimesOutOfRange(const ORXVeltError& error, const ORXRawCollPV& solvers,
                                                 ORXUnicodeString& warning) {
  _pass->refusedValueReported = true;
  const std::vector<VKTUnitTimeSolver*> chain = SolversOfRecord(error, solvers);
  ORXUnicodeString text = VKTTimesOutOfRangeWarningText();
  if (chain.empty()) {
    warning = text;
    return;
  }
  const std::string line = ActivityChainLine("Times out of range along activities: ", chain);
  VKTTrace(line.c_str());
  text += ORXUnicodeString("\n");
  text += ORXUnicodeString(ActivityName(*chain.back()));
  warning = text;
}

// The preference MaxUnitSolvers of VKTTimeSolverPreferences when it is a
// positive integer, else the default.
int VKTTimeSolverService::MaximumUnitSolvers() {
  const ORXSysPreferenceRepository* repository =
      ORXSysPreferenceRepository::GetPreferenceRepository("VKTTimeSolverPreferences");
  int maximum = DefaultMaximumUnitSolvers;
  if (repository == nullptr || FAILED(repository->ReadPreference("MaxUnitSolvers", maximum, 1))) {
    return DefaultMaximumUnitSolvers;
  }
  return maximum > 0 ? maximum : DefaultMaximumUnitSolvers;
}

// Breadth first below `start` (left out), each children list in its order,
// at most MaximumUnitSolvers(). A walk that the limit cuts short is traced,
// and the walk goes on without collecting to count the unit solvers left out.
void VKTTimeSolverService::CollectSolvers(VKTUnitTimeSolver* start, ORXRawCollPV& list) {
  if (start == nullptr) return;
  const int maximum = MaximumUnitSolvers();
  // Only a solver with children asks its activity whether it is collapsed.
  const auto descend = [](VKTUnitTimeSolver* solver, int) {
    const ORXRawCollPV* children = ChildrenOf(*solver);
    return children != nullptr && children->Size() > 0 && !IsCollapsed(*solver);
  };
  NoteLeftOut(CollectBreadthFirst(*start, maximum, list, descend), maximum);
}

// Traces a walk that the limit cut short and counts what it left out.
void VKTTimeSolverService::NoteLeftOut(int leftOut, int maximum) {
  if (leftOut == 0) return;
  VKTTrace("Unit solvers left out of the network beyond the first ", maximum);
  _pass->solversLeftOut += leftOut;
}

// The left-out text, then a line with the number of unit solvers left out.
void VKTTimeSolverService::ReportSolversLeftOut(ORXUnicodeString& warning) const {
  ORXUnicodeString count;
  count.BuildFromNum(_pass->solversLeftOut, "%d");
  warning = VKTSolversLeftOutWarningText();
  warning += ORXUnicodeString("\n");
  warning += count;
}

// time * scale, truncated toward zero, when the result lies in the signed
// 64-bit range; not a number and infinities never do.
bool VKTTimeSolverService::ToVeltValue(double time, std::int64_t& value) const {
  const double scaled = std::trunc(time * _veltScale);
  // -2^63 and 2^63 are exact doubles; NaN fails both comparisons.
  constexpr double lowest = -0x1p63;
  constexpr double beyondHighest = 0x1p63;
  if (!(scaled >= lowest && scaled < beyondHighest)) return false;
  value = static_cast<std::int64_t>(scaled);
  return true;
}

// ToVeltValue, remembering the first value of the network that does not fit
// together with the name of its activity.
bool VKTTimeSolverService::StateVeltValue(double time, VKTUnitTimeSolver& owner, std::int64_t& value) {
  if (ToVeltValue(time, value)) return true;
  ++_refusedValueCount;
  if (!_pass->refusedValue) {
    _pass->refusedValue = PassState::RefusedValue{ActivityName(owner), time};
  }
  return false;
}

// FromVeltValue of a run of values; the divisions of the second loop are
// those of FromVeltValue, made a few at a time.
void VKTTimeSolverService::FromVeltValues(const std::int64_t* values, double* times, std::int32_t count) const {
  for (std::int32_t index = 0; index < count; ++index) {
    times[index] = static_cast<double>(TruncatedVeltValue(values[index]));
  }
  const double scale = _veltScale;
  for (std::int32_t index = 0; index < count; ++index) times[index] /= scale;
}

// The out-of-range text, then a line with the activity's name and a line
// with the value as it was given.
void VKTTimeSolverService::ReportRefusedValue(ORXUnicodeString& warning) const {
  ORXUnicodeString text = VKTValueOutOfRangeWarningText();
  if (_pass->refusedValue) {
    // Plain digits while they stay short, the exponent form beyond.
    const double time = _pass->refusedValue->time;
    char digits[128];
    const std::to_chars_result written =
        std::fabs(time) < 1e16 ? std::to_chars(digits, digits + sizeof digits, time, std::chars_format::fixed)
                               : std::to_chars(digits, digits + sizeof digits, time);
    text += ORXUnicodeString("\n");
    text += ORXUnicodeString(_pass->refusedValue->activityName);
    text += ORXUnicodeString("\n");
    text += ORXUnicodeString(std::string(digits, written.ptr));
  }
  warning = text;
}

// A new network mark; 0 stays for solvers that no network has declared.
std::uint64_t VKTTimeSolverService::NextNetworkMark() {
  static std::atomic<std::uint64_t> lastMark{0};
  return ++lastMark;
}

// Makes a new network mark the current one and gives it to every solver of the list.
void VKTTimeSolverService::MarkNewNetwork(const ORXRawCollPV& solvers) {
  _currentNetworkMark = NextNetworkMark();
  for (void* entry : solvers) {
    if (entry != nullptr) static_cast<VKTUnitTimeSolver*>(entry)->SetNetworkMark(_currentNetworkMark);
  }
}
