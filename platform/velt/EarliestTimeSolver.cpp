#include "EarliestTimeSolver.h"

#include <algorithm>
#include <utility>

namespace velt {

namespace {
using Arithmetic = TimeArithmetic;
}  // namespace

void EarliestTimeSolver::init() {
  states_.assign(static_cast<std::size_t>(graph_.pointCount()),
                 PointState{Arithmetic::kUnset, kUnvisited, kCauseSource});
  frames_.clear();
  componentStack_.clear();
  intraEdges_.clear();
  nextIndex_ = 1;
  failure_ = Failure::None;
  failurePath_.clear();
}

void EarliestTimeSolver::addSource(std::int32_t point, Time value) {
  PointState& state = states_[point];
  if (value <= state.value) return;
  state.value = value;
  state.cause = kCauseSource;
}

bool EarliestTimeSolver::start() {
  const std::int32_t pointCount = graph_.pointCount();
  for (std::int32_t root = 0; root < pointCount; ++root) {
    if (states_[root].link != kUnvisited) continue;
    if (!explore(root)) return false;
  }
  return true;
}

// Depth-first walk over in-edges from `root`, with an explicit stack of frames
// so that long chains cannot exhaust the call stack.
bool EarliestTimeSolver::explore(std::int32_t root) {
  open(root);
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (frame.cursor == frame.endInEdge) {
      const Frame finished = frame;
      frames_.pop_back();
      if (!close(finished)) return false;
      if (frames_.empty()) return true;
      Frame& parent = frames_.back();
      if (!absorbCurrentEdge(parent)) return false;
      ++parent.cursor;
      continue;
    }
    if (states_[currentEdge(frame).source].link == kUnvisited) {
      open(currentEdge(frame).source);
      continue;
    }
    if (!absorbCurrentEdge(frame)) return false;
    ++frame.cursor;
  }
  return true;
}

void EarliestTimeSolver::open(std::int32_t point) {
  const DifferenceGraph::Row& row = graph_.rows[point];
  const std::int32_t endInEdge = graph_.rows[point + 1].firstInEdge;
  states_[point].link = nextIndex_++;
  const std::int32_t cursor = row.partner == DifferenceGraph::kNoPartner ? row.firstInEdge : row.firstInEdge - 1;
  frames_.push_back(Frame{point, cursor, row.firstInEdge, endInEdge,
                          static_cast<std::int32_t>(componentStack_.size()),
                          static_cast<std::int32_t>(intraEdges_.size()), true});
}

EarliestTimeSolver::EdgeView EarliestTimeSolver::currentEdge(const Frame& frame) const {
  if (frame.cursor < frame.firstInEdge) {
    const DifferenceGraph::Row& row = graph_.rows[frame.point];
    return EdgeView{row.partner, kCausePartner, row.partnerWeight};
  }
  const DifferenceGraph::InEdge& edge = graph_.inEdges[frame.cursor];
  return EdgeView{edge.source, frame.cursor, edge.weight};
}

// Takes the edge under the frame's cursor into account: a finished source gives
// its final value; an active one lies in the same component, so the edge is kept
// for the component's Bellman-Ford.
bool EarliestTimeSolver::absorbCurrentEdge(Frame& frame) {
  const EdgeView edge = currentEdge(frame);
  const PointState& from = states_[edge.source];
  PointState& to = states_[frame.point];
  if (from.link == kFinished) {
    if (from.value == Arithmetic::kUnset) return true;
    Time sum = 0;
    const Arithmetic::Sum outcome = Arithmetic::plus(from.value, edge.weight, sum);
    if (outcome == Arithmetic::Sum::AboveMax) return failAboveMaxTime(frame.point, edge.cause, edge.source);
    if (sum > to.value) {
      to.value = sum;
      to.cause = outcome == Arithmetic::Sum::Exact ? edge.cause : kCauseSource;
    }
    return true;
  }
  if (from.link < to.link) {
    to.link = from.link;
    frame.root = false;
  }
  intraEdges_.push_back(IntraEdge{edge.source, frame.point, edge.cause, edge.weight});
  return true;
}

// Ends the exploration of a point; when it is the root of a component, the
// component is settled and its points finished.
bool EarliestTimeSolver::close(const Frame& frame) {
  if (!frame.root) {
    componentStack_.push_back(frame.point);
    return true;
  }
  const auto componentMark = static_cast<std::size_t>(frame.componentMark);
  const auto intraMark = static_cast<std::size_t>(frame.intraMark);
  if (componentStack_.size() == componentMark && intraEdges_.size() == intraMark) {
    states_[frame.point].link = kFinished;
    return true;
  }
  componentStack_.push_back(frame.point);
  const std::span<const std::int32_t> members(componentStack_.data() + componentMark,
                                              componentStack_.size() - componentMark);
  const std::span<const IntraEdge> edges(intraEdges_.data() + intraMark, intraEdges_.size() - intraMark);
  const bool settled = settleComponent(members, edges);
  for (const std::int32_t member : members) states_[member].link = kFinished;
  componentStack_.resize(componentMark);
  intraEdges_.resize(intraMark);
  return settled;
}

// Brings a component to its least values once every edge from outside has been
// taken in. A component that nothing reaches stays unset; in one that is reached
// every point is, so each starts at no less than kMinTime.
bool EarliestTimeSolver::settleComponent(std::span<const std::int32_t> members, std::span<const IntraEdge> edges) {
  const bool reachedAtAll = std::any_of(members.begin(), members.end(),
                                        [this](std::int32_t member) { return reached(member); });
  if (!reachedAtAll) return true;
  for (const std::int32_t member : members) {
    if (reached(member)) continue;
    states_[member].value = Arithmetic::kMinTime;
    states_[member].cause = kCauseSource;
  }
  if (members.size() <= kRoundRobinLimit) return relaxInRounds(members.size(), edges);
  return relaxWithQueue(members, edges);
}

bool EarliestTimeSolver::relaxIntraEdge(const IntraEdge& edge, bool& improved) {
  improved = false;
  Time sum = 0;
  if (Arithmetic::plus(states_[edge.source].value, edge.weight, sum) == Arithmetic::Sum::AboveMax) {
    return failAboveMaxTime(edge.target, edge.cause, edge.source);
  }
  PointState& to = states_[edge.target];
  if (sum <= to.value) return true;
  to.value = sum;
  to.cause = edge.cause;
  improved = true;
  return true;
}

// Bellman-Ford for a small component: every round relaxes all its edges; a
// change in round `memberCount` means a positive cycle.
bool EarliestTimeSolver::relaxInRounds(std::size_t memberCount, std::span<const IntraEdge> edges) {
  std::int32_t lastChanged = -1;
  for (std::size_t round = 1; round <= memberCount; ++round) {
    lastChanged = -1;
    for (const IntraEdge& edge : edges) {
      bool improved = false;
      if (!relaxIntraEdge(edge, improved)) return false;
      if (improved) lastChanged = edge.target;
    }
    if (lastChanged < 0) return true;
  }
  return failWithCycleThrough(lastChanged);
}

// Bellman-Ford with a queue for a larger component: pass p scans the points
// improved in pass p - 1 (all of them in pass 1); an improvement in pass
// `memberCount` means a positive cycle.
bool EarliestTimeSolver::relaxWithQueue(std::span<const std::int32_t> members, std::span<const IntraEdge> edges) {
  const std::size_t memberCount = members.size();
  if (localIndex_.size() < states_.size()) localIndex_.resize(states_.size());
  for (std::size_t i = 0; i < memberCount; ++i) localIndex_[members[i]] = static_cast<std::int32_t>(i);

  // Local rows of out-edges, by counting sort on the source.
  localFirst_.assign(memberCount + 1, 0);
  for (const IntraEdge& edge : edges) ++localFirst_[localIndex_[edge.source]];
  std::int32_t total = 0;
  for (std::size_t i = 0; i < memberCount; ++i) {
    total += localFirst_[i];
    localFirst_[i] = total;
  }
  localFirst_[memberCount] = total;
  localOrder_.resize(edges.size());
  for (std::size_t j = edges.size(); j-- > 0;) {
    localOrder_[--localFirst_[localIndex_[edges[j].source]]] = static_cast<std::int32_t>(j);
  }

  currentPass_.resize(memberCount);
  for (std::size_t i = 0; i < memberCount; ++i) currentPass_[i] = static_cast<std::int32_t>(i);
  queued_.assign(memberCount, 1);
  for (std::size_t pass = 1; !currentPass_.empty(); ++pass) {
    nextPass_.clear();
    for (const std::int32_t local : currentPass_) {
      queued_[local] = 0;
      for (std::int32_t j = localFirst_[local]; j < localFirst_[local + 1]; ++j) {
        const IntraEdge& edge = edges[localOrder_[j]];
        bool improved = false;
        if (!relaxIntraEdge(edge, improved)) return false;
        if (!improved) continue;
        if (pass >= memberCount) return failWithCycleThrough(edge.target);
        const std::int32_t target = localIndex_[edge.target];
        if (queued_[target]) continue;
        queued_[target] = 1;
        nextPass_.push_back(target);
      }
    }
    std::swap(currentPass_, nextPass_);
  }
  return true;
}

std::int32_t EarliestTimeSolver::sourceOf(std::int32_t point, std::int32_t cause) const {
  if (cause == kCausePartner) return graph_.rows[point].partner;
  return graph_.inEdges[cause].source;
}

std::int32_t EarliestTimeSolver::recordFor(std::int32_t cause) const {
  if (cause == kCauseSource) return kNoRecord;
  if (cause == kCausePartner) return DifferenceGraph::kLengthRecord;
  return graph_.inEdges[cause].record;
}

// Follows the causes back from `point`. Returns true with `cycle` (in edge
// order) when the walk comes back to a point it has seen, false with `chain`
// (from the source to `point`) when it ends at a source.
bool EarliestTimeSolver::walkCauses(std::int32_t point, std::vector<Step>& chain, std::vector<Step>& cycle) const {
  std::vector<std::int32_t> walk;
  std::vector<std::int32_t> positionInWalk(states_.size(), -1);
  std::int32_t current = point;
  while (positionInWalk[current] < 0) {
    positionInWalk[current] = static_cast<std::int32_t>(walk.size());
    walk.push_back(current);
    const std::int32_t cause = states_[current].cause;
    if (cause == kCauseSource) {
      for (std::size_t i = walk.size(); i-- > 0;) {
        chain.push_back(Step{walk[i], recordFor(states_[walk[i]].cause)});
      }
      return false;
    }
    current = sourceOf(current, cause);
  }
  for (std::size_t i = walk.size(); i-- > static_cast<std::size_t>(positionInWalk[current]);) {
    cycle.push_back(Step{walk[i], recordFor(states_[walk[i]].cause)});
  }
  return true;
}

std::vector<EarliestTimeSolver::Step> EarliestTimeSolver::causeChain(std::int32_t point) const {
  std::vector<Step> chain;
  std::vector<Step> cycle;
  if (walkCauses(point, chain, cycle)) return cycle;
  return chain;
}

bool EarliestTimeSolver::failWithCycleThrough(std::int32_t point) {
  std::vector<Step> chain;
  std::vector<Step> cycle;
  failure_ = Failure::PositiveCycle;
  failurePath_ = walkCauses(point, chain, cycle) ? std::move(cycle) : std::move(chain);
  return false;
}

// The edge from `source` into `target` would lift `target` above kMaxTime. When
// `target` lies on the chain that gives `source` its value, the chain and the
// edge close a positive cycle, which is the better explanation.
bool EarliestTimeSolver::failAboveMaxTime(std::int32_t target, std::int32_t cause, std::int32_t source) {
  std::vector<Step> chain;
  std::vector<Step> cycle;
  if (walkCauses(source, chain, cycle)) {
    failure_ = Failure::PositiveCycle;
    failurePath_ = std::move(cycle);
    return false;
  }
  const auto onChain = std::find_if(chain.begin(), chain.end(), [target](const Step& step) { return step.point == target; });
  if (onChain != chain.end()) {
    failure_ = Failure::PositiveCycle;
    failurePath_.assign(onChain, chain.end());
    failurePath_.front().record = recordFor(cause);
    return false;
  }
  failure_ = Failure::AboveMaxTime;
  chain.push_back(Step{target, recordFor(cause)});
  failurePath_ = std::move(chain);
  return false;
}

}  // namespace velt
