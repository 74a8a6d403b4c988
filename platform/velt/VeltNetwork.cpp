#include "VeltNetwork.h"

#include <algorithm>

namespace velt {

namespace {

using Arithmetic = TimeArithmetic;

// Grows `items` ahead so that the next `extra` push_backs cannot throw: a call
// that runs out of memory then changes nothing.
template <typename Item>
void makeRoom(std::vector<Item>& items, std::size_t extra) {
  if (items.capacity() - items.size() >= extra) return;
  items.reserve(std::max(items.size() + extra, 2 * items.capacity()));
}

// The position that `name` spells: a decimal from 1 to kMaxPoints without
// sign or leading zero; 0 for any other name.
std::int32_t positionOf(std::string_view name) {
  if (name.empty() || name.size() > 10 || name.front() == '0') return 0;
  std::int64_t value = 0;
  for (const char digit : name) {
    if (digit < '0' || digit > '9') return 0;
    value = value * 10 + (digit - '0');
  }
  return value <= VeltNetwork::kMaxPoints ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace

VeltNetwork::DeclareResult VeltNetwork::declare(std::string_view name, Kind kind) {
  const std::int32_t pointsNeeded = kind == Kind::Task ? 2 : 1;
  if (pointCount() > kMaxPoints - pointsNeeded) return DeclareResult::Full;
  makeRoom(variables_, 1);
  makeRoom(lowerBounds_, 2);
  makeRoom(upperBounds_, 2);
  makeRoom(partnerWeights_, 2);
  makeRoom(partners_, 2);
  makeRoom(owners_, 2);
  makeRoom(inDegrees_, 2);
  // Names that count 1, 2, 3, ... in declaration order are kept by position,
  // without a copy of the text or a hash entry; any other name is hashed.
  const std::int32_t position = positionOf(name);
  const std::string* text = nullptr;
  if (position > 0 && static_cast<std::size_t>(position) == byPosition_.size() + 1 &&
      (byName_.empty() || byName_.find(name) == byName_.end())) {
    makeRoom(byPosition_, 1);
    byPosition_.push_back(variableCount());
  } else {
    if (position > 0 && static_cast<std::size_t>(position) <= byPosition_.size()) {
      return DeclareResult::Duplicate;
    }
    const auto [entry, inserted] = byName_.try_emplace(std::string(name), variableCount());
    if (!inserted) return DeclareResult::Duplicate;
    text = &entry->first;
  }

  const std::int32_t variable = variableCount();
  const std::int32_t firstPoint = pointCount();
  variables_.push_back(Variable{text, position, firstPoint, kind, false});
  for (std::int32_t i = 0; i < pointsNeeded; ++i) {
    lowerBounds_.push_back(Arithmetic::kUnset);
    upperBounds_.push_back(Arithmetic::kMaxTime);
    owners_.push_back(variable);
    inDegrees_.push_back(0);
  }
  if (kind == Kind::Instant) {
    partners_.push_back(DifferenceGraph::kNoPartner);
    partnerWeights_.push_back(Arithmetic::kUnset);
    return DeclareResult::Declared;
  }
  // A fresh task's length lies in [0, unbounded): the end's partner edge has weight 0.
  partners_.push_back(firstPoint + 1);
  partners_.push_back(firstPoint);
  partnerWeights_.push_back(Arithmetic::kUnset);
  partnerWeights_.push_back(0);
  return DeclareResult::Declared;
}

std::int32_t VeltNetwork::find(std::string_view name) const {
  const std::int32_t position = positionOf(name);
  if (position > 0 && static_cast<std::size_t>(position) <= byPosition_.size()) {
    return byPosition_[static_cast<std::size_t>(position) - 1];
  }
  if (byName_.empty()) return -1;
  const auto entry = byName_.find(name);
  return entry == byName_.end() ? -1 : entry->second;
}

std::string VeltNetwork::name(std::int32_t variable) const {
  const Variable& entry = variables_[variable];
  if (entry.name != nullptr) return *entry.name;
  return std::to_string(entry.position);
}

std::uint8_t VeltNetwork::partOf(std::int32_t point) const {
  const Variable& variable = variables_[ownerOf(point)];
  if (variable.kind == Kind::Instant) return kInstantPart;
  return point == variable.firstPoint ? kStartPart : kEndPart;
}

void VeltNetwork::addEdge(std::int32_t source, std::int32_t target, Time weight, std::int32_t relation,
                          bool upperEnd) {
  edges_.push_back(Edge{source, target, weight});
  origins_.push_back(EdgeOrigin{relation, upperEnd});
  ++inDegrees_[target];
}

bool VeltNetwork::addContainment(std::int32_t parent, std::int32_t child) {
  if (edges_.size() + 2 > static_cast<std::size_t>(kMaxEdges)) return false;
  makeRoom(edges_, 2);
  makeRoom(origins_, 2);
  addEdge(startPoint(parent), startPoint(child), 0, -1, false);
  addEdge(endPoint(child), endPoint(parent), 0, -1, false);
  return true;
}

// Codes 4 and 5 leave from the start of `from`, 6 and 7 from its end; codes 4
// and 6 arrive at the start of `to`, 5 and 7 at its end. The lag's minimum is
// an edge from -> to, its maximum an edge to -> from of the opposite weight.
bool VeltNetwork::addRelation(std::int32_t from, std::int32_t to, std::uint8_t code, const TimeRange& lag) {
  if (edges_.size() + 2 > static_cast<std::size_t>(kMaxEdges)) return false;
  makeRoom(edges_, 2);
  makeRoom(origins_, 2);
  makeRoom(relations_, 1);
  const bool fromStart = code == 4 || code == 5;
  const bool toStart = code == 4 || code == 6;
  const std::int32_t fromPoint = fromStart ? startPoint(from) : endPoint(from);
  const std::int32_t toPoint = toStart ? startPoint(to) : endPoint(to);
  const auto relation = static_cast<std::int32_t>(relations_.size());
  relations_.push_back(Relation{from, to, fromPoint, toPoint, code});
  if (lag.isEmpty()) noteEmptyRange(EmptyRange{from, 0, relation});
  if (lag.hasMin) addEdge(fromPoint, toPoint, lag.min, relation, false);
  if (lag.hasMax) addEdge(toPoint, fromPoint, Arithmetic::negate(lag.max), relation, true);
  return true;
}

void VeltNetwork::restrictPoint(std::int32_t point, const TimeRange& range) {
  makeRoom(pointsBoundedAbove_, 1);
  if (range.isEmpty()) noteEmptyRange(EmptyRange{ownerOf(point), partOf(point), -1});
  if (range.hasMin) lowerBounds_[point] = std::max(lowerBounds_[point], range.min);
  if (!range.hasMax || range.max >= upperBounds_[point]) return;
  if (upperBounds_[point] == Arithmetic::kMaxTime) pointsBoundedAbove_.push_back(point);
  upperBounds_[point] = range.max;
}

void VeltNetwork::restrictLength(std::int32_t task, const TimeRange& range) {
  if (range.isEmpty()) noteEmptyRange(EmptyRange{task, kLengthPart, -1});
  Variable& variable = variables_[task];
  Time& startWeight = partnerWeights_[variable.firstPoint];
  Time& endWeight = partnerWeights_[variable.firstPoint + 1];
  if (!variable.lengthRestricted) {
    variable.lengthRestricted = true;
    endWeight = range.hasMin ? range.min : Arithmetic::kUnset;
    startWeight = range.hasMax ? Arithmetic::negate(range.max) : Arithmetic::kUnset;
    return;
  }
  if (range.hasMin) endWeight = std::max(endWeight, range.min);
  if (range.hasMax) startWeight = std::max(startWeight, Arithmetic::negate(range.max));
}

void VeltNetwork::noteEmptyRange(const EmptyRange& range) {
  if (!firstEmptyRange_) firstEmptyRange_ = range;
}

void VeltNetwork::buildEarliestGraph(DifferenceGraph& graph) const {
  lendPartners(graph);
  graph.turned = false;
  fillAllEdges(inDegrees_, false, graph);
}

void VeltNetwork::buildTurnedGraph(DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  std::vector<std::int32_t> outDegrees(static_cast<std::size_t>(count), 0);
  for (const Edge& edge : edges_) ++outDegrees[edge.source];
  // Turned around, the partner edge into a point is the one out of it.
  graph.partnerWeightStorage.assign(static_cast<std::size_t>(count), Arithmetic::kUnset);
  for (std::int32_t point = 0; point < count; ++point) {
    const std::int32_t partner = partners_[point];
    if (partner != DifferenceGraph::kNoPartner) graph.partnerWeightStorage[point] = partnerWeights_[partner];
  }
  graph.partners = partners_;
  graph.partnerWeights = graph.partnerWeightStorage;
  graph.turned = true;
  fillAllEdges(outDegrees, true, graph);
}

void VeltNetwork::fillAllEdges(const std::vector<std::int32_t>& rowSizes, bool turned, DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  graph.firstInEdge.resize(static_cast<std::size_t>(count) + 1);
  // Rows first hold their end positions; the scatter below moves them back to
  // their starts.
  std::int32_t total = 0;
  for (std::int32_t point = 0; point < count; ++point) {
    total += rowSizes[point];
    graph.firstInEdge[point] = total;
  }
  graph.firstInEdge[count] = total;
  graph.resizeInEdges(total);
  graph.fromMaximum.assign(static_cast<std::size_t>(total), false);
  for (std::size_t index = edges_.size(); index-- > 0;) {
    const Edge& edge = edges_[index];
    const std::int32_t row = turned ? edge.source : edge.target;
    const std::int32_t position = --graph.firstInEdge[row];
    graph.setInEdge(position, turned ? edge.target : edge.source, edge.weight, static_cast<std::int32_t>(index));
    graph.fromMaximum[static_cast<std::size_t>(position)] = origins_[index].upperEnd;
  }
}

void VeltNetwork::buildPartialGraph(const std::vector<char>& kept, bool reversed, DifferenceGraph& graph) const {
  const std::int32_t count = pointCount();
  graph.firstInEdge.assign(static_cast<std::size_t>(count) + 1, 0);
  const auto keeperOf = [reversed](const Edge& edge) { return reversed ? edge.source : edge.target; };
  for (const Edge& edge : edges_) {
    if (kept[keeperOf(edge)]) ++graph.firstInEdge[keeperOf(edge)];
  }
  graph.partnerWeightStorage.assign(static_cast<std::size_t>(count), Arithmetic::kUnset);
  std::int32_t total = 0;
  for (std::int32_t point = 0; point < count; ++point) {
    total += graph.firstInEdge[point];
    graph.firstInEdge[point] = total;
    const std::int32_t partner = partners_[point];
    if (!kept[point] || partner == DifferenceGraph::kNoPartner) continue;
    // Turned around, the partner edge into a point is the one out of it.
    graph.partnerWeightStorage[point] = reversed ? partnerWeights_[partner] : partnerWeights_[point];
  }
  graph.firstInEdge[count] = total;
  graph.partners = partners_;
  graph.partnerWeights = graph.partnerWeightStorage;
  graph.turned = reversed;
  graph.resizeInEdges(total);
  graph.fromMaximum.clear();
  for (std::size_t index = edges_.size(); index-- > 0;) {
    const Edge& edge = edges_[index];
    const std::int32_t keeper = keeperOf(edge);
    if (!kept[keeper]) continue;
    const std::int32_t position = --graph.firstInEdge[keeper];
    graph.setInEdge(position, reversed ? edge.target : edge.source, edge.weight, static_cast<std::int32_t>(index));
  }
}

}  // namespace velt
