#include "service/VKTKeptPassNetworks.h"

#include <bit>
#include <cstdint>

#include "network/UnitSolverLists.h"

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

void VKTKeptPassNetworks::Clear() {
  for (std::unique_ptr<Network>& network : _networks) network.reset();
  _solvers.RemoveAll();
  _positions.clear();
  _activities.clear();
  _places.clear();
  _parents.clear();
  _parentsFound = false;
  _collapsed.clear();
  _times.clear();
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
  if (timeType < 0 || timeType >= static_cast<int>(_networks.size())) return;
  _mark = mark;
  if (_solvers.Size() == 0) {
    _solvers = solvers;
    _positions.reserve(static_cast<std::size_t>(solvers.Size()));
    _activities.assign(static_cast<std::size_t>(solvers.Size()) + 1, nullptr);
    for (int position = 1; position <= solvers.Size(); ++position) {
      VKTUnitTimeSolver* solver = SolverAt(solvers, position);
      _positions.emplace(solver, position);
      if (solver != nullptr) _activities[static_cast<std::size_t>(position)] = solver->GetActivity().Get();
    }
    if (table.size() == static_cast<std::size_t>(solvers.Size())) {
      _places.assign(table.size() + 1, Place());
      for (std::size_t index = 0; index < table.size(); ++index) {
        const PassSolver& entry = table[index];
        _places[index + 1] = Place{entry.firstChild, entry.childCount, entry.hasChildList, entry.hasChildren};
      }
    }
    _nextOrdinal = _statedOrdinals;
    _solversLeftOut = solversLeftOut;
    _maximumCollected = maximumCollected;
  }
  _networks[static_cast<std::size_t>(timeType)] = std::move(network);
}

// A walk from the root over the places with an explicit stack: a parent is
// noted once all its children (and theirs) are.
const std::vector<VKTKeptPassNetworks::ParentPlace>& VKTKeptPassNetworks::ParentsInPostOrder() {
  if (_parentsFound) return _parents;
  _parentsFound = true;
  _parents.clear();
  if (_places.size() < 2 || !_places[1].hasChildren) return _parents;
  struct Frame {
    std::int32_t position;
    std::int32_t nextChild;
  };
  std::vector<Frame> stack;
  stack.push_back({1, _places[1].firstChild});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const Place& place = _places[static_cast<std::size_t>(frame.position)];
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

// One pass over the list with an open-addressing set of the activities seen.
bool VKTKeptPassNetworks::SharesActivities() {
  if (_sharedActivities != 0) return _sharedActivities == 2;
  const std::size_t slots = std::bit_ceil(2 * static_cast<std::size_t>(_solvers.Size()) + 2);
  std::vector<const void*> seen(slots, nullptr);
  const int shift = 64 - std::countr_zero(slots);
  bool shared = false;
  for (int position = 1; position <= _solvers.Size() && !shared; ++position) {
    VKTUnitTimeSolver* solver = SolverAt(_solvers, position);
    if (solver == nullptr) continue;
    const void* activity = solver->GetActivity().Get();
    if (activity == nullptr) continue;
    // Fibonacci hashing of the address spreads neighbouring objects.
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(activity) * 0x9E3779B97F4A7C15ULL) >> shift;
    while (seen[slot] != nullptr && seen[slot] != activity) slot = (slot + 1) & (slots - 1);
    shared = seen[slot] == activity;
    seen[slot] = activity;
  }
  _sharedActivities = shared ? 2 : 1;
  return shared;
}
