#include "SolveFailure.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "ConflictMessage.h"
#include "VKTTimeSolverModule.h"

namespace {

// A step of A's delay precedence of B that states B's SF link to A, as the
// link: from A's start to B's end, its range turned round.
void TurnRoundStartFinish(ConflictStep& step) {
  std::swap(step.activity, step.other);
  step.point = VKTScheduleConflict::Point::Start;
  step.otherPoint = VKTScheduleConflict::Point::End;
  const bool hadMinimum = step.hasMinimum;
  const double minimum = step.minimum;
  step.hasMinimum = step.hasMaximum;
  step.minimum = -step.maximum;
  step.hasMaximum = hadMinimum;
  step.maximum = -minimum;
  step.throughMaximum = !step.throughMaximum;
}

// How a step may state an SF link through a fixed duration: its record, a
// start-start one joined by the later activity's length after it, or an
// end-end one joined by the earlier activity's length before it.
enum class DurationLink { None, StartStartThenLength, LengthThenEndEnd };

// `relation` and `length` of one such record as the SF link they state: from
// the earlier activity's start to the later one's end, the lags added up on
// the grid that the record's delay was taken on.
ConflictStep JoinedStartFinish(const ConflictStep& relation, const ConflictStep& length) {
  ConflictStep joined = relation;
  joined.point = VKTScheduleConflict::Point::Start;
  joined.otherPoint = VKTScheduleConflict::Point::End;
  const auto onGrid = [](double value) { return std::round(value * 1e7) / 1e7; };
  joined.minimum = onGrid(relation.minimum + length.minimum);
  joined.hasMaximum = relation.hasMaximum && length.hasMaximum;
  joined.maximum = joined.hasMaximum ? onGrid(relation.maximum + length.maximum) : 0.0;
  return joined;
}

// Joins each record that states an SF link through a fixed duration with the
// length it goes through, where the cycle runs through both forwards, so
// that the message names the link as the model states it.
std::vector<ConflictStep> JoinDurationLinks(std::vector<ConflictStep> steps, const std::vector<DurationLink>& links,
                                            const std::vector<std::size_t>& nodes,
                                            const std::vector<std::size_t>& holders) {
  const std::size_t count = steps.size();
  std::vector<bool> joinedAway(count, false);
  for (std::size_t index = 0; index < count && count > 2; ++index) {
    if (links[index] == DurationLink::None || steps[index].throughMaximum) continue;
    const bool after = links[index] == DurationLink::StartStartThenLength;
    const std::size_t neighbour = after ? (index + 1) % count : (index + count - 1) % count;
    const ConflictStep& length = steps[neighbour];
    if (joinedAway[neighbour] || length.kind != VKTScheduleConflict::ConstraintKind::Length || length.throughMaximum ||
        nodes[neighbour] != holders[index]) {
      continue;
    }
    steps[index] = JoinedStartFinish(steps[index], length);
    joinedAway[neighbour] = true;
  }
  std::vector<ConflictStep> kept;
  kept.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    if (!joinedAway[index]) kept.push_back(std::move(steps[index]));
  }
  return kept;
}

// Above every time type.
constexpr int noTimeType = 15;

}  // namespace

bool SolveFailed(const std::string& warning) {
  if (warning.empty()) return false;
  const std::string leftOut = VKTSolversLeftOutWarningText().Text();
  // An empty text is a prefix of every warning and would hide each failure, so any warning then
  // counts as one.
  return leftOut.empty() || warning.rfind(leftOut, 0) != 0;
}

bool SolveRanOutOfMemory(const std::string& warning) {
  const std::string& outOfMemory = VKTOutOfMemoryWarningText().Text();
  return !outOfMemory.empty() && warning.rfind(outOfMemory, 0) == 0;
}

int FirstUncomputedTimeType(const std::string& warning, const std::vector<int>& timeTypes, VKTScheduleFloat* network) {
  if (!SolveFailed(warning) || timeTypes.empty()) return noTimeType;
  if (timeTypes.size() == 1 || network == nullptr) return timeTypes.front();
  for (int timeType : timeTypes) {
    if (FAILED(network->Compute(timeType))) return timeType;
  }
  return timeTypes.front();
}

void ClearTimesLeftOut(ScheduleReport& report, std::size_t limit) {
  const std::vector<ReportActivity>& activities = report.activities;
  std::vector<std::vector<std::size_t>> children(activities.size());
  for (std::size_t row = 1; row < activities.size(); ++row) {
    if (activities[row].parent != ReportActivity::noParent) children[activities[row].parent].push_back(row);
  }
  // Breadth first through the network, the root left out of the count.
  std::vector<bool> computed(activities.size(), false);
  std::vector<std::size_t> queue(children.empty() ? std::vector<std::size_t>{} : children[0]);
  if (!activities.empty()) computed[0] = true;
  std::size_t collected = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t row = queue[head];
    if (collected < limit) {
      computed[row] = true;
      ++collected;
    }
    if (activities[row].expanded) queue.insert(queue.end(), children[row].begin(), children[row].end());
  }
  // The children of a collapsed activity are placed with their parent.
  for (std::size_t row = 1; row < activities.size(); ++row) {
    const std::size_t parent = activities[row].parent;
    if (!computed[row] && parent != ReportActivity::noParent && !activities[parent].expanded && computed[parent]) {
      computed[row] = true;
    }
  }
  for (ReportTimeType& solved : report.timeTypes) {
    for (std::size_t row = 0; row < solved.times.size() && row < computed.size(); ++row) {
      if (!computed[row]) solved.times[row] = ReportTimes{};
    }
  }
}

void ExplainConflict(VKTScheduleConflict& conflict, int timeType, const std::string& warning,
                     const LibraryTraceCapture& trace, const ScheduleTree& tree, const std::vector<std::size_t>& order,
                     ScheduleReport& report) {
  if (conflict.Find(timeType) != S_OK) return;
  // The activities by the implementation behind their handles, as the library keys them.
  std::unordered_map<const void*, const std::string*> names;
  std::unordered_map<const void*, std::size_t> nodes;
  for (std::size_t row = 0; row < order.size(); ++row) {
    names.emplace(tree.Handle(order[row])->GetImpl(0), &report.activities[row].name);
    nodes.emplace(tree.Handle(order[row])->GetImpl(0), order[row]);
  }
  // Whether a relation from `from` to `to` is a record that states an SF link.
  const std::vector<std::pair<std::size_t, std::size_t>>& startFinish = tree.StartFinishRecords();
  const auto statesStartFinish = [&](const VKTITimedActivity_var& from, const VKTITimedActivity_var& to) {
    if (startFinish.empty() || from.IsNull() || to.IsNull()) return false;
    const auto fromNode = nodes.find(from->GetImpl(0));
    const auto toNode = nodes.find(to->GetImpl(0));
    if (fromNode == nodes.end() || toNode == nodes.end()) return false;
    return std::binary_search(startFinish.begin(), startFinish.end(), std::pair{toNode->second, fromNode->second});
  };
  const auto nameOf = [&names](const VKTITimedActivity_var& activity) -> const std::string* {
    if (activity.IsNull()) return nullptr;
    const auto found = names.find(activity->GetImpl(0));
    return found == names.end() ? nullptr : found->second;
  };
  // Whether a relation is a record that states an SF link through a fixed
  // duration, and whose length that is.
  const std::vector<ModelDurationStartFinish>& throughDuration = tree.DurationStartFinishRecords();
  const auto durationLinkOf = [&](const VKTScheduleConflict::Constraint& constraint, std::size_t& holder) {
    if (throughDuration.empty() || constraint.kind != VKTScheduleConflict::ConstraintKind::Relation ||
        constraint.point != constraint.otherPoint) {
      return DurationLink::None;
    }
    const auto fromNode = nodes.find(constraint.activity->GetImpl(0));
    const auto toNode = nodes.find(constraint.other->GetImpl(0));
    if (fromNode == nodes.end() || toNode == nodes.end()) return DurationLink::None;
    const bool startStart = constraint.point == VKTScheduleConflict::Point::Start;
    if (!std::binary_search(throughDuration.begin(), throughDuration.end(),
                            ModelDurationStartFinish{toNode->second, fromNode->second, startStart})) {
      return DurationLink::None;
    }
    holder = startStart ? toNode->second : fromNode->second;
    return startStart ? DurationLink::StartStartThenLength : DurationLink::LengthThenEndEnd;
  };
  std::vector<ConflictStep> steps;
  std::vector<DurationLink> durationLinks;
  std::vector<std::size_t> stepNodes;
  std::vector<std::size_t> holders;
  for (const VKTScheduleConflict::Constraint& constraint : conflict.Constraints()) {
    const std::string* activity = nameOf(constraint.activity);
    const std::string* other = nameOf(constraint.other);
    const bool needsOther = constraint.kind == VKTScheduleConflict::ConstraintKind::Relation ||
                            constraint.kind == VKTScheduleConflict::ConstraintKind::Containment;
    // An activity the report does not show cannot be named: the library's words stay.
    if (activity == nullptr || (needsOther && other == nullptr)) return;
    steps.push_back({constraint.kind, *activity, needsOther ? *other : std::string(), constraint.point,
                     constraint.otherPoint, constraint.hasMinimum, constraint.minimum, constraint.hasMaximum,
                     constraint.maximum, constraint.throughMaximum});
    const bool endToStart = constraint.point == VKTScheduleConflict::Point::End &&
                            constraint.otherPoint == VKTScheduleConflict::Point::Start;
    if (constraint.kind == VKTScheduleConflict::ConstraintKind::Relation && endToStart &&
        statesStartFinish(constraint.activity, constraint.other)) {
      TurnRoundStartFinish(steps.back());
    }
    std::size_t holder = 0;
    durationLinks.push_back(durationLinkOf(constraint, holder));
    holders.push_back(holder);
    const auto node = nodes.find(constraint.activity->GetImpl(0));
    stepNodes.push_back(node == nodes.end() ? static_cast<std::size_t>(-1) : node->second);
  }
  steps = JoinDurationLinks(std::move(steps), durationLinks, stepNodes, holders);
  ConflictMessage message = WriteConflictMessage(std::move(steps), conflict.Overshoot());
  report.warning = trace.CompleteWarning(warning, message.text);
  report.loopActivities = std::move(message.activities);
}
