// Earliest values of a difference graph: the least values that satisfy every
// in-edge and are at or above the initial value of each point, for the points
// that some initial value reaches; the others stay unset.
//
// Use: init() and addSource() for each initial value, or init() with all of
// them; start(); then value(), or failure() and failurePath() when start()
// returns false. startQuickly() in place of start() finds the same values
// faster on the usual networks but explains nothing: when it returns false,
// init() again and start() computes them or explains why there are none.
//
// An iterative Tarjan walk over in-edges finds the strongly connected
// components; walking in-edges makes it finish them in topological order, so a
// component takes its values from finished predecessors as soon as it is found.
// The walk treats the start and end of a task whose length is bounded on both
// sides as one unit, since they always share a component. A unit whose sources
// are all finished when its turn comes, the usual case, is settled by one sweep
// over its in-edges without entering the walk; a unit alone gets its values in
// closed form; a larger component runs a Bellman-Ford inside itself whose pass
// bound detects positive cycles. Sums go through TimeArithmetic: a value below
// the range is raised to kMinTime (so every reached point is at least
// kMinTime), one above it fails.
//
// startQuickly() sets aside the edges of maximum lags whose source is not
// finished when the walk meets them, instead of following them into a cycle,
// and checks each after its source is finished. The least values without some
// edges that also satisfy those edges are the least values with them, so when
// every edge set aside holds, the values are exact; when one does not, it gives
// up. It keeps no causes either, which only failures and causeChain() need.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "DifferenceGraph.h"
#include "LargeArray.h"
#include "ORXCompiler.h"
#include "TimeArithmetic.h"

namespace velt {

class EarliestTimeSolver {
 public:
  enum class Failure : std::uint8_t { None, PositiveCycle, AboveMaxTime };

  // A point of a failure path with the record of the edge that reaches it from
  // the step before (cyclically for a cycle); kNoRecord for the head of a chain.
  struct Step {
    std::int32_t point;
    std::int32_t record;
  };
  static constexpr std::int32_t kNoRecord = -1;

  explicit EarliestTimeSolver(const DifferenceGraph& graph) : graph_(graph) {}

  // Sizes the solver to the graph and makes every point unset.
  void init();
  // Sizes the solver to the graph and gives every point its initial value
  // (kUnset for none).
  void init(std::span<const Time> initialValues);
  // Raises the initial value of `point` to at least `value` (a time in range).
  void addSource(std::int32_t point, Time value);
  // Computes the earliest values; false when they do not exist.
  bool start();
  // Computes the earliest values when it can do so quickly; false when it
  // could not, whether or not they exist.
  bool startQuickly();

  bool reached(std::int32_t point) const { return values_[point] != TimeArithmetic::kUnset; }
  // How many points no initial value reaches; valid after a successful start().
  std::int32_t unreachedCount() const { return unreachedCount_; }
  Time value(std::int32_t point) const { return values_[point]; }
  std::span<const Time> values() const { return values_; }
  // The same values, for an incremental solver that updates them in place.
  std::span<Time> values() { return values_; }

  Failure failure() const { return failure_; }
  // A positive cycle in edge order, or for AboveMaxTime the chain from a source
  // to the point whose value would leave the range.
  const std::vector<Step>& failurePath() const { return failurePath_; }

  // The chain of edges that gives `point` its value, from the source it starts
  // at; valid after a successful start(), not startQuickly().
  std::vector<Step> causeChain(std::int32_t point) const;

 private:
  static constexpr std::int32_t kCauseSource = -1;
  static constexpr std::int32_t kCausePartner = -2;
  // Components of at most this many points relax all their edges in rounds;
  // larger ones use a queue.
  static constexpr std::size_t kRoundRobinLimit = 16;

  // An edge of a maximum lag set aside by startQuickly().
  struct DeferredEdge {
    std::int32_t inEdge;
    std::int32_t target;
  };

  // A unit being explored: one point, or a task's start and end (`paired`).
  // The cursor runs over the in-edges of its points, which are contiguous,
  // from firstInEdge - 1 (the partner edge of a single point that has one) to
  // endInEdge; edges from middleInEdge on arrive at the end of a pair.
  struct Frame {
    std::int32_t head;
    std::int32_t cursor;
    std::int32_t firstInEdge;
    std::int32_t middleInEdge;
    std::int32_t endInEdge;
    std::int32_t componentMark;
    std::int32_t intraMark;
    bool paired;
    bool root;
  };

  // An edge between two points of the component being explored.
  struct IntraEdge {
    std::int32_t source;
    std::int32_t target;
    std::int32_t cause;
    Time weight;
  };

  void resetWalk();
  bool run();
  bool finished(std::int32_t point) const {
    return ((finishedBits_[static_cast<std::size_t>(point) >> 6] >> (point & 63)) & 1) != 0;
  }
  void finish(std::int32_t point) {
    finishedBits_[static_cast<std::size_t>(point) >> 6] |= std::uint64_t{1} << (point & 63);
  }
  // Neither finished nor on the walk's stack.
  bool unvisited(std::int32_t point) const { return !finished(point) && links_[point] < firstLink_; }
  void setCause(std::int32_t point, std::int32_t cause) {
    if (explaining_) causes_[point] = cause;
  }
  // True when startQuickly() sets the in-edge aside: it comes from a maximum
  // and its source is not finished.
  bool defers(std::int32_t inEdge, std::int32_t target) {
    if (explaining_ || !graph_.isFromMaximum(inEdge)) return false;
    deferredEdges_.push_back(DeferredEdge{inEdge, target});
    return true;
  }
  static constexpr std::int32_t kDeferredCheckInterval = 256;
  bool resolveDeferredEdges();
  // What a failure comes to in startQuickly(): it gives up, explaining nothing.
  bool failsUnexplained() {
    failure_ = Failure::None;
    return false;
  }
  void finishUnit(const Frame& frame) {
    finish(frame.head);
    if (frame.paired) finish(frame.head + 1);
  }
  void countIfUnreached(std::int32_t point) { unreachedCount_ += values_[point] == TimeArithmetic::kUnset ? 1 : 0; }
  // What sweepUnit() did with a unit.
  enum class Sweep : std::uint8_t { Settled, NeedsWalk, Failed };
  bool settleRoot(std::int32_t root);
  Sweep sweepUnit(std::int32_t point, std::int32_t& resumeAt);
  bool explore(std::int32_t root, std::int32_t resumeAt);
  void open(std::int32_t point, std::int32_t cursor);
  bool absorb(Frame& frame, std::int32_t source, std::int32_t target, Time weight, std::int32_t cause);
  ORX_ALWAYS_INLINE bool absorbFinished(std::int32_t source, std::int32_t target, Time weight, std::int32_t cause);
  bool close(const Frame& frame);
  bool settleUnit(std::int32_t head);
  void setLink(const Frame& frame, std::int32_t link);
  bool settleComponent(std::span<const std::int32_t> members, std::span<const IntraEdge> edges);
  bool relaxInRounds(std::size_t memberCount, std::span<const IntraEdge> edges);
  bool relaxWithQueue(std::span<const std::int32_t> members, std::span<const IntraEdge> edges);
  bool relaxIntraEdge(const IntraEdge& edge, bool& improved);

  std::int32_t sourceOf(std::int32_t point, std::int32_t cause) const;
  std::int32_t recordFor(std::int32_t cause) const;
  bool failWithCycleThrough(std::int32_t point);
  bool failAboveMaxTime(std::int32_t target, std::int32_t cause, std::int32_t source);
  bool walkCauses(std::int32_t point, std::vector<Step>& chain, std::vector<Step>& cycle) const;

  const DifferenceGraph& graph_;
  // Values apart from the walk's state, and whether a point is finished as a
  // bit, so that reading a source's final value touches little memory.
  LargeArray<Time> values_;
  LargeArray<std::uint64_t> finishedBits_;
  // Per point, the lowest index seen while it is on the walk's stack. Indexes
  // grow from run to run, so a link below firstLink_ means unvisited and the
  // links need no reset.
  LargeArray<std::int32_t> links_;
  std::int32_t firstLink_ = 1;
  // Per point, when explaining: the in-edge index, kCausePartner or
  // kCauseSource that its value comes from.
  LargeArray<std::int32_t> causes_;
  bool explaining_ = true;
  std::vector<DeferredEdge> deferredEdges_;
  std::vector<Frame> frames_;
  std::vector<std::int32_t> componentStack_;
  std::vector<IntraEdge> intraEdges_;
  std::int32_t nextIndex_ = 1;

  // Scratch of the queue-based Bellman-Ford, kept between components.
  std::vector<std::int32_t> localIndex_;
  std::vector<std::int32_t> localFirst_;
  std::vector<std::int32_t> localOrder_;
  std::vector<std::int32_t> currentPass_;
  std::vector<std::int32_t> nextPass_;
  std::vector<char> queued_;

  std::int32_t unreachedCount_ = 0;
  Failure failure_ = Failure::None;
  std::vector<Step> failurePath_;
};

}  // namespace velt
