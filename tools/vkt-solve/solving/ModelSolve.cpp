#include "ORXHandle.h"
#include "ScheduleSolve.h"
#include "SolveFailure.h"
#include "VKTModelTimeSolver.h"
#include "VKTTimeGroups.h"

void SolveIntoActivities(ScheduleTree& tree, const SolveSettings& settings,
                         const LibraryTraceCapture& trace, ScheduleReport& report) {
  ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
  solver->Release();  // the handle keeps the reference it took
  ORXUnicodeString warnings;
  solver->FullSolve(tree.Handle(0), warnings, settings.displayedTypeOnly, settings.displayedType);
  report.warning = trace.CompleteWarning(warnings.Text());
  report.loopActivities = trace.LoopActivities();

  std::vector<std::size_t> order;
  tree.Describe(report, order, settings.describeRelations);
  report.timeTypes.clear();
  // The float's own network is built only when it is asked for. A failed
  // pass leaves the activities at the starts it reset them to, and the
  // passes after it never ran: their times stay missing.
  ORXHandle<VKTScheduleFloat> figures;
  if (settings.computeFloat || SolveFailed(report.warning)) {
    figures = new VKTScheduleFloat(tree.Handle(0));
    figures->Release();  // the handle keeps the reference it took
  }
  const int firstMissing = FirstUncomputedTimeType(report.warning, settings.timeTypes, figures.Get());
  for (int timeType : settings.timeTypes) {
    int group = 0;
    int flag = 0;
    VKTTimeGroupOf(timeType, group, flag);
    ReportTimeType solved{timeType, std::vector<ReportTimes>(order.size())};
    for (std::size_t row = 0; row < order.size() && timeType < firstMissing; ++row) {
      const VKTITimedActivity_var& activity = tree.Handle(order[row]);
      const double start = activity->GetStartTime(group, flag);
      solved.times[row] = {start, start + activity->GetDuration(group, flag)};
    }
    report.timeTypes.push_back(std::move(solved));
  }
  if (!figures.IsNull()) ReadFloatFigures(*figures, tree, order, settings, report);
}
