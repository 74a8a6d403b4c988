// The translation of a unit-solver network into Velt constraints: the
// hierarchy (top after 0, containment, lower bounds, bound ranges, leaf lengths) and the
// recorded relations with their delays and delay modes. Solvers that the
// current network did not declare take part in no constraint.
#include <cmath>
#include <limits>
#include <vector>

#include "ORXCompiler.h"
#include "ORXVeltManager.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/SiblingActivities.h"
#include "propagation/VeltVariable.h"
#include "service/SolverListPrefetch.h"
#include "service/VKTKeptPassNetworks.h"
#include "service/VKTTimeSolverService.h"

namespace {

constexpr double kNoMaximum = std::numeric_limits<double>::infinity();

// [value, unbounded)
ORXVeltValueInterval AtLeast(std::int64_t value) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(value));
  return range;
}

// (unbounded, value]
ORXVeltValueInterval AtMost(std::int64_t value) {
  ORXVeltValueInterval range;
  range.SetMax(ORXVeltValue(value));
  return range;
}

// [minimum, maximum]
ORXVeltValueInterval Between(std::int64_t minimum, std::int64_t maximum) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(minimum));
  range.SetMax(ORXVeltValue(maximum));
  return range;
}

// The lag range of a delay mode: at least the delay (0), between 0 and the
// delay (1), exactly the delay (any other mode).
ORXVeltValueInterval LagOfMode(std::int64_t delay, int mode) {
  if (mode == 0) return AtLeast(delay);
  if (mode == 1) return Between(0, delay);
  return Between(delay, delay);
}

// Restricts the start of a task, or the value of an instant, to `range`.
void RestrictStart(ORXVeltManager& manager, VeltVariable variable, bool instant, const ORXVeltValueInterval& range) {
  if (instant) {
    velt_calls::RestrictInstant(manager, variable, range);
    return;
  }
  velt_calls::RestrictTask(manager, variable, ORXVeltTaskStart, range);
}

// A unit solver with the mark of the network being built.
bool InNetwork(const VKTUnitTimeSolver* solver, std::uint64_t mark) {
  return solver != nullptr && solver->GetNetworkMark() == mark;
}

// The list of `successor` that holds the predecessors of the kind `which`.
ORXRawCollPV* PredecessorList(VKTUnitTimeSolver& successor, VKTRelationList which) {
  ORXRawCollPV* predecessors = nullptr;
  switch (which) {
    case VKTRelationList::Predecessors:
      successor.GetPredecessors(predecessors);
      break;
    case VKTRelationList::DelayPredecessors:
      successor.GetDelayPredecessors(predecessors);
      break;
    case VKTRelationList::StartStartLinks:
      successor.GetStartStartLinks(predecessors);
      break;
    case VKTRelationList::EndEndLinks:
      successor.GetEndEndLinks(predecessors);
      break;
  }
  return predecessors;
}

// The relation lists of a solver hold their entries in blocks of their own,
// which hold the predecessors, which lie anywhere in the tree: a few places
// ahead the walk asks for the blocks of a solver whose node it asked for
// earlier, and for the block that holds its lists of delays and modes;
// nearer still for the predecessors those blocks name and for the delays and
// modes themselves.
// The distances follow the walk's own prefetch of the solvers.
void PrefetchPredecessorsAhead(const ORXRawCollPV& solvers, int position) {
  constexpr int kNodeDistance = kSolverPrefetchDistance;
  constexpr int kBlockDistance = kSolverPrefetchDistance / 2;
  constexpr int kPredecessorDistance = kSolverPrefetchDistance / 4;
  if (position + kNodeDistance <= solvers.Size()) {
    const char* node = static_cast<const char*>(solvers[position + kNodeDistance]);
    for (std::size_t offset = 2 * ORXCacheLineBytes; offset < sizeof(VKTUnitTimeSolver); offset += ORXCacheLineBytes)
      ORX_PREFETCH(node + offset);
  }
  if (position + kBlockDistance <= solvers.Size()) {
    if (auto* successor = static_cast<VKTUnitTimeSolver*>(solvers[position + kBlockDistance])) {
      for (VKTRelationList which : VKTRelationListOrder) {
        if (const ORXRawCollPV* predecessors = PredecessorList(*successor, which)) {
          ORX_PREFETCH(predecessors->begin());
        }
      }
      ORX_PREFETCH(successor->DelayPredecessorDelays());
    }
  }
  if (position + kPredecessorDistance > solvers.Size()) return;
  auto* successor = static_cast<VKTUnitTimeSolver*>(solvers[position + kPredecessorDistance]);
  if (successor == nullptr) return;
  for (VKTRelationList which : VKTRelationListOrder) {
    const ORXRawCollPV* predecessors = PredecessorList(*successor, which);
    if (predecessors == nullptr) continue;
    for (void* predecessor : *predecessors) ORX_PREFETCH(predecessor);
  }
  for (const ORXRawColldouble* delays :
       {successor->DelayPredecessorDelays(), successor->StartStartDelays(), successor->EndEndDelays()}) {
    if (delays != nullptr) ORX_PREFETCH(delays->begin());
  }
  for (const ORXRawCollint* modes :
       {successor->DelayPredecessorModes(), successor->StartStartModes(), successor->EndEndModes()}) {
    if (modes != nullptr) ORX_PREFETCH(modes->begin());
  }
}

// Visits the relations of one list of `successor` whose predecessor `accept`
// lets through: visit(predecessor, code, lag). Delay and mode are read at the
// entry's own position of the parallel lists (the adders keep one record per
// solver), or 0.0 and 0 when a parallel list has another length. A delay that
// `scale` cannot turn into a Velt value leaves its relation out.
template <typename Accept, typename Scale, typename Visit>
void ForEachRelation(VKTUnitTimeSolver& successor, VKTRelationList which, Accept&& accept, Scale&& scale,
                     Visit&& visit) {
  ORXRawCollPV* predecessors = PredecessorList(successor, which);
  const ORXRawColldouble* delays = nullptr;
  const ORXRawCollint* modes = nullptr;
  const ORXRawColldouble* maxima = nullptr;
  unsigned char code = ORXVeltEndToStart;
  switch (which) {
    case VKTRelationList::Predecessors:
      break;
    case VKTRelationList::DelayPredecessors:
      delays = successor.DelayPredecessorDelays();
      modes = successor.DelayPredecessorModes();
      maxima = successor.DelayPredecessorMaxima();
      break;
    case VKTRelationList::StartStartLinks:
      delays = successor.StartStartDelays();
      modes = successor.StartStartModes();
      maxima = successor.StartStartMaxima();
      code = ORXVeltStartToStart;
      break;
    case VKTRelationList::EndEndLinks:
      delays = successor.EndEndDelays();
      modes = successor.EndEndModes();
      maxima = successor.EndEndMaxima();
      code = ORXVeltEndToEnd;
      break;
  }
  if (predecessors == nullptr) return;

  const int count = predecessors->Size();
  const bool delaysParallel = delays != nullptr && delays->Size() == count;
  const bool modesParallel = modes != nullptr && modes->Size() == count;
  for (int position = 1; position <= count; ++position) {
    auto* predecessor = static_cast<VKTUnitTimeSolver*>((*predecessors)[position]);
    if (predecessor == nullptr || !accept(*predecessor)) continue;
    ORXVeltValueInterval lag = AtLeast(0);
    if (which != VKTRelationList::Predecessors) {
      const double delay = delaysParallel ? (*delays)[position] : 0.0;
      const int mode = modesParallel ? (*modes)[position] : 0;
      std::int64_t scaledDelay = 0;
      if (!scale(delay, scaledDelay)) continue;
      lag = LagOfMode(scaledDelay, mode);
      // A record's maximum lag, where it has one, cuts the mode's range.
      if (maxima != nullptr && position <= maxima->Size() && (*maxima)[position] < kNoMaximum) {
        std::int64_t scaledMaximum = 0;
        if (!scale((*maxima)[position], scaledMaximum)) continue;
        if (!lag.HasMax() || scaledMaximum < lag.GetMax().value) lag.SetMax(ORXVeltValue(scaledMaximum));
      }
    }
    visit(*predecessor, code, lag);
  }
}

// States the relations of one list of `successor` in the network of `mark`.
// With `siblingParent`, only predecessors whose activity has that parent. A
// delay that does not fit in 64 bits is refused, in the successor's name.
// A record of kept networks, when given, numbers the relations stated.
// With `taking`, every relation stated and every delay refused is noted in it.
// `to` is the successor's variable, read once for all its lists.
void StateRelations(ORXVeltManager& manager, VKTTimeSolverService& service, std::uint64_t mark,
                    VKTUnitTimeSolver& successor, VeltVariable to, VKTRelationList which,
                    const ORXBaseUnknown_var* siblingParent, VKTKeptPassNetworks* record, PassShape* taking) {
  const ORXUnicodeString& name = successor.Name();
  const auto accept = [&](VKTUnitTimeSolver& predecessor) {
    if (!InNetwork(&predecessor, mark)) return false;
    const ORXUnicodeString& predecessorName = predecessor.Name();
    if (predecessorName.IsEmpty() || name.IsEmpty() || predecessorName == name) return false;
    return siblingParent == nullptr || HasParentActivity(predecessor, *siblingParent);
  };
  const auto scale = [&](double delay, std::int64_t& value) {
    if (service.StateVeltValue(delay, successor, value)) return true;
    if (taking != nullptr) {
      taking->relations.push_back({0, static_cast<std::int32_t>(taking->refusals.size()), 0, 0, 0, false, false});
      taking->refusals.push_back({&successor, delay});
    }
    return false;
  };
  ForEachRelation(
      successor, which, accept, scale,
      [&](VKTUnitTimeSolver& predecessor, unsigned char code, const ORXVeltValueInterval& lag) {
        const VeltVariable from = VeltVariable::Named(predecessor.Name());
        const HRESULT stated = velt_calls::AddTemporalRelation(manager, from, to, code, lag);
        if (taking != nullptr) {
          if (from.position == 0 || to.position == 0) taking->usable = false;
          taking->relations.push_back(
              {from.position, to.position, lag.GetMin().value, lag.GetMax().value, code, lag.HasMin(), lag.HasMax()});
        }
        if (record == nullptr || FAILED(stated)) return;
        const std::int32_t ordinal = record->NextOrdinal();
        if (!record->RecordsRelations()) return;
        record->RelationsOf(&successor).push_back({static_cast<std::uint8_t>(which), &predecessor, ordinal, lag, code});
      });
}

// The relations of every solver of the list, from the successor's side:
// predecessors, delay predecessors, start-start links, end-end links.
void StateRelationsOfList(ORXVeltManager& manager, VKTTimeSolverService& service, std::uint64_t mark,
                          const ORXRawCollPV& solvers, bool siblingsOnly, VKTKeptPassNetworks* record,
                          PassShape* taking = nullptr) {
  for (int position = 1; position <= solvers.Size(); ++position) {
    PrefetchAhead(solvers, position);
    PrefetchPredecessorsAhead(solvers, position);
    auto* successor = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (!InNetwork(successor, mark)) continue;
    const ORXBaseUnknown_var parent = siblingsOnly ? ParentActivityOf(*successor) : nullptr;
    const VeltVariable to = VeltVariable::Named(successor->Name());
    for (VKTRelationList which : VKTRelationListOrder) {
      StateRelations(manager, service, mark, *successor, to, which, siblingsOnly ? &parent : nullptr, record, taking);
    }
  }
}

}  // namespace

// One unit solver as the hierarchy sees it: the top (without a parent)
// starts at or after 0; any other solver lies inside its parent, then gets
// its lower bound, its activity's bound range and, for a leaf task, its
// exact length.
struct VKTTimeSolverService::HierarchyPlace {
  VKTUnitTimeSolver& solver;
  VeltVariable self;
  VeltVariable parent;
  bool isTop;
  bool instant;
  bool leafTask;
  double lowerBound;
  // Read for a leaf task only.
  double duration;
  // Null when the activity has none.
  const VKTTimeBoundRange* boundRange = nullptr;
};

// The finite sides of the range as a Velt range; false when none is finite
// or a side does not fit, which is refused and leaves the range out.
bool VKTTimeSolverService::StateBoundSides(double earliest, double latest, VKTUnitTimeSolver& owner,
                                           ORXVeltValueInterval& range) {
  range.ReSet();
  std::int64_t value = 0;
  if (std::isfinite(earliest)) {
    if (!StateVeltValue(earliest, owner, value)) return false;
    range.SetMin(ORXVeltValue(value));
  }
  if (std::isfinite(latest)) {
    if (!StateVeltValue(latest, owner, value)) return false;
    range.SetMax(ORXVeltValue(value));
  }
  return std::isfinite(earliest) || std::isfinite(latest);
}

// Restricts the start and the end of a solver to its activity's bound range
// (both to the one value of an instant).
void VKTTimeSolverService::StateBoundRange(ORXVeltManager& manager, const HierarchyPlace& place) {
  const VKTTimeBoundRange& bounds = *place.boundRange;
  ORXVeltValueInterval range;
  if (StateBoundSides(bounds.earliestStart, bounds.latestStart, place.solver, range)) {
    RestrictStart(manager, place.self, place.instant, range);
  }
  if (!StateBoundSides(bounds.earliestEnd, bounds.latestEnd, place.solver, range)) return;
  if (place.instant) {
    velt_calls::RestrictInstant(manager, place.self, range);
    return;
  }
  velt_calls::RestrictTask(manager, place.self, ORXVeltTaskEnd, range);
}

// States the place of one solver. A bound or length that does not fit in 64
// bits is refused and left out.
void VKTTimeSolverService::StateHierarchyPlace(ORXVeltManager& manager, const HierarchyPlace& place) {
  if (place.isTop) {
    RestrictStart(manager, place.self, place.instant, AtLeast(0));
    return;
  }
  if (place.instant) {
    for (const auto& [code, lag] :
         {std::pair{ORXVeltStartToStart, AtMost(0)}, std::pair{ORXVeltStartToEnd, AtLeast(0)}}) {
      if (SUCCEEDED(velt_calls::AddTemporalRelation(manager, place.self, place.parent, code, lag))) {
        ++_pass->hierarchyRelations;
      }
    }
  } else {
    velt_calls::AddChildTask(manager, place.parent, place.self);
  }

  std::int64_t scaledBound = 0;
  if (place.lowerBound > 0.0 && StateVeltValue(place.lowerBound, place.solver, scaledBound)) {
    RestrictStart(manager, place.self, place.instant, AtLeast(scaledBound));
  }
  if (place.boundRange != nullptr) StateBoundRange(manager, place);

  std::int64_t length = 0;
  if (place.leafTask && StateVeltValue(place.duration, place.solver, length) &&
      ORXVeltValue(0) < ORXVeltValue(length)) {
    velt_calls::RestrictTask(manager, place.self, ORXVeltTaskLength, Between(length, length));
  }
}

// Pre-order over the tree below `solver` (children in order, an explicit
// stack instead of recursion), stating the place of every solver of the
// current network.
void VKTTimeSolverService::AddHierarchyConstraints(ORXVeltManager* manager, int timeType, VKTUnitTimeSolver* solver,
                                                   VKTUnitTimeSolver* parent) {
  if (solver == nullptr || manager == nullptr) return;

  struct Visit {
    VKTUnitTimeSolver* solver;
    VKTUnitTimeSolver* parent;
  };
  std::vector<Visit> stack{{solver, parent}};
  ORXRawCollPV noChildren;
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    VKTUnitTimeSolver& current = *visit.solver;
    if (!InNetwork(&current, _currentNetworkMark)) continue;
    ORXRawCollPV* children = nullptr;
    current.GetChildren(children);

    const bool isTop = visit.parent == nullptr;
    const bool instant = current.IsZeroDuration();
    // A collapsed solver below the top is a leaf: its children are not this network's.
    if (children != nullptr && children->Size() > 0 && !isTop && IsCollapsed(current)) children = &noChildren;
    const bool leafTask = children != nullptr && children->Size() == 0 && !instant;
    const VKTITimedActivity_var& activity = current.GetActivity();
    VKTTimeBoundRange bounds;
    const bool bounded = !isTop && !activity.IsNull() && activity->GetTimeBoundRange(bounds);
    StateHierarchyPlace(*manager,
                        {current, VeltVariable::Named(current.Name()),
                         isTop ? VeltVariable() : VeltVariable::Named(visit.parent->Name()), isTop, instant, leafTask,
                         isTop || activity.IsNull() ? 0.0 : activity->GetTimeLowerBound(),
                         !isTop && leafTask ? current.GetDuration(timeType) : 0.0, bounded ? &bounds : nullptr});

    if (children == nullptr) continue;
    for (int position = children->Size(); position >= 1; --position) {
      auto* child = static_cast<VKTUnitTimeSolver*>((*children)[position]);
      if (child != nullptr) stack.push_back({child, visit.solver});
    }
  }
}

// The same pre-order over the pass's list and table, whose entries hold, for
// every solver of the network, the range of its children in the list.
void VKTTimeSolverService::AddHierarchyConstraints(ORXVeltManager& manager, const ORXRawCollPV& solvers,
                                                   const PassSolverTable& table) {
  if (table.empty() || solvers.Size() == 0 || SolverAt(solvers, 1) == nullptr) return;
  struct Visit {
    std::int32_t position;
    std::int32_t parent;
  };
  std::vector<Visit> stack{{1, 0}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const PassSolver& entry = table[static_cast<std::size_t>(visit.position) - 1];
    const bool isTop = visit.parent == 0;
    VKTUnitTimeSolver& solver = *SolverAt(solvers, visit.position);
    // Only the few bounded activities are asked again for their range.
    VKTTimeBoundRange bounds;
    const bool bounded = entry.hasBoundRange && !isTop && !solver.GetActivity().IsNull() &&
                         solver.GetActivity()->GetTimeBoundRange(bounds);
    StateHierarchyPlace(
        manager, {solver, VeltVariable::At(visit.position), isTop ? VeltVariable() : VeltVariable::At(visit.parent),
                  isTop, entry.instant, entry.hasChildList && !entry.hasChildren && !entry.instant, entry.lowerBound,
                  entry.duration, bounded ? &bounds : nullptr});
    for (std::int32_t child = entry.firstChild + entry.childCount - 1; child >= entry.firstChild; --child) {
      stack.push_back({child, visit.position});
    }
  }
}

// The recorded relations of the solvers of the list.
void VKTTimeSolverService::AddPrecedenceConstraints(ORXVeltManager* manager, ORXRawCollPV* solvers) {
  if (solvers == nullptr || manager == nullptr) return;
  StateRelationsOfList(*manager, *this, _currentNetworkMark, *solvers, false, _pass->statementRecord);
}

// The recorded relations of a pass's solvers, noted in `taking` when given.
void VKTTimeSolverService::AddPassRelations(ORXVeltManager& manager, const ORXRawCollPV& solvers, PassShape* taking) {
  StateRelationsOfList(manager, *this, _currentNetworkMark, solvers, false, _pass->statementRecord, taking);
}

// The relations a shape noted, in its order; a delay refused then is refused again.
void VKTTimeSolverService::StateShapeRelations(ORXVeltManager& manager, const PassShape& shape) {
  for (const PassShape::Relation& relation : shape.relations) {
    if (relation.from == 0) {
      const PassShape::Refusal& refusal = shape.refusals[static_cast<std::size_t>(relation.to)];
      std::int64_t unused = 0;
      StateVeltValue(refusal.delay, *refusal.successor, unused);
      continue;
    }
    ORXVeltValueInterval lag;
    if (relation.hasMin) lag.SetMin(ORXVeltValue(relation.lagMin));
    if (relation.hasMax) lag.SetMax(ORXVeltValue(relation.lagMax));
    manager.AddTemporalRelationAt(relation.from, relation.to, relation.code, lag, 1, "");
  }
}

// The recorded relations between solvers whose activities share a parent.
void VKTTimeSolverService::AddSiblingPrecedenceConstraints(ORXVeltManager* manager, ORXRawCollPV* solvers) {
  if (solvers == nullptr || manager == nullptr) return;
  StateRelationsOfList(*manager, *this, _currentNetworkMark, *solvers, true, nullptr);
}

// The relations that a kept network states from `successor`, as it would
// state them now: every list in order, predecessors of the kept list other
// than the successor. False when a delay does not fit in 64 bits.
bool VKTTimeSolverService::KeptRelationsOf(VKTUnitTimeSolver& successor,
                                           std::vector<VKTKeptPassNetworks::Relation>& relations) const {
  relations.clear();
  bool allFit = true;
  const auto accept = [&](const VKTUnitTimeSolver& predecessor) {
    return &predecessor != &successor && _kept->PositionOf(&predecessor) > 0;
  };
  const auto scale = [&](double delay, std::int64_t& value) {
    if (ToVeltValue(delay, value)) return true;
    allFit = false;
    return false;
  };
  for (VKTRelationList which : VKTRelationListOrder) {
    ForEachRelation(successor, which, accept, scale,
                    [&](VKTUnitTimeSolver& predecessor, unsigned char code, const ORXVeltValueInterval& lag) {
                      relations.push_back({static_cast<std::uint8_t>(which), &predecessor, -1, lag, code});
                    });
  }
  return allFit;
}
