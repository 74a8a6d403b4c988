#include "ORXHandle.h"
#include "ScheduleSolve.h"
#include "VKTModelTimeSolver.h"
#include "network/VKTTimeGroups.h"

void SolveIntoActivities(ScheduleTree& tree, const SolveSettings& settings,
                         const LibraryTraceCapture& trace, ScheduleReport& report) {
  ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
  solver->Release();  // the handle keeps the reference it took
  ORXUnicodeString warnings;
  solver->FullSolve(tree.Handle(0), warnings, settings.displayedTypeOnly, settings.displayedType);
  report.warning = trace.CompleteWarning(warnings.Text());
  report.loopActivities = trace.LoopActivities();

  std::vector<std::size_t> order;
  tree.Describe(report, order);
  report.timeTypes.clear();
  for (int timeType : settings.timeTypes) {
    int group = 0;
    int flag = 0;
    VKTTimeGroupOf(timeType, group, flag);
    ReportTimeType solved{timeType, {}};
    solved.times.reserve(order.size());
    for (std::size_t node : order) {
      const VKTITimedActivity_var& activity = tree.Handle(node);
      const double start = activity->GetStartTime(group, flag);
      solved.times.push_back({start, start + activity->GetDuration(group, flag)});
    }
    report.timeTypes.push_back(std::move(solved));
  }
  if (!settings.computeFloat) return;
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(tree.Handle(0)));
  figures->Release();  // the handle keeps the reference it took
  ReadFloatFigures(*figures, tree, order, settings, report);
}
