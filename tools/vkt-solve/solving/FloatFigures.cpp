#include "ScheduleSolve.h"

// Types are computed in order and stop at the first that has no solution, as
// the solve stops at its first failed pass; a deadline changes no time.
void ReadFloatFigures(VKTScheduleFloat& figures, const ScheduleTree& tree, const std::vector<std::size_t>& order,
                      const SolveSettings& settings, ScheduleReport& report) {
  if (!settings.computeFloat) return;
  if (settings.deadline && FAILED(figures.SetDeadline(*settings.deadline))) return;
  for (const auto& [node, deadline] : tree.Deadlines()) {
    if (FAILED(figures.SetActivityDeadline(tree.Handle(node), deadline))) return;
  }
  for (ReportTimeType& solved : report.timeTypes) {
    if (FAILED(figures.Compute(solved.timeType))) return;
    for (std::size_t row = 0; row < order.size() && row < solved.times.size(); ++row) {
      ReportTimes& times = solved.times[row];
      VKTScheduleFloat::ActivityFloat found;
      if (!times.start || FAILED(figures.GetActivityFloat(tree.Handle(order[row]), found))) continue;
      ReportFloat slack;
      slack.lateStart = found.lateStart;
      slack.lateEnd = found.lateEnd;
      slack.totalFloat = found.totalFloat;
      if (found.hasFreeFloat) slack.freeFloat = found.freeFloat;
      slack.critical = found.critical;
      times.slack = slack;
    }
  }
}
