/*
 * Takes a manager's calls, states their constraints to the network and solves for a time at each
 * of its points. Statements return their answer through stated(), so one lost for want of memory
 * makes later Propagate calls fail. Propagate first lets the incremental solver absorb logged
 * changes; otherwise it solves in full: earliest values from the lower bounds, then places for
 * points no lower bound reaches. The getters read the last solve, guarded by status_ and
 * solvedPointCount_. Latest values and slack need a successful PropagateLatest or
 * PropagateLatestWithin after the last Propagate, which discards them.
 */
#include "VeltPropagator.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "ORXWideInteger.h"
#include "VeltErrorReport.h"
#include "VeltLengthVariant.h"

namespace velt {

namespace {

using Arithmetic = TimeArithmetic;
using Path = VeltErrorReport::Path;
// Wide enough for a difference of two times less a weight.
using WideTime = ORXWideInteger;

// A side that the interval lacks keeps the value 0 with its flag false, so readers must test
// hasMin and hasMax before min and max. An interval with only a maximum of 0 and one without
// bounds differ in the flags alone.
TimeRange toTimeRange(const ORXVeltValueInterval& interval) {
  TimeRange range;
  range.hasMin = interval.HasMin();
  range.hasMax = interval.HasMax();
  if (range.hasMin) range.min = Arithmetic::fromInput(interval.GetMin().value);
  if (range.hasMax) range.max = Arithmetic::fromInput(interval.GetMax().value);
  return range;
}

// What `change` answers, or E_OUTOFMEMORY when memory runs out on the way.
template <typename Change>
HRESULT answerOf(Change&& change) {
  // Only std::bad_alloc is turned into an answer; another exception passes through to the caller.
  try {
    return change();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Tests one contiguous span, so it relies on the relation codes lying next to each other, from
// ORXVeltStartToStart to ORXVeltEndToEnd.
bool isRelationCode(unsigned char code) { return code >= ORXVeltStartToStart && code <= ORXVeltEndToEnd; }

// A path of the graph of negated values, as a path of the network: the points
// in the opposite order, each with the record of the edge from the one before.
Path turnedAround(const Path& path, bool isCycle) {
  const std::size_t length = path.size();
  Path forward(length);
  for (std::size_t j = 0; j < length; ++j) {
    // A record belongs to the edge that enters its point, so reversing shifts the records by one.
    // Points A, B, C with records a, b, c become C, B, A, where B takes c (the edge between B and
    // C) and A takes b.
    forward[j].point = path[length - 1 - j].point;
    if (j > 0) {
      forward[j].record = path[length - j].record;
    } else {
      // The first point of an open path has no edge before it. In a cycle the edge that closes it,
      // held by path[0], now enters the new first point.
      forward[j].record = isCycle ? path[0].record : EarliestTimeSolver::kNoRecord;
    }
  }
  return forward;
}

// With `turned` set, the solver ran on negated values, and its path must be reversed before the
// report can name the network's points in their own order. A failure other than a positive cycle
// is reported as a time out of range.
void reportSolverFailure(VeltErrorReport& report, const EarliestTimeSolver& solver, bool turned) {
  const EarliestTimeSolver::Failure failure = solver.failure();
  const bool isCycle = failure == EarliestTimeSolver::Failure::PositiveCycle;
  const Path path = turned ? turnedAround(solver.failurePath(), isCycle) : solver.failurePath();
  if (isCycle) {
    report.positiveCycle(path);
  } else {
    report.timeOutOfRange(path);
  }
}

}  // namespace

template <typename Declare>
HRESULT VeltPropagator::declared(Declare&& declare) {
  // The kept values cover the points there were before, so they are dropped even when the
  // declaration is then refused as a duplicate. The next Propagate solves in full.
  forgetKeptValues();
  return stated(answerOf([&] {
    switch (declare()) {
      case VeltNetwork::DeclareResult::Declared:
        return S_OK;
      case VeltNetwork::DeclareResult::Duplicate:
        return E_INVALIDARG;
      // A full network answers like exhausted memory, so stated() marks the statement as lost. A
      // duplicate answers E_INVALIDARG and leaves later solves possible.
      case VeltNetwork::DeclareResult::Full:
        return E_OUTOFMEMORY;
    }
    return E_FAIL;
  }));
}

HRESULT VeltPropagator::declare(const char* name, VeltNetwork::Kind kind) {
  if (name == nullptr) return E_INVALIDARG;
  return declared([&] { return network_.declare(name, kind); });
}

// Position 7 stands for the variable whose name is the text "7", so declarations by position and
// by name share one set of names and can collide.
HRESULT VeltPropagator::declareAt(int position, VeltNetwork::Kind kind) {
  return declared([&] { return network_.declarePosition(position, kind); });
}

HRESULT VeltPropagator::Reserve(int variables, int relations) {
  if (variables < 0 || relations < 0) return E_INVALIDARG;
  // Not passed through stated(): a failed reservation loses no constraint, so a later Propagate
  // may still succeed.
  return answerOf([&] {
    network_.reserve(variables, relations);
    return S_OK;
  });
}

HRESULT VeltPropagator::DeclareTask(const char* name) { return declare(name, VeltNetwork::Kind::Task); }

HRESULT VeltPropagator::DeclareInstant(const char* name) { return declare(name, VeltNetwork::Kind::Instant); }

HRESULT VeltPropagator::DeclareTaskAt(int position) { return declareAt(position, VeltNetwork::Kind::Task); }

HRESULT VeltPropagator::DeclareInstantAt(int position) { return declareAt(position, VeltNetwork::Kind::Instant); }

std::int32_t VeltPropagator::findVariable(const char* name, VeltNetwork::Kind kind) const {
  if (name == nullptr) return -1;
  const std::int32_t variable = network_.find(name);
  // A variable of the wrong kind counts as not found, so callers answer E_INVALIDARG when, say, an
  // instant is named as a child task.
  if (variable < 0 || network_.kind(variable) != kind) return -1;
  return variable;
}

std::int32_t VeltPropagator::findVariableAt(int position, VeltNetwork::Kind kind) const {
  const std::int32_t variable = network_.findPosition(position);
  if (variable < 0 || network_.kind(variable) != kind) return -1;
  return variable;
}

HRESULT VeltPropagator::AddChildTask(const char* parent, const char* child) {
  return addChildTask(findVariable(parent, VeltNetwork::Kind::Task), findVariable(child, VeltNetwork::Kind::Task));
}

HRESULT VeltPropagator::AddChildTaskAt(int parent, int child) {
  return addChildTask(findVariableAt(parent, VeltNetwork::Kind::Task), findVariableAt(child, VeltNetwork::Kind::Task));
}

HRESULT VeltPropagator::addChildTask(std::int32_t parentTask, std::int32_t childTask) {
  if (parentTask < 0 || childTask < 0) return E_INVALIDARG;
  return stated(answerOf([&] {
    // Must run before the network changes, so that the values handed to the incremental solver are
    // those solved without the new edges.
    prepareChange();
    return network_.addContainment(parentTask, childTask) ? S_OK : E_OUTOFMEMORY;
  }));
}

HRESULT VeltPropagator::RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range,
                                     bool /*strict*/) {
  return restrictTask(findVariable(name, VeltNetwork::Kind::Task), part, range);
}

HRESULT VeltPropagator::RestrictTaskAt(int position, unsigned char part, const ORXVeltValueInterval& range,
                                       bool /*strict*/) {
  return restrictTask(findVariableAt(position, VeltNetwork::Kind::Task), part, range);
}

HRESULT VeltPropagator::restrictTask(std::int32_t task, unsigned char part, const ORXVeltValueInterval& range) {
  if (task < 0) return E_INVALIDARG;
  return stated(answerOf([&] {
    // Restrictions are not logged for the incremental solver, so its values must go and the next
    // solve is a full one. A part outside the range changes nothing, and the kept values survive
    // it.
    if (part >= ORXVeltTaskStart && part <= ORXVeltTaskLength) forgetKeptValues();
    switch (part) {
      case ORXVeltTaskStart:
        network_.restrictPoint(network_.startPoint(task), toTimeRange(range));
        return S_OK;
      case ORXVeltTaskEnd:
        network_.restrictPoint(network_.endPoint(task), toTimeRange(range));
        return S_OK;
      case ORXVeltTaskLength:
        // Narrows the length to the intersection with earlier restrictions, whereas
        // ChangeTaskLength replaces whatever was given.
        network_.restrictLength(task, toTimeRange(range));
        return S_OK;
      default:
        return E_INVALIDARG;
    }
  }));
}

HRESULT VeltPropagator::RestrictInstant(const char* name, const ORXVeltValueInterval& range) {
  return restrictInstant(findVariable(name, VeltNetwork::Kind::Instant), range);
}

HRESULT VeltPropagator::RestrictInstantAt(int position, const ORXVeltValueInterval& range) {
  return restrictInstant(findVariableAt(position, VeltNetwork::Kind::Instant), range);
}

HRESULT VeltPropagator::restrictInstant(std::int32_t instant, const ORXVeltValueInterval& range) {
  if (instant < 0) return E_INVALIDARG;
  return stated(answerOf([&] {
    forgetKeptValues();
    // An instant has a single point, which startPoint() and endPoint() both return.
    network_.restrictPoint(network_.startPoint(instant), toTimeRange(range));
    return S_OK;
  }));
}

HRESULT VeltPropagator::AddTemporalRelation(const char* from, const char* to, unsigned char code,
                                            const ORXVeltValueInterval& lag, int /*strength*/, const char* /*text*/) {
  if (from == nullptr || to == nullptr) return E_INVALIDARG;
  // Looks the names up without regard to kind, so a relation may join tasks and instants in any
  // mix.
  return addTemporalRelation(network_.find(from), network_.find(to), code, lag);
}

HRESULT VeltPropagator::AddTemporalRelationAt(int from, int to, unsigned char code, const ORXVeltValueInterval& lag,
                                              int /*strength*/, const char* /*text*/) {
  return addTemporalRelation(network_.findPosition(from), network_.findPosition(to), code, lag);
}

HRESULT VeltPropagator::addTemporalRelation(std::int32_t fromVariable, std::int32_t toVariable, unsigned char code,
                                            const ORXVeltValueInterval& lag) {
  if (!isRelationCode(code) || fromVariable < 0 || toVariable < 0) return E_INVALIDARG;
  return stated(answerOf([&] {
    prepareChange();
    return network_.addRelation(fromVariable, toVariable, code, toTimeRange(lag)) ? S_OK : E_OUTOFMEMORY;
  }));
}

HRESULT VeltPropagator::ChangeTemporalRelation(std::int32_t relation, const ORXVeltValueInterval& lag) {
  if (relation < 0 || relation >= network_.relationCount()) return E_INVALIDARG;
  return stated(answerOf([&] {
    prepareChange();
    // changeLog() has to be called after prepareChange(), which decides whether the incremental
    // solver holds values and so which list receives the changes.
    network_.changeLag(relation, toTimeRange(lag), changeLog());
    // New weights leave the point and edge counts as they were, and buildEarliestGraph() compares
    // only those. Without this mark it would go on using the old weights.
    earliestGraphPoints_ = -1;
    return S_OK;
  }));
}

HRESULT VeltPropagator::RemoveTemporalRelation(std::int32_t relation) {
  if (relation < 0 || relation >= network_.relationCount()) return E_INVALIDARG;
  return stated(answerOf([&] {
    prepareChange();
    network_.removeRelation(relation, changeLog());
    earliestGraphPoints_ = -1;
    return S_OK;
  }));
}

HRESULT VeltPropagator::ChangeTaskLength(const char* name, const ORXVeltValueInterval& length) {
  const std::int32_t task = findVariable(name, VeltNetwork::Kind::Task);
  if (task < 0) return E_INVALIDARG;
  return stated(answerOf([&] {
    prepareChange();
    // The old length range is overwritten, so a task restricted to 3 to 5 can be given 8 to 9 here
    // without the range becoming empty.
    network_.changeLength(task, toTimeRange(length), changeLog());
    earliestGraphPoints_ = -1;
    return S_OK;
  }));
}

HRESULT VeltPropagator::stated(HRESULT answer) {
  // The flag is sticky: no method here resets it. Solving without the lost constraint would yield
  // times that look valid but ignore something the caller stated.
  if (answer == E_OUTOFMEMORY) statementLost_ = true;
  return answer;
}

// Leaves the state of a failed solve: no values, no kept values, and at most the one error record.
// Changed places are marked as all, since values read earlier no longer hold.
HRESULT VeltPropagator::failForWantOfMemory() {
  noteAllValuesChanged();
  forgetKeptValues();
  values_.clear();
  valuesInSolver_ = false;
  status_ = kStatusFailed;
  errors_.clear();
  try {
    VeltErrorReport(network_, errors_).outOfMemory();
  } catch (const std::bad_alloc&) {
    // Without memory for the record the status alone tells the failure.
  }
  return E_OUTOFMEMORY;
}

void VeltPropagator::prepareChange() {
  // Adopts at most once per full solve: if the incremental solver already holds values, further
  // changes just join its pending ones. valuesMatchNetwork_ is set only when the lower bounds
  // reached every point, so a solve that had to place points otherwise is not carried on
  // incrementally.
  if (incremental_.holdsValues() || !valuesMatchNetwork_) return;
  incremental_.adopt(solver_.values());
}

std::vector<VeltNetwork::EdgeChange>& VeltPropagator::changeLog() {
  if (incremental_.holdsValues()) return incremental_.pendingChanges();
  // With no values to update, the next Propagate reads the whole network anyway. The network still
  // needs a list to append to, and clearing it here keeps it from growing over many changes.
  discardedChanges_.clear();
  return discardedChanges_;
}

// Ends only the chance of an incremental update. status_ and solvedPointCount_ stay, as the
// getters test them until the next Propagate.
void VeltPropagator::forgetKeptValues() {
  valuesMatchNetwork_ = false;
  incremental_.forget();
}

HRESULT VeltPropagator::Propagate(int /*mode*/, int /*depth*/, int /*options*/, bool /*incremental*/) {
  errors_.clear();
  latestComputed_ = false;
  if (statementLost_) return failForWantOfMemory();
  // A refusal here is not a failure: the full solve below starts afresh and is the one that
  // explains an inconsistency in errors_.
  if (propagateIncrementally()) return S_OK;
  noteAllValuesChanged();
  forgetKeptValues();
  values_.clear();
  valuesInSolver_ = false;
  // Set before solving, so that an early return or an exception leaves the status failed; only a
  // completed solve raises it again.
  status_ = kStatusFailed;
  try {
    if (!solve()) {
      // placeUnreachedPoints() may have failed with some points placed and others still unset, so
      // the partial list is dropped.
      values_.clear();
      return E_FAIL;
    }
  } catch (const std::bad_alloc&) {
    return failForWantOfMemory();
  }
  status_ = kStatusSolved;
  return S_OK;
}

// Takes in the changes since the last Propagate when the incremental solver
// holds its values and manages without a full solve.
bool VeltPropagator::propagateIncrementally() {
  if (!incremental_.holdsValues()) return false;
  try {
    // Once all values count as changed, single points need no listing, and a null list tells the
    // solver so. Otherwise the points add to those of earlier calls until
    // TakeChangedDeclaredPlaces() collects them.
    if (!incremental_.update(allValuesChanged_ ? nullptr : &changedPoints_)) return false;
  } catch (const std::bad_alloc&) {
    // Running out of memory here is not final either, as the full solve gets its own attempt after
    // the kept values are released.
    return false;
  }
  // solvedPointCount_ needs no update: declaring a variable forgets the kept values, so an
  // incremental solve covers the same points as the full one before it.
  status_ = kStatusSolved;
  // Past this many, reading every value again costs less than the list.
  if (changedPoints_.size() > static_cast<std::size_t>(network_.pointCount()) / 4 + 64) noteAllValuesChanged();
  return true;
}

void VeltPropagator::noteAllValuesChanged() {
  allValuesChanged_ = true;
  changedPoints_.clear();
}

bool VeltPropagator::solve() {
  // A range that is empty in itself, such as a minimum of 10 with a maximum of 5, has no solution
  // whatever the other constraints are, so it is reported before a graph is built.
  if (const auto& emptyRange = network_.firstEmptyRange()) {
    VeltErrorReport(network_, errors_).emptyRange(*emptyRange);
    return false;
  }
  if (!computeEarliestValues()) return false;
  solvedPointCount_ = network_.pointCount();
  // When the lower bounds reach every point, the values stay in the solver and values_ stays
  // empty, which saves a copy of the whole list.
  if (solver_.unreachedCount() == 0) {
    valuesInSolver_ = true;
    valuesMatchNetwork_ = true;
    return true;
  }
  // The solver is about to be run again for the unreached points, so the values found so far must
  // be copied out first.
  values_.resize(static_cast<std::size_t>(solvedPointCount_));
  for (std::int32_t point = 0; point < solvedPointCount_; ++point) values_[point] = solver_.value(point);
  return placeUnreachedPoints();
}

void VeltPropagator::buildEarliestGraph() {
  const std::int32_t pointCount = network_.pointCount();
  const std::size_t edgeCount = static_cast<std::size_t>(network_.edgeCount());
  // Equal counts are enough to reuse the graph: added edges raise the count, and changed weights
  // reset the mark to -1. Lower bounds are not part of the graph, and task lengths come with the
  // borrowed partner weights.
  if (earliestGraphPoints_ == pointCount && earliestGraphEdges_ == edgeCount) {
    // The network's per-point arrays may have moved (a refused declaration
    // can still grow them): borrow them again.
    network_.lendPartners(graph_);
    return;
  }
  // Marked stale first, so that a build cut short by std::bad_alloc is not mistaken for a finished
  // graph next time.
  earliestGraphPoints_ = -1;
  // Records only where a solve that explains its values may follow the quick one.
  network_.buildEarliestGraph(graph_, false);
  earliestGraphPoints_ = pointCount;
  earliestGraphEdges_ = edgeCount;
}

void VeltPropagator::initFromLowerBounds() {
  // init() comes before the sources of each run, because a second run must not start from what the
  // quick one left behind. Points without a lower bound are no sources and get a value only
  // through an edge.
  solver_.init();
  network_.forEachLowerBound([this](std::int32_t point, Time bound) { solver_.addSource(point, bound); });
}

// The earliest value of every point that a lower bound reaches; then each of
// those with an upper bound must still be within it.
bool VeltPropagator::computeEarliestValues() {
  buildEarliestGraph();
  initFromLowerBounds();
  // The quick run counts only if it finishes and every upper bound holds. It keeps no causes, so
  // any other outcome leads to the second run.
  if (solver_.startQuickly() && firstPointAboveItsBound() < 0) return true;
  // Again with causes, which find the values when the quick way could not and
  // explain a failure.
  if (!graph_.recorded) network_.recordEarliestEdges(graph_);
  initFromLowerBounds();
  VeltErrorReport report(network_, errors_);
  if (!solver_.start()) {
    reportSolverFailure(report, solver_, false);
    return false;
  }
  const std::int32_t aboveItsBound = firstPointAboveItsBound();
  // Reached when the quick run merely gave up: the slower one found values and they respect the
  // upper bounds.
  if (aboveItsBound < 0) return true;
  // The chain of causes shows which constraints pushed the point past its upper bound.
  report.rangeExceeded(solver_.causeChain(aboveItsBound));
  return false;
}

std::int32_t VeltPropagator::firstPointAboveItsBound() const {
  for (const std::int32_t point : network_.pointsBoundedAbove()) {
    // A value equal to the upper bound is allowed, as ranges are inclusive. Unreached points have
    // no value to compare and are handled by placeUnreachedPoints().
    if (solver_.reached(point) && solver_.value(point) > network_.upperBound(point)) return point;
  }
  return -1;
}

// Points without an earliest value: first the latest values for those that an
// upper bound or a placed point bounds from above (earliest values of the
// negated times over the edges turned around), then earliest values from 0 for
// the others.
bool VeltPropagator::placeUnreachedPoints() {
  const std::int32_t pointCount = network_.pointCount();
  std::vector<char> open(static_cast<std::size_t>(pointCount));
  for (std::int32_t point = 0; point < pointCount; ++point) open[point] = values_[point] == Arithmetic::kUnset;

  VeltErrorReport report(network_, errors_);
  // The partial graphs built below overwrite graph_, so the next solve has to build the full one
  // again.
  earliestGraphPoints_ = -1;
  // Negation turns end >= start + 3 into -start >= -end + 3. If the end may be at most 10, its
  // source is -10, the start gets -7, and negated back the latest start is 7.
  network_.buildPartialGraph(open, true, graph_);
  solver_.init();
  for (std::int32_t point = 0; point < pointCount; ++point) {
    if (!open[point]) solver_.addSource(point, Arithmetic::negate(values_[point]));
  }
  // An open point with an upper bound starts at that bound; edges from other sources can only
  // raise the negated value, which means an earlier time.
  for (const std::int32_t point : network_.pointsBoundedAbove()) {
    if (open[point]) solver_.addSource(point, Arithmetic::negate(network_.upperBound(point)));
  }
  if (!solver_.start()) {
    reportSolverFailure(report, solver_, true);
    return false;
  }
  for (std::int32_t point = 0; point < pointCount; ++point) {
    if (!open[point] || !solver_.reached(point)) continue;
    values_[point] = Arithmetic::negate(solver_.value(point));
    // Clearing the mark here makes the second partial graph cover just the points still without a
    // value.
    open[point] = 0;
  }

  network_.buildPartialGraph(open, false, graph_);
  solver_.init();
  // A point still open has no edge onto a placed one, or the turned run would have reached it, so
  // raising it from 0 disturbs nothing already placed. Two such points with b >= a + 5 get 0 and
  // 5.
  for (std::int32_t point = 0; point < pointCount; ++point) solver_.addSource(point, open[point] ? 0 : values_[point]);
  if (!solver_.start()) {
    reportSolverFailure(report, solver_, false);
    return false;
  }
  for (std::int32_t point = 0; point < pointCount; ++point) {
    if (open[point]) values_[point] = solver_.value(point);
  }
  return true;
}

HRESULT VeltPropagator::GetSolveStatus(int& status) const {
  // The status is that of the last Propagate; constraints stated since then do not alter it.
  status = status_;
  return S_OK;
}

HRESULT VeltPropagator::GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const {
  return taskValue(findVariable(name, VeltNetwork::Kind::Task), part, value);
}

HRESULT VeltPropagator::GetTaskValueAt(int position, unsigned char part, std::int64_t& value) const {
  return taskValue(findVariableAt(position, VeltNetwork::Kind::Task), part, value);
}

HRESULT VeltPropagator::taskValue(std::int32_t task, unsigned char part, std::int64_t& value) const {
  value = 0;
  if (task < 0 || part < ORXVeltTaskStart || part > ORXVeltTaskLength) return E_INVALIDARG;
  const std::int32_t end = network_.endPoint(task);
  // A task declared after the last solve is known but has no value yet. With three tasks solved
  // there are 6 points, and the fourth task's end, point 7, answers E_FAIL. Testing the end covers
  // the start, which lies just before it.
  if (status_ != kStatusSolved || end >= solvedPointCount_) return E_FAIL;
  const Time startValue = valueAt(network_.startPoint(task));
  const Time endValue = valueAt(end);
  if (part == ORXVeltTaskStart) {
    value = startValue;
  } else if (part == ORXVeltTaskEnd) {
    value = endValue;
  } else {
    // The length is not a value of its own: a start of 4 and an end of 10 give 6.
    value = Arithmetic::difference(endValue, startValue);
  }
  return S_OK;
}

HRESULT VeltPropagator::GetInstantValue(const char* name, std::int64_t& value) const {
  return instantValue(findVariable(name, VeltNetwork::Kind::Instant), value);
}

HRESULT VeltPropagator::GetInstantValueAt(int position, std::int64_t& value) const {
  return instantValue(findVariableAt(position, VeltNetwork::Kind::Instant), value);
}

HRESULT VeltPropagator::instantValue(std::int32_t instant, std::int64_t& value) const {
  value = 0;
  if (instant < 0) return E_INVALIDARG;
  const std::int32_t point = network_.startPoint(instant);
  if (status_ != kStatusSolved || point >= solvedPointCount_) return E_FAIL;
  value = valueAt(point);
  return S_OK;
}

HRESULT VeltPropagator::GetDeclaredValues(std::int32_t declared, std::int64_t& start, std::int64_t& end) const {
  start = 0;
  end = 0;
  if (declared < 0 || declared >= network_.variableCount()) return E_INVALIDARG;
  // Without instants the points follow from the place, unread.
  const std::int32_t first = network_.onlyTasks() ? 2 * declared : network_.startPoint(declared);
  // The task at place 3 owns points 6 and 7. For an instant both lookups give the same point, so
  // start and end come out equal.
  const std::int32_t last = network_.onlyTasks() ? first + 1 : network_.endPoint(declared);
  if (status_ != kStatusSolved || last >= solvedPointCount_) return E_FAIL;
  const Time* const values = solvedValues();
  start = values[first];
  end = values[last];
  return S_OK;
}

// A run of variables that the last Propagate solved is read in one loop over
// the variables and the values; any other run goes one variable at a time.
HRESULT VeltPropagator::GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                              std::int64_t* ends) const {
  // The tests depend on their order: the sign checks come before the subtraction and the lookup of
  // the last variable. Comparing first with the count less the run's length avoids a sum first +
  // count that could overflow. The last variable's end stands for the whole run, as points follow
  // the order of declaration.
  const bool solvedRun = status_ == kStatusSolved && first >= 0 && count > 0 &&
                         first <= network_.variableCount() - count &&
                         network_.endPoint(first + count - 1) < solvedPointCount_;
  if (!solvedRun) return ORXVeltManager::GetDeclaredValueRange(first, count, starts, ends);
  const Time* const values = solvedValues();
  if (network_.onlyTasks()) {
    // With tasks only, values lie as start and end in turn, so a run from place 3 begins at
    // values[6].
    const Time* const pairs = values + 2 * static_cast<std::ptrdiff_t>(first);
    for (std::int32_t i = 0; i < count; ++i) {
      starts[i] = pairs[2 * i];
      ends[i] = pairs[2 * i + 1];
    }
    return S_OK;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t variable = first + i;
    starts[i] = values[network_.startPoint(variable)];
    ends[i] = values[network_.endPoint(variable)];
  }
  return S_OK;
}

const std::vector<ORXVeltError>& VeltPropagator::GetErrors() const { return errors_; }

HRESULT VeltPropagator::TakeChangedDeclaredPlaces(std::vector<std::int32_t>& places, bool& all) {
  // The caller's list takes the points and this one the caller's storage,
  // so that nothing is allocated and no list comes back half made.
  places.clear();
  places.swap(changedPoints_);
  all = allValuesChanged_;
  // Taking the changes also resets them, so each call reports what changed since the one before.
  // When `all` comes back true, the list holds no places and every value should be read again.
  allValuesChanged_ = false;
  const bool onlyTasks = network_.onlyTasks();
  // Points are turned into places within the same list. Points 6 and 7 of one task both give place
  // 3, so a place can appear twice.
  for (std::int32_t& point : places) point = onlyTasks ? point / 2 : network_.ownerOf(point);
  return S_OK;
}

HRESULT VeltPropagator::PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) {
  // Cleared before the arguments are checked, so a refused or failed call leaves no latest values
  // from an earlier one readable.
  latestComputed_ = false;
  const std::int32_t variable = name == nullptr ? -1 : network_.find(name);
  if (variable < 0 || part < ORXVeltTaskStart || part > ORXVeltTaskEnd) return E_INVALIDARG;
  const std::int32_t point = part == ORXVeltTaskStart ? network_.startPoint(variable) : network_.endPoint(variable);
  if (status_ != kStatusSolved || point >= solvedPointCount_) return E_FAIL;
  return answerOf([&] {
    latestComputed_ = latest_.compute(network_, point, horizon);
    return latestComputed_ ? S_OK : E_FAIL;
  });
}

HRESULT VeltPropagator::PropagateLatestWithin(const char* name, unsigned char part, std::int64_t horizon,
                                              const char* const* ends, const std::int64_t* endBounds, int endCount) {
  latestComputed_ = false;
  const std::int32_t variable = name == nullptr ? -1 : network_.find(name);
  if (variable < 0 || part < ORXVeltTaskStart || part > ORXVeltTaskEnd) return E_INVALIDARG;
  if (endCount < 0 || (endCount > 0 && (ends == nullptr || endBounds == nullptr))) return E_INVALIDARG;
  std::vector<std::pair<std::int32_t, velt::Time>> bounds;
  for (int index = 0; index < endCount; ++index) {
    const std::int32_t bounded = ends[index] == nullptr ? -1 : network_.find(ends[index]);
    if (bounded < 0) return E_INVALIDARG;
    // Each bound applies to the variable's end, which for an instant is its only point. ends and
    // endBounds are matched by index.
    bounds.emplace_back(network_.endPoint(bounded), endBounds[index]);
  }
  const std::int32_t point = part == ORXVeltTaskStart ? network_.startPoint(variable) : network_.endPoint(variable);
  if (status_ != kStatusSolved || point >= solvedPointCount_) return E_FAIL;
  // Every bounded point must have been solved too, not just the one the horizon applies to.
  for (const auto& bound : bounds) {
    if (bound.first >= solvedPointCount_) return E_FAIL;
  }
  return answerOf([&] {
    latestComputed_ = latest_.compute(network_, point, horizon, bounds);
    return latestComputed_ ? S_OK : E_FAIL;
  });
}

HRESULT VeltPropagator::latestValueAt(std::int32_t point, std::int64_t& value) const {
  value = 0;
  // Even after a successful computation a point may lack a latest value, and one declared since
  // then lies beyond the computed points. Both answer E_FAIL, with value left at 0.
  if (!latestComputed_ || point >= latest_.pointCount() || !latest_.hasValue(point)) return E_FAIL;
  value = latest_.value(point);
  return S_OK;
}

HRESULT VeltPropagator::GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const {
  value = 0;
  const std::int32_t task = findVariable(name, VeltNetwork::Kind::Task);
  if (task < 0 || part < ORXVeltTaskStart || part > ORXVeltTaskEnd) return E_INVALIDARG;
  return latestValueAt(part == ORXVeltTaskStart ? network_.startPoint(task) : network_.endPoint(task), value);
}

HRESULT VeltPropagator::GetLatestInstantValue(const char* name, std::int64_t& value) const {
  value = 0;
  const std::int32_t instant = findVariable(name, VeltNetwork::Kind::Instant);
  if (instant < 0) return E_INVALIDARG;
  return latestValueAt(network_.startPoint(instant), value);
}

HRESULT VeltPropagator::GetSlackToOthers(const char* name, std::int64_t& slack) const {
  return GetSlackThrough(name, nullptr, 0, slack);
}

// The rising points are the variable's, then the carriers' ends. Passes over
// them in that order push a child's end onto its parent's at once; they
// repeat while a path back to an earlier point still raises one. Out-edges
// are read from the turned graph, whose in-edges they are; sums are taken in
// 128 bits and the least is clamped to the range of times.
HRESULT VeltPropagator::GetSlackThrough(const char* name, const char* const* carriers, int carrierCount,
                                        std::int64_t& slack) const {
  slack = 0;
  const std::int32_t variable = name == nullptr ? -1 : network_.find(name);
  if (variable < 0 || carrierCount < 0 || (carrierCount > 0 && carriers == nullptr)) return E_INVALIDARG;
  return answerOf([&] {
    std::vector<std::int32_t> rising;
    // Yields two points for a task and one for an instant.
    for (std::int32_t point = network_.startPoint(variable); point <= network_.endPoint(variable); ++point) {
      rising.push_back(point);
    }
    const std::size_t ownPoints = rising.size();
    for (int index = 0; index < carrierCount; ++index) {
      const std::int32_t carrier = carriers[index] == nullptr ? -1 : network_.find(carriers[index]);
      if (carrier < 0) return E_INVALIDARG;
      rising.push_back(network_.endPoint(carrier));
    }
    // The turned graph read below belongs to the latest computation. The names are checked first,
    // so an unknown one answers E_INVALIDARG either way.
    if (!latestComputed_) return E_FAIL;
    // By point, the first place it holds among the rising points.
    std::vector<std::pair<std::int32_t, std::size_t>> places;
    for (std::size_t place = 0; place < rising.size(); ++place) {
      if (rising[place] >= latest_.pointCount()) return E_FAIL;
      places.emplace_back(rising[place], place);
    }
    // The stable sort keeps equal points in order of place, so the search finds the first. A
    // carrier given twice, or one that is the variable itself, thus resolves to a single place.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    const auto placeOf = [&](std::int32_t point) -> std::ptrdiff_t {
      const auto found = std::lower_bound(places.begin(), places.end(), point,
                                          [](const auto& entry, std::int32_t wanted) { return entry.first < wanted; });
      return found == places.end() || found->first != point ? -1 : static_cast<std::ptrdiff_t>(found->second);
    };
    const DifferenceGraph& turned = latest_.turnedGraph();
    // Calls `visit(target, weight)` for every constraint out of the rising
    // point at `place`; a carrier's length is one of them.
    const auto forEachOutEdge = [&](std::size_t place, auto&& visit) {
      const std::int32_t point = rising[place];
      for (std::int32_t i = turned.firstInEdge[point]; i < turned.firstInEdge[point + 1]; ++i) {
        visit(turned.inSources[i], turned.inWeights[i]);
      }
      // The variable's own points move together, so its length sets no limit. A carrier's end
      // rises while its start stays: with a greatest length of 8 and a carrier from 0 to 5, the
      // room is 0 + 8 - 5 = 3.
      if (place >= ownPoints && turned.hasPartnerEdge(point))
        visit(turned.partners[point], turned.partnerWeights[point]);
    };

    // Holds for each rising point the value that paths from the variable push it to, which for a
    // carrier may be below its present value. A carrier that no path reaches stays out of the
    // result.
    std::vector<WideTime> pushed(rising.size(), 0);
    std::vector<char> reached(rising.size(), 0);
    for (std::size_t place = 0; place < ownPoints; ++place) {
      pushed[place] = valueAt(rising[place]);
      reached[place] = 1;
    }
    // A consistent network has no path that raises a point for ever; the
    // bound keeps to that whatever the graph.
    for (std::size_t pass = 0; pass <= rising.size(); ++pass) {
      bool raised = false;
      for (std::size_t place = 0; place < rising.size(); ++place) {
        if (!reached[place]) continue;
        forEachOutEdge(place, [&](std::int32_t target, Time weight) {
          const std::ptrdiff_t to = placeOf(target);
          // Skips both targets outside the set, where placeOf() gives -1, and the variable's own
          // points, whose values are the fixed start of the paths.
          if (to < static_cast<std::ptrdiff_t>(ownPoints)) return;
          const WideTime value = pushed[place] + weight;
          // Keeps the greatest push only; an equal one does not count as a raise, so the passes
          // can come to rest.
          if (reached[to] && value <= pushed[to]) return;
          pushed[to] = value;
          reached[to] = 1;
          raised = true;
        });
      }
      if (!raised) break;
    }

    bool found = false;
    WideTime least = 0;
    for (std::size_t place = 0; place < rising.size(); ++place) {
      if (!reached[place]) continue;
      forEachOutEdge(place, [&](std::int32_t target, Time weight) {
        if (placeOf(target) >= 0) return;
        // The distance the variable can move before this constraint pushes its target. An end at
        // 10 carries a parent's end, now 12, with weight 0; a target at 15 with weight 2 leaves 15
        // - 2 - 10 = 3.
        const WideTime room = static_cast<WideTime>(valueAt(target)) - weight - pushed[place];
        if (!found || room < least) least = room;
        found = true;
      });
    }
    // S_FALSE with a slack of 0 means that no constraint leads out of the rising points, unlike
    // S_OK with 0, which means there is no room to move.
    if (!found) return S_FALSE;
    slack = least.Clamped(Arithmetic::kMinTime, Arithmetic::kMaxTime);
    return S_OK;
  });
}

ORXVeltLengthVariant* VeltPropagator::CreateLengthVariant() const {
  // Needs a solve in which the lower bounds reached every point, with no points added since;
  // otherwise the answer is null, just as when memory runs out.
  if (status_ != kStatusSolved || !valuesInSolver_ || network_.pointCount() != solvedPointCount_) return nullptr;
  try {
    return new VeltLengthVariant(network_);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace velt

ORXVeltManager* ORXVeltManager::Create(int /*mode*/, int /*options*/, const bool& /*trace*/) {
  // Returns null when there is no memory for the manager, so callers must test the pointer.
  return new (std::nothrow) velt::VeltPropagator();
}
