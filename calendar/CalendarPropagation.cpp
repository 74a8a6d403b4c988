/*
 * Finds the earliest or latest instants that satisfy a network's edges by raising point values
 * until nothing changes. The latest pass runs through the same loop as the earliest: its edges are
 * walked backwards and its instants stored negated, so moving a point earlier is also a raise. A
 * pass first resets the shared state and groups the points into components, then settles one
 * component after another. Each raise records the edge that caused it, and walking these causes
 * back is how a failure is explained and how a slowly climbing cycle is found and jumped ahead.
 */
#include "calendar/CalendarPropagation.h"

#include <algorithm>

namespace {

using Edge = CalendarNetwork::Edge;

}  // namespace

CalendarPropagation::CalendarPropagation(const CalendarNetwork& network, std::int64_t bound)
    : network_(network), bound_(bound) {}

// Stored values of a latest pass are negated instants, so -900 answers 900. The unset mark is the
// same in both directions and must not be negated.
std::int64_t CalendarPropagation::Value(std::int32_t point) const {
  const std::int64_t value = values_[static_cast<std::size_t>(point)];
  if (value == kUnset || direction_ == Direction::Earliest) return value;
  return -value;
}

std::int32_t CalendarPropagation::Tail(std::int32_t edge) const {
  const Edge& entry = network_.Edges()[static_cast<std::size_t>(edge)];
  return direction_ == Direction::Earliest ? entry.from : entry.to;
}

std::int32_t CalendarPropagation::Head(std::int32_t edge) const {
  const Edge& entry = network_.Edges()[static_cast<std::size_t>(edge)];
  return direction_ == Direction::Earliest ? entry.to : entry.from;
}

// The edges leave their tails in the order they were stated.
void CalendarPropagation::Prepare(Direction direction) {
  // Set before anything else, because Tail and Head below depend on it.
  direction_ = direction;
  const auto points = static_cast<std::size_t>(network_.PointCount());
  const auto edges = static_cast<std::int32_t>(network_.Edges().size());
  values_.assign(points, kUnset);
  causes_.assign(points, CalendarNetwork::kNone);
  raises_.assign(points, 0);
  walkStamps_.assign(points, 0);
  // CausesFrom steps the stamp before using it, so the cleared marks of 0 match no walk.
  walkStamp_ = 0;
  evaluations_ = 0;
  // The budget grows with the network: 100000 edges allow at least 25.6 million evaluations.
  budget_ = std::max(kEvaluationBudget, 256 * static_cast<std::int64_t>(network_.Edges().size()));
  failure_ = Failure::None;
  failureActivities_.clear();
  failureRelations_.clear();
  firstOut_.assign(points + 1, 0);
  // Counting one place to the right makes the running sum below yield where each point's edges
  // begin. Tails 0, 2, 0 over three points give `firstOut_` 0, 2, 2, 3 and `outEdges_` 0, 2, 1.
  for (std::int32_t edge = 0; edge < edges; ++edge) ++firstOut_[static_cast<std::size_t>(Tail(edge)) + 1];
  for (std::size_t point = 0; point < points; ++point) firstOut_[point + 1] += firstOut_[point];
  outEdges_.assign(static_cast<std::size_t>(edges), 0);
  std::vector<std::int32_t> next(firstOut_.begin(), firstOut_.end() - 1);
  for (std::int32_t edge = 0; edge < edges; ++edge) {
    outEdges_[static_cast<std::size_t>(next[static_cast<std::size_t>(Tail(edge))]++)] = edge;
  }
  // Comes last since the walk needs the finished edge lists.
  FindComponents();
}

// Tarjan's strongly connected components, walked with an explicit stack; a
// component is finished after every component its edges reach, so the
// components come out in reverse topological order.
void CalendarPropagation::FindComponents() {
  const auto points = static_cast<std::size_t>(network_.PointCount());
  // -1 marks a point not yet visited. `low` holds the smallest visiting number known to be
  // reachable within the component still open, and `stack` holds the points whose component is not
  // finished.
  std::vector<std::int32_t> order(points, -1);
  std::vector<std::int32_t> low(points, 0);
  std::vector<char> onStack(points, 0);
  std::vector<std::int32_t> stack;
  struct Frame {
    std::int32_t point;
    std::int32_t slot;
  };
  std::vector<Frame> walk;
  std::int32_t counter = 0;
  componentOf_.assign(points, 0);
  componentPoints_.clear();
  componentStarts_.clear();
  const auto visit = [&](std::int32_t point) {
    const auto index = static_cast<std::size_t>(point);
    order[index] = low[index] = counter++;
    stack.push_back(point);
    onStack[index] = 1;
    walk.push_back({point, firstOut_[index]});
  };
  for (std::size_t root = 0; root < points; ++root) {
    if (order[root] >= 0) continue;
    visit(static_cast<std::int32_t>(root));
    while (!walk.empty()) {
      const std::int32_t point = walk.back().point;
      const auto index = static_cast<std::size_t>(point);
      if (walk.back().slot < firstOut_[index + 1]) {
        // The slot moves on before `visit`, which may reallocate `walk`; afterwards the frame
        // resumes at the next edge.
        const std::int32_t edge = outEdges_[static_cast<std::size_t>(walk.back().slot++)];
        const auto head = static_cast<std::size_t>(Head(edge));
        if (order[head] < 0) {
          visit(static_cast<std::int32_t>(head));
        } else if (onStack[head]) {
          // A visited head that has left the stack belongs to a finished component and must not
          // lower this one.
          low[index] = std::min(low[index], order[head]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) {
        const auto caller = static_cast<std::size_t>(walk.back().point);
        low[caller] = std::min(low[caller], low[index]);
      }
      // When the two are equal, nothing earlier is reachable, so the points on the stack down to
      // this one form a component. Otherwise they stay there for the caller's component.
      if (low[index] != order[index]) continue;
      const auto component = static_cast<std::int32_t>(componentStarts_.size());
      componentStarts_.push_back(static_cast<std::int32_t>(componentPoints_.size()));
      std::int32_t member = -1;
      do {
        member = stack.back();
        stack.pop_back();
        onStack[static_cast<std::size_t>(member)] = 0;
        componentOf_[static_cast<std::size_t>(member)] = component;
        componentPoints_.push_back(member);
      } while (member != point);
    }
  }
  // A closing entry, so that component c spans the entries from start c up to start c + 1, the
  // last component included.
  componentStarts_.push_back(static_cast<std::int32_t>(componentPoints_.size()));
}

// Takes and returns values in the stored sign of the current direction. The reach tells how many
// minutes the input may grow with the result growing by the same amount; a chain of two steps is
// only as uniform as its shorter one, hence the minimum.
LagValue CalendarPropagation::Evaluate(std::int32_t edge, std::int64_t value) const {
  const Edge& entry = network_.Edges()[static_cast<std::size_t>(edge)];
  const WorkingTimeCalendar& lagCalendar = network_.Calendar(entry.calendar);
  const std::int32_t workingMinutes = network_.WorkingMinuteCalendar(Head(edge));
  if (direction_ == Direction::Earliest) {
    LagValue result = entry.form == CalendarNetwork::EdgeForm::Shift
                          ? lag_functions::Shift(lagCalendar, value, entry.lag)
                          : lag_functions::LeastShiftedTo(lagCalendar, value, entry.lag);
    if (workingMinutes == CalendarNetwork::kNone) return result;
    // The head may have to lie on a working minute, so the lag's result is moved forward to one
    // here, and backward in the latest pass.
    const LagValue placed = lag_functions::NextWorking(network_.Calendar(workingMinutes), result.value);
    return {placed.value, std::min(result.reach, placed.reach)};
  }
  const std::int64_t instant = -value;
  // Here the later point is known and the edge is turned round: the result is the greatest instant
  // of the other point that still satisfies it. In elapsed minutes, a successor at 900 with a lag
  // of 60 allows 840, which is returned as -840.
  LagValue latest = entry.form == CalendarNetwork::EdgeForm::Shift
                        ? lag_functions::GreatestShiftedTo(lagCalendar, instant, entry.lag)
                        : lag_functions::ShiftFalling(lagCalendar, instant, entry.lag);
  if (workingMinutes != CalendarNetwork::kNone) {
    const LagValue placed = lag_functions::PreviousWorking(network_.Calendar(workingMinutes), latest.value);
    latest = {placed.value, std::min(latest.reach, placed.reach)};
  }
  return {-latest.value, latest.reach};
}

bool CalendarPropagation::Earliest() {
  Prepare(Direction::Earliest);
  for (std::int32_t point = 0; point < network_.PointCount(); ++point) {
    const std::optional<std::int64_t>& bound = network_.LowerBound(point);
    // Points without a bound stay unset until an edge reaches them, and may still be unset at the
    // end.
    if (!bound) continue;
    std::int64_t value = *bound;
    const std::int32_t calendar = network_.WorkingMinuteCalendar(point);
    if (calendar != CalendarNetwork::kNone) value = network_.Calendar(calendar).NextWorkingInstant(value);
    values_[static_cast<std::size_t>(point)] = value;
  }
  return Run();
}

bool CalendarPropagation::Latest(std::int64_t horizon) {
  Prepare(Direction::Latest);
  for (std::int32_t point = 0; point < network_.PointCount(); ++point) {
    // All points start at the horizon, so none is unset in this pass. A horizon of 1000 is stored
    // as -1000, and a raise to -940 means the instant 940.
    std::int64_t value = horizon;
    const std::int32_t calendar = network_.WorkingMinuteCalendar(point);
    if (calendar != CalendarNetwork::kNone) value = network_.Calendar(calendar).PreviousWorkingInstant(value);
    values_[static_cast<std::size_t>(point)] = -value;
  }
  return Run();
}

// The components in topological order: the values a component gives the
// points of later ones are final when it ends, so each later component
// starts from its points' final lower bounds, and an edge between two
// components is evaluated once.
bool CalendarPropagation::Run() {
  const auto points = static_cast<std::size_t>(network_.PointCount());
  for (std::size_t point = 0; point < points; ++point) {
    // Starting values are tested here because Relax tests just the values it computes. There is no
    // edge to blame, so the owner is recorded by hand.
    if (values_[point] != kUnset && values_[point] > bound_) {
      Fail(Failure::BeyondBound, {});
      failureActivities_.push_back(network_.OwnerOf(static_cast<std::int32_t>(point)));
      return false;
    }
  }
  std::vector<std::int32_t> queue;
  std::vector<char> queued(points, 0);
  // Walking the causes can cost as much as the number of points, so it is done for a point once in
  // this many of its raises: with 4 points, at its 5th, 10th and so on.
  const auto raiseCheck = static_cast<std::int32_t>(points) + 1;
  // The last entry of the starts is the closing one, so the last component is at size - 2.
  // Counting down gives topological order, as components were finished in reverse.
  for (auto component = static_cast<std::int32_t>(componentStarts_.size()) - 2; component >= 0; --component) {
    const auto begin = static_cast<std::size_t>(componentStarts_[static_cast<std::size_t>(component)]);
    const auto end = static_cast<std::size_t>(componentStarts_[static_cast<std::size_t>(component) + 1]);
    queue.clear();
    for (std::size_t member = begin; member < end; ++member) {
      const std::int32_t point = componentPoints_[member];
      // An unset point has nothing to pass on yet; if an edge of the component raises it, Relax
      // queues it.
      if (values_[static_cast<std::size_t>(point)] == kUnset) continue;
      queue.push_back(point);
      queued[static_cast<std::size_t>(point)] = 1;
    }
    // A queue of the component's points, in the order they were raised.
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t tail = queue[head];
      // Cleared before relaxing, so that a cycle leading back to this point can queue it again.
      queued[static_cast<std::size_t>(tail)] = 0;
      if (!Relax(tail, component, queue, queued, raiseCheck)) return false;
      // Keep the queue's storage from growing with the taken entries.
      if (head > 4096 && head * 2 > queue.size()) {
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head) + 1);
        // The taken entries, this one included, are gone; the loop's increment wraps this to 0,
        // the next entry to take. More entries are dropped than moved, which keeps the erasing
        // cheap.
        head = static_cast<std::size_t>(-1);
      }
    }
  }
  return true;
}

// Evaluates the edges leaving `tail`, raising their heads; those in
// `component` join the queue.
bool CalendarPropagation::Relax(std::int32_t tail, std::int32_t component, std::vector<std::int32_t>& queue,
                                std::vector<char>& queued, std::int32_t raiseCheck) {
  const auto enqueue = [&](std::int32_t point) {
    const auto index = static_cast<std::size_t>(point);
    // Heads in later components are raised without being queued; their own component starts from
    // the raised value.
    if (queued[index] || componentOf_[index] != component) return;
    queue.push_back(point);
    queued[index] = 1;
  };
  for (std::int32_t slot = firstOut_[static_cast<std::size_t>(tail)];
       slot < firstOut_[static_cast<std::size_t>(tail) + 1]; ++slot) {
    if (++evaluations_ > budget_) return Fail(Failure::Unsettled, {});
    const std::int32_t edge = outEdges_[static_cast<std::size_t>(slot)];
    const std::int32_t head = Head(edge);
    const auto headIndex = static_cast<std::size_t>(head);
    // The tail's value is read again for each edge because the jump ahead below can raise the tail
    // itself.
    const std::int64_t value = Evaluate(edge, values_[static_cast<std::size_t>(tail)]).value;
    if (value <= values_[headIndex]) continue;
    // Recorded before the bound is tested, so that the walk from `head` includes the edge that
    // broke it.
    causes_[headIndex] = edge;
    std::vector<std::int32_t> chain;
    if (value > bound_) {
      const std::vector<std::int32_t> cycle = CausesFrom(head, chain);
      // Without a cycle the bound is passed by a plain chain of lags, and `chain` holds it from
      // the point that started it. With a cycle, the constraints contradict each other or leave no
      // solution inside the bound.
      if (cycle.empty()) return Fail(Failure::BeyondBound, chain);
      return Fail(Failure::Cycle, WithRelation(cycle, head));
    }
    values_[headIndex] = value;
    if (++raises_[headIndex] % raiseCheck == 0) {
      const std::vector<std::int32_t> cycle = CausesFrom(head, chain);
      if (!cycle.empty()) {
        const std::int32_t first = Tail(cycle.front());
        // Small raises round a cycle could take very long to reach a gap in a calendar or the
        // bound. The causes name the cycle, so its settled value is computed directly and the
        // point put there at once.
        const std::int64_t settled = CycleFixpoint(cycle, values_[static_cast<std::size_t>(first)]);
        // Must come before the next test: CycleFixpoint also answers bound_ + 1 when the budget
        // runs out, which would otherwise pass for a cycle without a solution.
        if (evaluations_ > budget_) return Fail(Failure::Unsettled, cycle);
        if (settled > bound_) return Fail(Failure::Cycle, WithRelation(cycle, first));
        if (settled > values_[static_cast<std::size_t>(first)]) {
          values_[static_cast<std::size_t>(first)] = settled;
          enqueue(first);
        }
      }
    }
    enqueue(head);
  }
  return true;
}

// Follows the causes back from `point`. If they end at a point that no edge raised, the result is
// empty and `chain` holds the edges in forward order; if they close, the cycle is returned and
// `chain` stays empty.
std::vector<std::int32_t> CalendarPropagation::CausesFrom(std::int32_t point, std::vector<std::int32_t>& chain) {
  ++walkStamp_;
  chain.clear();
  std::vector<std::int32_t> walked;
  std::int32_t current = point;
  while (walkStamps_[static_cast<std::size_t>(current)] != walkStamp_) {
    walkStamps_[static_cast<std::size_t>(current)] = walkStamp_;
    const std::int32_t cause = causes_[static_cast<std::size_t>(current)];
    if (cause == CalendarNetwork::kNone) {
      chain.assign(walked.rbegin(), walked.rend());
      return {};
    }
    walked.push_back(cause);
    current = Tail(cause);
  }
  // `current` was met twice: the cycle runs, in edge order, from the last
  // edge walked (which leaves it) to the edge that enters its first visit.
  std::vector<std::int32_t> cycle;
  // Edges leading from the cycle to `point` are dropped. If D was raised from A, A from B and B
  // from A, the walk from D takes A-D, B-A, A-B, and the result is A-B, B-A.
  for (auto edge = walked.rbegin(); edge != walked.rend(); ++edge) {
    cycle.push_back(*edge);
    if (Head(*edge) == current) break;
  }
  return cycle;
}

// A cycle of causes may close over a task's own length alone (its start and
// end raising each other) when what drives them is a longer cycle through a
// relation. Such a cycle is replaced by every edge that lies on some cycle
// through `point`: those whose ends both reach `point` and are reached from it.
std::vector<std::int32_t> CalendarPropagation::WithRelation(const std::vector<std::int32_t>& cycle,
                                                            std::int32_t point) const {
  const auto& edges = network_.Edges();
  if (std::any_of(cycle.begin(), cycle.end(), [&](std::int32_t edge) {
        return edges[static_cast<std::size_t>(edge)].relation != CalendarNetwork::kNone;
      })) {
    return cycle;
  }
  const auto points = static_cast<std::size_t>(network_.PointCount());
  // The edges entering each point, beside the run's edges leaving each.
  std::vector<std::int32_t> firstIn(points + 1, 0);
  for (std::int32_t edge = 0; edge < static_cast<std::int32_t>(edges.size()); ++edge) {
    // The same counting layout as in Prepare, grouped by head so that the search can also run
    // against the edges.
    ++firstIn[static_cast<std::size_t>(Head(edge)) + 1];
  }
  for (std::size_t each = 0; each < points; ++each) firstIn[each + 1] += firstIn[each];
  std::vector<std::int32_t> inEdges(edges.size());
  std::vector<std::int32_t> next(firstIn.begin(), firstIn.end() - 1);
  for (std::int32_t edge = 0; edge < static_cast<std::int32_t>(edges.size()); ++edge) {
    inEdges[static_cast<std::size_t>(next[static_cast<std::size_t>(Head(edge))]++)] = edge;
  }
  const auto reachable = [&](bool forward) {
    const std::vector<std::int32_t>& first = forward ? firstOut_ : firstIn;
    const std::vector<std::int32_t>& list = forward ? outEdges_ : inEdges;
    std::vector<char> marked(points, 0);
    std::vector<std::int32_t> stack{point};
    marked[static_cast<std::size_t>(point)] = 1;
    while (!stack.empty()) {
      const auto current = static_cast<std::size_t>(stack.back());
      stack.pop_back();
      for (std::int32_t slot = first[current]; slot < first[current + 1]; ++slot) {
        const std::int32_t edge = list[static_cast<std::size_t>(slot)];
        const std::int32_t to = forward ? Head(edge) : Tail(edge);
        if (marked[static_cast<std::size_t>(to)]) continue;
        marked[static_cast<std::size_t>(to)] = 1;
        stack.push_back(to);
      }
    }
    return marked;
  };
  const std::vector<char> after = reachable(true);
  const std::vector<char> before = reachable(false);
  std::vector<std::int32_t> component;
  for (std::int32_t edge = 0; edge < static_cast<std::int32_t>(edges.size()); ++edge) {
    const auto tail = static_cast<std::size_t>(Tail(edge));
    const auto head = static_cast<std::size_t>(Head(edge));
    if (after[tail] && before[tail] && after[head] && before[head]) component.push_back(edge);
  }
  return component;
}

// Finds the least value, at or above `from`, that the cycle through `edges` does not raise, or one
// beyond the bound if there is none within it. The edges must be in order, starting at the point
// whose value is given.
std::int64_t CalendarPropagation::CycleFixpoint(const std::vector<std::int32_t>& edges, std::int64_t from) {
  std::int64_t value = from;
  while (value <= bound_) {
    std::int64_t around = value;
    std::int64_t reach = lag_functions::kUnlimitedReach;
    for (std::int32_t edge : edges) {
      // Counts against the budget of the whole pass, not one of its own.
      ++evaluations_;
      const LagValue step = Evaluate(edge, around);
      around = step.value;
      reach = std::min(reach, step.reach);
    }
    if (around <= value) return value;
    if (evaluations_ > budget_) return bound_ + 1;
    // Up to `reach` minutes on, the cycle raises every value by as much as
    // here: none of them is a fixpoint, and the next candidate is the value
    // the last of them is raised to.
    if (reach >= lag_functions::kUnlimitedReach) return bound_ + 1;
    // From 1000 raised to 1030 with a reach of 200, starts up to 1200 gain 30 as well, and 1200
    // goes to 1230. The edges are non-decreasing, so 1201 to 1229 are raised to at least 1230 too,
    // and 1230 is the next candidate.
    value = around + reach;
  }
  return value;
}

// Returns false so that callers can fail in one statement. Activities and relations are listed
// once, in the order the edges meet them; a task's length edge has the same owner at both ends.
bool CalendarPropagation::Fail(Failure failure, const std::vector<std::int32_t>& edges) {
  failure_ = failure;
  for (std::int32_t edge : edges) {
    const Edge& entry = network_.Edges()[static_cast<std::size_t>(edge)];
    for (std::int32_t point : {Tail(edge), Head(edge)}) {
      const std::int32_t activity = network_.OwnerOf(point);
      if (std::find(failureActivities_.begin(), failureActivities_.end(), activity) == failureActivities_.end()) {
        failureActivities_.push_back(activity);
      }
    }
    if (entry.relation != CalendarNetwork::kNone &&
        std::find(failureRelations_.begin(), failureRelations_.end(), entry.relation) == failureRelations_.end()) {
      failureRelations_.push_back(entry.relation);
    }
  }
  return false;
}
