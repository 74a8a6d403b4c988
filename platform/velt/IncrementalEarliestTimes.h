// Earliest values of a network kept between propagations, brought up to date
// after changes of its edges at a cost that follows what the change moves.
//
// Use: adopt() the values of a full solve that reached every point, which it
// then updates where they lie; change the network, handing its edge changes
// to pendingChanges(); update(); then value(). When update() returns false
// the values are lost (forget() has run)
// and a full solve must find them or explain why there are none: a positive
// cycle, a bound exceeded, a point no longer reached, or more work than a full
// solve would take.
//
// update() first lowers what a loosened or removed edge may have held up: the
// points that tight edges reach from the head of an edge that was tight, each
// recomputed from its lower bound and the predecessors outside that region,
// then relaxed inside it. It then pushes every rise forward from the changed
// edges and the lowered region, a label-correcting pass whose number of rounds
// is bounded by the points it reached, which catches positive cycles. Sums go
// through TimeArithmetic, as in a full solve.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "LargeArray.h"
#include "TimeArithmetic.h"
#include "VeltNetwork.h"

namespace velt {

class IncrementalEarliestTimes {
 public:
  explicit IncrementalEarliestTimes(const VeltNetwork& network) : network_(network) {}
  IncrementalEarliestTimes(const IncrementalEarliestTimes&) = delete;
  IncrementalEarliestTimes& operator=(const IncrementalEarliestTimes&) = delete;

  // Takes the values of a successful solve of the network as it is now, in
  // which every point was reached. They are updated in place, so `values`
  // must stay where it is until forget() or the next adopt().
  void adopt(std::span<Time> values);
  void forget();
  bool holdsValues() const { return holdsValues_; }

  // Where the network's change operations note the edges they changed.
  std::vector<VeltNetwork::EdgeChange>& pendingChanges() { return pendingChanges_; }

  // Brings the values up to date with the pending changes and the edges
  // appended since; false, forgetting the values, when a full solve must run.
  // With `moved`, appends there the points whose values it may have changed.
  bool update(std::vector<std::int32_t>* moved = nullptr);

  Time value(std::int32_t point) const { return values_[point]; }

 private:
  // Calls `visit(neighbour, weight)` for each present edge out of (or into)
  // `point`, the edge from or to its partner included; stops early when a
  // visit returns false, and then returns false. Only the edges into each
  // point are indexed: the two edges of a pair join the same two points in
  // opposite directions (a relation's) or the starts and the ends of a
  // parent and a child (a containment's), so the other edge of each edge
  // into a point, or of each containment edge into its partner, leaves it.
  template <bool kOutgoing, typename Visit>
  bool forEachEdge(std::int32_t point, Visit&& visit) const;
  template <typename Visit>
  bool forEachOutEdge(std::int32_t point, Visit&& visit) const;
  template <typename Visit>
  bool forEachInEdge(std::int32_t point, Visit&& visit) const;

  void buildAdjacency();
  void takeInAppendedEdges();
  bool lowerLoosenedRegion();
  void collectLoosenedRegion();
  bool recomputeRegion();
  bool pushRises();
  bool withinBounds() const;
  // Counts one relaxation against the budget; false when it is spent.
  bool spend() { return --budget_ >= 0; }
  void enqueue(std::int32_t point, std::vector<std::int32_t>& queue);
  void clearMarks();

  // Per-point marks, one bit each: in the lowered region, waiting in a
  // queue, among the raised points.
  static constexpr std::uint8_t kInRegion = 1;
  static constexpr std::uint8_t kQueued = 2;
  static constexpr std::uint8_t kRaised = 4;
  bool marked(std::int32_t point, std::uint8_t mark) const { return (marks_[point] & mark) != 0; }
  void setMark(std::int32_t point, std::uint8_t mark) { marks_[point] |= mark; }
  void clearMark(std::int32_t point, std::uint8_t mark) { marks_[point] &= static_cast<std::uint8_t>(~mark); }

  const VeltNetwork& network_;
  bool holdsValues_ = false;
  std::span<Time> values_;
  std::vector<VeltNetwork::EdgeChange> pendingChanges_;

  // Edge indexes by target; edges appended after the index was built are
  // kept per point in the maps until the next rebuild.
  LargeArray<std::int32_t> firstInEdge_;
  LargeArray<std::int32_t> inEdges_;
  std::int32_t knownEdges_ = 0;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> appendedOut_;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> appendedIn_;
  std::size_t appendedCount_ = 0;

  // The marks, and the points marked, to clear them after an update.
  LargeArray<std::uint8_t> marks_;
  std::vector<std::int32_t> region_;
  std::vector<std::int32_t> raised_;
  std::vector<std::int32_t> currentPass_;
  std::vector<std::int32_t> nextPass_;
  std::int64_t budget_ = 0;
};

}  // namespace velt
