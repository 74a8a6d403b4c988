/*
 * Turns the outcome of a failed propagation into records appended to the caller's error vector,
 * which is not cleared here. A cycle or an exceeded range first has its path searched for the
 * upper end of a lag, so that the record naming the relation precedes the one listing the points;
 * the time and memory failures skip that search. Points become items through the network's owner
 * and part lookups, so the network must still be the one the path was found in.
 */
#include "VeltErrorReport.h"

namespace velt {

void VeltErrorReport::emptyRange(const VeltNetwork::EmptyRange& range) {
  ORXVeltError error;
  error.code = static_cast<std::int32_t>(VeltFailureCode::EmptyRange);
  error.message = "Empty range";
  // A range without a relation is written from its stored variable and part, because part 3, a
  // task's length, belongs to no point and pointItem could not yield it.
  if (range.relation >= 0) {
    incoherentLag(range.relation);
    const VeltNetwork::Relation& relation = network_.relations()[range.relation];
    error.items = {pointItem(network_.fromPointOf(relation)), pointItem(network_.toPointOf(relation))};
  } else {
    error.items = {ORXVeltErrorItem{network_.name(range.variable), range.part}};
  }
  errors_.push_back(std::move(error));
}

void VeltErrorReport::positiveCycle(const Path& cycle) {
  incoherentLagOnPath(cycle);
  pathRecord(VeltFailureCode::PositiveCycle, "Cycle of positive lag", cycle);
}

void VeltErrorReport::rangeExceeded(const Path& chain) {
  incoherentLagOnPath(chain);
  pathRecord(VeltFailureCode::RangeExceeded, "Range restriction cannot hold", chain);
}

void VeltErrorReport::timeOutOfRange(const Path& chain) {
  pathRecord(VeltFailureCode::TimeOutOfRange, ORXVeltTimeOutOfRangeMessage, chain);
}

void VeltErrorReport::outOfMemory() {
  errors_.push_back(
      ORXVeltError{{}, static_cast<std::int32_t>(VeltFailureCode::OutOfMemory), ORXVeltOutOfMemoryMessage});
}

void VeltErrorReport::incoherentLag(std::int32_t relationIndex) {
  const VeltNetwork::Relation& relation = network_.relations()[relationIndex];
  errors_.push_back(ORXVeltError{{ORXVeltErrorItem{"relation", relation.code},
                                  pointItem(network_.fromPointOf(relation)), pointItem(network_.toPointOf(relation))},
                                 static_cast<std::int32_t>(VeltFailureCode::IncoherentLag),
                                 ORXVeltIncoherentMessage});
}

// Adds the IncoherentLag record for the first edge of `path` that is the upper
// end of a relation's lag, if there is one.
void VeltErrorReport::incoherentLagOnPath(const Path& path) {
  for (const EarliestTimeSolver::Step& step : path) {
    if (step.record < 0) continue;
    const VeltNetwork::EdgeOrigin origin = network_.originOf(step.record);
    // Containment edges have no relation, and a lag's lower end is passed over too: for a relation
    // whose first edge is 6, step record 7 matches and 6 does not.
    if (origin.relation < 0 || !origin.upperEnd) continue;
    incoherentLag(origin.relation);
    return;
  }
}

void VeltErrorReport::pathRecord(VeltFailureCode code, const char* message, const Path& path) {
  ORXVeltError error;
  error.code = static_cast<std::int32_t>(code);
  error.message = message;
  error.items.reserve(path.size());
  for (const EarliestTimeSolver::Step& step : path) error.items.push_back(pointItem(step.point));
  errors_.push_back(std::move(error));
}

ORXVeltErrorItem VeltErrorReport::pointItem(std::int32_t point) const {
  return ORXVeltErrorItem{network_.name(network_.ownerOf(point)), network_.partOf(point)};
}

}  // namespace velt
