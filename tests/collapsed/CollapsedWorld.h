// A solve run on a tree of reference activities: the root unit solver and a
// service on it, with the unit-solver tree built and linked, as a full solve
// prepares it. Released in the owners' order: service, root unit solver,
// activities. Also the readers that the tests of collapsed activities share.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "network/VKTTimeGroups.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/SolveResults.h"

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

inline SolvedTimes SolvedTimesOf(const ActivityTree& tree, const ORXHashObject& results,
                                 int timeType) {
  SolvedTimes times;
  for (const ReferenceActivity_var& activity : tree.Activities()) {
    const std::string name = activity->GetName().Text();
    times.model[name] = ModelSpanOf(*activity, timeType);
    times.results[name] = {ResultSpanOf(results, tree.Handle(name)),
                           CustomizedDurationOf(*activity, timeType)};
  }
  return times;
}

// The number of unit solvers of a tree, its root included.
inline int SolverCountOf(VKTTimeSolverService& service) {
  ORXRawCollPV solvers;
  service.CollectSolvers(service.GetRootSolver(), solvers);
  return solvers.Size() + 1;
}

class CollapsedWorld {
 public:
  explicit CollapsedWorld(ActivityTree tree) : _tree(std::move(tree)) {
    _root = new VKTUnitTimeSolver(VKTITimedActivity_var(_tree.Root()));
    _service = new VKTTimeSolverService(_root, 0);
    _service->BuildSolverTree(_root);
    _service->LinkSolvers();
  }
  CollapsedWorld(const CollapsedWorld&) = delete;
  CollapsedWorld& operator=(const CollapsedWorld&) = delete;
  ~CollapsedWorld() {
    ReleaseResults(_results);
    _service->Release();
    _root->Release();
  }

  VKTTimeSolverService& Service() { return *_service; }
  VKTUnitTimeSolver* Root() { return _root; }
  ActivityTree& Tree() { return _tree; }
  ORXHashObject& Results() { return _results; }

  // The unit solver of the named activity, as the service's table has it.
  VKTUnitTimeSolver* Solver(std::string_view name) {
    VKTUnitTimeSolver* solver = nullptr;
    _service->FindSolver(_tree.Handle(name), solver);
    return solver;
  }

  int SolverCount() { return SolverCountOf(*_service); }

  HRESULT SolveModel(int timeType) {
    ORXUnicodeString warning;
    return _service->SolvePass(timeType, warning);
  }
  HRESULT SolveResults(int timeType) {
    ORXUnicodeString warning;
    return _service->SolvePassToResults(timeType, _results, warning);
  }

  Span ModelSpan(std::string_view name, int timeType) {
    return ModelSpanOf(*_tree[name], timeType);
  }
  Span ResultSpan(std::string_view name) { return ResultSpanOf(_results, _tree.Handle(name)); }
  double CustomizedDuration(std::string_view name, int timeType) {
    return CustomizedDurationOf(*_tree[name], timeType);
  }
  SolvedTimes Solved(int timeType) { return SolvedTimesOf(_tree, _results, timeType); }

 private:
  ActivityTree _tree;
  VKTUnitTimeSolver* _root = nullptr;
  VKTTimeSolverService* _service = nullptr;
  ORXHashObject _results;
};
