#include "IncrementalEarliestTimes.h"

#include <algorithm>
#include <utility>

namespace velt {

namespace {
using Arithmetic = TimeArithmetic;
// Edges appended since the last rebuild of the index, beyond which it is rebuilt.
constexpr std::size_t kMinAppendedBeforeRebuild = 4096;
}  // namespace

template <bool kOutgoing, typename Visit>
bool IncrementalEarliestTimes::forEachEdge(std::int32_t point, Visit&& visit) const {
  const auto& appendedRows = kOutgoing ? appendedOut_ : appendedIn_;
  const auto visitEdge = [&](std::int32_t index) {
    const VeltNetwork::Edge edge = network_.edge(index);
    return edge.weight == VeltNetwork::kAbsent || visit(kOutgoing ? edge.target : edge.source, edge.weight);
  };
  const std::int32_t partner = network_.partners()[point];
  if constexpr (kOutgoing) {
    for (std::int32_t i = firstInEdge_[point]; i < firstInEdge_[point + 1]; ++i) {
      const std::int32_t index = inEdges_[i];
      if (!network_.isContainmentEdge(index) && !visitEdge(index ^ 1)) return false;
    }
    if (partner != DifferenceGraph::kNoPartner) {
      for (std::int32_t i = firstInEdge_[partner]; i < firstInEdge_[partner + 1]; ++i) {
        const std::int32_t index = inEdges_[i];
        if (network_.isContainmentEdge(index) && !visitEdge(index ^ 1)) return false;
      }
    }
  } else {
    for (std::int32_t i = firstInEdge_[point]; i < firstInEdge_[point + 1]; ++i) {
      if (!visitEdge(inEdges_[i])) return false;
    }
  }
  if (!appendedRows.empty()) {
    if (const auto appended = appendedRows.find(point); appended != appendedRows.end()) {
      for (const std::int32_t index : appended->second) {
        if (!visitEdge(index)) return false;
      }
    }
  }
  if (partner == DifferenceGraph::kNoPartner) return true;
  // The partner edge runs from `point` to `partner` with the partner's weight.
  const Time weight = network_.partnerWeights()[kOutgoing ? partner : point];
  return weight == Arithmetic::kUnset || visit(partner, weight);
}

template <typename Visit>
bool IncrementalEarliestTimes::forEachOutEdge(std::int32_t point, Visit&& visit) const {
  return forEachEdge<true>(point, std::forward<Visit>(visit));
}

template <typename Visit>
bool IncrementalEarliestTimes::forEachInEdge(std::int32_t point, Visit&& visit) const {
  return forEachEdge<false>(point, std::forward<Visit>(visit));
}

void IncrementalEarliestTimes::adopt(std::span<Time> values) {
  const auto pointCount = static_cast<std::size_t>(network_.pointCount());
  values_ = values.first(pointCount);
  const bool indexCurrent = firstInEdge_.size() == pointCount + 1 && knownEdges_ == network_.edgeCount();
  if (!indexCurrent) buildAdjacency();
  marks_.assign(pointCount, 0);
  pendingChanges_.clear();
  holdsValues_ = true;
}

void IncrementalEarliestTimes::forget() {
  holdsValues_ = false;
  values_ = {};
  pendingChanges_.clear();
  region_.clear();
  raised_.clear();
  currentPass_.clear();
  nextPass_.clear();
}

// Indexes every edge by its target, the absent ones included, since a change
// may give them a weight later. Rows hold their ends after the count and are
// moved back to their starts by a fill from the last edge, which leaves each
// row in the order of the edges.
void IncrementalEarliestTimes::buildAdjacency() {
  const std::int32_t pointCount = network_.pointCount();
  const std::int32_t edgeCount = network_.edgeCount();
  firstInEdge_.assign(static_cast<std::size_t>(pointCount) + 1, 0);
  network_.forEachEdgeTargetBackwards([this](std::int32_t, std::int32_t target) { ++firstInEdge_[target]; });
  std::int32_t total = 0;
  for (std::int32_t point = 0; point < pointCount; ++point) {
    total += firstInEdge_[point];
    firstInEdge_[point] = total;
  }
  firstInEdge_[pointCount] = total;
  inEdges_.resize(static_cast<std::size_t>(edgeCount));
  network_.forEachEdgeTargetBackwards(
      [this](std::int32_t index, std::int32_t target) { inEdges_[--firstInEdge_[target]] = index; });
  knownEdges_ = edgeCount;
  appendedOut_.clear();
  appendedIn_.clear();
  appendedCount_ = 0;
}

// Edges stated since the values were taken are changes from no edge.
void IncrementalEarliestTimes::takeInAppendedEdges() {
  const std::int32_t edgeCount = network_.edgeCount();
  for (std::int32_t index = knownEdges_; index < edgeCount; ++index) {
    const VeltNetwork::Edge edge = network_.edge(index);
    appendedOut_[edge.source].push_back(index);
    appendedIn_[edge.target].push_back(index);
    ++appendedCount_;
    if (edge.weight != VeltNetwork::kAbsent) {
      pendingChanges_.push_back(VeltNetwork::EdgeChange{edge.source, edge.target, VeltNetwork::kAbsent, edge.weight});
    }
  }
  knownEdges_ = edgeCount;
  if (appendedCount_ > std::max(kMinAppendedBeforeRebuild, static_cast<std::size_t>(edgeCount) / 8)) {
    buildAdjacency();
  }
}

bool IncrementalEarliestTimes::update(std::vector<std::int32_t>* moved) {
  if (!holdsValues_) return false;
  takeInAppendedEdges();
  // Past this many relaxations a full solve costs less.
  budget_ = 4 * (static_cast<std::int64_t>(network_.pointCount()) + static_cast<std::int64_t>(knownEdges_)) + 4096;
  const bool updated = lowerLoosenedRegion() && pushRises() && withinBounds();
  // The rises start from the whole lowered region, so the raised points are
  // all that moved.
  if (updated && moved != nullptr) moved->insert(moved->end(), raised_.begin(), raised_.end());
  pendingChanges_.clear();
  clearMarks();
  if (!updated) forget();
  return updated;
}

bool IncrementalEarliestTimes::lowerLoosenedRegion() {
  collectLoosenedRegion();
  if (budget_ < 0) return false;
  return region_.empty() || recomputeRegion();
}

// The points whose values a loosened or removed edge may have held up: the
// head of each such edge that was tight, and what tight edges reach from
// there (edges that now hold more than tight count too). A point outside keeps a longest path that avoids those edges,
// and so its value.
void IncrementalEarliestTimes::collectLoosenedRegion() {
  const auto addToRegion = [this](std::int32_t point) {
    if (marked(point, kInRegion)) return;
    setMark(point, kInRegion);
    region_.push_back(point);
  };
  // An edge may change more than once before an update; whatever weight it
  // had when the values were found, some change lowers it from a weight at
  // least that high, which holds its head at or above its value.
  for (const VeltNetwork::EdgeChange& change : pendingChanges_) {
    if (change.oldWeight == VeltNetwork::kAbsent) continue;
    if (change.newWeight != VeltNetwork::kAbsent && change.newWeight >= change.oldWeight) continue;
    Time sum = 0;
    if (Arithmetic::plus(values_[change.source], change.oldWeight, sum) == Arithmetic::Sum::AboveMax ||
        sum >= values_[change.target]) {
      addToRegion(change.target);
    }
  }
  for (std::size_t i = 0; i < region_.size() && budget_ >= 0; ++i) {
    const std::int32_t point = region_[i];
    forEachOutEdge(point, [&](std::int32_t target, Time weight) {
      if (!spend()) return false;
      if (marked(target, kInRegion)) return true;
      Time sum = 0;
      if (Arithmetic::plus(values_[point], weight, sum) == Arithmetic::Sum::AboveMax || sum >= values_[target]) {
        addToRegion(target);
      }
      return true;
    });
  }
}

// Gives the region the least values that its own lower bounds and the edges
// from outside allow, then relaxes the edges inside it in rounds.
bool IncrementalEarliestTimes::recomputeRegion() {
  for (const std::int32_t point : region_) {
    Time best = network_.lowerBound(point);
    const bool inRange = forEachInEdge(point, [&](std::int32_t source, Time weight) {
      if (!spend()) return false;
      if (marked(source, kInRegion)) return true;
      Time sum = 0;
      if (Arithmetic::plus(values_[source], weight, sum) == Arithmetic::Sum::AboveMax) return false;
      if (sum > best) best = sum;
      return true;
    });
    if (!inRange) return false;
    values_[point] = best;
  }
  currentPass_.clear();
  for (const std::int32_t point : region_) {
    if (values_[point] == Arithmetic::kUnset) continue;
    setMark(point, kQueued);
    currentPass_.push_back(point);
  }
  for (std::size_t pass = 1; !currentPass_.empty(); ++pass) {
    if (pass > region_.size() + 1) return false;
    nextPass_.clear();
    for (const std::int32_t point : currentPass_) {
      clearMark(point, kQueued);
      const bool relaxed = forEachOutEdge(point, [&](std::int32_t target, Time weight) {
        if (!marked(target, kInRegion)) return true;
        if (!spend()) return false;
        Time sum = 0;
        if (Arithmetic::plus(values_[point], weight, sum) == Arithmetic::Sum::AboveMax) return false;
        if (values_[target] != Arithmetic::kUnset && sum <= values_[target]) return true;
        values_[target] = sum;
        if (!marked(target, kQueued)) {
          setMark(target, kQueued);
          nextPass_.push_back(target);
        }
        return true;
      });
      if (!relaxed) return false;
    }
    std::swap(currentPass_, nextPass_);
  }
  return std::none_of(region_.begin(), region_.end(),
                      [this](std::int32_t point) { return values_[point] == Arithmetic::kUnset; });
}

void IncrementalEarliestTimes::enqueue(std::int32_t point, std::vector<std::int32_t>& queue) {
  if (!marked(point, kRaised)) {
    setMark(point, kRaised);
    raised_.push_back(point);
  }
  if (marked(point, kQueued)) return;
  setMark(point, kQueued);
  queue.push_back(point);
}

// Pushes rises forward from the sources of changed edges and from the region
// just recomputed. Without a positive cycle, a longest path into a risen
// point runs through risen points only after its last unchanged one, so it
// settles within as many rounds as points have been queued.
bool IncrementalEarliestTimes::pushRises() {
  currentPass_.clear();
  for (const std::int32_t point : region_) enqueue(point, currentPass_);
  for (const VeltNetwork::EdgeChange& change : pendingChanges_) {
    if (change.newWeight != VeltNetwork::kAbsent) enqueue(change.source, currentPass_);
  }
  for (std::size_t pass = 1; !currentPass_.empty(); ++pass) {
    if (pass > raised_.size() + 1) return false;
    nextPass_.clear();
    for (const std::int32_t point : currentPass_) {
      clearMark(point, kQueued);
      const bool relaxed = forEachOutEdge(point, [&](std::int32_t target, Time weight) {
        if (!spend()) return false;
        Time sum = 0;
        if (Arithmetic::plus(values_[point], weight, sum) == Arithmetic::Sum::AboveMax) return false;
        if (sum <= values_[target]) return true;
        values_[target] = sum;
        enqueue(target, nextPass_);
        return true;
      });
      if (!relaxed) return false;
    }
    std::swap(currentPass_, nextPass_);
  }
  return true;
}

bool IncrementalEarliestTimes::withinBounds() const {
  return std::none_of(raised_.begin(), raised_.end(),
                      [&](std::int32_t point) { return values_[point] > network_.upperBound(point); });
}

void IncrementalEarliestTimes::clearMarks() {
  for (const std::int32_t point : region_) marks_[point] = 0;
  for (const std::int32_t point : raised_) marks_[point] = 0;
  region_.clear();
  raised_.clear();
  currentPass_.clear();
  nextPass_.clear();
}

}  // namespace velt
