// Passes of an editable network over Velt networks kept between solves: an
// edit changes the kept networks (a length, relations added, changed or
// removed), and the next pass propagates them, which costs what the edit
// moves, then reads back, aligns and spreads as a pass over a new network
// does. A kept network that fails is dropped with the others and the pass
// runs again over a new one, so that failures are explained as always.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ORXCompiler.h"
#include "ORXVeltManager.h"
#include "VKTTimeGroups.h"
#include "VKTTimeSolverModule.h"
#include "VKTTimeSolverResults.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/ParentAlignment.h"
#include "propagation/VKTSolveVariant.h"
#include "service/SolverStatement.h"
#include "service/VKTKeptPassNetworks.h"
#include "service/VKTResultRecordCache.h"
#include "service/VKTTimeSolverService.h"

namespace {

// The same bits, so that a skipped write leaves what the write would.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Equal, NaN included.
bool SameTime(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The lower bound the hierarchy reads for a unit solver.
double LowerBoundOf(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  return activity.IsNull() ? 0.0 : activity->GetTimeLowerBound();
}

// Whether the activity at `position` has the bound range the network was
// stated with: `ranges` holds the bounded positions in ascending order, and
// `next` is the first of them not yet passed by the walk.
bool SameBoundRange(VKTITimedActivity* activity, std::int32_t position,
                    const std::vector<std::pair<std::int32_t, VKTTimeBoundRange>>& ranges, std::size_t& next) {
  VKTTimeBoundRange range;
  const bool bounded = activity != nullptr && activity->GetTimeBoundRange(range);
  const bool wasBounded = next < ranges.size() && ranges[next].first == position;
  if (!wasBounded) return !bounded;
  return bounded && ranges[next++].second == range;
}

// How far ahead of a walk over the kept list its memory is asked for, and
// how much of each unit solver: the lines its reads and writes reach (the
// first). An activity is the caller's: only the line it begins on is asked for.
constexpr std::size_t kPrefetchDistance = 32;
constexpr int kSolverPrefetchLines = 1;
// The alignment also reaches a parent's activity handle, in its second line.
constexpr int kParentSolverPrefetchLines = 2;
// The alignment does more per parent, and parents lie further apart.
constexpr std::size_t kParentPrefetchDistance = 8;

// Brings the network's converted times by declared place up to date with
// its manager: every place after a full solve, or from a manager that keeps
// no record of changes, else only those whose values it names as changed
// since the last refresh. A place it cannot answer holds the times of the
// values 0 and 0, as a single read gives.
void RefreshDeclaredTimes(const VKTTimeSolverService& service, VKTKeptPassNetworks::Network& network) {
  constexpr std::int32_t kRunLength = 256;
  ORXVeltManager& manager = *network.manager;
  const std::int32_t count = network.declaredCount;
  auto& starts = network.declaredStarts;
  auto& ends = network.declaredEnds;
  std::vector<std::int32_t>& places = network.changedPlaces;
  bool all = true;
  if (FAILED(manager.TakeChangedDeclaredPlaces(places, all))) all = true;
  if (all || starts.size() != static_cast<std::size_t>(count)) {
    starts.resize(static_cast<std::size_t>(count));
    ends.resize(static_cast<std::size_t>(count));
    std::int64_t startValues[kRunLength];
    std::int64_t endValues[kRunLength];
    for (std::int32_t first = 0; first < count; first += kRunLength) {
      const std::int32_t run = std::min(kRunLength, count - first);
      manager.GetDeclaredValueRange(first, run, startValues, endValues);
      service.FromVeltValues(startValues, starts.data() + first, run);
      service.FromVeltValues(endValues, ends.data() + first, run);
    }
    return;
  }
  for (const std::int32_t place : places) {
    if (place < 0 || place >= count) continue;
    std::int64_t start = 0;
    std::int64_t end = 0;
    manager.GetDeclaredValues(place, start, end);
    starts[static_cast<std::size_t>(place)] = service.FromVeltValue(start);
    ends[static_cast<std::size_t>(place)] = service.FromVeltValue(end);
  }
}

// The times RefreshDeclaredTimes holds by declared place, through plain
// pointers; a position declared nowhere (-1) wraps around past them and
// reads the times of the values 0 and 0.
class DeclaredTimes {
 public:
  DeclaredTimes(const VKTTimeSolverService& service, const VKTKeptPassNetworks::Network& network)
      : _starts(network.declaredStarts.data()),
        _ends(network.declaredEnds.data()),
        _count(network.declaredStarts.size()),
        _zero(service.FromVeltValue(0)) {}

  VKTKeptPassNetworks::SolvedTimes At(std::int32_t declared) const {
    const auto place = static_cast<std::size_t>(declared);
    if (place >= _count) return {_zero, _zero};
    return {_starts[place], _ends[place]};
  }

 private:
  const double* _starts;
  const double* _ends;
  std::size_t _count;
  double _zero;
};

// The prefetch helpers are inlined by force: GCC takes a function that only
// reads and prefetches for one without effects, and drops its calls.
ORX_ALWAYS_INLINE void PrefetchLines(const void* object, int lines) {
  if (object == nullptr) return;
  const auto* bytes = static_cast<const char*>(object);
  for (int line = 0; line < lines; ++line) ORX_PREFETCH(bytes + ORXCacheLineBytes * line);
}

ORX_ALWAYS_INLINE void PrefetchActivity(const VKTITimedActivity* activity) { ORX_PREFETCH(activity); }

ORX_ALWAYS_INLINE void PrefetchSolver(const VKTUnitTimeSolver* solver) { PrefetchLines(solver, kSolverPrefetchLines); }

// The kept list of unit solvers and that of their activities, read through
// plain pointers: the walks make calls into the activities, after which the
// lists' own fields would be read again at every position.
class KeptPlaces {
 public:
  explicit KeptPlaces(VKTKeptPassNetworks& kept)
      : _count(kept.Solvers().Size()), _solvers(kept.Solvers().begin()), _activities(kept.Activities().data()) {}

  int Count() const { return _count; }
  VKTUnitTimeSolver* SolverAt(int position) const { return static_cast<VKTUnitTimeSolver*>(_solvers[position - 1]); }
  VKTITimedActivity* ActivityAt(int position) const { return _activities[position]; }
  // Asks for the unit solver and the activity some places after `position`.
  // The activity comes from the kept list, so that asking for it waits on no
  // load of the solver.
  ORX_ALWAYS_INLINE void PrefetchAhead(int position) const {
    const int ahead = position + static_cast<int>(kPrefetchDistance);
    if (ahead > _count) return;
    PrefetchSolver(SolverAt(ahead));
    PrefetchActivity(ActivityAt(ahead));
  }

 private:
  int _count;
  void* const* _solvers;                  // position p at p - 1
  VKTITimedActivity* const* _activities;  // position p at p
};

// The values of a kept network, by the declared place of each position, as
// RefreshDeclaredTimes holds them. A read-back that reaches the unit solvers
// asks for them and their activities ahead; one that writes only records
// and activities (the restate walk wrote the solvers' tables) for those.
class KeptValues {
 public:
  KeptValues(VKTKeptPassNetworks& kept, const VKTTimeSolverService& service,
             const VKTKeptPassNetworks::Network& network, VKTResultRecordCache* records = nullptr)
      : _places(kept), _times(service, network), _declared(network.declared.data()), _records(records) {}
  ORX_ALWAYS_INLINE void Prefetch(int position) const {
    if (_records == nullptr) {
      _places.PrefetchAhead(position);
      return;
    }
    const int ahead = position + static_cast<int>(kPrefetchDistance);
    if (ahead > _places.Count()) return;
    PrefetchActivity(_places.ActivityAt(ahead));
    _records->PrefetchAt(ahead);
  }
  PassTimes At(int position, VKTUnitTimeSolver&) const { return _times.At(_declared[position]); }
  VKTITimedActivity* ActivityAt(int position) const { return _places.ActivityAt(position); }

 private:
  KeptPlaces _places;
  DeclaredTimes _times;
  const std::int32_t* _declared;
  VKTResultRecordCache* _records;
};

// The alignment's times in a kept results pass: the network's declared
// times by place, parents stored into their records through the record
// cache. Leaves are not written again: the read-back wrote the same start
// into their records, which holds while no two positions share an
// activity's record. An aligned start stands in the declared starts while
// its parent's parent reads it; PutRefreshedStartsBack restores the
// refreshed values, so that the next refresh starts from them.
class KeptRecordAlignment {
 public:
  static constexpr bool kStoresLeaves = false;

  KeptRecordAlignment(VKTKeptPassNetworks& kept, VKTKeptPassNetworks::Network& network, int timeType,
                      const VKTResultsVariant& variant, ORXHashObject& results)
      : _solvers(kept.Solvers()),
        _activities(kept.Activities()),
        _records(kept.Records()),
        _parents(kept.ParentsInPostOrder()),
        _replaced(kept.ReplacedStarts()),
        _declared(network.declared.data()),
        _starts(network.declaredStarts.data()),
        _ends(network.declaredEnds.data()),
        _count(network.declaredStarts.size()),
        _timeType(timeType),
        _variant(variant),
        _results(results) {
    _replaced.clear();
  }

  // A position declared nowhere reads the times 0 and 0.
  double Start(int position) const {
    const std::size_t place = PlaceOf(position);
    return place < _count ? _starts[place] : 0.0;
  }
  double End(int position) const {
    const std::size_t place = PlaceOf(position);
    return place < _count ? _ends[place] : 0.0;
  }
  void StoreParent(int position, double start, double end) {
    VKTUnitTimeSolver* solver = SolverAt(_solvers, position);
    _variant.StoreInRecord(_records.RecordAt(_results, position, *solver), *solver, _timeType, start, end);
    const std::size_t place = PlaceOf(position);
    if (place >= _count) return;
    _replaced.emplace_back(place, _starts[place]);
    _starts[place] = start;
  }
  void StoreLeaf(int) const {}
  // The walk reaches the parents in the order of ParentsInPostOrder: the
  // memory of the one some parents later is asked for.
  ORX_ALWAYS_INLINE void Reached(int) {
    const std::size_t ahead = _reached++ + kParentPrefetchDistance;
    if (ahead >= _parents.size()) return;
    const std::int32_t position = _parents[ahead].position;
    PrefetchLines(SolverAt(_solvers, position), kParentSolverPrefetchLines);
    PrefetchActivity(_activities[static_cast<std::size_t>(position)]);
    _records.PrefetchAt(position);
  }
  void PutRefreshedStartsBack() {
    for (const auto& [place, start] : _replaced) _starts[place] = start;
  }

 private:
  std::size_t PlaceOf(int position) const { return static_cast<std::size_t>(_declared[position]); }

  const ORXRawCollPV& _solvers;
  const std::vector<VKTITimedActivity*>& _activities;
  VKTResultRecordCache& _records;
  const std::vector<VKTKeptPassNetworks::ParentPlace>& _parents;
  std::vector<std::pair<std::size_t, double>>& _replaced;
  const std::int32_t* _declared;
  double* _starts;
  const double* _ends;
  std::size_t _count;
  int _timeType;
  const VKTResultsVariant& _variant;
  ORXHashObject& _results;
  std::size_t _reached = 0;
};

// The statement of a kept network (see StateSolver): each solver's
// duration and lower bound, and whether its activity is collapsed, compared
// with those the network was stated with; then what the statement wrote
// outside the manager: the reset's writes into the activity (a results
// pass's reset writes only the customized duration, as the solver writes it
// into its activity), the instant flag and the name. The reset times of the
// solvers' own tables are left out: the read-back replaces every one before
// anything reads them. A results pass also puts each position's solved
// start and end into the solver's customized tables, which the read-back
// would write; that read-back then reaches only the records and the
// activities. The positions whose activities are collapsed are noted.
class KeptRestatement {
 public:
  KeptRestatement(VKTKeptPassNetworks& kept, const VKTKeptPassNetworks::Network& network, DeclaredTimes values,
                  int timeType, const VKTSolveVariant& variant, bool resultsPass)
      : _places(kept),
        _collapsed(kept.CollapsedPositions()),
        _collapsedAtStatement(kept.CollapsedAtStatement().data()),
        _lowerBounds(network.lowerBounds.data()),
        _boundRanges(network.boundRanges),
        _durations(network.durations.data()),
        _instants(network.instants.data()),
        _declared(network.declared.data()),
        _values(values),
        _timeType(timeType),
        _variant(variant),
        _resultsPass(resultsPass) {
    _reachesActivities = VKTTimeGroupOf(timeType, _group, _flag);
  }

  int Count() const { return _places.Count(); }
  VKTUnitTimeSolver* SolverAt(int position) const { return _places.SolverAt(position); }
  ORX_ALWAYS_INLINE void Prefetch(int position) const { _places.PrefetchAhead(position); }

  bool TakeInputs(int position, VKTUnitTimeSolver& solver) {
    const auto index = static_cast<std::size_t>(position);
    // The solver's activity, from the kept list, so as not to wait for the solver.
    _activity = _places.ActivityAt(position);
    const double lowerBound = _activity == nullptr ? 0.0 : _activity->GetTimeLowerBound();
    bool changed = !SameTime(lowerBound, _lowerBounds[index]) ||
                   !SameTime(solver.GetDurationOf(_activity, _timeType), _durations[index]) ||
                   !SameBoundRange(_activity, position, _boundRanges, _nextBounded);
    const bool collapsedNow = !changed && _activity != nullptr && !_activity->IsExpanded();
    changed = changed || collapsedNow != (_collapsedAtStatement[index] != 0);
    if (changed) return false;
    if (collapsedNow) _collapsed.push_back(position);
    return true;
  }
  void Reset(int position, VKTUnitTimeSolver& solver) const {
    const double duration = _durations[static_cast<std::size_t>(position)];
    if (!_resultsPass) {
      _variant.ResetActivity(solver, _timeType, duration);
    } else if (_activity != nullptr && _reachesActivities) {
      _activity->SetCustomizedDuration(_group, duration, _flag);
    }
  }
  void Declare(int position, VKTUnitTimeSolver& solver) const {
    const auto index = static_cast<std::size_t>(position);
    if (solver.IsZeroDuration() != _instants[index]) solver.SetZeroDuration(_instants[index]);
    if (solver.NamedPosition() != position) solver.SetNameOfPosition(position);
    if (!_resultsPass) return;
    const VKTKeptPassNetworks::SolvedTimes times = _values.At(_declared[index]);
    // Times that already hold are not written again, so that the line stays
    // clean: the statement wrote this time type into every solver of the
    // list, so skipping a write leaves the table as writing would.
    if (!SameBits(solver.VKTUnitTimeSolver::GetCustomizedStartTime(_timeType), times.start)) {
      solver.SetCustomizedStartTime(_timeType, times.start);
    }
    if (!SameBits(solver.VKTUnitTimeSolver::GetCustomizedEndTime(_timeType), times.end)) {
      solver.SetCustomizedEndTime(_timeType, times.end);
    }
  }

 private:
  KeptPlaces _places;
  std::vector<std::int32_t>& _collapsed;
  const std::uint8_t* _collapsedAtStatement;
  const double* _lowerBounds;
  const std::vector<std::pair<std::int32_t, VKTTimeBoundRange>>& _boundRanges;
  std::size_t _nextBounded = 0;
  const double* _durations;
  const std::uint8_t* _instants;
  const std::int32_t* _declared;
  DeclaredTimes _values;
  int _timeType;
  const VKTSolveVariant& _variant;
  bool _resultsPass;
  bool _reachesActivities = false;
  int _group = 0;
  int _flag = 0;
  VKTITimedActivity* _activity = nullptr;
};

}  // namespace

void VKTTimeSolverService::KeepPassNetworks() {
  if (_kept == nullptr) _kept = std::make_unique<VKTKeptPassNetworks>();
}

void VKTTimeSolverService::NoteShapeEdit() {
  if (_kept == nullptr || DroppedAfterPass()) return;
  _kept->Clear();
}

// An edit told while a kept pass runs (from a hook that the pass's writes
// called) leaves the networks to the pass, which walks them, and has them
// dropped when it ends; the next pass states its network anew.
bool VKTTimeSolverService::DroppedAfterPass() {
  if (!_kept->Lent()) return false;
  _kept->DropWhenReturned();
  return true;
}

// A new duration changes the length of a leaf task in every kept network.
void VKTTimeSolverService::NoteDurationEdit(VKTUnitTimeSolver* solver) {
  if (_kept == nullptr || solver == nullptr || DroppedAfterPass() || _kept->Empty()) return;
  const int position = _kept->PositionOf(solver);
  if (position == 0) return;
  const ORXRawCollPV* children = ChildrenOf(*solver);
  const bool hasChildren = children != nullptr && children->Size() > 0 && (position == 1 || !IsCollapsed(*solver));
  _kept->TakeDuration(*solver, position, children != nullptr, hasChildren,
                      [this](double time, std::int64_t& value) { return ToVeltValue(time, value); });
}

// States anew, in every kept network, the relations of the two successors.
void VKTTimeSolverService::NoteRelationEdit(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b) {
  if (_kept == nullptr || DroppedAfterPass() || _kept->Empty()) return;
  _kept->TakeRelations(a, b,
                       [this](VKTUnitTimeSolver& successor, std::vector<VKTKeptPassNetworks::Relation>& relations) {
                         return KeptRelationsOf(successor, relations);
                       });
}

// KeptPassOf with the kept networks lent to it: edits told meanwhile drop
// them once it is over.
HRESULT VKTTimeSolverService::RunKeptPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning,
                                          bool& interrupted) {
  return WithKeptNetworksLent(interrupted, [&] { return KeptPassOf(timeType, variant, warning); });
}

// Runs `pass` with the kept networks lent to it: an edit told meanwhile sets
// `interrupted` and drops them once it is over.
template <class Pass>
HRESULT VKTTimeSolverService::WithKeptNetworksLent(bool& interrupted, Pass&& pass) {
  struct Loan {
    VKTKeptPassNetworks& kept;
    bool& interrupted;
    Loan(VKTKeptPassNetworks& networks, bool& edited) : kept(networks), interrupted(edited) { kept.Lend(); }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    ~Loan() { interrupted = kept.Return() || interrupted; }
  };
  const Loan loan(*_kept, interrupted);
  return pass();
}

#if VKT_EXPENSIVE_CHECKS
namespace {

// What a pass leaves for the caller to see, for one time type: every unit
// solver's times in the variant's tables, its activity's times, its record,
// the number of records, the warning, the answer and the pass's reports.
struct ObservedPass {
  std::vector<std::uint64_t> bits;
  std::string warning;

  void Add(double value) { bits.push_back(std::bit_cast<std::uint64_t>(value)); }
};

ObservedPass ObservePass(VKTUnitTimeSolver* root, int timeType, const VKTSolveVariant& variant,
                         const ORXUnicodeString& warning, HRESULT result, std::initializer_list<int> reports) {
  ObservedPass observed;
  observed.warning = warning.Text();
  observed.bits.push_back(static_cast<std::uint64_t>(result));
  for (const int report : reports) observed.bits.push_back(static_cast<std::uint64_t>(report));
  int group = 0;
  int flag = 0;
  const bool reachesActivities = VKTTimeGroupOf(timeType, group, flag);
  ORXHashObject* results = variant.ResultsTable();
  if (results != nullptr) observed.bits.push_back(static_cast<std::uint64_t>(results->Size()));
  std::vector<VKTUnitTimeSolver*> solvers{root};
  for (std::size_t head = 0; head < solvers.size(); ++head) {
    VKTUnitTimeSolver* solver = solvers[head];
    if (solver == nullptr) continue;
    if (const ORXRawCollPV* children = ChildrenOf(*solver)) {
      for (void* child : *children) solvers.push_back(static_cast<VKTUnitTimeSolver*>(child));
    }
    observed.Add(variant.Start(*solver, timeType));
    observed.Add(variant.End(*solver, timeType));
    VKTITimedActivity* activity = solver->GetActivity().Get();
    if (activity == nullptr) continue;
    if (reachesActivities) {
      observed.Add(activity->GetStartTime(group, flag));
      observed.Add(activity->GetDuration(group, flag));
      observed.Add(activity->GetCustomizedDuration(group, flag));
    }
    if (results == nullptr) continue;
    if (const auto* record = static_cast<const VKTTimeSolverResults*>(results->Get(activity))) {
      observed.Add(record->GetStartTime());
      observed.Add(record->GetEndTime());
    }
  }
  return observed;
}

}  // namespace

// The kept pass, then the same pass over a network stated anew, which must
// leave everything the caller can see as the kept one left it. An edit told
// during either makes them differ by design, and is not compared, nor are
// passes during which memory ran out.
HRESULT VKTTimeSolverService::RunCheckedKeptPass(int timeType, const VKTSolveVariant& variant,
                                                 ORXUnicodeString& warning) {
  bool interrupted = false;
  const HRESULT kept = RunKeptPass(timeType, variant, warning, interrupted);
  // Memory that ran out ends the solve as failed whatever either pass left.
  if (interrupted || _ranOutOfMemory || _kept == nullptr || _kept->Empty()) return kept;
  const ObservedPass afterKept =
      ObservePass(_rootSolver, timeType, variant, warning, kept,
                  {_pass->reportedDelayMode, _pass->refusedValueReported, _pass->solversLeftOut});
  ORXUnicodeString freshWarning;
  HRESULT fresh = S_OK;
  {
    const VKTTraceSilence silence;
    fresh = WithKeptNetworksLent(interrupted, [&] { return RunFreshPass(timeType, variant, freshWarning); });
  }
  if (interrupted || _ranOutOfMemory) return kept;
  const ObservedPass afterFresh =
      ObservePass(_rootSolver, timeType, variant, freshWarning, fresh,
                  {_pass->reportedDelayMode, _pass->refusedValueReported, _pass->solversLeftOut});
  if (afterKept.bits != afterFresh.bits || afterKept.warning != afterFresh.warning) {
    std::fprintf(stderr, "expensive checks: the kept pass of time type %d left other results than a fresh one\n",
                 timeType);
    std::abort();
  }
  return kept;
}
#endif

HRESULT VKTTimeSolverService::KeptPassOf(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning) {
  VKTKeptPassNetworks::Network* network = _kept->Find(timeType);
  // A new limit of unit solvers changes the list itself.
  if (network != nullptr && _kept->MaximumCollected() != MaximumUnitSolvers()) {
    _kept->Clear();
    network = nullptr;
  }
  if (network == nullptr) return StateAndKeepPass(timeType, variant, warning);

  // The kept network reads nothing of the unit solvers or the activities, so
  // it is propagated first: a failure leaves them untouched for the pass over
  // a new network that explains it.
  network->manager->Propagate(1, 0, 0, false);
  int status = 0;
  if (FAILED(network->manager->GetSolveStatus(status)) || status != 0) {
    _kept->Clear();
    return StateAndKeepPass(timeType, variant, warning);
  }
  _pass->reportedDelayMode = false;
  _pass->refusedValueReported = false;
  _pass->refusedValue.reset();
  ORXHashObject* results = variant.ResultsTable();
  RefreshDeclaredTimes(*this, *network);
  if (!RestateKeptSolvers(*network, timeType, variant, results != nullptr)) {
    _kept->Clear();
    const HRESULT result = StateAndKeepPass(timeType, variant, warning);
    _pass->activitiesReset.clear();
    return result;
  }
  _pass->solversLeftOut = _kept->SolversLeftOut();
  if (_pass->solversLeftOut > 0) {
    VKTTrace("Unit solvers left out of the network beyond the first ", _kept->MaximumCollected());
  }
  if (results == nullptr) {
    ApplyKeptResults(*network, timeType, variant);
  } else {
    ApplyKeptResultsToRecords(*network, timeType, *results);
  }
  SpreadKeptCollapsed(timeType, variant);
  ReportAfterSolvedPass(warning);
  return S_OK;
}

// The statement over the kept network: what stating it would leave in the
// unit solvers and the activities, in one walk of the list (see
// KeptRestatement). A caller may change durations, lower bounds and bound ranges between
// solves, so each solver's are compared before its writes and after those of
// the solvers before it, as a statement reads them. False at the first that
// changed, with the solvers before it noted in _pass->activitiesReset for the
// statement anew that follows; it resets the tables that this walk wrote.
bool VKTTimeSolverService::RestateKeptSolvers(const VKTKeptPassNetworks::Network& network, int timeType,
                                              const VKTSolveVariant& variant, bool resultsPass) {
  _kept->CollapsedPositions().clear();
  _currentNetworkMark = _kept->Mark();
  KeptRestatement restatement(*_kept, network, DeclaredTimes(*this, network), timeType, variant, resultsPass);
  const int changedAt = StateListedSolvers(restatement, _currentNetworkMark);
  if (changedAt == 0) return true;
  _pass->activitiesReset.clear();
  const ORXRawCollPV& solvers = _kept->Solvers();
  for (int before = 1; before < changedAt; ++before) _pass->activitiesReset.push_back(SolverAt(solvers, before));
  return false;
}

// The read-back and the alignment of ApplyPassResults over the kept network,
// whose times are those RefreshDeclaredTimes holds for the place of each
// variable among those declared rather than read by its name.
void VKTTimeSolverService::ApplyKeptResults(const VKTKeptPassNetworks::Network& network, int timeType,
                                            const VKTSolveVariant& variant) {
  KeptValues values(*_kept, *this, network);
  const ORXRawCollPV& solvers = _kept->Solvers();
  ReadBackPass(solvers, values, timeType, variant);
  const std::vector<VKTKeptPassNetworks::Place>& places = _kept->Places();
  if (places.size() != static_cast<std::size_t>(solvers.Size()) + 1) {
    AlignStart(_rootSolver, timeType, variant);
    return;
  }
  AlignParentsInVariant(SolverListShape<VKTKeptPassNetworks::Place>(solvers, places.data(), 0), 1, timeType, variant);
}

// The rest of the read-back into the records of `results`, found by
// position through the record cache, and the activities, reached from the
// kept list of activities: the restate walk has written the solvers' tables,
// so the unit solvers are not visited again. The times are read where
// RefreshDeclaredTimes holds them, as the restate walk read them.
// The alignment then runs over the list's places, touching only the
// parents: what it writes again into a leaf's record is the start the
// read-back wrote. That holds only while no two positions share an
// activity's record; the alignment then runs over the tree as a fresh
// pass's does.
void VKTTimeSolverService::ApplyKeptResultsToRecords(VKTKeptPassNetworks::Network& network, int timeType,
                                                     ORXHashObject& results) {
  const ORXRawCollPV& solvers = _kept->Solvers();
  VKTResultRecordCache& records = _kept->Records();
  records.Prepare(results, solvers);
  const VKTResultsVariant variant(results, records);
  KeptValues values(*_kept, *this, network, &records);
  int group = 0;
  int flag = 0;
  const bool reachesActivities = VKTTimeGroupOf(timeType, group, flag);
  ReadBackPass(solvers, values, [&](int position, VKTUnitTimeSolver& solver, const PassTimes& solved) {
    if (VKTTimeSolverResults* record = records.RecordAt(results, position, solver)) {
      record->SetStartTime(solved.start);
      record->SetEndTime(solved.end);
    }
    // The customized duration as the solver writes it into its activity.
    if (VKTITimedActivity* activity = values.ActivityAt(position); activity != nullptr && reachesActivities) {
      activity->SetCustomizedDuration(group, solved.end - solved.start, flag);
    }
  });
  if (_kept->Places().size() != static_cast<std::size_t>(solvers.Size()) + 1 || _kept->SharesActivities()) {
    AlignStart(_rootSolver, timeType, variant);
    return;
  }
  if (solvers.Size() == 0 || SolverAt(solvers, 1) != _rootSolver) return;
  const SolverListShape<VKTKeptPassNetworks::Place> shape(solvers, _kept->Places().data(), 0,
                                                          &_kept->ParentsInPostOrder());
  KeptRecordAlignment alignment(*_kept, network, timeType, variant, results);
  AlignParents(shape, 1, alignment);
  alignment.PutRefreshedStartsBack();
}

// SpreadCollapsed for the positions whose activities the restate walk found
// collapsed, in list order.
void VKTTimeSolverService::SpreadKeptCollapsed(int timeType, const VKTSolveVariant& variant) {
  const ORXRawCollPV& solvers = _kept->Solvers();
  for (const std::int32_t position : _kept->CollapsedPositions()) {
    SpreadCollapsed(SolverAt(solvers, position), timeType, variant);
  }
}

// RunPass over a new network, which is kept when it solved. The first one
// kept numbers the relations for all; a later one, stated before any edit,
// must state the same relations.
HRESULT VKTTimeSolverService::StateAndKeepPass(int timeType, const VKTSolveVariant& variant,
                                               ORXUnicodeString& warning) {
  if (_kept->Edited()) _kept->Clear();
  _pass->reportedDelayMode = false;
  _pass->refusedValueReported = false;
  _kept->BeginStatement();
  _pass->statementRecord = _kept.get();
  _pass->hierarchyRelations = 0;
  PassNetwork network;
  const bool stated = StatePassNetwork(timeType, variant, network);
  _pass->statementRecord = nullptr;
  if (!stated) return S_OK;
  if (_pass->refusedValue) {
    _kept->Clear();
    _pass->refusedValueReported = true;
    ReportRefusedValue(warning);
    return E_FAIL;
  }
  auto kept = std::make_unique<VKTKeptPassNetworks::Network>();
  kept->hierarchyRelations = _pass->hierarchyRelations;
  const auto count = static_cast<std::size_t>(network.solvers.Size()) + 1;
  kept->instants.assign(count, 0);
  kept->declared.assign(count, -1);
  std::int32_t declared = 0;
  for (int position = 1; position <= network.solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(network.solvers, position);
    if (solver == nullptr) continue;
    const auto index = static_cast<std::size_t>(position);
    kept->instants[index] = solver->IsZeroDuration() ? 1 : 0;
    kept->declared[index] = declared++;
  }
  kept->declaredCount = declared;
  NoteInputs(*kept, network.solvers, timeType);
  if (!PropagatePassNetwork(network)) {
    _kept->Clear();
    ReportFailure(*network.manager, network.solvers, warning);
    return E_FAIL;
  }
  // A results pass finds its records through the record cache, which the
  // read-back fills, so that the first kept pass finds them all there.
  if (ORXHashObject* results = variant.ResultsTable()) {
    _kept->Records().BeginFilling(*results, network.solvers.Size());
    ApplyPassResults(network, timeType, VKTResultsVariant(*results, _kept->Records()));
  } else {
    ApplyPassResults(network, timeType, variant);
  }
  ReportAfterSolvedPass(warning);
  // Only a manager that answers values by declaration order can be kept.
  std::int64_t start = 0;
  std::int64_t end = 0;
  const bool numbers = network.manager->GetDeclaredValues(0, start, end) != E_NOTIMPL;
  const bool first = _kept->Empty();
  if (numbers && (first || _kept->StatedOrdinals() == _kept->RecordedOrdinals())) {
    kept->manager = std::move(network.manager);
    _kept->Keep(timeType, std::move(kept), network.solvers, network.table, _pass->solversLeftOut, MaximumUnitSolvers(),
                _currentNetworkMark);
  } else {
    _kept->Clear();
  }
  return S_OK;
}

// The durations, lower bounds and bound ranges that a network of the time
// type reads from the unit solvers and their activities.
void VKTTimeSolverService::NoteInputs(VKTKeptPassNetworks::Network& network, const ORXRawCollPV& solvers,
                                      int timeType) {
  const auto count = static_cast<std::size_t>(solvers.Size()) + 1;
  network.durations.assign(count, 0.0);
  network.lowerBounds.assign(count, 0.0);
  network.boundRanges.clear();
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    network.durations[static_cast<std::size_t>(position)] = solver->GetDuration(timeType);
    network.lowerBounds[static_cast<std::size_t>(position)] = LowerBoundOf(*solver);
    VKTTimeBoundRange range;
    const VKTITimedActivity_var& activity = solver->GetActivity();
    if (!activity.IsNull() && activity->GetTimeBoundRange(range)) network.boundRanges.emplace_back(position, range);
  }
}
