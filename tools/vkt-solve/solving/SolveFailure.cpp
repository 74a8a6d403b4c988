#include "SolveFailure.h"

#include "VKTTimeSolverModule.h"

namespace {

// Above every time type.
constexpr int noTimeType = 15;

}  // namespace

bool SolveFailed(const std::string& warning) {
  if (warning.empty()) return false;
  const std::string leftOut = VKTSolversLeftOutWarningText().Text();
  return leftOut.empty() || warning.rfind(leftOut, 0) != 0;
}

bool SolveRanOutOfMemory(const std::string& warning) {
  const std::string& outOfMemory = VKTOutOfMemoryWarningText().Text();
  return !outOfMemory.empty() && warning.rfind(outOfMemory, 0) == 0;
}

int FirstUncomputedTimeType(const std::string& warning, const std::vector<int>& timeTypes,
                            VKTScheduleFloat* network) {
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
    if (!computed[row] && parent != ReportActivity::noParent && !activities[parent].expanded &&
        computed[parent]) {
      computed[row] = true;
    }
  }
  for (ReportTimeType& solved : report.timeTypes) {
    for (std::size_t row = 0; row < solved.times.size() && row < computed.size(); ++row) {
      if (!computed[row]) solved.times[row] = ReportTimes{};
    }
  }
}
