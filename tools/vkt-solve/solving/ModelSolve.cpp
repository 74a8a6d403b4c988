#include <new>

#include "ORXHandle.h"
#include "ScheduleSolve.h"
#include "SolveFailure.h"
#include "VKTModelTimeSolver.h"
#include "VKTTimeGroups.h"

void SolveIntoActivities(ScheduleTree& tree, const SolveSettings& settings, const LibraryTraceCapture& trace,
                         ScheduleReport& report) {
  // The float's network is built and linked before the solve writes any
  // start, so that it links what the solve's own linking reads (the children
  // rule of StartStartList4 reads the children's starts). It is built only
  // when the figures are asked for or a failure may need it to tell which
  // of several time types failed.
  ORXHandle<VKTScheduleFloat> figures;
  if (settings.computeFloat || settings.timeTypes.size() > 1) {
    figures = new VKTScheduleFloat(tree.Handle(0));
    figures->Release();  // the handle keeps the reference it took
  }
  ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
  solver->Release();  // the handle keeps the reference it took
  ORXUnicodeString warnings;
  solver->FullSolve(tree.Handle(0), warnings, settings.displayedTypeOnly, settings.displayedType);
  report.warning = trace.CompleteWarning(warnings.Text());
  if (SolveRanOutOfMemory(report.warning)) throw std::bad_alloc();
  report.loopActivities = trace.LoopActivities();

  std::vector<std::size_t> order;
  tree.Describe(report, order, settings.describeRelations);
  report.timeTypes.clear();
  // A failed pass leaves the activities at the starts it reset them to, and
  // the passes after it never ran: their times stay missing.
  const int firstMissing = FirstUncomputedTimeType(report.warning, settings.timeTypes, figures.Get());
  if (SolveFailed(report.warning) && settings.explainConflicts) {
    ORXHandle<VKTScheduleConflict> conflict(new VKTScheduleConflict(tree.Handle(0)));
    conflict->Release();  // the handle keeps the reference it took
    ExplainConflict(*conflict, firstMissing, warnings.Text(), trace, tree, order, report);
  }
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
