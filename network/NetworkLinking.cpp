// Linking: every unit solver asks its activity's precedence queries, in a
// fixed order of 23 steps, and records the answers as relations to the unit
// solvers of the named activities.
#include <iterator>

#include "VKTITimedPrecedence.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

namespace {

// Relation kinds of the records.
constexpr int PrecedenceKind = 0;
constexpr int StartStartKind = 1;
constexpr int EndEndKind = 2;
constexpr int DelayPrecedenceKind = 3;

enum class QueryFamily { Predecessor, StartStart, EndEnd, DelayPredecessor };

// Which scratch lists a query is given to fill.
enum class ScratchLists { None, Delays, DelaysAndModes };

// What follows the first linking of a non-empty answer.
enum class FollowUp { None, DelayPrecedence, ChildrenRule };

struct LinkStep {
  QueryFamily family;
  int variant;
  ScratchLists lists;
  int kind;
  FollowUp followUp;
};

// The steps in the order they run. The scratch lists are emptied only by the
// delay-precedence follow-ups, so a step that passes no lists links with
// what an earlier step left.
constexpr LinkStep LinkSteps[] = {
    {QueryFamily::Predecessor, 2, ScratchLists::None, PrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 4, ScratchLists::None, StartStartKind, FollowUp::ChildrenRule},
    {QueryFamily::EndEnd, 4, ScratchLists::None, EndEndKind, FollowUp::None},
    {QueryFamily::Predecessor, 1, ScratchLists::None, PrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 1, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::DelayPrecedence},
    {QueryFamily::EndEnd, 1, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::DelayPrecedence},
    {QueryFamily::DelayPredecessor, 1, ScratchLists::DelaysAndModes, DelayPrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 2, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::DelayPrecedence},
    {QueryFamily::EndEnd, 2, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::DelayPrecedence},
    {QueryFamily::DelayPredecessor, 2, ScratchLists::DelaysAndModes, DelayPrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 3, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::DelayPrecedence},
    {QueryFamily::EndEnd, 3, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::DelayPrecedence},
    {QueryFamily::Predecessor, 3, ScratchLists::None, PrecedenceKind, FollowUp::None},
    {QueryFamily::Predecessor, 4, ScratchLists::None, PrecedenceKind, FollowUp::None},
    {QueryFamily::DelayPredecessor, 3, ScratchLists::Delays, DelayPrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 5, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::None},
    {QueryFamily::EndEnd, 5, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::None},
    {QueryFamily::DelayPredecessor, 4, ScratchLists::DelaysAndModes, DelayPrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 6, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::None},
    {QueryFamily::EndEnd, 6, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::None},
    {QueryFamily::DelayPredecessor, 5, ScratchLists::DelaysAndModes, DelayPrecedenceKind, FollowUp::None},
    {QueryFamily::StartStart, 7, ScratchLists::DelaysAndModes, StartStartKind, FollowUp::None},
    {QueryFamily::EndEnd, 7, ScratchLists::DelaysAndModes, EndEndKind, FollowUp::None},
};
static_assert(std::size(LinkSteps) == 23);

// The answer of the step's query, with the scratch lists it takes.
ORXListValORXBaseUnknown_var Ask(VKTITimedPrecedence& precedence, const LinkStep& step,
                                 ORXRawColldouble& delays, ORXRawCollint& modes) {
  ORXRawColldouble* givenDelays = step.lists == ScratchLists::None ? nullptr : &delays;
  ORXRawCollint* givenModes = step.lists == ScratchLists::DelaysAndModes ? &modes : nullptr;
  switch (step.family) {
    case QueryFamily::Predecessor:
      return precedence.GetPredecessorList(step.variant);
    case QueryFamily::StartStart:
      return precedence.GetStartStartList(step.variant, givenDelays, givenModes);
    case QueryFamily::EndEnd:
      return precedence.GetEndEndList(step.variant, givenDelays, givenModes);
    case QueryFamily::DelayPredecessor:
      return precedence.GetDelayPredecessorList(step.variant, givenDelays, givenModes);
  }
  return ORXListValORXBaseUnknown_var();
}

// Gives the node a start-start record of each child that sets a new running
// minimum of the children's starts (group 3, flag 0), unless that child has
// start-start records of its own. A negative minimum counts as none yet.
void LinkChildrenByEarliestStart(VKTUnitTimeSolver& node) {
  ORXRawCollPV* children = nullptr;
  node.GetChildren(children);
  if (children == nullptr) return;
  double earliestStart = -1.0;
  for (void* entry : *children) {
    auto* child = static_cast<VKTUnitTimeSolver*>(entry);
    if (child == nullptr) continue;
    const VKTITimedActivity_var& activity = child->GetActivity();
    const double start = activity.IsNull() ? 0.0 : activity->GetStartTime(3, 0);
    if (!(earliestStart < 0.0 || start < earliestStart)) continue;
    earliestStart = start;
    ORXRawCollPV* childLinks = nullptr;
    child->GetStartStartLinks(childLinks);
    if (childLinks == nullptr || childLinks->Size() == 0) node.AddStartStartLink(child, 0.0, 0);
  }
}

}  // namespace

// Links every unit solver below the root (the root's own precedences are
// not asked), in the breadth-first order of the passes.
void VKTTimeSolverService::LinkSolvers() {
  if (_rootSolver == nullptr) return;
  ORXRawCollPV solvers;
  CollectSolvers(_rootSolver, solvers);
  LinkSolverList(&solvers);
}

// Runs the link steps for every unit solver of the list whose activity
// offers precedences, with scratch lists fresh for each unit solver.
void VKTTimeSolverService::LinkSolverList(ORXRawCollPV* solvers) {
  if (solvers == nullptr) return;
  const int count = solvers->Size();
  for (int position = 1; position <= count; ++position) {
    auto* node = static_cast<VKTUnitTimeSolver*>((*solvers)[position]);
    if (node == nullptr) continue;
    VKTITimedPrecedence_var precedence = node->GetActivity();
    if (precedence.IsNull()) continue;

    ORXRawColldouble delays;
    ORXRawCollint modes;
    for (const LinkStep& step : LinkSteps) {
      const ORXListValORXBaseUnknown_var answer = Ask(*precedence, step, delays, modes);
      LinkActivityList(_solverTable, step.kind, node, answer, delays, modes);
      if (answer.Size() == 0 || step.followUp == FollowUp::None) continue;
      if (step.followUp == FollowUp::ChildrenRule) {
        LinkChildrenByEarliestStart(*node);
        continue;
      }
      delays.RemoveAll();
      modes.RemoveAll();
      LinkActivityList(_solverTable, DelayPrecedenceKind, node, answer, delays, modes);
    }
  }
}

// Records, for each activity of the list that has a unit solver, a relation
// of `kind` between `node` and that unit solver. Entry i takes delay i when
// the delays reach it, and mode i when both the delays and the modes do.
void VKTTimeSolverService::LinkActivityList(ORXHashObject& solverTable, int kind,
                                            VKTUnitTimeSolver* node,
                                            const ORXListValORXBaseUnknown_var& activities,
                                            ORXRawColldouble& delays, ORXRawCollint& modes) {
  if (node == nullptr) return;
  if (kind < PrecedenceKind || kind > DelayPrecedenceKind) return;
  const int count = activities.Size();
  for (int position = 1; position <= count; ++position) {
    const VKTITimedActivity_var activity = activities[position];
    if (activity.IsNull()) continue;
    auto* other = static_cast<VKTUnitTimeSolver*>(solverTable.Get(activity->GetImpl(0)));
    if (other == nullptr) continue;
    const double delay = position <= delays.Size() ? delays[position] : 0.0;
    const int mode = position <= modes.Size() && position <= delays.Size() ? modes[position] : 0;
    switch (kind) {
      case PrecedenceKind:
        node->AddPredecessor(other, delay, mode);
        other->AddSuccessor(node, delay, mode);
        break;
      case StartStartKind:
        node->AddStartStartLink(other, delay, mode);
        break;
      case EndEndKind:
        node->AddEndEndLink(other, delay, mode);
        break;
      case DelayPrecedenceKind:
        node->AddDelayPredecessor(other, delay, mode);
        other->AddDelaySuccessor(node, delay, mode);
        break;
      default:
        break;
    }
  }
}
