// The solver service's life, its configuration, and the building and editing
// of its unit-solver tree.
#include "service/VKTTimeSolverService.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "VKTITimedRelations.h"
#include "VKTTimeSolverModule.h"
#include "auxiliary/VKTTimedActivityFakeNode.h"
#include "network/VKTUnitTimeSolver.h"

VKT_DEFINE_META_CLASS(VKTTimeSolverService, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

namespace {

// The table key of an activity or of any other child: its implementation object.
const void* TableKey(ORXBaseUnknown* object) { return object->GetImpl(0); }

// The link slot of `child` when it keeps one for the activity of `key`, else null.
VKTLinkSlot* LinkSlotOf(ORXBaseUnknown* child, const void* key) {
  const VKTITimedRelations_var relations = child;
  if (relations.IsNull() || relations->GetImpl(0) != key) return nullptr;
  // The unit solver's handle keeps the activity alive.
  return &relations->GetLinkSlot();
}

// A unit solver made by the tree build, with its table key and the link
// slot of its activity (null when it keeps none).
struct NewSolver {
  const void* key;
  VKTUnitTimeSolver* solver;
  VKTLinkSlot* slot;
};

// Enters each new solver whose key has no solver yet, in the order made, and
// notes the slots of those entered under the table's final stamp, so that
// linking finds their unit solvers without a lookup. Nothing reads the table
// during the walk, so the table grows once and each slot is fetched ahead.
void EnterInTable(ORXHashObject& table, std::vector<NewSolver>& newSolvers) {
  constexpr std::size_t FetchDistance = 16;
  table.Reserve(table.Size() + static_cast<int>(newSolvers.size()));
  for (std::size_t index = 0; index < newSolvers.size(); ++index) {
    if (index + FetchDistance < newSolvers.size()) table.Prefetch(newSolvers[index + FetchDistance].key);
    NewSolver& newSolver = newSolvers[index];
    // A solver left out of the table keeps its slot unnoted.
    if (table.InsertIfAbsent(newSolver.key, newSolver.solver) != nullptr) newSolver.slot = nullptr;
  }
  const std::uint64_t tableStamp = table.Stamp();
  for (const NewSolver& newSolver : newSolvers)
    if (newSolver.slot != nullptr) *newSolver.slot = VKTLinkSlot{tableStamp, newSolver.solver};
}

}  // namespace

// A service on `rootSolver` (which stays its creator's), with the root's
// activity in the table. Loads the module when nothing did yet.
VKTTimeSolverService::VKTTimeSolverService(VKTUnitTimeSolver* rootSolver, const unsigned char& displayedTypeOnly)
    : _displayedTypeOnly(displayedTypeOnly), _rootSolver(rootSolver), _solverTable(200), _fakeNodes(0) {
  VKTTimeSolverModuleEnsureLoaded();
  if (_rootSolver == nullptr) return;
  const VKTITimedActivity_var& rootActivity = _rootSolver->GetActivity();
  if (!rootActivity.IsNull()) _solverTable.Insert(TableKey(rootActivity), _rootSolver);
}

// Lets go of the tree without releasing it (neither the root pointer nor the
// table holds references), and releases the fake activities this service made.
VKTTimeSolverService::~VKTTimeSolverService() {
  for (int position = 1; position <= _fakeNodes.Size(); ++position) {
    if (ORXBaseUnknown* fakeNode = _fakeNodes[position]) fakeNode->Release();
  }
}

// Keeps the caller's displayed time type; only 1 to 7 choose the solved type.
void VKTTimeSolverService::SetDisplayedType(const int& displayedType) { _displayedType = displayedType; }

// Creates the unit solvers of every activity below `parent`, depth first in
// children order, without descending below collapsed activities. The walk
// keeps its own stack, so that deep trees cannot exhaust the call stack, and
// does not descend into an activity that is already one of its own
// ancestors, so that a cycle of child lists ends.
void VKTTimeSolverService::BuildSolverTree(VKTUnitTimeSolver* parent) {
  if (parent == nullptr) return;
  const VKTITimedActivity_var parentActivity = parent->GetActivity();
  if (parentActivity.IsNull()) return;

  // One level of the walk: a solver, its activity's children, the next one to visit.
  struct Level {
    VKTUnitTimeSolver* solver;
    ORXListValORXBaseUnknown_var children;
    int nextPosition;
    const void* activityKey;
  };
  std::vector<Level> path;
  // The activities on the path: the first levels are searched in `path`
  // itself, those deeper down in a set, so that the check stays cheap for
  // ordinary trees and linear for very deep ones.
  static constexpr std::size_t SearchedLevels = 32;
  std::unordered_set<const void*> deepActivitiesOnPath;
  const auto onPath = [&path, &deepActivitiesOnPath](const void* key) {
    const std::size_t searched = std::min(path.size(), SearchedLevels);
    for (std::size_t depth = 0; depth < searched; ++depth)
      if (path[depth].activityKey == key) return true;
    return path.size() > SearchedLevels && deepActivitiesOnPath.contains(key);
  };
  const auto enter = [&path, &deepActivitiesOnPath](Level level) {
    if (path.size() >= SearchedLevels) deepActivitiesOnPath.insert(level.activityKey);
    path.push_back(std::move(level));
    ORXRawCollPV* solverChildren = nullptr;
    path.back().solver->GetChildren(solverChildren);
    if (solverChildren != nullptr) solverChildren->Reserve(solverChildren->Size() + path.back().children.Size());
  };
  enter({parent, parentActivity->GetChildren(), 1, TableKey(parentActivity)});
  // The new solvers in the order made; they enter the table once the walk is done.
  std::vector<NewSolver> newSolvers;

  while (!path.empty()) {
    Level& level = path.back();
    if (level.nextPosition > level.children.Size()) {
      if (path.size() > SearchedLevels) deepActivitiesOnPath.erase(level.activityKey);
      path.pop_back();
      continue;
    }
    // The list holds the child while its level is on the path.
    ORXBaseUnknown* child = level.children.begin()[level.nextPosition++ - 1].Get();
    if (child == nullptr) continue;

    // A child that is no activity gets a solver without activity all the
    // same; a child met before keeps its first solver in the table.
    // The parent takes the solver's reference first, so that memory that
    // runs out later leaves it in the tree rather than nowhere.
    VKTUnitTimeSolver* solver = new VKTUnitTimeSolver(VKTITimedActivity_var(child));
    try {
      level.solver->AddChild(solver);
    } catch (const std::bad_alloc&) {
      solver->Release();
      throw;
    }
    const void* childKey = TableKey(child);
    newSolvers.push_back({childKey, solver, LinkSlotOf(child, childKey)});

    const VKTITimedActivity_var& activity = solver->GetActivity();
    if (activity.IsNull() || !activity->IsExpanded()) continue;
    if (onPath(childKey)) continue;
    ORXListValORXBaseUnknown_var grandchildren = activity->GetChildren();
    // A leaf's level would end at once.
    if (grandchildren.Size() == 0) continue;
    enter({solver, std::move(grandchildren), 1, childKey});
  }

  EnterInTable(_solverTable, newSolvers);
}

// Sets `solver` to the unit solver of `activity` in the table, or to null.
void VKTTimeSolverService::FindSolver(const VKTITimedActivity_var& activity, VKTUnitTimeSolver*& solver) {
  solver = nullptr;
  if (activity.IsNull()) return;
  solver = static_cast<VKTUnitTimeSolver*>(_solverTable.Get(TableKey(activity)));
}

// Grafts a unit solver for `child` under the unit solver of `parent`. S_OK
// without change for a null handle; E_INVALIDARG when the child has a unit
// solver already or the parent has none.
HRESULT VKTTimeSolverService::AddChild(const VKTITimedActivity_var& child, const VKTITimedActivity_var& parent) {
  if (child.IsNull() || parent.IsNull()) return S_OK;
  if (_solverTable.Get(TableKey(child)) != nullptr) return E_INVALIDARG;
  VKTUnitTimeSolver* parentSolver = nullptr;
  FindSolver(parent, parentSolver);
  if (parentSolver == nullptr) return E_INVALIDARG;

  VKTUnitTimeSolver* solver = new VKTUnitTimeSolver(child);
  parentSolver->AddChild(solver);
  _solverTable.Insert(TableKey(child), solver);
  NoteShapeEdit();
  return S_OK;
}

// Creates a fake activity of `duration` under `parent`, hands it back in
// `fakeActivity` and grafts its unit solver under the parent's. S_OK without
// change for a null parent; E_INVALIDARG when the parent has no unit solver;
// E_FAIL when the fake activity offers no activity interface (the service
// keeps it all the same, and releases it with itself).
HRESULT VKTTimeSolverService::AddFakeChild(const VKTITimedActivity_var& parent, const double& duration,
                                           VKTITimedActivity_var& fakeActivity) {
  if (parent.IsNull()) return S_OK;
  VKTUnitTimeSolver* parentSolver = nullptr;
  FindSolver(parent, parentSolver);
  if (parentSolver == nullptr) return E_INVALIDARG;

  VKTTimedActivityFakeNode* fakeNode = new VKTTimedActivityFakeNode();
  fakeNode->SetNodeParent(ORXBaseUnknown_var(parent));
  fakeNode->SetNodeDuration(duration);
  _fakeNodes.Append(fakeNode);
  fakeActivity = fakeNode;
  if (fakeActivity.IsNull()) return E_FAIL;

  VKTUnitTimeSolver* solver = new VKTUnitTimeSolver(fakeActivity);
  parentSolver->AddChild(solver);
  _solverTable.Insert(TableKey(fakeActivity), solver);
  NoteShapeEdit();
  return S_OK;
}
