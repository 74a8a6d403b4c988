#include <algorithm>
#include <new>
#include <utility>

#include "ORXHandle.h"
#include "ORXHashObject.h"
#include "ScheduleSolve.h"
#include "SolveFailure.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTTimeSolverResults.h"
#include "WhatIfNetwork.h"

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

// True when the network records a relation of customized `type` from `from`
// to `to` (start-start and end-end in either direction), or with type 0 any
// relation between the two.
bool RecordsRelation(const VKTModelCustomizedTimeSolver& solver, const VKTITimedActivity_var& from,
                     const VKTITimedActivity_var& to, int type) {
  const auto records = [&](const VKTITimedActivity_var& a, const VKTITimedActivity_var& b) {
    return solver.RecordsConstraintBetweenSolver(a, b, static_cast<CustomizedType>(type));
  };
  const bool twoPoint = type == 2 || type == 3;
  return records(from, to) || (twoPoint && records(to, from));
}

// Applies what-if edits, checked against the model beforehand, to the
// editable network and mirrors each one in the schedule tree.
class WhatIfEditor {
 public:
  WhatIfEditor(VKTModelCustomizedTimeSolver& solver, ScheduleTree& tree) : _solver(solver), _tree(tree) {}

  // Applies `edit`; false with `error` naming it when the network refuses
  // it. A removal that finds nothing to remove adds a note.
  bool Apply(const WhatIfEdit& edit, std::vector<std::string>& notes, std::string& error) {
    if (edit.kind == WhatIfEditKind::AddRelation && edit.plannerLink && LinkRecordTaken(edit)) {
      error = Name(edit) +
              ": the network holds a relation of this kind between the two already, which would "
              "keep its own lags; remove it first with --remove-relation";
      return false;
    }
    if (edit.kind == WhatIfEditKind::RemoveRelation && !HasRelation(edit)) {
      notes.push_back(Name(edit) + ": there is no such relation to remove; the edit changes nothing");
    }
    if (SUCCEEDED(Run(edit, edit.nodes))) return true;
    error = Name(edit) + ": the solver network refused the edit";
    return false;
  }

 private:
  // The edit as written: "--move A,P,Q".
  static std::string Name(const WhatIfEdit& edit) { return edit.option + " " + edit.argument; }

  // The activity of a node as the network knows it.
  VKTITimedActivity_var Handle(std::size_t node) const { return _tree.Handle(node); }

  // Whether the network holds what a removal would take out.
  bool HasRelation(const WhatIfEdit& edit) const {
    if (!edit.plannerLink) {
      return RecordsRelation(_solver, Handle(edit.nodes[0]), Handle(edit.nodes[1]), edit.relationType);
    }
    // The later activity's record of the earlier one: A's of B for an SF link turned round.
    const VKTITimedActivity_var earlier = Handle(edit.nodes[edit.linkReversed ? 1 : 0]);
    const VKTITimedActivity_var later = Handle(edit.nodes[edit.linkReversed ? 0 : 1]);
    const auto records = [&](int type) {
      return _solver.RecordsConstraintBetweenSolver(earlier, later, static_cast<CustomizedType>(type));
    };
    return records(edit.relationType) || (edit.linkType == PlannerLinkType::FinishStart && records(4));
  }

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
    if (edit.plannerLink) return AddPlannerLink(edit, from, to);
    const auto type = static_cast<CustomizedType>(edit.relationType);
    const HRESULT code = _solver.AddConstraintBetweenSolver(Handle(from), Handle(to), type, edit.value);
    if (code == S_OK) _tree.AddRelation(from, to, RelationKindOfType(edit.relationType), edit.value, std::nullopt);
    return code;
  }

  // A link in a planner's words, recorded as linking records it: `to`'s
  // record of `from`, or `from`'s of `to` when reversed.
  HRESULT AddPlannerLink(const WhatIfEdit& edit, std::size_t from, std::size_t to) {
    if (edit.linkReversed) std::swap(from, to);
    const auto type = static_cast<CustomizedType>(edit.relationType);
    const HRESULT code =
        _solver.AddLinkBetweenSolver(Handle(from), Handle(to), type, edit.value, edit.linkMode, edit.linkMaximum);
    if (code != S_OK) return code;
    _tree.AddRelation(from, to, RelationKindOfType(edit.relationType), edit.value, edit.linkMode);
    if (edit.linkReversed) _tree.NoteStartFinishRecord(to, from, true);
    return code;
  }

  // B's link to A of a planner's type, with `from` A and `to` B: the records
  // that the same link added by an edit would make.
  HRESULT RemovePlannerLink(const WhatIfEdit& edit, std::size_t from, std::size_t to) {
    if (edit.linkReversed) std::swap(from, to);
    std::vector<int> types{edit.relationType};
    // An FS link is a precedence when its lag is 0 without a maximum.
    if (edit.linkType == PlannerLinkType::FinishStart) types.push_back(4);
    for (const int type : types) {
      const HRESULT code = _solver.RemoveLinkBetweenSolver(Handle(from), Handle(to), static_cast<CustomizedType>(type));
      if (code != S_OK) return code;
      _tree.RemoveRelationsFrom(from, to, RelationKindOfType(type));
    }
    if (edit.linkReversed) _tree.NoteStartFinishRecord(to, from, false);
    return S_OK;
  }

  // Whether the record a planner's link asks for is taken already, which
  // would keep its own values in place of the link's.
  bool LinkRecordTaken(const WhatIfEdit& edit) const {
    const std::size_t earlier = edit.nodes[edit.linkReversed ? 1 : 0];
    const std::size_t later = edit.nodes[edit.linkReversed ? 0 : 1];
    return _solver.RecordsConstraintBetweenSolver(Handle(earlier), Handle(later),
                                                  static_cast<CustomizedType>(edit.relationType));
  }

  // Without a type, every relation between the two; else that one only.
  HRESULT RemoveRelation(const WhatIfEdit& edit, std::size_t from, std::size_t to) {
    if (edit.plannerLink) return RemovePlannerLink(edit, from, to);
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

// Releases the records of a results table, which belong to its user.
void ReleaseRecords(ORXHashObject& results) {
  results.ForEach([](const void*, void* value) {
    if (value != nullptr) static_cast<VKTTimeSolverResults*>(value)->Release();
  });
  results.RemoveAll();
}

// The times that the records hold, one per row of `order`; a row without a
// record (an activity left out) has none.
ReportTimeType RecordedTimes(const ScheduleTree& tree, const std::vector<std::size_t>& order,
                             const ORXHashObject& results, int timeType) {
  ReportTimeType solved{timeType, std::vector<ReportTimes>(order.size())};
  for (std::size_t row = 0; row < order.size(); ++row) {
    const auto* record = static_cast<const VKTTimeSolverResults*>(results.Get(tree.Handle(order[row]).Get()));
    if (record != nullptr) solved.times[row] = {record->GetStartTime(), record->GetEndTime()};
  }
  return solved;
}

// The times of every time type of the settings, taken from the records after
// each pass: the records keep one type at a time, and the unit solvers below
// a collapsed activity do not outlive its spreading. The types from
// `firstMissing` on, and any the solve did not reach, have no times.
void ReadTimes(const SolveSettings& settings, std::size_t rows, std::vector<ReportTimeType>& recorded, int firstMissing,
               ScheduleReport& report) {
  report.timeTypes.clear();
  for (int timeType : settings.timeTypes) {
    const auto found = std::find_if(recorded.begin(), recorded.end(),
                                    [timeType](const ReportTimeType& times) { return times.timeType == timeType; });
    if (found != recorded.end() && timeType < firstMissing) {
      report.timeTypes.push_back(std::move(*found));
      continue;
    }
    report.timeTypes.push_back(ReportTimeType{timeType, std::vector<ReportTimes>(rows)});
  }
}

}  // namespace

struct WhatIfNetwork::Editor : WhatIfEditor {
  using WhatIfEditor::WhatIfEditor;
};

WhatIfNetwork::WhatIfNetwork(ScheduleTree& tree, const SolveSettings& settings) : _tree(tree) {
  _solver = new VKTModelCustomizedTimeSolver(tree.Handle(0), settings.displayedTypeOnly, settings.displayedType);
  _solver->Release();  // the handle keeps the reference it took
  if (FAILED(_solver->CreateSolversFromDatabaseModel())) return;
  _solver->LinkSolversFromDatabaseModel();
  _built = true;
  _editor = std::make_unique<Editor>(*_solver, tree);
}

WhatIfNetwork::~WhatIfNetwork() = default;

bool WhatIfNetwork::Apply(const WhatIfEdit& edit, std::vector<std::string>& notes, std::string& error) {
  return _editor->Apply(edit, notes, error);
}

void WhatIfNetwork::Solve(const SolveSettings& settings, const LibraryTraceCapture& trace, ScheduleReport& report) {
  std::vector<std::size_t> order;
  _tree.Describe(report, order, settings.describeRelations);
  ORXHashObject results;
  ORXUnicodeString warnings;
  std::vector<ReportTimeType> recorded;
  _solver->FullSolve(results, warnings, [&](VKTITimedActivityTimeType timeType) {
    recorded.push_back(RecordedTimes(_tree, order, results, static_cast<int>(timeType)));
  });
  report.warning = trace.CompleteWarning(warnings.Text());
  if (SolveRanOutOfMemory(report.warning)) {
    ReleaseRecords(results);
    throw std::bad_alloc();
  }
  report.loopActivities = trace.LoopActivities();

  // On the edited network, which the solve left as it was.
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(_solver.Get()));
  figures->Release();  // the handle keeps the reference it took
  const int firstMissing = FirstUncomputedTimeType(report.warning, settings.timeTypes, figures.Get());
  if (SolveFailed(report.warning)) {
    ORXHandle<VKTScheduleConflict> conflict(new VKTScheduleConflict(_solver.Get()));
    conflict->Release();  // the handle keeps the reference it took
    ExplainConflict(*conflict, firstMissing, warnings.Text(), trace, _tree, order, report);
  }
  ReadTimes(settings, order.size(), recorded, firstMissing, report);
  ReleaseRecords(results);
  ReadFloatFigures(*figures, _tree, order, settings, report);
}

bool SolveWhatIf(ScheduleTree& tree, const std::vector<WhatIfEdit>& edits, const SolveSettings& settings,
                 const LibraryTraceCapture& trace, ScheduleReport& report, std::string& error) {
  WhatIfNetwork network(tree, settings);
  if (!network.Built()) {
    error = "the solver network could not be built";
    return false;
  }
  for (const WhatIfEdit& edit : edits) {
    if (!network.Apply(edit, report.notes, error)) return false;
  }
  network.Solve(settings, trace, report);
  return true;
}
