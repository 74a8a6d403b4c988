/*
 * Keeps one stated network per time type, takes the data they share from the first one kept, and
 * turns edits into changes on their managers. Positions count from 1, so the per-position vectors
 * are one longer than the list and leave index 0 unused. When a network cannot take a duration or
 * relation edit, Clear drops everything. The parents in post-order and the answer on shared
 * activities are worked out on first request and remembered until Clear.
 */
#include "service/VKTKeptPassNetworks.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "network/UnitSolverLists.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/VeltVariable.h"
#include "service/VKTTimeSolverService.h"

// A time type out of range and one without a kept network both answer null. The sign is tested
// before the cast to an unsigned index.
VKTKeptPassNetworks::Network* VKTKeptPassNetworks::Find(int timeType) const {
  if (timeType < 0 || timeType >= static_cast<int>(_networks.size())) return nullptr;
  return _networks[static_cast<std::size_t>(timeType)].get();
}

bool VKTKeptPassNetworks::Empty() const {
  for (const std::unique_ptr<Network>& network : _networks) {
    if (network != nullptr) return false;
  }
  return true;
}

// Pointers from Find and references from RelationsOf are dead after this. Emptying _solvers makes
// RecordsRelations true again, so the next statement records its relations and the next Keep
// refills the shared data. The loan flags stay as they are, because a loan ends through Return.
void VKTKeptPassNetworks::Clear() {
  for (std::unique_ptr<Network>& network : _networks) network.reset();
  _solvers.RemoveAll();
  _positions.clear();
  _activities.clear();
  _places.clear();
  _collapsedAtStatement.clear();
  _parents.clear();
  _collapsed.clear();
  _replacedStarts.clear();
  _sharedActivities = 0;
  _relations.clear();
  _records.Clear();
  _statedOrdinals = 0;
  _nextOrdinal = 0;
  _solversLeftOut = 0;
  _maximumCollected = 0;
  _mark = 0;
  _edited = false;
}

int VKTKeptPassNetworks::PositionOf(const VKTUnitTimeSolver* solver) const {
  const auto found = _positions.find(solver);
  return found == _positions.end() ? 0 : found->second;
}

void VKTKeptPassNetworks::Keep(int timeType, std::unique_ptr<Network> network, const ORXRawCollPV& solvers,
                               const PassSolverTable& table, int solversLeftOut, int maximumCollected,
                               std::uint64_t mark) {
  // The network was passed by value, so one with an invalid time type is destroyed on this return.
  if (timeType < 0 || timeType >= static_cast<int>(_networks.size())) return;
  _mark = mark;
  // An empty list is the sign that nothing is shared yet. For a later network the list and table
  // passed in are not looked at.
  if (_solvers.Size() == 0) {
    _solvers = solvers;
    _positions.reserve(static_cast<std::size_t>(solvers.Size()));
    _activities.assign(static_cast<std::size_t>(solvers.Size()) + 1, nullptr);
    for (int position = 1; position <= solvers.Size(); ++position) {
      VKTUnitTimeSolver* solver = SolverAt(solvers, position);
      // emplace leaves an existing entry alone, so a solver listed twice answers its lower
      // position.
      _positions.emplace(solver, position);
      if (solver != nullptr) _activities[static_cast<std::size_t>(position)] = solver->GetActivity().Get();
    }
    _collapsedAtStatement.assign(static_cast<std::size_t>(solvers.Size()) + 1, 0);
    // The table counts from 0 and positions from 1, hence index + 1. A table of another size
    // leaves _places empty, so ParentsInPostOrder finds no parents, and the collapsed flags are
    // read from the solvers instead.
    if (table.size() == static_cast<std::size_t>(solvers.Size())) {
      _places.assign(table.size() + 1, Place());
      for (std::size_t index = 0; index < table.size(); ++index) {
        const PassSolver& entry = table[index];
        _places[index + 1] = Place{entry.firstChild, entry.childCount, entry.hasChildList, entry.hasChildren};
        _collapsedAtStatement[index + 1] = entry.collapsed ? 1 : 0;
      }
    } else {
      for (int position = 1; position <= solvers.Size(); ++position) {
        VKTUnitTimeSolver* solver = SolverAt(solvers, position);
        if (solver != nullptr) _collapsedAtStatement[static_cast<std::size_t>(position)] = IsCollapsed(*solver);
      }
    }
    // Relations added by edits are numbered after the stated ones: with 7 stated, ordinals 0 to 6,
    // the first added one gets 7.
    _nextOrdinal = _statedOrdinals;
    _solversLeftOut = solversLeftOut;
    _maximumCollected = maximumCollected;
  }
  _networks[static_cast<std::size_t>(timeType)] = std::move(network);
}

// A walk from the root over the places with an explicit stack: a parent is
// noted once all its children (and theirs) are.
const std::vector<VKTKeptPassNetworks::ParentPlace>& VKTKeptPassNetworks::ParentsInPostOrder() {
  // Found once: a list whose root has children holds at least the root.
  if (!_parents.empty() || _places.size() < 2 || !_places[1].hasChildren) return _parents;
  // nextChild is a position in the list, not an index among the children.
  struct Frame {
    std::int32_t position;
    std::int32_t nextChild;
  };
  std::vector<Frame> stack;
  stack.push_back({1, _places[1].firstChild});
  while (!stack.empty()) {
    // The push below can move the stack's storage, so `frame` is advanced before it and fetched
    // again on the next turn.
    Frame& frame = stack.back();
    const Place& place = _places[static_cast<std::size_t>(frame.position)];
    // With the root's children at 2 to 4 and only 3 having children, at 5 and 6, the walk passes
    // over 2, notes 3 with the run from 5, passes over 4 and notes 1 last.
    if (frame.nextChild < place.firstChild + place.childCount) {
      const std::int32_t child = frame.nextChild++;
      const Place& childPlace = _places[static_cast<std::size_t>(child)];
      if (childPlace.hasChildren) stack.push_back({child, childPlace.firstChild});
      continue;
    }
    _parents.push_back({frame.position, place.firstChild, place.childCount});
    stack.pop_back();
  }
  return _parents;
}

// A bit per 64-byte block of the span of activity addresses: a bit found set
// means the same activity or another close to it, which the exact set below
// then decides. The kept list of activities is read, not the solvers.
bool VKTKeptPassNetworks::SharesActivities() {
  if (_sharedActivities != 0) return _sharedActivities == 2;
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t highest = 0;
  std::size_t count = 0;
  for (const VKTITimedActivity* activity : _activities) {
    if (activity == nullptr) continue;
    const auto address = reinterpret_cast<std::uintptr_t>(activity);
    lowest = std::min(lowest, address);
    highest = std::max(highest, address);
    ++count;
  }
  // Stays true when the span is too wide for the bitmap, which leaves the decision to the exact
  // set.
  bool maybeShared = true;
  constexpr int kBlockShift = 6;
  // A span too wide for a bitmap of 64 bits per activity goes to the exact set.
  if (count < 2) {
    maybeShared = false;
  } else if (((highest - lowest) >> kBlockShift) / 64 <= count) {
    std::vector<std::uint64_t> blocks((((highest - lowest) >> kBlockShift) >> 6) + 1, 0);
    maybeShared = false;
    for (const VKTITimedActivity* activity : _activities) {
      if (activity == nullptr) continue;
      // With the lowest address at 0x1000, activities at 0x1040 and 0x1070 both fall in block 1,
      // so the second finds the bit set although they differ.
      const std::uintptr_t block = (reinterpret_cast<std::uintptr_t>(activity) - lowest) >> kBlockShift;
      const std::uint64_t bit = std::uint64_t{1} << (block & 63);
      std::uint64_t& word = blocks[block >> 6];
      if ((word & bit) != 0) {
        maybeShared = true;
        break;
      }
      word |= bit;
    }
  }
  const bool shared = maybeShared && HoldsAnActivityTwice();
  _sharedActivities = shared ? 2 : 1;
  return shared;
}

// One pass over the kept activities with an open-addressing set of those seen.
bool VKTKeptPassNetworks::HoldsAnActivityTwice() const {
  // More than twice as many slots as activities, so a probe always reaches an empty slot and ends.
  // The power of two lets a mask wrap the index and the top bits of the product choose the slot:
  // 100 entries give 256 slots and a shift of 56.
  const std::size_t slots = std::bit_ceil(2 * _activities.size() + 2);
  std::vector<const void*> seen(slots, nullptr);
  const int shift = 64 - std::countr_zero(slots);
  for (const VKTITimedActivity* activity : _activities) {
    if (activity == nullptr) continue;
    // Fibonacci hashing of the address spreads neighbouring objects.
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(activity) * 0x9E3779B97F4A7C15ULL) >> shift;
    while (seen[slot] != nullptr && seen[slot] != activity) slot = (slot + 1) & (slots - 1);
    if (seen[slot] == activity) return true;
    seen[slot] = activity;
  }
  return false;
}

namespace {

// A bound's value is read only once both lags are known to have it. A missing bound differs from
// any present one.
bool SameLag(const ORXVeltValueInterval& a, const ORXVeltValueInterval& b) {
  if (a.HasMin() != b.HasMin() || a.HasMax() != b.HasMax()) return false;
  if (a.HasMin() && a.GetMin().value != b.GetMin().value) return false;
  return !a.HasMax() || a.GetMax().value == b.GetMax().value;
}

// Lag, code and ordinal do not take part, so a relation whose lag was edited is still recognised
// and is changed in place rather than removed and added.
bool SameRelation(const VKTKeptPassNetworks::Relation& a, const VKTKeptPassNetworks::Relation& b) {
  return a.list == b.list && a.predecessor == b.predecessor;
}

}  // namespace

// A positive length fixes both ends, so 480 gives a range from 480 to 480; zero or less gives a
// minimum of 0 and no maximum.
bool VKTKeptPassNetworks::ChangeLength(Network& network, int position, std::int64_t length) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(length > 0 ? length : 0));
  if (length > 0) range.SetMax(ORXVeltValue(length));
  const ORXUnicodeString name = VeltVariable::NameAt(position);
  return SUCCEEDED(network.manager->ChangeTaskLength(name.ConvertToChar(), range));
}

// A duration that turns a task into an instant or back changes what the
// network declares, and one that does not fit in a value cannot be stated:
// the networks are then dropped, to be stated again.
void VKTKeptPassNetworks::TakeDuration(VKTUnitTimeSolver& solver, int position, bool hasChildList, bool hasChildren,
                                       const ToVeltValue& toVelt) {
  MarkEdited();
  const auto index = static_cast<std::size_t>(position);
  for (int timeType = 0; timeType < static_cast<int>(_networks.size()); ++timeType) {
    Network* network = Find(timeType);
    if (network == nullptr) continue;
    const double duration = solver.GetDuration(timeType);
    // Recorded before the checks below, so it also covers positions whose length is not stated.
    network->durations[index] = duration;
    // The negated comparison makes a NaN duration count as an instant. A solver with children is
    // never one, whatever its duration.
    const bool instant = !hasChildren && !(duration >= VKTTimeSolverService::InstantThreshold);
    if (instant != (network->instants[index] != 0)) {
      // This destroys the network being visited, so the loop cannot go on.
      Clear();
      return;
    }
    // The top's length is not stated, nor a parent's.
    if (position == 1 || instant || !hasChildList || hasChildren) continue;
    std::int64_t length = 0;
    if (!toVelt(duration, length) || !ChangeLength(*network, position, length)) {
      Clear();
      return;
    }
  }
}

// The relations of each successor as things stand against those stated:
// those gone are removed, those whose lag changed are changed, new ones added.
void VKTKeptPassNetworks::TakeRelations(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b, const CurrentRelations& currentOf) {
  MarkEdited();
  std::vector<Relation> current;
  for (VKTUnitTimeSolver* successor : {a, b}) {
    // When both arguments are the same solver, its relations are taken once.
    if (successor == nullptr || (successor == b && a == b)) continue;
    const int successorPosition = PositionOf(successor);
    if (successorPosition == 0) continue;
    // The same vector serves both successors, so currentOf has to replace its contents rather than
    // append to them.
    if (!currentOf(*successor, current)) {
      Clear();
      return;
    }
    const ORXUnicodeString successorName = VeltVariable::NameAt(successorPosition);
    std::vector<Relation>& stated = RelationsOf(successor);
    bool failed = false;
    std::vector<Relation> kept;
    for (Relation& relation : stated) {
      const auto now = std::find_if(current.begin(), current.end(),
                                    [&](const auto& candidate) { return SameRelation(candidate, relation); });
      if (now == current.end()) {
        // A manager counts the hierarchy's relations first, so the ordinal is shifted by each
        // network's own number of them: ordinal 4 after 10 hierarchy relations is 14. The
        // remaining relations keep their ordinals after a removal.
        ForEachNetwork([&](Network& network) {
          failed |= FAILED(network.manager->RemoveTemporalRelation(network.hierarchyRelations + relation.ordinal));
        });
        continue;
      }
      if (!SameLag(now->lag, relation.lag)) {
        relation.lag = now->lag;
        ForEachNetwork([&](Network& network) {
          failed |= FAILED(
              network.manager->ChangeTemporalRelation(network.hierarchyRelations + relation.ordinal, relation.lag));
        });
      }
      kept.push_back(relation);
    }
    for (Relation& relation : current) {
      const auto before = std::find_if(kept.begin(), kept.end(),
                                       [&](const auto& candidate) { return SameRelation(candidate, relation); });
      // `kept` grows with each addition, so a new relation that occurs twice in `current` is added
      // once.
      if (before != kept.end()) continue;
      // Drawn once, outside the visit, because the record holds a single ordinal for all networks.
      relation.ordinal = AddedOrdinal();
      const ORXUnicodeString predecessorName = VeltVariable::NameAt(PositionOf(relation.predecessor));
      ForEachNetwork([&](Network& network) {
        failed |= FAILED(network.manager->AddTemporalRelation(
            predecessorName.ConvertToChar(), successorName.ConvertToChar(), relation.code, relation.lag, 1, ""));
      });
      kept.push_back(relation);
    }
    // Failures are gathered across all networks and acted on here. Clear empties the map that
    // `stated` refers into, so nothing may be stored through it afterwards.
    if (failed) {
      Clear();
      return;
    }
    stated = std::move(kept);
  }
}
