// A solve run on a tree of reference activities, with the unit-solver tree
// built and linked, as a full solve prepares it, and the readers that the
// tests of collapsed activities share.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "VKTTimeGroups.h"
#include "passes/SolveWorld.h"

// The start and end that a model solve of `timeType` wrote into `activity`.
inline Span ModelSpanOf(ReferenceActivity& activity, int timeType) {
  int group = 0;
  int flag = 0;
  VKTTimeGroupOf(timeType, group, flag);
  const double start = activity.GetStartTime(group, flag);
  return {start, start + activity.GetDuration(group, flag)};
}

// The record of `activity` in a results table ({0, 0} without one).
inline Span ResultSpanOf(const ORXHashObject& results, const VKTITimedActivity_var& activity) {
  const VKTTimeSolverResults* record = ResultOf(results, activity);
  if (record == nullptr) return {};
  return {record->GetStartTime(), record->GetEndTime()};
}

// The customized duration that a results solve of `timeType` wrote.
inline double CustomizedDurationOf(ReferenceActivity& activity, int timeType) {
  int group = 0;
  int flag = 0;
  VKTTimeGroupOf(timeType, group, flag);
  return activity.GetCustomizedDuration(group, flag);
}

// What a solve of one time type left for every activity of a tree, by name:
// the model span, or the record's span with the customized duration.
struct SolvedTimes {
  std::map<std::string, Span> model;
  std::map<std::string, std::pair<Span, double>> results;
  friend bool operator==(const SolvedTimes&, const SolvedTimes&) = default;
};

inline SolvedTimes SolvedTimesOf(const ActivityTree& tree, const ORXHashObject& results, int timeType) {
  SolvedTimes times;
  for (const ReferenceActivity_var& activity : tree.Activities()) {
    const std::string name = activity->GetName().Text();
    times.model[name] = ModelSpanOf(*activity, timeType);
    times.results[name] = {ResultSpanOf(results, tree.Handle(name)), CustomizedDurationOf(*activity, timeType)};
  }
  return times;
}

// The number of unit solvers of a tree, its root included.
inline int SolverCountOf(VKTTimeSolverService& service) {
  ORXRawCollPV solvers;
  service.CollectSolvers(service.GetRootSolver(), solvers);
  return solvers.Size() + 1;
}

// A solve world whose unit-solver tree is linked as well, with a results
// table whose records it releases before the service goes.
class CollapsedWorld : public SolveWorld {
 public:
  explicit CollapsedWorld(ActivityTree tree) : SolveWorld(std::move(tree)) { Service().LinkSolvers(); }
  ~CollapsedWorld() { ReleaseResults(_results); }

  ORXHashObject& Results() { return _results; }

  int SolverCount() { return SolverCountOf(Service()); }

  HRESULT SolveModel(int timeType) {
    ORXUnicodeString warning;
    return Service().SolvePass(timeType, warning);
  }
  HRESULT SolveResults(int timeType) {
    ORXUnicodeString warning;
    return Service().SolvePassToResults(timeType, _results, warning);
  }

  Span ModelSpan(std::string_view name, int timeType) { return ModelSpanOf(*Tree()[name], timeType); }
  Span ResultSpan(std::string_view name) { return ResultSpanOf(_results, Tree().Handle(name)); }
  double CustomizedDuration(std::string_view name, int timeType) {
    return CustomizedDurationOf(*Tree()[name], timeType);
  }
  SolvedTimes Solved(int timeType) { return SolvedTimesOf(Tree(), _results, timeType); }

 private:
  ORXHashObject _results;
};
