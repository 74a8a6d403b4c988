#include "EarliestTimeSolver.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velt {

namespace {
using Arithmetic = TimeArithmetic;
}  // namespace

void EarliestTimeSolver::init() {
  values_.assign(static_cast<std::size_t>(graph_.pointCount()), Arithmetic::kUnset);
  resetWalk();
}

void EarliestTimeSolver::init(std::span<const Time> initialValues) {
  const auto pointCount = static_cast<std::size_t>(graph_.pointCount());
  values_.assign(initialValues.begin(), initialValues.begin() + static_cast<std::ptrdiff_t>(pointCount));
  resetWalk();
}

// Makes every point unvisited: the finished bits are cleared, and the links
// of the last run all lie below the indexes of the next, unless those would
// run out of 32 bits.
void EarliestTimeSolver::resetWalk() {
  const std::size_t pointCount = values_.size();
  finishedBits_.assign((pointCount + 63) / 64, 0);
  if (links_.size() < pointCount) links_.resize(pointCount, 0);
  if (nextIndex_ > std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(pointCount) - 1) {
    std::fill(links_.begin(), links_.end(), 0);
    nextIndex_ = 1;
  }
  firstLink_ = nextIndex_;
  unreachedCount_ = 0;
  frames_.clear();
  componentStack_.clear();
  intraEdges_.clear();
  deferredEdges_.clear();
  failure_ = Failure::None;
  failurePath_.clear();
}

// Every cause starts as kCauseSource, so a raised initial value needs none.
void EarliestTimeSolver::addSource(std::int32_t point, Time value) {
  if (value > values_[point]) values_[point] = value;
}

bool EarliestTimeSolver::start() {
  explaining_ = true;
  causes_.assign(values_.size(), kCauseSource);
  return run();
}

bool EarliestTimeSolver::startQuickly() {
  explaining_ = false;
  return run() && resolveDeferredEdges();
}

// Roots are taken in an order that is topological for the usual shape of a
// network, tasks declared parent before child: first every point in
// declaration order except the ends whose partner edge comes from their start,
// then those ends in reverse order, children's ends before their parent's. A
// turned graph takes that sequence backwards: first the ends of tasks of free
// length in declaration order, then every other point in reverse. Any order
// gives the same values; these let the walk rarely go deep.
//
// Edges set aside are checked as the run goes, so that a quick run that cannot
// succeed gives up early: after at least kDeferredCheckInterval roots, and no
// sooner than there are edges still waiting, which keeps checking linear.
bool EarliestTimeSolver::run() {
  const std::int32_t pointCount = graph_.pointCount();
  const std::int32_t* const partners = graph_.partners.data();
  const bool turned = graph_.turned;
  // Whether the first loop leaves the point to the second: an end with a
  // partner edge from its start; on a turned graph, any point but the end of
  // a task of free length. The plain test reads nothing before point 0; the
  // turned one reads point - 1 and so checks for point 0 first.
  const auto leftToSecondLoop = [&](std::int32_t point) {
    if (!turned) return partners[point] == point - 1 && graph_.hasPartnerEdge(point);
    const bool endAfterStart = point > 0 && partners[point] == point - 1 && graph_.hasPartnerEdge(point - 1);
    return !endAfterStart || graph_.isPaired(point);
  };
  std::int32_t untilCheck = kDeferredCheckInterval;
  const auto settle = [&](std::int32_t root) {
    if (!settleRoot(root)) return false;
    if (--untilCheck > 0) return true;
    if (!resolveDeferredEdges()) return false;
    untilCheck = std::max(kDeferredCheckInterval, static_cast<std::int32_t>(deferredEdges_.size()));
    return true;
  };
  for (std::int32_t root = 0; root < pointCount; ++root) {
    if (leftToSecondLoop(root) || finished(root)) continue;
    if (!settle(root)) return false;
  }
  for (std::int32_t root = pointCount; root-- > 0;) {
    if (finished(root)) continue;
    if (!settle(root)) return false;
  }
  return true;
}

// Checks the edges set aside whose source is finished, and keeps the others
// for later; false when one does not hold.
bool EarliestTimeSolver::resolveDeferredEdges() {
  std::size_t kept = 0;
  for (const DeferredEdge& deferred : deferredEdges_) {
    const std::int32_t source = graph_.inSources[deferred.inEdge];
    if (!finished(source)) {
      deferredEdges_[kept++] = deferred;
      continue;
    }
    const Time value = values_[source];
    if (value == Arithmetic::kUnset) continue;
    Time sum = 0;
    if (Arithmetic::plus(value, graph_.inWeights[deferred.inEdge], sum) == Arithmetic::Sum::AboveMax) return false;
    if (sum > values_[deferred.target]) return false;
  }
  deferredEdges_.resize(kept);
  return true;
}

bool EarliestTimeSolver::settleRoot(std::int32_t root) {
  std::int32_t resumeAt = 0;
  switch (sweepUnit(root, resumeAt)) {
    case Sweep::Settled:
      return true;
    case Sweep::Failed:
      return false;
    case Sweep::NeedsWalk:
      break;
  }
  return explore(root, resumeAt);
}

// Settles the unvisited unit of `point` when all its sources are finished: it
// is then a component by itself and takes its values in one sweep over its
// in-edges. Otherwise it is left to the walk, which resumes at `resumeAt`, the
// first edge whose source is not finished (the edges before it are taken in).
EarliestTimeSolver::Sweep EarliestTimeSolver::sweepUnit(std::int32_t point, std::int32_t& resumeAt) {
  const std::int32_t* const firstInEdge = graph_.firstInEdge.data();
  const std::int32_t* const inSources = graph_.inSources.data();
  const Time* const inWeights = graph_.inWeights.data();
  const std::int32_t partner = graph_.partners[point];
  const bool paired = graph_.isPaired(point);
  const std::int32_t head = paired ? std::min(point, partner) : point;
  const std::int32_t middleInEdge = firstInEdge[head + 1];
  const std::int32_t endInEdge = firstInEdge[head + (paired ? 2 : 1)];
  if (!paired && graph_.hasPartnerEdge(head)) {
    if (!finished(partner)) {
      resumeAt = firstInEdge[head] - 1;
      return Sweep::NeedsWalk;
    }
    if (!absorbFinished(partner, head, graph_.partnerWeights[head], kCausePartner)) return Sweep::Failed;
  }
  for (std::int32_t i = firstInEdge[head]; i < endInEdge; ++i) {
    const std::int32_t source = inSources[i];
    const std::int32_t target = i < middleInEdge ? head : head + 1;
    if (!finished(source)) [[unlikely]] {
      if (defers(i, target)) continue;
      resumeAt = i;
      return Sweep::NeedsWalk;
    }
    if (!absorbFinished(source, target, inWeights[i], i)) return Sweep::Failed;
  }
  finish(head);
  if (!paired) {
    countIfUnreached(head);
    return Sweep::Settled;
  }
  finish(head + 1);
  return settleUnit(head) ? Sweep::Settled : Sweep::Failed;
}

// Depth-first walk over in-edges from `root`, with an explicit stack of frames
// so that long chains cannot exhaust the call stack. An edge whose source is
// unvisited is read again once the source's unit has been explored.
bool EarliestTimeSolver::explore(std::int32_t root, std::int32_t resumeAt) {
  open(root, resumeAt);
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (frame.cursor == frame.endInEdge) {
      const Frame finished = frame;
      frames_.pop_back();
      if (!close(finished)) return false;
      continue;
    }
    std::int32_t source = 0;
    std::int32_t target = frame.head;
    std::int32_t cause = frame.cursor;
    Time weight = 0;
    if (frame.cursor < frame.firstInEdge) {
      source = graph_.partners[frame.head];
      weight = graph_.partnerWeights[frame.head];
      cause = kCausePartner;
    } else {
      source = graph_.inSources[frame.cursor];
      weight = graph_.inWeights[frame.cursor];
      if (frame.cursor >= frame.middleInEdge) ++target;
    }
    if (cause >= 0 && !finished(source) && defers(cause, target)) {
      ++frame.cursor;
      continue;
    }
    if (unvisited(source)) {
      std::int32_t sourceResumeAt = 0;
      const Sweep sweep = sweepUnit(source, sourceResumeAt);
      if (sweep == Sweep::Failed) return false;
      if (sweep == Sweep::NeedsWalk) open(source, sourceResumeAt);
      continue;
    }
    if (!absorb(frame, source, target, weight, cause)) return false;
    ++frame.cursor;
  }
  return true;
}

// Starts exploring the unit of `point` (the point alone, or with its partner
// when their partner edges join them both ways) from its edge `cursor`; the
// ones before were taken in by sweepUnit().
void EarliestTimeSolver::open(std::int32_t point, std::int32_t cursor) {
  const bool paired = graph_.isPaired(point);
  const std::int32_t head = paired ? std::min(point, graph_.partners[point]) : point;
  const std::int32_t firstInEdge = graph_.firstInEdge[head];
  const std::int32_t endInEdge = graph_.firstInEdge[head + (paired ? 2 : 1)];
  const std::int32_t middleInEdge = paired ? graph_.firstInEdge[head + 1] : endInEdge;
  const std::int32_t index = nextIndex_++;
  links_[head] = index;
  if (paired) links_[head + 1] = index;
  frames_.push_back(Frame{head, cursor, firstInEdge, middleInEdge, endInEdge,
                          static_cast<std::int32_t>(componentStack_.size()),
                          static_cast<std::int32_t>(intraEdges_.size()), paired, true});
}

void EarliestTimeSolver::setLink(const Frame& frame, std::int32_t link) {
  links_[frame.head] = link;
  if (frame.paired) links_[frame.head + 1] = link;
}

// Takes one in-edge of the frame's unit into account: a finished source gives
// its final value; an active one lies in the same component, so the edge is kept
// for the component's Bellman-Ford.
bool EarliestTimeSolver::absorb(Frame& frame, std::int32_t source, std::int32_t target, Time weight,
                                std::int32_t cause) {
  if (finished(source)) return absorbFinished(source, target, weight, cause);
  const std::int32_t sourceLink = links_[source];
  if (sourceLink < links_[frame.head]) {
    setLink(frame, sourceLink);
    frame.root = false;
  }
  intraEdges_.push_back(IntraEdge{source, target, cause, weight});
  return true;
}

// Lifts `target` by an edge from a finished source, whose value is final.
bool EarliestTimeSolver::absorbFinished(std::int32_t source, std::int32_t target, Time weight, std::int32_t cause) {
  const Time value = values_[source];
  if (value == Arithmetic::kUnset) return true;
  Time sum = 0;
  const Arithmetic::Sum outcome = Arithmetic::plus(value, weight, sum);
  if (outcome == Arithmetic::Sum::AboveMax) [[unlikely]]
    return failAboveMaxTime(target, cause, source);
  if (sum > values_[target]) {
    values_[target] = sum;
    setCause(target, outcome == Arithmetic::Sum::Exact ? cause : kCauseSource);
  }
  return true;
}

// Ends the exploration of a unit; when it is the root of a component, the
// component is settled and its points finished.
bool EarliestTimeSolver::close(const Frame& frame) {
  const auto componentMark = static_cast<std::size_t>(frame.componentMark);
  const auto intraMark = static_cast<std::size_t>(frame.intraMark);
  if (frame.root && componentStack_.size() == componentMark && intraEdges_.size() == intraMark) {
    finishUnit(frame);
    if (frame.paired) return settleUnit(frame.head);
    countIfUnreached(frame.head);
    return true;
  }
  componentStack_.push_back(frame.head);
  if (frame.paired) {
    const std::int32_t end = frame.head + 1;
    componentStack_.push_back(end);
    intraEdges_.push_back(IntraEdge{end, frame.head, kCausePartner, graph_.partnerWeights[frame.head]});
    intraEdges_.push_back(IntraEdge{frame.head, end, kCausePartner, graph_.partnerWeights[end]});
  }
  if (!frame.root) return true;
  const std::span<const std::int32_t> members(componentStack_.data() + componentMark,
                                              componentStack_.size() - componentMark);
  const std::span<const IntraEdge> edges(intraEdges_.data() + intraMark, intraEdges_.size() - intraMark);
  const bool settled = settleComponent(members, edges);
  for (const std::int32_t member : members) {
    finish(member);
    countIfUnreached(member);
  }
  componentStack_.resize(componentMark);
  intraEdges_.resize(intraMark);
  return settled;
}

// A task's start and end alone in their component, joined by end - start in
// [least, greatest]: the start is lifted by the end, then the end by the start,
// which satisfies both unless least > greatest.
bool EarliestTimeSolver::settleUnit(std::int32_t head) {
  const std::int32_t end = head + 1;
  Time& startValue = values_[head];
  Time& endValue = values_[end];
  if (!reached(head) && !reached(end)) {
    unreachedCount_ += 2;
    return true;
  }
  const Time startFromEnd = graph_.partnerWeights[head];  // -greatest
  const Time endFromStart = graph_.partnerWeights[end];   // least
  Time cycleWeight = 0;
  const Arithmetic::Sum cycle = Arithmetic::plus(endFromStart, startFromEnd, cycleWeight);
  if (cycle == Arithmetic::Sum::AboveMax || (cycle == Arithmetic::Sum::Exact && cycleWeight > 0)) {
    if (!explaining_) return failsUnexplained();
    failure_ = Failure::PositiveCycle;
    failurePath_ = {Step{head, DifferenceGraph::kLengthRecord}, Step{end, DifferenceGraph::kLengthRecord}};
    return false;
  }
  if (!reached(head)) startValue = Arithmetic::kMinTime;
  if (!reached(end)) endValue = Arithmetic::kMinTime;
  Time sum = 0;
  if (Arithmetic::plus(endValue, startFromEnd, sum) == Arithmetic::Sum::AboveMax) {
    return failAboveMaxTime(head, kCausePartner, end);
  }
  if (sum > startValue) {
    startValue = sum;
    setCause(head, kCausePartner);
  }
  if (Arithmetic::plus(startValue, endFromStart, sum) == Arithmetic::Sum::AboveMax) {
    return failAboveMaxTime(end, kCausePartner, head);
  }
  if (sum > endValue) {
    endValue = sum;
    setCause(end, kCausePartner);
  }
  return true;
}

// Brings a component to its least values once every edge from outside has been
// taken in. A component that nothing reaches stays unset; in one that is reached
// every point is, so each starts at no less than kMinTime.
bool EarliestTimeSolver::settleComponent(std::span<const std::int32_t> members, std::span<const IntraEdge> edges) {
  const bool reachedAtAll =
      std::any_of(members.begin(), members.end(), [this](std::int32_t member) { return reached(member); });
  if (!reachedAtAll) return true;
  for (const std::int32_t member : members) {
    if (reached(member)) continue;
    values_[member] = Arithmetic::kMinTime;
    setCause(member, kCauseSource);
  }
  if (members.size() <= kRoundRobinLimit) return relaxInRounds(members.size(), edges);
  return relaxWithQueue(members, edges);
}

// Relaxes one edge inside a component; false when the sum leaves the range.
// `improved` tells whether the target rose.
inline bool EarliestTimeSolver::relaxIntraEdge(const IntraEdge& edge, bool& improved) {
  Time sum = 0;
  if (Arithmetic::plus(values_[edge.source], edge.weight, sum) == Arithmetic::Sum::AboveMax) [[unlikely]] {
    improved = false;
    return failAboveMaxTime(edge.target, edge.cause, edge.source);
  }
  improved = sum > values_[edge.target];
  if (improved) {
    values_[edge.target] = sum;
    setCause(edge.target, edge.cause);
  }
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
  if (localIndex_.size() < values_.size()) localIndex_.resize(values_.size());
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
  if (cause == kCausePartner) return graph_.partners[point];
  return graph_.inSources[cause];
}

std::int32_t EarliestTimeSolver::recordFor(std::int32_t cause) const {
  if (cause == kCauseSource) return kNoRecord;
  if (cause == kCausePartner) return DifferenceGraph::kLengthRecord;
  return graph_.inRecords[cause];
}

// Follows the causes back from `point`. Returns true with `cycle` (in edge
// order) when the walk comes back to a point it has seen, false with `chain`
// (from the source to `point`) when it ends at a source.
bool EarliestTimeSolver::walkCauses(std::int32_t point, std::vector<Step>& chain, std::vector<Step>& cycle) const {
  std::vector<std::int32_t> walk;
  std::vector<std::int32_t> positionInWalk(values_.size(), -1);
  std::int32_t current = point;
  while (positionInWalk[current] < 0) {
    positionInWalk[current] = static_cast<std::int32_t>(walk.size());
    walk.push_back(current);
    const std::int32_t cause = causes_[current];
    if (cause == kCauseSource) {
      for (std::size_t i = walk.size(); i-- > 0;) {
        chain.push_back(Step{walk[i], recordFor(causes_[walk[i]])});
      }
      return false;
    }
    current = sourceOf(current, cause);
  }
  for (std::size_t i = walk.size(); i-- > static_cast<std::size_t>(positionInWalk[current]);) {
    cycle.push_back(Step{walk[i], recordFor(causes_[walk[i]])});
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
  if (!explaining_) return failsUnexplained();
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
  if (!explaining_) return failsUnexplained();
  std::vector<Step> chain;
  std::vector<Step> cycle;
  if (walkCauses(source, chain, cycle)) {
    failure_ = Failure::PositiveCycle;
    failurePath_ = std::move(cycle);
    return false;
  }
  const auto onChain =
      std::find_if(chain.begin(), chain.end(), [target](const Step& step) { return step.point == target; });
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
