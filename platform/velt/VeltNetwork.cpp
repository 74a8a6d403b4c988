/*
 * Holds a constraint system as points, stated edges and partner weights, and lays it out as graphs
 * for the solver. A task owns two neighbouring points and an instant one; the edges between a
 * task's own points live in the partner arrays, while containments and relations append edges in
 * pairs. Later changes overwrite weights in place and list each difference as an EdgeChange, so
 * edge and relation indices stay valid. Empty ranges are noted when given and filtered when asked
 * for. The graph builders count edges per row, then fill the rows from the last edge down, which
 * keeps the stated order.
 */
#include "VeltNetwork.h"

#include <algorithm>
#include <numeric>

#include "ORXVeltManager.h"

namespace velt {

namespace {

using Arithmetic = TimeArithmetic;

// Grows `items` ahead so that the next `extra` push_backs cannot throw: a call
// that runs out of memory then changes nothing.
template <typename Items>
void makeRoom(Items& items, std::size_t extra) {
  if (items.capacity() - items.size() >= extra) return;
  items.reserve(std::max(items.size() + extra, 2 * items.capacity()));
}

// The position that `name` spells, from 1 to kMaxPoints; 0 for any other name.
std::int32_t positionOf(std::string_view name) { return ORXVeltPositionOfName(name, VeltNetwork::kMaxPoints); }

}  // namespace

void VeltNetwork::reserve(std::int32_t variables, std::int32_t relations) {
  const std::size_t variableCount = static_cast<std::size_t>(std::min(variables, kMaxPoints / 2));
  const std::size_t points = 2 * variableCount;
  const std::size_t pairs = std::min<std::size_t>(variableCount + static_cast<std::size_t>(relations),
                                                  static_cast<std::size_t>(kMaxEdges) / 2);
  variables_.reserve(variableCount);
  if (!byName_.empty()) byPosition_.reserve(variableCount);
  if (denseLowerBounds_) lowerBounds_.reserve(points);
  partnerWeights_.reserve(points);
  partners_.reserve(points);
  if (!upperBounds_.empty()) upperBounds_.reserve(points);
  pairs_.reserve(pairs);
  relations_.reserve(static_cast<std::size_t>(relations));
}

bool VeltNetwork::makeRoomForVariable(Kind kind) {
  const std::int32_t pointsNeeded = kind == Kind::Task ? 2 : 1;
  if (pointCount() > kMaxPoints - pointsNeeded) return false;
  makeRoom(variables_, 1);
  if (denseLowerBounds_) makeRoom(lowerBounds_, 2);
  makeRoom(partnerWeights_, 2);
  makeRoom(partners_, 2);
  if (!upperBounds_.empty()) makeRoom(upperBounds_, 2);
  if (!byName_.empty()) makeRoom(byPosition_, 1);
  return true;
}

VeltNetwork::DeclareResult VeltNetwork::declare(std::string_view name, Kind kind) {
  if (!makeRoomForVariable(kind)) return DeclareResult::Full;
  // Names that count 1, 2, 3, ... in declaration order are kept by position,
  // without a copy of the text or a hash entry; any other name is hashed.
  const std::int32_t position = positionOf(name);
  // The next number counts on only if its name was not hashed earlier. After "1", "3", "2", the
  // name "3" is next in the count but already hashed as out of order; it falls through to
  // try_emplace, which reports the duplicate.
  if (position > 0 && static_cast<std::size_t>(position) == countedPositions() + 1 &&
      (byName_.empty() || byName_.find(name) == byName_.end())) {
    if (!byName_.empty()) byPosition_.push_back(variableCount());
    appendVariable(kNoText, position, kind);
    return DeclareResult::Declared;
  }
  if (position > 0 && static_cast<std::size_t>(position) <= countedPositions()) return DeclareResult::Duplicate;
  // Room in names_ comes before the hash entry: a push_back that threw after try_emplace would
  // leave a name in the map that leads to no variable.
  makeRoom(names_, 1);
  if (byName_.empty()) {
    // From the first hashed name on, the count is no longer the variables'
    // order and is kept as a list.
    byPosition_.resize(variables_.size());
    std::iota(byPosition_.begin(), byPosition_.end(), 0);
  }
  const auto [entry, inserted] = byName_.try_emplace(std::string(name), variableCount());
  if (!inserted) return DeclareResult::Duplicate;
  // names_ points at the map's own key instead of copying the text, so the map must keep its keys
  // at fixed addresses and entries may not be erased.
  names_.push_back(&entry->first);
  appendVariable(static_cast<std::int32_t>(names_.size()) - 1, position, kind);
  return DeclareResult::Declared;
}

VeltNetwork::DeclareResult VeltNetwork::declarePosition(std::int32_t position, Kind kind) {
  const bool countsOn = position > 0 && static_cast<std::size_t>(position) == variables_.size() + 1;
  // The quick path builds no string but holds only while every name so far was counted. With three
  // variables, 4 takes it; 9 goes through declare and is hashed under "9".
  if (!countsOn || !byName_.empty()) return declare(std::to_string(position), kind);
  if (!makeRoomForVariable(kind)) return DeclareResult::Full;
  appendVariable(kNoText, position, kind);
  return DeclareResult::Declared;
}

// Expects makeRoomForVariable to have succeeded, since the push_backs here must not fail halfway
// and leave the point arrays with different lengths. Flags share a word with the index they
// qualify.
void VeltNetwork::appendVariable(std::int32_t name, std::int32_t position, Kind kind) {
  const std::int32_t firstPoint = pointCount();
  const std::uint32_t nameOrPosition =
      name == kNoText ? static_cast<std::uint32_t>(position) : static_cast<std::uint32_t>(name) | Variable::kHasText;
  const std::uint32_t pointAndFlags =
      static_cast<std::uint32_t>(firstPoint) | (kind == Kind::Instant ? Variable::kInstant : 0u);
  variables_.push_back(Variable{nameOrPosition, pointAndFlags, -1});
  const std::int32_t pointsNeeded = kind == Kind::Task ? 2 : 1;
  for (std::int32_t i = 0; i < pointsNeeded; ++i) {
    if (denseLowerBounds_) lowerBounds_.push_back(Arithmetic::kUnset);
    if (!upperBounds_.empty()) upperBounds_.push_back(Arithmetic::kMaxTime);
  }
  if (kind == Kind::Instant) {
    ++instantCount_;
    partners_.push_back(DifferenceGraph::kNoPartner);
    partnerWeights_.push_back(Arithmetic::kUnset);
    return;
  }
  // A fresh task's length lies in [0, unbounded): the end's partner edge has weight 0.
  partners_.push_back(firstPoint + 1);
  partners_.push_back(firstPoint);
  // A weight is stored at the point its edge enters; the start's stays unset, as no maximum length
  // has been given yet.
  partnerWeights_.push_back(Arithmetic::kUnset);
  partnerWeights_.push_back(0);
}

std::int32_t VeltNetwork::find(std::string_view name) const {
  const std::int32_t counted = countedVariable(positionOf(name));
  if (counted >= 0 || byName_.empty()) return counted;
  const auto entry = byName_.find(name);
  return entry == byName_.end() ? -1 : entry->second;
}

std::string VeltNetwork::name(std::int32_t variable) const {
  const Variable& entry = variables_[variable];
  if (entry.hasText()) return *names_[static_cast<std::size_t>(entry.nameOrPositionValue())];
  return std::to_string(entry.nameOrPositionValue());
}

// Finds the last variable whose first point is not above `point`; this relies on first points
// ascending in declaration order. With first points 0, 2 and 3, point 4 belongs to variable 2.
std::int32_t VeltNetwork::ownerOf(std::int32_t point) const {
  const auto after =
      std::upper_bound(variables_.begin(), variables_.end(), point,
                       [](std::int32_t value, const Variable& entry) { return value < entry.firstPoint(); });
  return static_cast<std::int32_t>(after - variables_.begin()) - 1;
}

VeltNetwork::EdgeOrigin VeltNetwork::originOf(std::int32_t edge) const {
  // A pair starts at an even index, so edge 7 has pair start 6. Relations are appended with
  // ascending firstEdge and stay in the list when removed, which the binary search needs. A pair
  // that no relation starts is a containment.
  const std::int32_t pairStart = edge & ~1;
  const auto relation =
      std::lower_bound(relations_.begin(), relations_.end(), pairStart,
                       [](const Relation& entry, std::int32_t value) { return entry.firstEdge < value; });
  if (relation == relations_.end() || relation->firstEdge != pairStart) return EdgeOrigin{-1, false};
  return EdgeOrigin{static_cast<std::int32_t>(relation - relations_.begin()), edge != pairStart};
}

std::uint8_t VeltNetwork::partOf(std::int32_t point) const {
  const Variable& variable = variables_[ownerOf(point)];
  if (variable.kind() == Kind::Instant) return kInstantPart;
  return point == variable.firstPoint() ? kStartPart : kEndPart;
}

bool VeltNetwork::addContainment(std::int32_t parent, std::int32_t child) {
  if (edgeCount() > kMaxEdges - 2) return false;
  // The complement of a point is negative even for point 0, which sets a containment apart from a
  // relation's pair, whose second point is stored plain.
  pairs_.push_back(EdgePair{startPoint(parent), ~startPoint(child), {0, 0}});
  return true;
}

// Codes 4 and 5 leave from the start of `from`, 6 and 7 from its end; codes 4
// and 6 arrive at the start of `to`, 5 and 7 at its end. The lag's minimum is
// an edge from -> to, its maximum an edge to -> from of the opposite weight;
// both edges are kept, absent when their side is unbounded, so that a change
// of the lag keeps the edges in the order they were stated.
bool VeltNetwork::addRelation(std::int32_t from, std::int32_t to, std::uint8_t code, const TimeRange& lag) {
  if (edgeCount() > kMaxEdges - 2) return false;
  // All three lists get their room before the first write, so a failed allocation cannot leave a
  // relation without its edges.
  makeRoom(pairs_, 1);
  makeRoom(relations_, 1);
  makeRoom(emptyRanges_, 1);
  const bool fromStart = code == 4 || code == 5;
  const bool toStart = code == 4 || code == 6;
  const std::int32_t fromPoint = fromStart ? startPoint(from) : endPoint(from);
  const std::int32_t toPoint = toStart ? startPoint(to) : endPoint(to);
  const auto relation = static_cast<std::int32_t>(relations_.size());
  const std::int32_t firstEdge = edgeCount();
  const std::int64_t statement = nextStatement_++;
  relations_.push_back(Relation{firstEdge, code, false, lag.isEmpty(), statement});
  // An empty lag still gets its edges, so that changeLag can later replace it in place.
  if (lag.isEmpty()) noteEmptyRange(EmptyRange{from, 0, relation}, statement);
  // A lag of [2, 5] gives to >= from + 2 and, as the reverse edge, from >= to - 5.
  pairs_.push_back(EdgePair{
      fromPoint, toPoint, {lag.hasMin ? lag.min : kAbsent, lag.hasMax ? Arithmetic::negate(lag.max) : kAbsent}});
  return true;
}

void VeltNetwork::setEdgeWeight(std::int32_t edge, Time weight, std::vector<EdgeChange>& changes) {
  Time& stated = pairs_[static_cast<std::size_t>(edge) >> 1].weights[edge & 1];
  // An unchanged weight leaves no entry, so `changes` lists real differences only; kAbsent on
  // either side of one means the edge appears or vanishes.
  if (stated == weight) return;
  const Edge changed = this->edge(edge);
  changes.push_back(EdgeChange{changed.source, changed.target, stated, weight});
  stated = weight;
}

void VeltNetwork::changeLag(std::int32_t relation, const TimeRange& lag, std::vector<EdgeChange>& changes) {
  ++changeCount_;
  Relation& changed = relations_[relation];
  if (changed.removed) return;
  // Room for both possible entries is made first: setEdgeWeight appends before it writes the
  // weight, and a failure between the two edges would leave half a lag changed.
  changes.reserve(changes.size() + 2);
  makeRoom(emptyRanges_, 1);
  changed.emptyLag = lag.isEmpty();
  // The note carries the relation's original statement number, so a lag that turns empty late
  // still ranks by when the relation was stated.
  if (lag.isEmpty()) noteEmptyRange(EmptyRange{ownerOf(fromPointOf(changed)), 0, relation}, changed.statement);
  setEdgeWeight(changed.firstEdge, lag.hasMin ? lag.min : kAbsent, changes);
  setEdgeWeight(changed.firstEdge + 1, lag.hasMax ? Arithmetic::negate(lag.max) : kAbsent, changes);
}

void VeltNetwork::removeRelation(std::int32_t relation, std::vector<EdgeChange>& changes) {
  ++changeCount_;
  Relation& removed = relations_[relation];
  if (removed.removed) return;
  changes.reserve(changes.size() + 2);
  setEdgeWeight(removed.firstEdge, kAbsent, changes);
  setEdgeWeight(removed.firstEdge + 1, kAbsent, changes);
  // The entry stays in relations_, because the indices of later relations must not shift and
  // originOf searches by firstEdge. Clearing emptyLag also cancels notes of an empty lag made
  // earlier.
  removed.removed = true;
  removed.emptyLag = false;
}

void VeltNetwork::restrictPoint(std::int32_t point, const TimeRange& range) {
  makeRoom(pointsBoundedAbove_, 1);
  makeRoom(emptyRanges_, 1);
  // Bounds only tighten: maxima of 50, 30 and 40 in turn leave 30, and the 40 changes nothing.
  const bool lowersMaximum = range.hasMax && range.max < upperBound(point);
  if (lowersMaximum && upperBounds_.empty()) {
    upperBounds_.reserve(partners_.capacity());
    upperBounds_.assign(partners_.size(), Arithmetic::kMaxTime);
  }
  // Making a slot may allocate, so it is fetched before the first write to a bound; the pointer is
  // used before another slot can move the storage.
  Time* const lowerBound = range.hasMin ? &lowerBoundSlot(point) : nullptr;
  const std::int64_t statement = nextStatement_++;
  if (range.isEmpty()) noteEmptyRange(EmptyRange{ownerOf(point), partOf(point), -1}, statement);
  if (lowerBound != nullptr) *lowerBound = std::max(*lowerBound, range.min);
  if (!lowersMaximum) return;
  // kMaxTime stands for no bound, so a point is listed on its first maximum alone and not again
  // when that is lowered.
  if (upperBounds_[point] == Arithmetic::kMaxTime) pointsBoundedAbove_.push_back(point);
  upperBounds_[point] = range.max;
}

// Keeps bounds sparsely in a list with an index while few points have one, and moves to an array
// over all points when they become many. The reference holds only until the next slot is made or a
// variable is added.
Time& VeltNetwork::lowerBoundSlot(std::int32_t point) {
  if (denseLowerBounds_) return lowerBounds_[point];
  if (const auto found = boundIndex_.find(point); found != boundIndex_.end()) {
    return boundedBelow_[found->second].bound;
  }
  // With 800 points the limit is 164 entries, so the 165th bounded point switches to the array.
  if (boundedBelow_.size() >= static_cast<std::size_t>(pointCount()) / 8 + 64) {
    lowerBounds_.reserve(partners_.capacity());
    lowerBounds_.assign(partners_.size(), Arithmetic::kUnset);
    for (const PointBound& entry : boundedBelow_) lowerBounds_[entry.point] = entry.bound;
    denseLowerBounds_ = true;
    boundedBelow_ = {};
    boundIndex_ = {};
    return lowerBounds_[point];
  }
  makeRoom(boundedBelow_, 1);
  boundIndex_.emplace(point, static_cast<std::int32_t>(boundedBelow_.size()));
  boundedBelow_.push_back(PointBound{point, Arithmetic::kUnset});
  return boundedBelow_.back().bound;
}

void VeltNetwork::restrictLength(std::int32_t task, const TimeRange& range) {
  makeRoom(emptyRanges_, 1);
  // A graph that copied the partner weights is out of date from here on.
  ++changeCount_;
  Variable& variable = variables_[task];
  const bool firstRestriction = !variable.lengthRestricted();
  if (firstRestriction) variable.lengthStatement = nextStatement_++;
  if (range.isEmpty()) noteEmptyRange(EmptyRange{task, kLengthPart, -1}, variable.lengthStatement);
  variable.setLengthEmpty(variable.lengthEmpty() || range.isEmpty());
  Time& startWeight = partnerWeights_[variable.firstPoint()];
  Time& endWeight = partnerWeights_[variable.firstPoint() + 1];
  // The first restriction replaces the default [0, unbounded), so one with only a maximum of 10
  // drops the minimum of 0; later ones narrow what is there.
  if (firstRestriction) {
    endWeight = range.hasMin ? range.min : Arithmetic::kUnset;
    startWeight = range.hasMax ? Arithmetic::negate(range.max) : Arithmetic::kUnset;
    return;
  }
  if (range.hasMin) endWeight = std::max(endWeight, range.min);
  // Maxima are stored negated, so the larger weight is the tighter: 10 then 7 gives max(-10, -7) =
  // -7. Two ranges such as [0, 3] and [5, 9] are not noted as empty; they leave the weights 5 and
  // -3, whose cycle sums to 2.
  if (range.hasMax) startWeight = std::max(startWeight, Arithmetic::negate(range.max));
}

// Replaces the length range where restrictLength narrows it, and so can also lift an emptiness
// noted before. The statement number of the first restriction is kept for the order of reports.
void VeltNetwork::changeLength(std::int32_t task, const TimeRange& range, std::vector<EdgeChange>& changes) {
  ++changeCount_;
  changes.reserve(changes.size() + 2);
  makeRoom(emptyRanges_, 1);
  Variable& variable = variables_[task];
  if (!variable.lengthRestricted()) variable.lengthStatement = nextStatement_++;
  variable.setLengthEmpty(range.isEmpty());
  if (range.isEmpty()) noteEmptyRange(EmptyRange{task, kLengthPart, -1}, variable.lengthStatement);
  const std::int32_t start = variable.firstPoint();
  const Time endWeight = range.hasMin ? range.min : Arithmetic::kUnset;
  const Time startWeight = range.hasMax ? Arithmetic::negate(range.max) : Arithmetic::kUnset;
  if (partnerWeights_[start + 1] != endWeight) {
    changes.push_back(EdgeChange{start, start + 1, partnerWeights_[start + 1], endWeight});
    partnerWeights_[start + 1] = endWeight;
  }
  if (partnerWeights_[start] != startWeight) {
    changes.push_back(EdgeChange{start + 1, start, partnerWeights_[start], startWeight});
    partnerWeights_[start] = startWeight;
  }
}

void VeltNetwork::noteEmptyRange(const EmptyRange& range, std::int64_t statement) {
  emptyRanges_.push_back(GivenEmptyRange{range, statement});
}

bool VeltNetwork::stillEmpty(const EmptyRange& range) const {
  if (range.relation >= 0) return relations_[range.relation].emptyLag;
  if (range.part == kLengthPart) return variables_[range.variable].lengthEmpty();
  // Ranges on points cannot be taken back, as restrictPoint only tightens, so such a note holds
  // for good.
  return true;
}

std::optional<VeltNetwork::EmptyRange> VeltNetwork::firstEmptyRange() const {
  const GivenEmptyRange* first = nullptr;
  for (const GivenEmptyRange& given : emptyRanges_) {
    if (!stillEmpty(given.range)) continue;
    // Notes are not in statement order: a relation stated third may turn empty after a point range
    // stated fifth was noted, and is still the one returned.
    if (first == nullptr || given.statement < first->statement) first = &given;
  }
  if (first == nullptr) return std::nullopt;
  return first->range;
}

void VeltNetwork::buildEarliestGraph(DifferenceGraph& graph, bool withRecords) const {
  lendPartners(graph);
  graph.turned = false;
  fillAllEdges<false>(graph, withRecords);
}

// The scatter of fillAllEdges again, from the rows' ends, for the records alone.
void VeltNetwork::recordEarliestEdges(DifferenceGraph& graph) const {
  // Each row ends where the next begins. Walking down from there repeats the positions
  // scatterEdges chose, so record and source line up, provided no edge appeared or vanished since.
  LargeArray<std::int32_t> next(graph.firstInEdge.begin() + 1, graph.firstInEdge.end());
  graph.inRecords.resize(graph.inSources.size());
  for (std::int32_t index = edgeCount(); index-- > 0;) {
    const Edge stated = edge(index);
    if (stated.weight == kAbsent) continue;
    graph.inRecords[static_cast<std::size_t>(--next[stated.target])] = index;
  }
  graph.recorded = true;
}

void VeltNetwork::buildTurnedGraph(DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  // Turned around, the partner edge into a point is the one out of it.
  graph.partnerWeightStorage.assign(static_cast<std::size_t>(count), Arithmetic::kUnset);
  for (std::int32_t point = 0; point < count; ++point) {
    const std::int32_t partner = partners_[point];
    if (partner != DifferenceGraph::kNoPartner) graph.partnerWeightStorage[point] = partnerWeights_[partner];
  }
  graph.partners = partners_;
  graph.partnerWeights = graph.partnerWeightStorage;
  graph.turned = true;
  fillAllEdges<true>(graph, true);
}

// A template on the direction, so that the plain graph's scatter loop tests
// nothing but absent edges.
template <bool turned>
void VeltNetwork::fillAllEdges(DifferenceGraph& graph, bool withRecords) const {
  const std::int32_t count = pointCount();
  LargeArray<std::int32_t>& first = graph.firstInEdge;
  first.assign(static_cast<std::size_t>(count) + 1, 0);
  const std::int32_t edges = edgeCount();
  bool maximumPresent = false;
  for (std::int32_t index = 0; index < edges; ++index) {
    const Edge stated = edge(index);
    if (stated.weight == kAbsent) continue;
    ++first[turned ? stated.source : stated.target];
    maximumPresent = maximumPresent || isRelationMaximum(index);
  }
  // Only edges of lags' maxima let a quick solve give up for a solve that
  // explains its values; without them the records serve failures alone.
  if (withRecords || maximumPresent) {
    scatterEdges<turned, true>(graph);
  } else {
    scatterEdges<turned, false>(graph);
  }
}

// The rows of `graph`, counted into firstInEdge, filled from the last edge.
template <bool turned, bool recorded>
void VeltNetwork::scatterEdges(DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  LargeArray<std::int32_t>& first = graph.firstInEdge;
  const std::int32_t edges = edgeCount();
  // Rows first hold their end positions; the scatter below moves them back to
  // their starts.
  std::int32_t total = 0;
  // Counts of 2, 0 and 3 become the ends 2, 2 and 5; after the scatter the rows start at 0, 2 and
  // 2.
  for (std::int32_t point = 0; point < count; ++point) {
    total += first[point];
    first[point] = total;
  }
  first[count] = total;
  graph.resizeInEdges(total, recorded);
  graph.fromMaximum.assign(static_cast<std::size_t>(total), false);
  for (std::int32_t index = edges; index-- > 0;) {
    const Edge stated = edge(index);
    if (stated.weight == kAbsent) continue;
    const std::int32_t row = turned ? stated.source : stated.target;
    const auto position = static_cast<std::size_t>(--first[row]);
    graph.inSources[position] = turned ? stated.target : stated.source;
    graph.inWeights[position] = stated.weight;
    if (recorded) graph.inRecords[position] = index;
    graph.fromMaximum[position] = isRelationMaximum(index);
  }
}

// Fills rows for the kept points alone. An edge belongs to the point whose row it enters, its
// source when reversed, so a kept point also sees edges from points that are not kept.
void VeltNetwork::buildPartialGraph(const std::vector<char>& kept, bool reversed, DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  graph.firstInEdge.assign(static_cast<std::size_t>(count) + 1, 0);
  const auto keeperOf = [reversed](const Edge& edge) { return reversed ? edge.source : edge.target; };
  const std::int32_t edges = edgeCount();
  for (std::int32_t index = 0; index < edges; ++index) {
    const Edge stated = edge(index);
    if (stated.weight != kAbsent && kept[keeperOf(stated)]) ++graph.firstInEdge[keeperOf(stated)];
  }
  graph.partnerWeightStorage.assign(static_cast<std::size_t>(count), Arithmetic::kUnset);
  std::int32_t total = 0;
  for (std::int32_t point = 0; point < count; ++point) {
    total += graph.firstInEdge[point];
    graph.firstInEdge[point] = total;
    const std::int32_t partner = partners_[point];
    // A point not kept has neither in-edges nor a partner weight, though `partners` still covers
    // all points.
    if (!kept[point] || partner == DifferenceGraph::kNoPartner) continue;
    // Turned around, the partner edge into a point is the one out of it.
    graph.partnerWeightStorage[point] = reversed ? partnerWeights_[partner] : partnerWeights_[point];
  }
  graph.firstInEdge[count] = total;
  graph.partners = partners_;
  graph.partnerWeights = graph.partnerWeightStorage;
  graph.turned = reversed;
  graph.resizeInEdges(total, true);
  graph.fromMaximum.clear();
  for (std::int32_t index = edges; index-- > 0;) {
    const Edge stated = edge(index);
    const std::int32_t keeper = keeperOf(stated);
    if (stated.weight == kAbsent || !kept[keeper]) continue;
    const std::int32_t position = --graph.firstInEdge[keeper];
    graph.setInEdge(position, reversed ? stated.target : stated.source, stated.weight, index);
  }
}

}  // namespace velt
