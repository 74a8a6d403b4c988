/*
 * Answers what-if questions about task lengths on private copies of the graphs. SetFixedLength
 * writes weights and voids all results; Propagate then computes the earliest values, which
 * PropagateLatest and FindCritical both require. Each getter reads the result of its own step and
 * returns E_FAIL until that step has succeeded. Latest values come from the same solver class, run
 * on the turned graph with negated times.
 */
#include "VeltLengthVariant.h"

#include <algorithm>

namespace velt {

VeltLengthVariant::VeltLengthVariant(const VeltNetwork& network) {
  partners_.assign(network.partnerList().begin(), network.partnerList().end());
  partnerWeights_.assign(network.partnerWeights().begin(), network.partnerWeights().end());
  const std::int32_t variables = network.variableCount();
  firstPoints_.resize(static_cast<std::size_t>(variables));
  tasks_.resize(static_cast<std::size_t>(variables));
  for (std::int32_t variable = 0; variable < variables; ++variable) {
    firstPoints_[variable] = network.startPoint(variable);
    tasks_[variable] = network.kind(variable) == VeltNetwork::Kind::Task ? 1 : 0;
  }
  network.forEachLowerBound([this](std::int32_t point, Time bound) { lowerBounds_.emplace_back(point, bound); });
  for (const std::int32_t point : network.pointsBoundedAbove())
    upperBounds_.emplace_back(point, network.upperBound(point));

  network.buildEarliestGraph(earliestGraph_, true);
  if (!earliestGraph_.recorded) network.recordEarliestEdges(earliestGraph_);
  // The graph has to read this object's arrays, not the network's, so that a weight written by
  // SetFixedLength reaches the next solve without a rebuild.
  earliestGraph_.partners = partners_;
  earliestGraph_.partnerWeights = partnerWeights_;
  network.buildTurnedGraph(turnedGraph_);
  turnedGraph_.partners = partners_;
}

HRESULT VeltLengthVariant::SetFixedLength(std::int32_t declared, std::int64_t length) {
  if (declared < 0 || declared >= static_cast<std::int32_t>(tasks_.size()) || tasks_[declared] == 0 || length < 0) {
    return E_INVALIDARG;
  }
  // With start point 4 and length 10, partnerWeights_[5] becomes 10 and partnerWeights_[4] becomes
  // -10, while the turned storage gets 10 at 4 and -10 at 5.
  const std::int32_t start = firstPoints_[declared];
  // end >= start + length and start >= end - length; turned around, the
  // edge into a point is the one out of it.
  partnerWeights_[start + 1] = length;
  partnerWeights_[start] = TimeArithmetic::negate(length);
  turnedGraph_.partnerWeightStorage[start] = length;
  turnedGraph_.partnerWeightStorage[start + 1] = TimeArithmetic::negate(length);
  solved_ = false;
  latestSolved_ = false;
  criticalFound_ = false;
  return S_OK;
}

bool VeltLengthVariant::solve(EarliestTimeSolver& solver, const std::vector<std::pair<std::int32_t, Time>>& sources) {
  solver.init();
  for (const auto& [point, value] : sources) solver.addSource(point, value);
  if (solver.startQuickly()) return true;
  // The full solve starts over, so the sources are given again after the second init.
  solver.init();
  for (const auto& [point, value] : sources) solver.addSource(point, value);
  return solver.start();
}

HRESULT VeltLengthVariant::Propagate() {
  solved_ = false;
  latestSolved_ = false;
  criticalFound_ = false;
  if (!solve(earliest_, lowerBounds_) || earliest_.unreachedCount() != 0) return E_FAIL;
  // The earliest values are the least that meet the constraints, so one above its upper bound
  // means no solution exists.
  for (const auto& [point, bound] : upperBounds_) {
    if (earliest_.value(point) > bound) return E_FAIL;
  }
  solved_ = true;
  return S_OK;
}

HRESULT VeltLengthVariant::GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                                 std::int64_t* ends) const {
  if (!validRange(first, count)) return E_INVALIDARG;
  if (!solved_) return E_FAIL;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t point = firstPoints_[first + i];
    starts[i] = earliest_.value(point);
    // tasks_ holds 1 for a task and 0 for an instant, so an instant reports its single value as
    // both start and end.
    ends[i] = earliest_.value(point + tasks_[first + i]);
  }
  return S_OK;
}

HRESULT VeltLengthVariant::PropagateLatest(std::int32_t declared, unsigned char part, std::int64_t horizon) {
  latestSolved_ = false;
  if (declared < 0 || declared >= static_cast<std::int32_t>(tasks_.size()) || part < 1 || part > 2) {
    return E_INVALIDARG;
  }
  if (!solved_) return E_FAIL;
  const std::int32_t point = firstPoints_[declared] + (part == 2 ? tasks_[declared] : 0);
  // value(a) <= value(b) - w is solved as -value(a) >= -value(b) + w. A task of length 10 with its
  // end at horizon 100 has source -100, start -90, and so latest start 90. fromInput keeps
  // INT64_MIN out of negate, where it would overflow.
  latestSource_.assign(1, {point, TimeArithmetic::negate(TimeArithmetic::fromInput(horizon))});
  if (!solve(latest_, latestSource_)) return E_FAIL;
  latestSolved_ = true;
  return S_OK;
}

HRESULT VeltLengthVariant::GetLatestValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                               std::int64_t* ends) const {
  if (!validRange(first, count)) return E_INVALIDARG;
  if (!latestSolved_) return E_FAIL;
  const auto latestAt = [this](std::int32_t point) {
    // A point that the horizon does not reach through any constraint has no latest limit.
    return latest_.reached(point) ? TimeArithmetic::negate(latest_.value(point)) : TimeArithmetic::kMaxTime;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t point = firstPoints_[first + i];
    starts[i] = latestAt(point);
    ends[i] = latestAt(point + tasks_[first + i]);
  }
  return S_OK;
}

HRESULT VeltLengthVariant::FindCritical(std::int32_t declared, unsigned char part) {
  criticalFound_ = false;
  if (declared < 0 || declared >= static_cast<std::int32_t>(tasks_.size()) || part < 1 || part > 2) {
    return E_INVALIDARG;
  }
  if (!solved_) return E_FAIL;
  const std::size_t points = partners_.size();
  // The counter is raised before a walk, so a mark of 0 does not count as set; a counter at its
  // limit forces a reset before it could wrap round to old marks.
  if (criticalMarks_.size() != points || criticalMark_ == UINT32_MAX) {
    criticalMarks_.assign(points, 0);
    criticalMark_ = 0;
  }
  ++criticalMark_;
  const DifferenceGraph& graph = earliestGraph_;
  // A constraint value(target) >= value(source) + weight holds with equality.
  const auto tight = [this](std::int32_t source, Time weight, Time targetValue) {
    const Time sourceValue = earliest_.value(source);
    Time sum = 0;
    // A source at 5 with weight 10 is tight for a target at 15 and has slack for one at 20; a sum
    // that had to be raised to the minimum does not count as equality.
    return sourceValue != TimeArithmetic::kUnset &&
           TimeArithmetic::plus(sourceValue, weight, sum) == TimeArithmetic::Sum::Exact && sum == targetValue;
  };
  const std::int32_t horizon = firstPoints_[declared] + (part == 2 ? tasks_[declared] : 0);
  walk_.assign(1, horizon);
  criticalMarks_[horizon] = criticalMark_;
  while (!walk_.empty()) {
    const std::int32_t target = walk_.back();
    walk_.pop_back();
    const Time targetValue = earliest_.value(target);
    const auto visit = [&](std::int32_t source, Time weight) {
      // Marking before the push stops the walk from circling: in a task of fixed length both
      // partner edges are tight, so start and end each lead to the other.
      if (marked(source) || !tight(source, weight, targetValue)) return;
      criticalMarks_[source] = criticalMark_;
      walk_.push_back(source);
    };
    for (std::int32_t edge = graph.firstInEdge[target]; edge < graph.firstInEdge[target + 1]; ++edge) {
      visit(graph.inSources[edge], graph.inWeights[edge]);
    }
    if (graph.hasPartnerEdge(target)) visit(graph.partners[target], graph.partnerWeights[target]);
  }
  criticalFound_ = true;
  return S_OK;
}

HRESULT VeltLengthVariant::GetCriticalRange(std::int32_t first, std::int32_t count, std::uint8_t* critical) const {
  if (!validRange(first, count)) return E_INVALIDARG;
  if (!criticalFound_) return E_FAIL;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t point = firstPoints_[first + i];
    critical[i] = marked(point) || marked(point + tasks_[first + i]) ? 1 : 0;
  }
  return S_OK;
}

}  // namespace velt
