// A solve run on a tree of reference activities: the root unit solver and a
// service on it, with the unit-solver tree built and linked, as a full solve
// prepares it. Released in the owners' order: service, root unit solver,
// activities. Also the readers that the tests of collapsed activities share.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "VKTTimeSolverResults.h"
#include "network/VKTTimeGroups.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

// A start and an end, as a test compares them.
struct Span {
  double start = 0.0;
  double end = 0.0;
  friend bool operator==(const Span&, const Span&) = default;
};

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
    ReleaseResults();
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

  // The number of unit solvers in the tree, the root included.
  int SolverCount() {
    ORXRawCollPV solvers;
    _service->CollectSolvers(_root, solvers);
    return solvers.Size() + 1;
  }

  HRESULT SolveModel(int timeType) {
    ORXUnicodeString warning;
    return _service->SolvePass(timeType, warning);
  }
  HRESULT SolveResults(int timeType) {
    ORXUnicodeString warning;
    return _service->SolvePassToResults(timeType, _results, warning);
  }

  // The start and end that a model solve of `timeType` wrote into the
  // named activity.
  Span ModelSpan(std::string_view name, int timeType) {
    int group = 0;
    int flag = 0;
    VKTTimeGroupOf(timeType, group, flag);
    ReferenceActivity* activity = _tree[name];
    const double start = activity->GetStartTime(group, flag);
    return {start, start + activity->GetDuration(group, flag)};
  }

  // The named activity's record in the results table ({0, 0} without one).
  Span ResultSpan(std::string_view name) {
    const auto* record =
        static_cast<const VKTTimeSolverResults*>(_results.Get(_tree.Handle(name).Get()));
    if (record == nullptr) return {};
    return {record->GetStartTime(), record->GetEndTime()};
  }

  // The named activity's customized duration for `timeType`.
  double CustomizedDuration(std::string_view name, int timeType) {
    int group = 0;
    int flag = 0;
    VKTTimeGroupOf(timeType, group, flag);
    return _tree[name]->GetCustomizedDuration(group, flag);
  }

  // Every activity's model span for `timeType`, by name.
  std::map<std::string, Span> ModelSpans(int timeType) {
    std::map<std::string, Span> spans;
    for (const ReferenceActivity_var& activity : _tree.Activities()) {
      const std::string name = activity->GetName().Text();
      spans[name] = ModelSpan(name, timeType);
    }
    return spans;
  }

  // Every activity's record span and customized duration for `timeType`.
  std::map<std::string, std::pair<Span, double>> ResultSpans(int timeType) {
    std::map<std::string, std::pair<Span, double>> spans;
    for (const ReferenceActivity_var& activity : _tree.Activities()) {
      const std::string name = activity->GetName().Text();
      spans[name] = {ResultSpan(name), CustomizedDuration(name, timeType)};
    }
    return spans;
  }

  // Releases every record of the results table and empties it.
  void ReleaseResults() {
    _results.ForEach([](const void*, void* value) {
      static_cast<VKTTimeSolverResults*>(value)->Release();
    });
    _results.RemoveAll();
  }

 private:
  ActivityTree _tree;
  VKTUnitTimeSolver* _root = nullptr;
  VKTTimeSolverService* _service = nullptr;
  ORXHashObject _results;
};

// Prints a span in a failing expectation.
inline std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << "[" << span.start << ", " << span.end << "]";
}
