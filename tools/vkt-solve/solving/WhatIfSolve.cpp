#include <cstdio>
#include <unordered_map>

#include "ORXHashObject.h"
#include "ORXHandle.h"
#include "ScheduleSolve.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTTimeSolverResults.h"
#include "network/VKTUnitTimeSolver.h"

namespace {

using CustomizedType = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType;

// The report's relation kind of a customized relation type (1 to 4).
ReportRelationKind RelationKindOfType(int type) {
  switch (type) {
    case 2:
      return ReportRelationKind::StartStart;
    case 3:
      return ReportRelationKind::EndEnd;
    case 4:
      return ReportRelationKind::Delay;
    default:
      return ReportRelationKind::Precedence;
  }
}

// "E_INVALIDARG (0x80070057)" and the like.
std::string ResultCodeText(HRESULT code) {
  char hexadecimal[16];
  std::snprintf(hexadecimal, sizeof hexadecimal, "0x%08X", static_cast<unsigned>(code));
  const char* name = code == E_INVALIDARG ? "E_INVALIDARG " : code == E_FAIL ? "E_FAIL " : "";
  return std::string(name) + "(" + hexadecimal + ")";
}

// Applies what-if edits to the editable network and mirrors each accepted
// one in the schedule tree.
class WhatIfEditor {
 public:
  WhatIfEditor(VKTModelCustomizedTimeSolver& solver, ScheduleTree& tree)
      : _solver(solver), _tree(tree) {}

  // Applies `edit`; false with `error` naming it when an id is unknown or the
  // network answers anything but S_OK.
  bool Apply(const WhatIfEdit& edit, std::string& error) {
    std::vector<std::size_t> nodes;
    for (const std::string& id : edit.activities) {
      const std::optional<std::size_t> node = _tree.Find(id);
      if (!node) {
        error = Name(edit) + ": unknown activity \"" + id + "\"";
        return false;
      }
      nodes.push_back(*node);
    }
    const HRESULT code = Run(edit, nodes);
    if (code == S_OK) return true;
    error = Name(edit) + ": refused by the solver network with " + ResultCodeText(code);
    return false;
  }

 private:
  // The edit as written: "--move A,P,Q".
  static std::string Name(const WhatIfEdit& edit) { return edit.option + " " + edit.argument; }

  // The activity of a node as the network knows it.
  VKTITimedActivity_var Handle(std::size_t node) const { return _tree.Handle(node); }

  // Hands the edit to the network operation of its kind.
  HRESULT Run(const WhatIfEdit& edit, const std::vector<std::size_t>& nodes) {
    switch (edit.kind) {
      case WhatIfEditKind::SetDuration:
        return _solver.ChangeDurationSolver(Handle(nodes[0]), edit.value);
      case WhatIfEditKind::AddRelation:
        return AddRelation(edit, nodes[0], nodes[1]);
      case WhatIfEditKind::RemoveRelation:
        return RemoveRelation(edit, nodes[0], nodes[1]);
      case WhatIfEditKind::AddFake:
        return AddFake(edit, nodes[0]);
      case WhatIfEditKind::Move:
        return Move(nodes[0], nodes[1], nodes[2]);
    }
    return E_FAIL;
  }

  // A customized relation of the edit's type from `from` to `to`.
  HRESULT AddRelation(const WhatIfEdit& edit, std::size_t from, std::size_t to) {
    const auto type = static_cast<CustomizedType>(edit.relationType);
    const HRESULT code = _solver.AddConstraintBetweenSolver(Handle(from), Handle(to), type, edit.value);
    if (code == S_OK) _tree.AddRelation(from, to, RelationKindOfType(edit.relationType), edit.value, std::nullopt);
    return code;
  }

  // Without a type, every relation between the two; else that one only.
  HRESULT RemoveRelation(const WhatIfEdit& edit, std::size_t from, std::size_t to) {
    if (edit.relationType == 0) {
      const HRESULT code = _solver.RemoveConstraintBetweenSolver(Handle(from), Handle(to));
      if (code == S_OK) _tree.RemoveRelations(from, to, std::nullopt);
      return code;
    }
    const auto type = static_cast<CustomizedType>(edit.relationType);
    const HRESULT code = _solver.RemoveConstraintBetweenSolver(Handle(from), Handle(to), type);
    if (code == S_OK) _tree.RemoveRelations(from, to, RelationKindOfType(edit.relationType));
    return code;
  }

  // A fake activity of the edit's duration under `parent`.
  HRESULT AddFake(const WhatIfEdit& edit, std::size_t parent) {
    VKTITimedActivity_var fake;
    const HRESULT code = _solver.AddFakeChild(Handle(parent), edit.value, fake);
    if (code == S_OK) _tree.AddFake(parent, fake);
    return code;
  }

  // The network answers S_OK without a change when both parents are one.
  HRESULT Move(std::size_t node, std::size_t oldParent, std::size_t newParent) {
    const HRESULT code = _solver.MoveChild(Handle(node), Handle(oldParent), Handle(newParent));
    if (code == S_OK && oldParent != newParent) _tree.Move(node, newParent);
    return code;
  }

  VKTModelCustomizedTimeSolver& _solver;
  ScheduleTree& _tree;
};

// Every unit solver of the network by the activity it holds; the walk keeps
// its own stack.
std::unordered_map<const void*, VKTUnitTimeSolver*> SolversByActivity(VKTUnitTimeSolver* root) {
  std::unordered_map<const void*, VKTUnitTimeSolver*> solvers;
  std::vector<VKTUnitTimeSolver*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    VKTUnitTimeSolver* solver = pending.back();
    pending.pop_back();
    solvers.emplace(solver->GetActivity().Get(), solver);
    ORXRawCollPV* children = nullptr;
    solver->GetChildren(children);
    if (children == nullptr) continue;
    for (void* child : *children) {
      if (child != nullptr) pending.push_back(static_cast<VKTUnitTimeSolver*>(child));
    }
  }
  return solvers;
}

// Releases the records of a results table, which belong to its user.
void ReleaseRecords(ORXHashObject& results) {
  results.ForEach([](const void*, void* value) {
    if (value != nullptr) static_cast<VKTTimeSolverResults*>(value)->Release();
  });
  results.RemoveAll();
}

// Fills the times of every solved type. A results solve keeps one record
// per activity, which each pass overwrites: the records give the last time
// type; earlier types come from the times that the network's unit solvers
// keep per type. Nothing is shown after a failed solve, whose records are
// incomplete.
void ReadTimes(const ScheduleTree& tree, const std::vector<std::size_t>& order,
               const SolveSettings& settings, const ORXHashObject& results,
               VKTUnitTimeSolver* rootSolver, ScheduleReport& report) {
  const bool failed = !report.warning.empty();
  const auto solvers = SolversByActivity(rootSolver);
  report.timeTypes.clear();
  for (int timeType : settings.timeTypes) {
    const bool fromRecords = timeType == settings.timeTypes.back();
    ReportTimeType solved{timeType, std::vector<ReportTimes>(order.size())};
    for (std::size_t row = 0; row < order.size() && !failed; ++row) {
      const void* key = tree.Handle(order[row]).Get();
      if (fromRecords) {
        const auto* record = static_cast<const VKTTimeSolverResults*>(results.Get(key));
        if (record != nullptr) solved.times[row] = {record->GetStartTime(), record->GetEndTime()};
        continue;
      }
      const auto found = solvers.find(key);
      if (found == solvers.end()) continue;
      solved.times[row] = {found->second->GetCustomizedStartTime(timeType),
                           found->second->GetCustomizedEndTime(timeType)};
    }
    report.timeTypes.push_back(std::move(solved));
  }
}

}  // namespace

bool SolveWhatIf(ScheduleTree& tree, const std::vector<WhatIfEdit>& edits,
                 const SolveSettings& settings, const LibraryTraceCapture& trace,
                 ScheduleReport& report, std::string& error) {
  ORXHandle<VKTModelCustomizedTimeSolver> solver(
      new VKTModelCustomizedTimeSolver(tree.Handle(0), settings.displayedTypeOnly, settings.displayedType));
  solver->Release();  // the handle keeps the reference it took
  if (FAILED(solver->CreateSolversFromDatabaseModel())) {
    error = "the solver network could not be built";
    return false;
  }
  solver->LinkSolversFromDatabaseModel();
  WhatIfEditor editor(*solver, tree);
  for (const WhatIfEdit& edit : edits) {
    if (!editor.Apply(edit, error)) return false;
  }

  ORXHashObject results;
  ORXUnicodeString warnings;
  const auto firstType = static_cast<VKTITimedActivityTimeType>(settings.timeTypes.front());
  solver->FullSolve(firstType, results, warnings);
  report.warning = trace.CompleteWarning(warnings.Text());
  report.loopActivities = trace.LoopActivities();

  std::vector<std::size_t> order;
  tree.Describe(report, order);
  ReadTimes(tree, order, settings, results, solver->GetRootSolver(), report);
  ReleaseRecords(results);
  // On the edited network, which the solve left as it was.
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(solver.Get()));
  figures->Release();  // the handle keeps the reference it took
  ReadFloatFigures(*figures, tree, order, settings, report);
  return true;
}
