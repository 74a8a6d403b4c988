#include "LatestTimeSolver.h"

namespace velt {

// Rebuilds the turned graph only when the network grew or changed since the last build;
// the partner weights live in the graph, so nothing is borrowed.
void LatestTimeSolver::buildGraph(const VeltNetwork& network) {
  const std::int32_t pointCount = network.pointCount();
  const std::size_t edgeCount = static_cast<std::size_t>(network.edgeCount());
  if (graphPoints_ == pointCount && graphEdges_ == edgeCount && graphChanges_ == network.changeCount()) {
    graph_.partners = std::span<const std::int32_t>(network.partnerList());
    return;
  }
  graphPoints_ = -1;
  network.buildTurnedGraph(graph_);
  graphPoints_ = pointCount;
  graphEdges_ = edgeCount;
  graphChanges_ = network.changeCount();
}

// The quick run first; the run with causes when it gives up, as for the
// earliest values.
bool LatestTimeSolver::compute(const VeltNetwork& network, std::int32_t horizonPoint, Time horizon) {
  return compute(network, horizonPoint, horizon, {});
}

bool LatestTimeSolver::compute(const VeltNetwork& network, std::int32_t horizonPoint, Time horizon,
                               const std::vector<std::pair<std::int32_t, Time>>& bounds) {
  solved_ = false;
  buildGraph(network);
  const auto addSources = [&] {
    solver_.init();
    solver_.addSource(horizonPoint, TimeArithmetic::negate(TimeArithmetic::fromInput(horizon)));
    for (const auto& [point, bound] : bounds) {
      solver_.addSource(point, TimeArithmetic::negate(TimeArithmetic::fromInput(bound)));
    }
    for (const std::int32_t point : network.pointsBoundedAbove()) {
      solver_.addSource(point, TimeArithmetic::negate(network.upperBound(point)));
    }
  };
  addSources();
  if (!solver_.startQuickly()) {
    addSources();
    if (!solver_.start()) return false;
  }
  solved_ = true;
  return true;
}

}  // namespace velt
