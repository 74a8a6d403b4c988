// Collapsed activities: the local solve of a collapsed activity's subtree,
// and the spreading of its descendants over the collapsed activity's span in
// the order that solve gives them. An expansion lives only for the spreading
// that made it: afterwards its unit solvers and every record that its linking
// made are released, so that every pass meets a collapsed activity as one
// leaf with its own duration, and a solve leaves the network as it found it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "ORXTolerance.h"
#include "ORXVeltManager.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/SiblingActivities.h"
#include "propagation/VKTSolveVariant.h"
#include "service/VKTTimeSolverService.h"

namespace {

// The time type by which CompareSolverStart orders; set before every sort,
// since the sort hands the comparator only the two elements.
int sortTimeType = 0;

using SolverSet = std::unordered_set<const VKTUnitTimeSolver*>;

// The object behind the solver's activity; null without an activity.
const ORXBaseUnknown* ActivityIdentity(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  if (activity.IsNull()) return nullptr;
  return activity->GetImpl(0);
}

// Every unit solver below the children at positions after `keptChildren` of
// `collapsed`, those children included, in breadth-first order and without
// the cap of the passes, so that nothing of the expansion escapes.
std::vector<VKTUnitTimeSolver*> ExpansionSolvers(VKTUnitTimeSolver& collapsed, int keptChildren) {
  std::vector<VKTUnitTimeSolver*> expansion;
  const ORXRawCollPV* children = ChildrenOf(collapsed);
  if (children == nullptr) return expansion;
  for (int position = keptChildren + 1; position <= children->Size(); ++position) {
    if (VKTUnitTimeSolver* child = SolverAt(*children, position)) expansion.push_back(child);
  }
  for (std::size_t head = 0; head < expansion.size(); ++head) {
    const ORXRawCollPV* grandChildren = ChildrenOf(*expansion[head]);
    if (grandChildren == nullptr) continue;
    for (void* entry : *grandChildren) {
      if (entry != nullptr) expansion.push_back(static_cast<VKTUnitTimeSolver*>(entry));
    }
  }
  return expansion;
}

// The descendants of one expanded collapsed unit solver, in the order of
// their local start, with the span they share out. `keptChildren` counts the
// children it had before its expansion: those that editing put there.
struct SpreadFrame {
  VKTUnitTimeSolver* collapsed = nullptr;
  int keptChildren = 0;
  ORXRawCollPV descendants;
  double spanStart = 0.0;
  double share = 0.0;
  int nextPosition = 1;
  // With children that editing put there, the descendants: only their own
  // relations place them (a moved child keeps relations that lead outside).
  // Without, every sibling by activity is a descendant already.
  SolverSet spread;
};

// Expands `collapsed` into `frame`, which names it already, links the unit
// solvers that the expansion created, solves its subtree on its own, and
// orders its descendants by the starts of that solve. Each descendant's
// share is the span divided by the number of descendants of every level.
void ExpandCollapsed(VKTTimeSolverService& service, SpreadFrame& frame, int timeType, const VKTSolveVariant& variant) {
  VKTUnitTimeSolver& collapsed = *frame.collapsed;
  sortTimeType = timeType;
  // Expanded children get their whole subtree now; collapsed ones stay
  // leaves until they are spread.
  service.BuildSolverTree(&collapsed);
  service.CollectSolvers(&collapsed, frame.descendants);

  // Kept unit solvers were linked, or deliberately not, by the network's
  // own linking and edits; linking them here would undo those edits.
  const std::vector<VKTUnitTimeSolver*> created = ExpansionSolvers(collapsed, frame.keptChildren);
  const SolverSet createdSet(created.begin(), created.end());
  service.NoteExpansionSolvers(created);
  ORXRawCollPV toLink;
  for (void* entry : frame.descendants) {
    if (createdSet.count(static_cast<VKTUnitTimeSolver*>(entry)) != 0) toLink.Append(entry);
  }
  service.LinkSolverList(&toLink);
  service.SolveSubTreeNetwork(&collapsed, timeType);

  const int count = frame.descendants.Size();
  if (count == 0) return;
  if (frame.keptChildren > 0) {
    for (void* entry : frame.descendants) frame.spread.insert(static_cast<VKTUnitTimeSolver*>(entry));
  }
  frame.descendants.QuickSort(&VKTTimeSolverService::CompareSolverStart);
  frame.spanStart = variant.Start(collapsed, timeType);
  frame.share = (variant.End(collapsed, timeType) - frame.spanStart) / count;
}

// The start of the descendant placed at `position`: the span's start, raised
// to the latest end of its predecessors under the same parent activity, and
// among `spread` when it is not empty. The first position keeps the span's
// start; an end that is not a number raises nothing.
double PlacedStart(VKTUnitTimeSolver& solver, int position, double spanStart, const SolverSet& spread, int timeType,
                   const VKTSolveVariant& variant) {
  if (position == 1) return spanStart;
  ORXRawCollPV* predecessors = nullptr;
  solver.GetPredecessors(predecessors);
  if (predecessors == nullptr || predecessors->Size() == 0) return spanStart;

  const ORXBaseUnknown_var parent = ParentActivityOf(solver);
  double start = spanStart;
  for (void* entry : *predecessors) {
    auto* predecessor = static_cast<VKTUnitTimeSolver*>(entry);
    if (predecessor == nullptr) continue;
    if (!spread.empty() && spread.count(predecessor) == 0) continue;
    if (!HasParentActivity(*predecessor, parent)) continue;
    const double end = variant.End(*predecessor, timeType);
    if (end > start) start = end;
  }
  return start;
}

// The relation list that a getter of the unit solver hands out.
template <void (VKTUnitTimeSolver::*Get)(ORXRawCollPV*&)>
const ORXRawCollPV* ListOf(VKTUnitTimeSolver& solver) {
  ORXRawCollPV* list = nullptr;
  (solver.*Get)(list);
  return list;
}

// The six relation lists of a unit solver, with the operation that removes
// one record of that list.
struct RelationListAccess {
  const ORXRawCollPV* (*list)(VKTUnitTimeSolver&);
  void (VKTUnitTimeSolver::*remove)(VKTUnitTimeSolver*);
};

const RelationListAccess RelationLists[] = {
    {&ListOf<&VKTUnitTimeSolver::GetPredecessors>, &VKTUnitTimeSolver::RemovePredecessor},
    {&ListOf<&VKTUnitTimeSolver::GetSuccessors>, &VKTUnitTimeSolver::RemoveSuccessor},
    {&ListOf<&VKTUnitTimeSolver::GetStartStartLinks>, &VKTUnitTimeSolver::RemoveStartStartLink},
    {&ListOf<&VKTUnitTimeSolver::GetEndEndLinks>, &VKTUnitTimeSolver::RemoveEndEndLink},
    {&ListOf<&VKTUnitTimeSolver::GetDelayPredecessors>, &VKTUnitTimeSolver::RemoveDelayPredecessor},
    {[](VKTUnitTimeSolver& solver) { return solver.DelaySuccessors(); }, &VKTUnitTimeSolver::RemoveDelaySuccessor},
};

// Removes from `holder` every relation record that names a unit solver of
// `released`, with its delay and mode.
void ForgetReleasedRelations(VKTUnitTimeSolver& holder, const SolverSet& released) {
  for (const RelationListAccess& access : RelationLists) {
    const ORXRawCollPV* list = access.list(holder);
    if (list == nullptr) continue;
    std::vector<VKTUnitTimeSolver*> named;
    for (void* entry : *list) {
      auto* other = static_cast<VKTUnitTimeSolver*>(entry);
      if (released.count(other) != 0) named.push_back(other);
    }
    for (VKTUnitTimeSolver* other : named) (holder.*access.remove)(other);
  }
}

// The unit solvers outside the expansion that its records name: linking put
// every record that names the expansion on an expansion unit solver, or as a
// mirror of one there.
std::vector<VKTUnitTimeSolver*> RecordHolders(const std::vector<VKTUnitTimeSolver*>& expansion,
                                              const SolverSet& released) {
  std::vector<VKTUnitTimeSolver*> holders;
  SolverSet seen;
  for (VKTUnitTimeSolver* solver : expansion) {
    for (const RelationListAccess& access : RelationLists) {
      const ORXRawCollPV* list = access.list(*solver);
      if (list == nullptr) continue;
      for (void* entry : *list) {
        auto* other = static_cast<VKTUnitTimeSolver*>(entry);
        if (other == nullptr || released.count(other) != 0) continue;
        if (seen.insert(other).second) holders.push_back(other);
      }
    }
  }
  return holders;
}

// Releases the unit solvers that the expansion of `collapsed` added after
// its first `keptChildren` children: no relation record and no table entry
// is left naming them. Each is detached from its parent before it is
// released, so that no release runs down a chain of children.
void DiscardExpansion(VKTTimeSolverService& service, VKTUnitTimeSolver& collapsed, int keptChildren) {
  const std::vector<VKTUnitTimeSolver*> expansion = ExpansionSolvers(collapsed, keptChildren);
  if (expansion.empty()) return;
  const SolverSet released(expansion.begin(), expansion.end());
  service.ForgetExpansionSolvers(expansion);

  for (VKTUnitTimeSolver* holder : RecordHolders(expansion, released)) {
    ForgetReleasedRelations(*holder, released);
  }

  ORXHashObject& table = service.GetSolverTable();
  for (VKTUnitTimeSolver* solver : expansion) {
    const ORXBaseUnknown* identity = ActivityIdentity(*solver);
    if (identity != nullptr && table.Get(identity) == solver) table.Remove(identity);
  }

  // Taking the entries off a children list hands their references over.
  // The list holds the expansion at most, so that once the detaching starts
  // nothing needs memory and a release cut short by want of it can run again.
  std::vector<VKTUnitTimeSolver*> detached;
  detached.reserve(expansion.size());
  ORXRawCollPV* children = ChildrenOf(collapsed);
  while (children != nullptr && children->Size() > keptChildren) {
    if (VKTUnitTimeSolver* child = SolverAt(*children, children->Size())) detached.push_back(child);
    children->RemovePosition(children->Size());
  }
  while (!detached.empty()) {
    VKTUnitTimeSolver* solver = detached.back();
    detached.pop_back();
    if (ORXRawCollPV* grandChildren = ChildrenOf(*solver)) {
      for (void* entry : *grandChildren) {
        if (entry != nullptr) detached.push_back(static_cast<VKTUnitTimeSolver*>(entry));
      }
      grandChildren->RemoveAll();
    }
    solver->Release();
  }
}

// Names `collapsed` in a new frame on top of `frames` and expands it there;
// the frame stands before the expansion starts, so that an expansion cut
// short is found and released like a finished one.
void PushExpansion(VKTTimeSolverService& service, std::vector<SpreadFrame>& frames, VKTUnitTimeSolver& collapsed,
                   int timeType, const VKTSolveVariant& variant) {
  SpreadFrame& frame = frames.emplace_back();
  frame.collapsed = &collapsed;
  const ORXRawCollPV* children = ChildrenOf(collapsed);
  frame.keptChildren = children != nullptr ? children->Size() : 0;
  service.BeginExpansion();
  ExpandCollapsed(service, frame, timeType, variant);
}

// Releases the expansions of `frames`, the innermost first, after memory ran
// out; one that cannot be released stays counted as alive.
void DiscardExpansionsLeft(VKTTimeSolverService& service, std::vector<SpreadFrame>& frames) {
  try {
    while (!frames.empty()) {
      DiscardExpansion(service, *frames.back().collapsed, frames.back().keptChildren);
      service.EndExpansion();
      frames.pop_back();
    }
  } catch (const std::bad_alloc&) {
    // The driver finds the expansions still counted.
  }
}

// The spreading of SpreadCollapsed, on the stack `frames`.
void SpreadFrames(VKTTimeSolverService& service, std::vector<SpreadFrame>& frames, VKTUnitTimeSolver& solver,
                  int timeType, const VKTSolveVariant& variant) {
  // Activities being spread: a collapsed activity that contains itself
  // through its children is not expanded again inside itself.
  std::unordered_set<const ORXBaseUnknown*> activitiesBeingSpread;
  PushExpansion(service, frames, solver, timeType, variant);
  activitiesBeingSpread.insert(ActivityIdentity(solver));

  while (!frames.empty()) {
    SpreadFrame& frame = frames.back();
    if (frame.nextPosition > frame.descendants.Size()) {
      activitiesBeingSpread.erase(ActivityIdentity(*frame.collapsed));
      DiscardExpansion(service, *frame.collapsed, frame.keptChildren);
      service.EndExpansion();
      frames.pop_back();
      continue;
    }
    const int position = frame.nextPosition++;
    VKTUnitTimeSolver* descendant = SolverAt(frame.descendants, position);
    if (descendant == nullptr) continue;
    const double start = PlacedStart(*descendant, position, frame.spanStart, frame.spread, timeType, variant);
    variant.Store(*descendant, timeType, start, start + frame.share);

    if (!IsCollapsed(*descendant)) continue;
    if (!activitiesBeingSpread.insert(ActivityIdentity(*descendant)).second) continue;
    PushExpansion(service, frames, *descendant, timeType, variant);
  }
}

}  // namespace

// Solves the subtree below `top` on a network of its own, from time 0, with
// only the relations between siblings; the descendants' times go into the
// model tables and the activities. `top`'s own times stay as they are.
// Answers E_FAIL when the manager finds no solution.
HRESULT VKTTimeSolverService::SolveSubTreeNetwork(VKTUnitTimeSolver* top, int timeType) {
  if (top == nullptr) return S_OK;
  std::unique_ptr<ORXVeltManager> manager(ORXVeltManager::Create(0, 4, false));
  ORXRawCollPV solvers;
  CollectSolvers(top, solvers);
  if (manager == nullptr) {
    NoteOutOfMemory();
    return S_OK;
  }

  // The descendants show start 0 and their own duration even when the
  // solve fails.
  VKTModelVariant().ResetAll(solvers, timeType);
  solvers.InsertAt(1, top);

  // Only this subtree belongs to the network: the constraint builders leave
  // out unit solvers of other marks. The enclosing network gets its mark,
  // and `top` its membership, back afterwards.
  const std::uint64_t enclosingMark = _currentNetworkMark;
  const std::uint64_t topMark = top->GetNetworkMark();
  MarkNewNetwork(solvers);

  const int refusedBefore = _refusedValueCount;
  DeclareSolvers(*manager, solvers, timeType);
  AddHierarchyConstraints(manager.get(), timeType, top, nullptr);
  solvers.RemovePosition(1);
  AddSiblingPrecedenceConstraints(manager.get(), &solvers);

  // A value that does not fit fails the local solve like a failed
  // propagation; the pass reports it once the spreading is done.
  int status = -1;
  if (_refusedValueCount == refusedBefore) {
    // Without memory the order of the descendants is not known.
    if (manager->Propagate(1, 0, 0, false) == E_OUTOFMEMORY) NoteOutOfMemory();
    if (FAILED(manager->GetSolveStatus(status))) status = -1;
  }
  if (status == 0) ReadBackSolvers(*manager, solvers, timeType, VKTModelVariant());

  _currentNetworkMark = enclosingMark;
  top->SetNetworkMark(topMark);
  return status == 0 ? S_OK : E_FAIL;
}

// Expands a collapsed unit solver and spreads its descendants over its span
// in the model tables and the activities.
void VKTTimeSolverService::SolveCollapsedSubTree(VKTUnitTimeSolver* solver, const int& timeType) {
  SpreadCollapsed(solver, timeType, VKTModelVariant());
}

// Expands a collapsed unit solver and spreads its descendants over its span
// in the customized tables and the records of `results`.
void VKTTimeSolverService::SolveCollapsedSubTreeToResults(VKTUnitTimeSolver* solver, const int& timeType,
                                                          ORXHashObject& results) {
  SpreadCollapsed(solver, timeType, VKTResultsVariant(results));
}

// Orders two unit solvers by their model start of the sort time type; starts
// closer than the default tolerance's epsilon, or not numbers, are equal. A
// null element comes first.
int VKTTimeSolverService::CompareSolverStart(const void* a, const void* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  auto* first = static_cast<VKTUnitTimeSolver*>(const_cast<void*>(a));
  auto* second = static_cast<VKTUnitTimeSolver*>(const_cast<void*>(b));
  const double firstStart = first->GetStartTime(sortTimeType);
  const double secondStart = second->GetStartTime(sortTimeType);
  const double epsilon = ORXGetDefaultTolerance().Epsilon();
  if (std::fabs(firstStart - secondStart) < epsilon) return 0;
  if (firstStart < secondStart) return -1;
  if (firstStart > secondStart) return 1;
  return 0;
}

void VKTTimeSolverService::NoteExpansionSolvers(const std::vector<VKTUnitTimeSolver*>& solvers) {
  _expansionSolvers.insert(solvers.begin(), solvers.end());
}

void VKTTimeSolverService::ForgetExpansionSolvers(const std::vector<VKTUnitTimeSolver*>& solvers) {
  for (const VKTUnitTimeSolver* solver : solvers) _expansionSolvers.erase(solver);
}

// For a collapsed unit solver other than the root: expands it, places each
// descendant in the order of the local solve (a collapsed descendant spreads
// its own descendants over its new span before the next one is placed), and
// releases each expansion once its descendants are placed, nested ones
// included. An explicit stack stands for the nesting. Memory that runs out
// releases the expansions made so far before the failure goes on.
void VKTTimeSolverService::SpreadCollapsed(VKTUnitTimeSolver* solver, int timeType, const VKTSolveVariant& variant) {
  if (solver == nullptr) return;
  if (!IsCollapsed(*solver)) return;
  // The tree building made the root's children already, collapsed or not.
  if (solver == _rootSolver) return;

  std::vector<SpreadFrame> frames;
  try {
    SpreadFrames(*this, frames, *solver, timeType, variant);
  } catch (const std::bad_alloc&) {
    DiscardExpansionsLeft(*this, frames);
    throw;
  }
}
