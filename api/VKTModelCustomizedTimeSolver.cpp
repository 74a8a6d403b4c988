#include "VKTModelCustomizedTimeSolver.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "ORXRawCollPV.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

VKT_DEFINE_META_CLASS(VKTModelCustomizedTimeSolver, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

namespace {

// True when `candidate` is `top` or lies in the subtree below it. The walk
// keeps its own stack, so a deep tree costs memory, not call depth.
bool SubtreeContains(VKTUnitTimeSolver* top, const VKTUnitTimeSolver* candidate) {
  std::vector<VKTUnitTimeSolver*> pending{top};
  while (!pending.empty()) {
    VKTUnitTimeSolver* solver = pending.back();
    pending.pop_back();
    if (solver == candidate) return true;
    ORXRawCollPV* children = nullptr;
    solver->GetChildren(children);
    if (children == nullptr) continue;
    for (void* child : *children) {
      if (child != nullptr) pending.push_back(static_cast<VKTUnitTimeSolver*>(child));
    }
  }
  return false;
}

// Records a start-start (or end-end) link from `a` to `b`. A positive delay
// is a lag in one direction only: b starts (ends) that long after a, so only
// b's side records it; a record on a's side would demand the same lag back.
// Without a delay the link means "together" and both sides record it.
void RecordTwoPointLink(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b, double delay,
                        int (VKTUnitTimeSolver::*existingMode)(VKTUnitTimeSolver*),
                        void (VKTUnitTimeSolver::*add)(VKTUnitTimeSolver*, const double&, const int&)) {
  if (delay > 0.0) {
    const int mode = (b->*existingMode)(a);
    (b->*add)(a, delay, mode);
    return;
  }
  const double noDelay = 0.0;
  const int atLeast = 0;
  (b->*add)(a, noDelay, atLeast);
  (a->*add)(b, noDelay, atLeast);
}

// Finds the unit solvers of both activities; false when either has none.
bool FindBothSolvers(VKTTimeSolverService& service, const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                     VKTUnitTimeSolver*& solverA, VKTUnitTimeSolver*& solverB) {
  service.FindSolver(a, solverA);
  service.FindSolver(b, solverB);
  return solverA != nullptr && solverB != nullptr;
}

// Marks the solver as solving for the life of a FullSolve.
class SolvingScope {
 public:
  explicit SolvingScope(bool& solving) : _solving(solving) { _solving = true; }
  SolvingScope(const SolvingScope&) = delete;
  SolvingScope& operator=(const SolvingScope&) = delete;
  ~SolvingScope() { _solving = false; }

 private:
  bool& _solving;
};

}  // namespace

// A solver on `rootActivity` with its root unit solver and service; inert
// (no solver, no service) when the activity handle is null.
VKTModelCustomizedTimeSolver::VKTModelCustomizedTimeSolver(const VKTITimedActivity_var& rootActivity,
                                                           const unsigned char& displayedTypeOnly,
                                                           const int& displayedType) {
  if (rootActivity.IsNull()) return;
  _rootSolver = new VKTUnitTimeSolver(rootActivity);
  _service = new VKTTimeSolverService(_rootSolver, displayedTypeOnly);
  _service->SetDisplayedType(displayedType);
  _service->KeepPassNetworks();
}

// Releases the unit-solver tree first, then the service and the fake
// activities that it keeps.
VKTModelCustomizedTimeSolver::~VKTModelCustomizedTimeSolver() {
  if (_rootSolver != nullptr) _rootSolver->Release();
  _rootSolver = nullptr;
  if (_service != nullptr) _service->Release();
  _service = nullptr;
}

// Null: the class is not created through its meta-class.
ORXBaseUnknown* VKTModelCustomizedTimeSolver::CreateItself() { return nullptr; }

// Builds the unit solvers of the tree below the root, once: a later call
// answers S_OK and builds nothing, so that no activity gets a second one.
HRESULT VKTModelCustomizedTimeSolver::CreateSolversFromDatabaseModel() {
  if (_rootSolver == nullptr || _service == nullptr || _solving) return E_FAIL;
  if (_built) return S_OK;
  _service->BuildSolverTree(_rootSolver);
  _service->NoteShapeEdit();
  _built = true;
  return S_OK;
}

// Records the relations of the activities' precedences; relations already
// recorded are not recorded twice.
HRESULT VKTModelCustomizedTimeSolver::LinkSolversFromDatabaseModel() {
  if (_service == nullptr) return S_OK;
  if (_solving) return E_FAIL;
  _service->LinkSolvers();
  _service->NoteShapeEdit();
  return S_OK;
}

// Gives `newActivity` a unit solver under the parent's unit solver.
HRESULT VKTModelCustomizedTimeSolver::AddChild(const VKTITimedActivity_var& newActivity,
                                               const VKTITimedActivity_var& parentActivity) {
  if (_service == nullptr) return S_OK;
  if (_solving) return E_FAIL;
  return _service->AddChild(newActivity, parentActivity);
}

// Adds a fake activity of `duration` under the parent and hands it out.
HRESULT VKTModelCustomizedTimeSolver::AddFakeChild(const VKTITimedActivity_var& parentActivity, const double& duration,
                                                   VKTITimedActivity_var& fakeActivity) {
  if (_service == nullptr) return S_OK;
  if (_solving) return E_FAIL;
  return _service->AddFakeChild(parentActivity, duration, fakeActivity);
}

// Moves the activity's unit solver, with its subtree and its relations, from
// the old parent's children to the new parent's. A move under the activity
// itself or one of its descendants is refused: the tree would become a cycle.
HRESULT VKTModelCustomizedTimeSolver::MoveChild(const VKTITimedActivity_var& activity,
                                                const VKTITimedActivity_var& oldParent,
                                                const VKTITimedActivity_var& newParent) {
  if (_service == nullptr) return S_OK;
  if (_solving) return E_FAIL;
  if (activity.IsNull() || oldParent.IsNull() || newParent.IsNull()) return S_OK;
  if (ORXComCmp(oldParent, newParent) == 1) return S_OK;
  VKTUnitTimeSolver* solver = nullptr;
  VKTUnitTimeSolver* oldParentSolver = nullptr;
  VKTUnitTimeSolver* newParentSolver = nullptr;
  _service->FindSolver(activity, solver);
  _service->FindSolver(oldParent, oldParentSolver);
  _service->FindSolver(newParent, newParentSolver);
  if (solver == nullptr) return E_INVALIDARG;
  if (oldParentSolver == nullptr || newParentSolver == nullptr) return E_INVALIDARG;
  if (SubtreeContains(solver, newParentSolver)) return E_INVALIDARG;
  if (oldParentSolver->RemoveChild(solver) == 0) return E_INVALIDARG;
  // The reference the old parent held passes to the new parent.
  newParentSolver->AddChild(solver);
  _service->NoteShapeEdit();
  return S_OK;
}

// Overrides the duration of the activity's unit solver for every time type;
// a negative duration goes back to the activity's own durations.
HRESULT VKTModelCustomizedTimeSolver::ChangeDurationSolver(const VKTITimedActivity_var& activity,
                                                           const double& duration) {
  if (_service == nullptr || activity.IsNull()) return S_OK;
  VKTUnitTimeSolver* solver = nullptr;
  _service->FindSolver(activity, solver);
  // A unit solver that a collapsed activity's spreading made for the moment
  // is as absent as it is outside the solve.
  if (solver == nullptr || _service->IsExpansionSolver(solver)) return E_INVALIDARG;
  solver->SetDuration(duration);
  _service->NoteDurationEdit(solver);
  return S_OK;
}

// Records a relation of the customized type from A to B on their unit
// solvers; a relation already recorded keeps its first delay and mode.
HRESULT VKTModelCustomizedTimeSolver::AddConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                                                 const VKTITimedActivity_var& b,
                                                                 const VKTPrecedenceCustomizedType& type,
                                                                 const double& delay) {
  if (type == VKTCustomizedNone) return S_OK;
  if (_service == nullptr || a.IsNull() || b.IsNull()) return E_INVALIDARG;
  if (_solving) return E_FAIL;
  if (ORXComCmp(a, b) == 1) return E_INVALIDARG;
  VKTUnitTimeSolver* solverA = nullptr;
  VKTUnitTimeSolver* solverB = nullptr;
  if (!FindBothSolvers(*_service, a, b, solverA, solverB)) return E_INVALIDARG;
  const double noDelay = 0.0;
  const int atLeast = 0;
  switch (type) {
    case VKTCustomizedPrecedence:
      solverB->AddPredecessor(solverA, noDelay, atLeast);
      solverA->AddSuccessor(solverB, noDelay, atLeast);
      break;
    case VKTCustomizedStartStart:
      RecordTwoPointLink(solverA, solverB, delay, &VKTUnitTimeSolver::GetStartStartMode,
                         &VKTUnitTimeSolver::AddStartStartLink);
      break;
    case VKTCustomizedEndEnd:
      RecordTwoPointLink(solverA, solverB, delay, &VKTUnitTimeSolver::GetEndEndMode, &VKTUnitTimeSolver::AddEndEndLink);
      break;
    case VKTCustomizedDelayPrecedence: {
      if (!(delay > 0.0)) break;
      const int successorMode = solverA->GetDelaySuccessorMode(solverB);
      const int predecessorMode = solverB->GetDelayPredecessorMode(solverA);
      solverB->AddDelayPredecessor(solverA, delay, successorMode);
      solverA->AddDelaySuccessor(solverB, delay, predecessorMode);
      break;
    }
    default:
      break;
  }
  _service->NoteRelationEdit(solverA, solverB);
  return S_OK;
}

// Records the relation from A to B on B's side as linking does, and on A's
// for the kinds that keep a reverse side.
HRESULT VKTModelCustomizedTimeSolver::AddLinkBetweenSolver(const VKTITimedActivity_var& a,
                                                           const VKTITimedActivity_var& b,
                                                           const VKTPrecedenceCustomizedType& type, const double& delay,
                                                           const int& mode, const double& maximum) {
  if (_service == nullptr || a.IsNull() || b.IsNull()) return E_INVALIDARG;
  if (type < VKTCustomizedPrecedence || type > VKTCustomizedDelayPrecedence) return E_INVALIDARG;
  if (_solving) return E_FAIL;
  if (ORXComCmp(a, b) == 1) return E_INVALIDARG;
  VKTUnitTimeSolver* solverA = nullptr;
  VKTUnitTimeSolver* solverB = nullptr;
  if (!FindBothSolvers(*_service, a, b, solverA, solverB)) return E_INVALIDARG;
  switch (type) {
    case VKTCustomizedPrecedence:
      solverB->AddPredecessor(solverA, delay, mode);
      solverA->AddSuccessor(solverB, delay, mode);
      break;
    case VKTCustomizedStartStart:
      solverB->AddStartStartLink(solverA, delay, mode, maximum);
      break;
    case VKTCustomizedEndEnd:
      solverB->AddEndEndLink(solverA, delay, mode, maximum);
      break;
    default:
      solverB->AddDelayPredecessor(solverA, delay, mode, maximum);
      solverA->AddDelaySuccessor(solverB, delay, mode);
      break;
  }
  _service->NoteRelationEdit(solverA, solverB);
  return S_OK;
}

HRESULT VKTModelCustomizedTimeSolver::RemoveLinkBetweenSolver(const VKTITimedActivity_var& a,
                                                              const VKTITimedActivity_var& b,
                                                              const VKTPrecedenceCustomizedType& type) {
  if (type < VKTCustomizedPrecedence || type > VKTCustomizedDelayPrecedence) return E_INVALIDARG;
  return RemoveRecords(a, b, type, false);
}

// Removes every relation of every kind between A and B, in both directions.
HRESULT VKTModelCustomizedTimeSolver::RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                                                    const VKTITimedActivity_var& b) {
  if (_service == nullptr || a.IsNull() || b.IsNull()) return E_INVALIDARG;
  if (_solving) return E_FAIL;
  VKTUnitTimeSolver* solverA = nullptr;
  VKTUnitTimeSolver* solverB = nullptr;
  if (!FindBothSolvers(*_service, a, b, solverA, solverB)) return E_INVALIDARG;
  for (auto [one, other] : {std::pair{solverA, solverB}, std::pair{solverB, solverA}}) {
    one->RemovePredecessor(other);
    one->RemoveSuccessor(other);
    one->RemoveStartStartLink(other);
    one->RemoveEndEndLink(other);
    one->RemoveDelayPredecessor(other);
    one->RemoveDelaySuccessor(other);
  }
  _service->NoteRelationEdit(solverA, solverB);
  return S_OK;
}

// Removes the relation of the customized type from A to B; a precedence or
// delay precedence from B to A stays.
HRESULT VKTModelCustomizedTimeSolver::RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                                                    const VKTITimedActivity_var& b,
                                                                    const VKTPrecedenceCustomizedType& type) {
  if (type == VKTCustomizedNone) return S_OK;
  return RemoveRecords(a, b, type, true);
}

// B's record of A of the type and its other side, and with `bothWays` A's
// start-start or end-end record of B too; another type removes nothing.
HRESULT VKTModelCustomizedTimeSolver::RemoveRecords(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                                    VKTPrecedenceCustomizedType type, bool bothWays) {
  if (_service == nullptr || a.IsNull() || b.IsNull()) return E_INVALIDARG;
  if (_solving) return E_FAIL;
  VKTUnitTimeSolver* solverA = nullptr;
  VKTUnitTimeSolver* solverB = nullptr;
  if (!FindBothSolvers(*_service, a, b, solverA, solverB)) return E_INVALIDARG;
  switch (type) {
    case VKTCustomizedPrecedence:
      solverB->RemovePredecessor(solverA);
      solverA->RemoveSuccessor(solverB);
      break;
    case VKTCustomizedStartStart:
      solverB->RemoveStartStartLink(solverA);
      if (bothWays) solverA->RemoveStartStartLink(solverB);
      break;
    case VKTCustomizedEndEnd:
      solverB->RemoveEndEndLink(solverA);
      if (bothWays) solverA->RemoveEndEndLink(solverB);
      break;
    case VKTCustomizedDelayPrecedence:
      solverB->RemoveDelayPredecessor(solverA);
      solverA->RemoveDelaySuccessor(solverB);
      break;
    default:
      break;
  }
  _service->NoteRelationEdit(solverA, solverB);
  return S_OK;
}

// Looks the relation up in the lists of B's solver (of A's as well for any
// relation), where linking and the edits record it.
bool VKTModelCustomizedTimeSolver::RecordsConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                                                  const VKTITimedActivity_var& b,
                                                                  const VKTPrecedenceCustomizedType& type) const {
  if (_service == nullptr || a.IsNull() || b.IsNull()) return false;
  VKTUnitTimeSolver* solverA = nullptr;
  VKTUnitTimeSolver* solverB = nullptr;
  if (!FindBothSolvers(*_service, a, b, solverA, solverB)) return false;
  using ListGetter = void (VKTUnitTimeSolver::*)(ORXRawCollPV*&);
  const auto holds = [](VKTUnitTimeSolver* owner, ListGetter get, const VKTUnitTimeSolver* other) {
    ORXRawCollPV* list = nullptr;
    (owner->*get)(list);
    return list != nullptr && list->Locate(other) > 0;
  };
  constexpr ListGetter lists[] = {&VKTUnitTimeSolver::GetPredecessors, &VKTUnitTimeSolver::GetStartStartLinks,
                                  &VKTUnitTimeSolver::GetEndEndLinks, &VKTUnitTimeSolver::GetDelayPredecessors};
  if (type != VKTCustomizedNone) {
    if (type < VKTCustomizedPrecedence || type > VKTCustomizedDelayPrecedence) return false;
    return holds(solverB, lists[type - 1], solverA);
  }
  for (const ListGetter get : lists) {
    if (holds(solverB, get, solverA) || holds(solverA, get, solverB)) return true;
  }
  return false;
}

// Solves the network as built and edited, writing the times into the
// activities; the warnings string ends empty or holds one warning.
void VKTModelCustomizedTimeSolver::FullSolve(ORXUnicodeString& warnings) {
  if (_service == nullptr) return;
  if (RefusedAsNested()) return;
  const SolvingScope solving(_solving);
  _service->FullSolve(warnings);
}

// Solves the network into result records of `results`, which the caller
// owns. The time types solved are those chosen at construction.
void VKTModelCustomizedTimeSolver::FullSolve(VKTITimedActivityTimeType timeType, ORXHashObject& results,
                                             ORXUnicodeString& warnings) {
  if (_service == nullptr) return;
  if (RefusedAsNested()) return;
  const SolvingScope solving(_solving);
  const int unreadTimeType = static_cast<int>(timeType);
  _service->FullSolve(unreadTimeType, results, warnings);
}

// The results solve, with a call after each time type it solved.
void VKTModelCustomizedTimeSolver::FullSolve(ORXHashObject& results, ORXUnicodeString& warnings,
                                             const std::function<void(VKTITimedActivityTimeType)>& afterEachType) {
  if (_service == nullptr) return;
  if (RefusedAsNested()) return;
  const SolvingScope solving(_solving);
  _service->FullSolve(results, warnings, [&afterEachType](int timeType) {
    if (afterEachType) afterEachType(static_cast<VKTITimedActivityTimeType>(timeType));
  });
}

// True, with a trace line, when a solve is running: the passes share the
// network's state, so a solve asked for from one of its hooks does not run.
bool VKTModelCustomizedTimeSolver::RefusedAsNested() const {
  if (!_solving) return false;
  VKTTrace("ERROR: Already Solving");
  return true;
}

// Does nothing; the text is left as it was.
void VKTModelCustomizedTimeSolver::Dump(VKTITimedActivityTimeType, ORXUnicodeString&) {}
