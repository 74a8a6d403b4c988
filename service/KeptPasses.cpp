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
#include <memory>
#include <vector>

#include "ORXCompiler.h"
#include "ORXVeltManager.h"
#include "VKTTimeSolverModule.h"
#include "VKTTimeSolverResults.h"
#include "network/UnitSolverLists.h"
#include "VKTTimeGroups.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/ChildStartFold.h"
#include "propagation/VKTSolveVariant.h"
#include "service/VKTKeptPassNetworks.h"
#include "service/VKTResultRecordCache.h"
#include "service/VKTTimeSolverService.h"

namespace {

bool SameLag(const ORXVeltValueInterval& a, const ORXVeltValueInterval& b) {
  if (a.HasMin() != b.HasMin() || a.HasMax() != b.HasMax()) return false;
  if (a.HasMin() && a.GetMin().value != b.GetMin().value) return false;
  return !a.HasMax() || a.GetMax().value == b.GetMax().value;
}

bool SameRelation(const VKTKeptPassNetworks::Relation& a, const VKTKeptPassNetworks::Relation& b) {
  return a.list == b.list && a.predecessor == b.predecessor;
}

// The same bits, so that a skipped write leaves what the write would.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Equal, NaN included.
bool SameTime(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The lower bound the hierarchy reads for a unit solver.
double LowerBoundOf(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  return activity.IsNull() ? 0.0 : activity->GetTimeLowerBound();
}

constexpr int kFirstTimeType = 1;
constexpr int kLastTimeType = 14;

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

ORX_ALWAYS_INLINE void PrefetchActivity(const VKTITimedActivity* activity) {
  ORX_PREFETCH(activity);
}

ORX_ALWAYS_INLINE void PrefetchSolver(const VKTUnitTimeSolver* solver) {
  PrefetchLines(solver, kSolverPrefetchLines);
}

// The kept list of unit solvers and that of their activities, read through
// plain pointers: the walks make calls into the activities, after which the
// lists' own fields would be read again at every position.
class KeptPlaces {
 public:
  explicit KeptPlaces(VKTKeptPassNetworks& kept)
      : _count(kept.Solvers().Size()), _solvers(kept.Solvers().begin()), _activities(kept.Activities().data()) {}

  int Count() const { return _count; }
  VKTUnitTimeSolver* SolverAt(int position) const {
    return static_cast<VKTUnitTimeSolver*>(_solvers[position - 1]);
  }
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
  void* const* _solvers;  // position p at p - 1
  VKTITimedActivity* const* _activities;  // position p at p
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
  if (!_keptPassRunning) return false;
  _dropKeptAfterPass = true;
  return true;
}

// A new duration changes the length of a leaf task; one that turns a task
// into an instant or back changes what the network declares, so the
// networks are stated again.
void VKTTimeSolverService::NoteDurationEdit(VKTUnitTimeSolver* solver) {
  if (_kept == nullptr || solver == nullptr || DroppedAfterPass() || _kept->Empty()) return;
  const int position = _kept->PositionOf(solver);
  if (position == 0) return;
  _kept->MarkEdited();
  const ORXRawCollPV* children = ChildrenOf(*solver);
  const bool hasChildren = children != nullptr && children->Size() > 0;
  const ORXUnicodeString name = PositionName(position);
  for (int timeType = kFirstTimeType; timeType <= kLastTimeType; ++timeType) {
    VKTKeptPassNetworks::Network* network = _kept->Find(timeType);
    if (network == nullptr) continue;
    const double duration = solver->GetDuration(timeType);
    network->durations[static_cast<std::size_t>(position)] = duration;
    const bool instant = !hasChildren && !(duration >= InstantThreshold);
    if (instant != (network->instants[static_cast<std::size_t>(position)] != 0)) {
      _kept->Clear();
      return;
    }
    // The top's length is not stated, nor a parent's.
    if (position == 1 || instant || children == nullptr || hasChildren) continue;
    std::int64_t length = 0;
    if (!ToVeltValue(duration, length)) {
      _kept->Clear();
      return;
    }
    ORXVeltValueInterval range;
    range.SetMin(ORXVeltValue(length > 0 ? length : 0));
    if (length > 0) range.SetMax(ORXVeltValue(length));
    if (FAILED(network->manager->ChangeTaskLength(name.ConvertToChar(), range))) {
      _kept->Clear();
      return;
    }
  }
}

// States anew, in every kept network, the relations of the two successors:
// those gone are removed, those whose lag changed are changed, new ones added.
void VKTTimeSolverService::NoteRelationEdit(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b) {
  if (_kept == nullptr || DroppedAfterPass() || _kept->Empty()) return;
  _kept->MarkEdited();
  std::vector<VKTKeptPassNetworks::Relation> current;
  for (VKTUnitTimeSolver* successor : {a, b}) {
    if (successor == nullptr || (successor == b && a == b)) continue;
    const int successorPosition = _kept->PositionOf(successor);
    if (successorPosition == 0) continue;
    if (!KeptRelationsOf(*successor, current)) {
      _kept->Clear();
      return;
    }
    const ORXUnicodeString successorName = PositionName(successorPosition);
    std::vector<VKTKeptPassNetworks::Relation>& stated = _kept->RelationsOf(successor);
    bool failed = false;
    std::vector<VKTKeptPassNetworks::Relation> kept;
    for (VKTKeptPassNetworks::Relation& relation : stated) {
      const auto now = std::find_if(current.begin(), current.end(),
                                    [&](const auto& candidate) { return SameRelation(candidate, relation); });
      if (now == current.end()) {
        _kept->ForEachNetwork([&](VKTKeptPassNetworks::Network& network) {
          failed |= FAILED(network.manager->RemoveTemporalRelation(network.hierarchyRelations + relation.ordinal));
        });
        continue;
      }
      if (!SameLag(now->lag, relation.lag)) {
        relation.lag = now->lag;
        _kept->ForEachNetwork([&](VKTKeptPassNetworks::Network& network) {
          failed |= FAILED(
              network.manager->ChangeTemporalRelation(network.hierarchyRelations + relation.ordinal, relation.lag));
        });
      }
      kept.push_back(relation);
    }
    for (VKTKeptPassNetworks::Relation& relation : current) {
      const auto before = std::find_if(kept.begin(), kept.end(),
                                       [&](const auto& candidate) { return SameRelation(candidate, relation); });
      if (before != kept.end()) continue;
      relation.ordinal = _kept->AddedOrdinal();
      const ORXUnicodeString predecessorName = PositionName(_kept->PositionOf(relation.predecessor));
      _kept->ForEachNetwork([&](VKTKeptPassNetworks::Network& network) {
        failed |= FAILED(network.manager->AddTemporalRelation(predecessorName.ConvertToChar(),
                                                              successorName.ConvertToChar(), relation.code,
                                                              relation.lag, 1, ""));
      });
      kept.push_back(relation);
    }
    if (failed) {
      _kept->Clear();
      return;
    }
    stated = std::move(kept);
  }
}

// KeptPassOf with the kept networks lent to it: edits told meanwhile drop
// them once it is over.
HRESULT VKTTimeSolverService::RunKeptPass(int timeType, const VKTSolveVariant& variant,
                                          ORXUnicodeString& warning) {
  struct Lent {
    VKTTimeSolverService& service;
    explicit Lent(VKTTimeSolverService& lender) : service(lender) { service._keptPassRunning = true; }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    ~Lent() {
      service._keptPassRunning = false;
      if (!service._dropKeptAfterPass) return;
      service._dropKeptAfterPass = false;
      service._kept->Clear();
    }
  };
  const Lent lent(*this);
  return KeptPassOf(timeType, variant, warning);
}

HRESULT VKTTimeSolverService::KeptPassOf(int timeType, const VKTSolveVariant& variant,
                                         ORXUnicodeString& warning) {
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
  _passReportedDelayMode = false;
  _passRefusedValue = false;
  _refusedValue.reset();
  ORXHashObject* results = variant.ResultsTable();
  RefreshDeclaredTimes(*this, *network);
  if (!RestateKeptSolvers(*network, timeType, variant, results != nullptr)) {
    _kept->Clear();
    const HRESULT result = StateAndKeepPass(timeType, variant, warning);
    _activitiesReset.clear();
    return result;
  }
  _solversLeftOut = _kept->SolversLeftOut();
  if (_solversLeftOut > 0) {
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

// What stating the network would leave in the unit solvers and the
// activities, in one walk of the list: the kept networks' mark, the reset writes
// into the activities, the instant flags, and the names, of which only those
// that local solves of collapsed activities gave anew need writing. The
// reset times of the unit solvers' own tables are left out: the read-back
// replaces every one before anything reads them. The walk notes the positions
// whose activities are collapsed, read where a statement reads them.
// A caller may change durations and lower bounds between solves, so each
// solver's are compared with those the network was stated with, before its
// writes and after those of the solvers before it, as a statement reads them.
// False at the first that changed, with the solvers before it noted in
// _activitiesReset for the statement that follows.
// In a results pass the walk also puts each position's solved start and end
// (as RefreshDeclaredTimes holds them) into the solver's customized tables,
// which the read-back would write; that read-back then reaches only the
// records and the activities. Should a later solver have changed, the
// statement that follows resets those tables as it resets every other.
bool VKTTimeSolverService::RestateKeptSolvers(const VKTKeptPassNetworks::Network& network, int timeType,
                                              const VKTSolveVariant& variant,
                                              bool resultsPass) {
  const ORXRawCollPV& solvers = _kept->Solvers();
  std::vector<std::int32_t>& collapsed = _kept->CollapsedPositions();
  collapsed.clear();
  const KeptPlaces places(*_kept);
  _currentNetworkMark = _kept->Mark();
  const std::uint64_t mark = _currentNetworkMark;
  int group = 0;
  int flag = 0;
  const bool reachesActivities = VKTTimeGroupOf(timeType, group, flag);
  const double* lowerBounds = network.lowerBounds.data();
  const double* durations = network.durations.data();
  const std::uint8_t* instants = network.instants.data();
  const std::int32_t* declared = network.declared.data();
  const DeclaredTimes values(*this, network);
  for (int position = 1; position <= places.Count(); ++position) {
    places.PrefetchAhead(position);
    VKTUnitTimeSolver* solver = places.SolverAt(position);
    if (solver == nullptr) continue;
    const auto index = static_cast<std::size_t>(position);
    // The solver's activity, from the kept list, so as not to wait for the solver.
    VKTITimedActivity* activity = places.ActivityAt(position);
    const double lowerBound = activity == nullptr ? 0.0 : activity->GetTimeLowerBound();
    if (!SameTime(lowerBound, lowerBounds[index]) || !SameTime(solver->GetDurationOf(activity, timeType), durations[index])) {
      _activitiesReset.clear();
      for (int before = 1; before < position; ++before) _activitiesReset.push_back(SolverAt(solvers, before));
      return false;
    }
    if (activity != nullptr && !activity->IsExpanded()) collapsed.push_back(position);
    // What already holds is not written again, so that the solver's lines
    // are only read.
    if (solver->GetNetworkMark() != mark) solver->SetNetworkMark(mark);
    // A results pass's reset writes only the customized duration, as the
    // solver writes it into its activity.
    if (!resultsPass) {
      variant.ResetActivity(*solver, timeType, durations[index]);
    } else if (activity != nullptr && reachesActivities) {
      activity->SetCustomizedDuration(group, durations[index], flag);
    }
    if (solver->IsZeroDuration() != instants[index]) solver->SetZeroDuration(instants[index]);
    if (solver->NamedPosition() != position) solver->SetNameOfPosition(position);
    if (!resultsPass) continue;
    const VKTKeptPassNetworks::SolvedTimes times = values.At(declared[index]);
    // Times that already hold are not written again, so that the line stays
    // clean: the statement wrote this time type into every solver of the
    // list, so skipping a write leaves the table as writing would.
    if (!SameBits(solver->VKTUnitTimeSolver::GetCustomizedStartTime(timeType), times.start)) {
      solver->SetCustomizedStartTime(timeType, times.start);
    }
    if (!SameBits(solver->VKTUnitTimeSolver::GetCustomizedEndTime(timeType), times.end)) {
      solver->SetCustomizedEndTime(timeType, times.end);
    }
  }
  return true;
}

// The read-back and the alignment of ApplyPassResults over the kept network,
// whose times are those RefreshDeclaredTimes holds for the place of each
// variable among those declared rather than read by its name.
void VKTTimeSolverService::ApplyKeptResults(const VKTKeptPassNetworks::Network& network, int timeType,
                                            const VKTSolveVariant& variant) {
  const KeptPlaces places(*_kept);
  const DeclaredTimes values(*this, network);
  for (int position = 1; position <= places.Count(); ++position) {
    places.PrefetchAhead(position);
    VKTUnitTimeSolver* solver = places.SolverAt(position);
    if (solver == nullptr) continue;
    const VKTKeptPassNetworks::SolvedTimes solved = values.At(network.declared[static_cast<std::size_t>(position)]);
    variant.Store(*solver, timeType, solved.start, solved.end);
  }
  AlignStart(_rootSolver, timeType, variant);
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
  const KeptPlaces places(*_kept);
  const std::int32_t* declared = network.declared.data();
  const DeclaredTimes values(*this, network);
  int group = 0;
  int flag = 0;
  const bool reachesActivities = VKTTimeGroupOf(timeType, group, flag);
  for (int position = 1; position <= places.Count(); ++position) {
    if (position + static_cast<int>(kPrefetchDistance) <= places.Count()) {
      PrefetchActivity(places.ActivityAt(position + static_cast<int>(kPrefetchDistance)));
      records.PrefetchAt(position + static_cast<int>(kPrefetchDistance));
    }
    VKTUnitTimeSolver* solver = places.SolverAt(position);
    if (solver == nullptr) continue;
    const VKTKeptPassNetworks::SolvedTimes solved = values.At(declared[position]);
    if (VKTTimeSolverResults* record = records.RecordAt(results, position, *solver)) {
      record->SetStartTime(solved.start);
      record->SetEndTime(solved.end);
    }
    // The customized duration as the solver writes it into its activity.
    if (VKTITimedActivity* activity = places.ActivityAt(position); activity != nullptr && reachesActivities) {
      activity->SetCustomizedDuration(group, solved.end - solved.start, flag);
    }
  }
  if (_kept->Places().size() != static_cast<std::size_t>(solvers.Size()) + 1 || _kept->SharesActivities()) {
    AlignStart(_rootSolver, timeType, variant);
    return;
  }
  AlignKeptParents(network, timeType, variant, records, results);
}

// AlignStart from the root over the places of the kept list and the times
// the read-back wrote: the parents in post-order, each folding its children's
// starts (a child parent's aligned before it) and stored when its end allows,
// as AlignStart stores it. Leaves are not touched (see
// ApplyKeptResultsToRecords). An aligned start stands in the network's
// declared starts while its parent's parent reads it, and the refreshed
// value is put back after the walk, so that the next refresh starts from it.
void VKTTimeSolverService::AlignKeptParents(VKTKeptPassNetworks::Network& network, int timeType,
                                            const VKTResultsVariant& variant, VKTResultRecordCache& records,
                                            ORXHashObject& results) {
  const ORXRawCollPV& solvers = _kept->Solvers();
  if (solvers.Size() == 0 || SolverAt(solvers, 1) != _rootSolver) return;
  const std::vector<VKTKeptPassNetworks::ParentPlace>& parents = _kept->ParentsInPostOrder();
  const std::vector<VKTITimedActivity*>& activities = _kept->Activities();
  const std::int32_t* declared = network.declared.data();
  double* starts = network.declaredStarts.data();
  const double* ends = network.declaredEnds.data();
  const std::size_t count = network.declaredStarts.size();
  // A position declared nowhere reads the start 0.
  const auto startAt = [&](std::size_t position) {
    const auto place = static_cast<std::size_t>(declared[position]);
    return place < count ? starts[place] : 0.0;
  };
  std::vector<std::pair<std::size_t, double>>& replaced = _kept->ReplacedStarts();
  replaced.clear();
  for (std::size_t index = 0; index < parents.size(); ++index) {
    if (index + kParentPrefetchDistance < parents.size()) {
      const std::int32_t ahead = parents[index + kParentPrefetchDistance].position;
      PrefetchLines(SolverAt(solvers, ahead), kParentSolverPrefetchLines);
      PrefetchActivity(activities[static_cast<std::size_t>(ahead)]);
      records.PrefetchAt(ahead);
    }
    const VKTKeptPassNetworks::ParentPlace& parent = parents[index];
    double earliestChildStart = -1.0;
    const auto firstChild = static_cast<std::size_t>(parent.firstChild);
    for (std::size_t child = firstChild; child < firstChild + static_cast<std::size_t>(parent.childCount); ++child) {
      earliestChildStart = EarlierChildStart(earliestChildStart, startAt(child));
    }
    const auto place = static_cast<std::size_t>(declared[static_cast<std::size_t>(parent.position)]);
    const double end = place < count ? ends[place] : 0.0;
    const double earliest = AlignedParentStart(earliestChildStart);
    if (!(end - earliest >= 0.0)) continue;
    VKTUnitTimeSolver* solver = SolverAt(solvers, parent.position);
    variant.StoreInRecord(records.RecordAt(results, parent.position, *solver), *solver, timeType, earliest, end);
    if (place >= count) continue;
    replaced.emplace_back(place, starts[place]);
    starts[place] = earliest;
  }
  for (const auto& [place, start] : replaced) starts[place] = start;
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
  _passReportedDelayMode = false;
  _passRefusedValue = false;
  _kept->BeginStatement();
  _statementRecord = _kept.get();
  _hierarchyRelations = 0;
  PassNetwork network;
  const bool stated = StatePassNetwork(timeType, variant, network);
  _statementRecord = nullptr;
  if (!stated) return S_OK;
  if (_refusedValue) {
    _kept->Clear();
    _passRefusedValue = true;
    ReportRefusedValue(warning);
    return E_FAIL;
  }
  auto kept = std::make_unique<VKTKeptPassNetworks::Network>();
  kept->hierarchyRelations = _hierarchyRelations;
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
    _kept->Keep(timeType, std::move(kept), network.solvers, network.table, _solversLeftOut, MaximumUnitSolvers(),
                 _currentNetworkMark);
  } else {
    _kept->Clear();
  }
  return S_OK;
}

// The durations and lower bounds that a network of the time type reads from
// the unit solvers and their activities.
void VKTTimeSolverService::NoteInputs(VKTKeptPassNetworks::Network& network, const ORXRawCollPV& solvers,
                                      int timeType) {
  const auto count = static_cast<std::size_t>(solvers.Size()) + 1;
  network.durations.assign(count, 0.0);
  network.lowerBounds.assign(count, 0.0);
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    network.durations[static_cast<std::size_t>(position)] = solver->GetDuration(timeType);
    network.lowerBounds[static_cast<std::size_t>(position)] = LowerBoundOf(*solver);
  }
}
