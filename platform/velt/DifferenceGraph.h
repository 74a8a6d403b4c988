// A system of difference constraints value(target) >= value(source) + weight
// over points 0 .. pointCount() - 1, stored by target: each point's in-edges
// lie together in one contiguous array. A point may have one more in-edge,
// from its partner (the other point of its task, next to it), with a weight
// kept per point so that a task's length needs no stored edge.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "LargeArray.h"
#include "TimeArithmetic.h"

namespace velt {

struct DifferenceGraph {
  // The partner of a point that has none (an instant).
  static constexpr std::int32_t kNoPartner = -1;
  // The record of a partner edge: the length of the point's task.
  static constexpr std::int32_t kLengthRecord = -2;

  DifferenceGraph() = default;
  DifferenceGraph(const DifferenceGraph&) = delete;
  DifferenceGraph& operator=(const DifferenceGraph&) = delete;

  // A point's in-edges are those from firstInEdge[point] to
  // firstInEdge[point + 1]. In-edge i comes from inSources[i] with weight
  // inWeights[i] and stands for the constraint inRecords[i], kept apart so
  // that solving does not read it. Only a solve that explains its values
  // reads the records, so a graph may be built without them (`recorded`
  // false) and given them when such a solve comes.
  LargeArray<std::int32_t> firstInEdge;
  LargeArray<std::int32_t> inSources;
  LargeArray<Time> inWeights;
  LargeArray<std::int32_t> inRecords;
  bool recorded = false;
  // Per in-edge, whether it comes from the maximum of a lag range; empty when
  // the graph does not tell.
  std::vector<bool> fromMaximum;
  // Per point: its partner, and the weight of the edge from the partner, or
  // kUnset when there is no such edge. Both are borrowed from the network that
  // built the graph, except the weights of a partial graph, kept below.
  std::span<const std::int32_t> partners;
  std::span<const Time> partnerWeights;
  LargeArray<Time> partnerWeightStorage;
  // Whether every edge is turned around (the graph of negated values), so
  // that a task's end comes before its start in the usual order.
  bool turned = false;

  std::int32_t pointCount() const {
    return firstInEdge.empty() ? 0 : static_cast<std::int32_t>(firstInEdge.size()) - 1;
  }
  void resizeInEdges(std::int32_t count, bool withRecords) {
    inSources.resize(static_cast<std::size_t>(count));
    inWeights.resize(static_cast<std::size_t>(count));
    recorded = withRecords;
    if (withRecords) {
      inRecords.resize(static_cast<std::size_t>(count));
    } else {
      inRecords.clear();
    }
  }
  void setInEdge(std::int32_t inEdge, std::int32_t source, Time weight, std::int32_t record) {
    inSources[static_cast<std::size_t>(inEdge)] = source;
    inWeights[static_cast<std::size_t>(inEdge)] = weight;
    inRecords[static_cast<std::size_t>(inEdge)] = record;
  }
  bool isFromMaximum(std::int32_t inEdge) const {
    return static_cast<std::size_t>(inEdge) < fromMaximum.size() && fromMaximum[static_cast<std::size_t>(inEdge)];
  }
  bool hasPartnerEdge(std::int32_t point) const { return partnerWeights[point] != TimeArithmetic::kUnset; }
  // True when the point and its partner have edges from each other, which
  // puts them in one component whatever else holds.
  bool isPaired(std::int32_t point) const { return hasPartnerEdge(point) && hasPartnerEdge(partners[point]); }
};

}  // namespace velt
