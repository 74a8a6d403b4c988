// Latest values of a Velt network: the greatest values that satisfy every
// constraint between points (relations, containment, task lengths) and the
// upper bounds of single points together with "value(horizon point) <=
// horizon". Lower bounds of single points are left out. A point from which no
// constraint leads to the horizon point or to an upper bound has no latest
// value.
//
// They are the earliest values of the negated times on the graph with every
// edge turned around, from minus the horizon at the horizon point, so the
// earliest solver's walk, cycle checks and overflow rules serve them too. A
// negated value above the range of times (a latest value below it) fails; one
// below it is raised, so a latest value above the range is lowered to
// 2^63 - 1 and still satisfies every constraint.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DifferenceGraph.h"
#include "EarliestTimeSolver.h"
#include "TimeArithmetic.h"
#include "VeltNetwork.h"

namespace velt {

class LatestTimeSolver {
 public:
  LatestTimeSolver() = default;
  LatestTimeSolver(const LatestTimeSolver&) = delete;
  LatestTimeSolver& operator=(const LatestTimeSolver&) = delete;

  // Computes the latest values of `network` with `horizonPoint` at most
  // `horizon`; false when they do not exist or leave the range of times.
  bool compute(const VeltNetwork& network, std::int32_t horizonPoint, Time horizon);
  // The same with more points bounded: value(point) <= bound for each pair.
  bool compute(const VeltNetwork& network, std::int32_t horizonPoint, Time horizon,
               const std::vector<std::pair<std::int32_t, Time>>& bounds);

  bool hasValue(std::int32_t point) const { return solved_ && solver_.reached(point); }
  Time value(std::int32_t point) const { return TimeArithmetic::negate(solver_.value(point)); }
  // The points computed, valid after a successful compute().
  std::int32_t pointCount() const { return solved_ ? graph_.pointCount() : 0; }

  // The network's edges turned around: the in-edges of a point here are its
  // out-edges in the network. Valid after compute().
  const DifferenceGraph& turnedGraph() const { return graph_; }

 private:
  void buildGraph(const VeltNetwork& network);

  DifferenceGraph graph_;
  // The network size and change count graph_ holds, as VeltPropagator keeps
  // them for its own graph.
  std::int32_t graphPoints_ = -1;
  std::size_t graphEdges_ = 0;
  std::uint64_t graphChanges_ = 0;
  EarliestTimeSolver solver_{graph_};
  bool solved_ = false;
};

}  // namespace velt
