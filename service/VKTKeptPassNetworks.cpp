#include "service/VKTKeptPassNetworks.h"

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
  _relations.clear();
  _records.Clear();
  _statedOrdinals = 0;
  _nextOrdinal = 0;
  _solversLeftOut = 0;
  _maximumCollected = 0;
  _edited = false;
}

int VKTKeptPassNetworks::PositionOf(const VKTUnitTimeSolver* solver) const {
  const auto found = _positions.find(solver);
  return found == _positions.end() ? 0 : found->second;
}

void VKTKeptPassNetworks::Keep(int timeType, std::unique_ptr<Network> network, const ORXRawCollPV& solvers,
                               int solversLeftOut, int maximumCollected) {
  if (timeType < 0 || timeType >= static_cast<int>(_networks.size())) return;
  if (_solvers.Size() == 0) {
    _solvers = solvers;
    _positions.reserve(static_cast<std::size_t>(solvers.Size()));
    for (int position = 1; position <= solvers.Size(); ++position) {
      _positions.emplace(static_cast<const VKTUnitTimeSolver*>(solvers[position]), position);
    }
    _nextOrdinal = _statedOrdinals;
    _solversLeftOut = solversLeftOut;
    _maximumCollected = maximumCollected;
  }
  _networks[static_cast<std::size_t>(timeType)] = std::move(network);
}
