// Linking: every unit solver asks its activity's precedence queries, in a
// fixed order of 23 steps, and records the answers as relations to the unit
// solvers of the named activities. An activity that hands over all its
// answers at once (VKTITimedRelations) runs the same steps over those, and
// the unit solvers of the activities it names are found in their link slots.
#include <iterator>
#include <limits>

#include "VKTITimedRelations.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/SolverListPrefetch.h"
#include "service/VKTTimeSolverService.h"

namespace {

// Relation kinds of the records.
constexpr int PrecedenceKind = 0;
constexpr int StartStartKind = 1;
constexpr int EndEndKind = 2;
constexpr int DelayPrecedenceKind = 3;

using QueryFamily = VKTPrecedenceFamily;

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

// The place of each query (family, variant 1 to 7) among the steps, or -1.
struct StepPlaces {
  int of[4][8];
};
constexpr StepPlaces MakeStepPlaces() {
  StepPlaces places{};
  for (auto& family : places.of)
    for (int& place : family) place = -1;
  for (int step = 0; step < static_cast<int>(std::size(LinkSteps)); ++step)
    places.of[static_cast<int>(LinkSteps[step].family)][LinkSteps[step].variant] = step;
  return places;
}
constexpr StepPlaces StepPlacesOfQueries = MakeStepPlaces();

// The answer of the step's query, with the scratch lists it takes.
ORXListValORXBaseUnknown_var Ask(VKTITimedPrecedence& precedence, const LinkStep& step, ORXRawColldouble& delays,
                                 ORXRawCollint& modes) {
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

// Makes the records of one relation of `kind` between `node` and `other`;
// a finite `maximum` cuts the lag of a kind that has a delay.
void AddRelationRecords(int kind, VKTUnitTimeSolver& node, VKTUnitTimeSolver& other, double delay, int mode,
                        double maximum = std::numeric_limits<double>::infinity()) {
  const bool cut = maximum < std::numeric_limits<double>::infinity();
  switch (kind) {
    case PrecedenceKind:
      node.AddPredecessor(&other, delay, mode);
      other.AddSuccessor(&node, delay, mode);
      break;
    case StartStartKind:
      if (cut) {
        node.AddStartStartLink(&other, delay, mode, maximum);
      } else {
        node.AddStartStartLink(&other, delay, mode);
      }
      break;
    case EndEndKind:
      if (cut) {
        node.AddEndEndLink(&other, delay, mode, maximum);
      } else {
        node.AddEndEndLink(&other, delay, mode);
      }
      break;
    case DelayPrecedenceKind:
      if (cut) {
        node.AddDelayPredecessor(&other, delay, mode, maximum);
      } else {
        node.AddDelayPredecessor(&other, delay, mode);
      }
      other.AddDelaySuccessor(&node, delay, mode);
      break;
    default:
      break;
  }
}

// The unit solver of the activity that `object` is, or null when it is no
// activity or has no unit solver in `solverTable`.
VKTUnitTimeSolver* SolverInTable(const ORXHashObject& solverTable, ORXBaseUnknown* object) {
  const VKTITimedActivity_var activity(object);
  if (activity.IsNull()) return nullptr;
  return static_cast<VKTUnitTimeSolver*>(solverTable.Get(activity->GetImpl(0)));
}

// The scratch lists of one unit solver's steps, as views into the answers
// handed over: what the queries would have left in the lists.
struct ScratchViews {
  const double* delays = nullptr;
  int delayCount = 0;
  const int* modes = nullptr;
  int modeCount = 0;
};

// Links unit solvers from the answers that their activities hand over, with
// the same steps and rules as linking through the queries.
class AnswerLinker {
 public:
  explicit AnswerLinker(const ORXHashObject& solverTable)
      : _solverTable(solverTable), _tableStamp(solverTable.Stamp()) {}

  void Link(VKTUnitTimeSolver& node, VKTITimedRelations& relations) {
    VKTPrecedenceAnswer answers[VKTITimedRelations::MaximumAnswers];
    const int answerCount = relations.GetPrecedenceAnswers(answers);
    // The answer of each family and variant; the first one given counts.
    // The steps after the last one answered link nothing.
    const VKTPrecedenceAnswer* byQuery[4][8] = {};
    int lastAnsweredStep = -1;
    for (int index = 0; index < answerCount; ++index) {
      const VKTPrecedenceAnswer& answer = answers[index];
      const int family = static_cast<int>(answer.family);
      if (family < 0 || family >= 4 || answer.variant < 1 || answer.variant >= 8) continue;
      if (byQuery[family][answer.variant] == nullptr) byQuery[family][answer.variant] = &answer;
      const int place = StepPlacesOfQueries.of[family][answer.variant];
      if (place > lastAnsweredStep) lastAnsweredStep = place;
    }

    ScratchViews scratch;
    for (int place = 0; place <= lastAnsweredStep; ++place) {
      const LinkStep& step = LinkSteps[place];
      const VKTPrecedenceAnswer* answer = byQuery[static_cast<int>(step.family)][step.variant];
      if (step.lists != ScratchLists::None) {
        scratch.delays = answer != nullptr ? answer->delays : nullptr;
        scratch.delayCount = answer != nullptr ? answer->delayCount : 0;
      }
      if (step.lists == ScratchLists::DelaysAndModes) {
        scratch.modes = answer != nullptr ? answer->modes : nullptr;
        scratch.modeCount = answer != nullptr ? answer->modeCount : 0;
      }
      if (answer == nullptr || answer->relatedCount <= 0) continue;
      LinkAnswer(step.kind, node, *answer, scratch, true);
      if (step.followUp == FollowUp::None) continue;
      if (step.followUp == FollowUp::ChildrenRule) {
        LinkChildrenByEarliestStart(node);
        continue;
      }
      scratch = ScratchViews{};
      LinkAnswer(DelayPrecedenceKind, node, *answer, scratch, false);
    }
  }

 private:
  // As LinkActivityList does with the lists: delay i when the delays reach
  // it, mode i when both the delays and the modes do; with `ownMaxima`, the
  // answer's maximum i as well (a follow-up linking takes none).
  void LinkAnswer(int kind, VKTUnitTimeSolver& node, const VKTPrecedenceAnswer& answer, const ScratchViews& scratch,
                  bool ownMaxima) {
    const int maximumCount = ownMaxima && answer.maxima != nullptr ? answer.maximumCount : 0;
    for (int index = 0; index < answer.relatedCount; ++index) {
      const VKTRelatedEntry& entry = answer.related[index];
      if (entry.object == nullptr) continue;
      VKTUnitTimeSolver* other = SolverOf(entry);
      if (other == nullptr) continue;
      const double delay = index < scratch.delayCount ? scratch.delays[index] : 0.0;
      const int mode = index < scratch.modeCount && index < scratch.delayCount ? scratch.modes[index] : 0;
      if (index < maximumCount) {
        AddRelationRecords(kind, node, *other, delay, mode, answer.maxima[index]);
      } else {
        AddRelationRecords(kind, node, *other, delay, mode);
      }
    }
  }

  // The unit solver that the slot holds for this table, or else the one the
  // table gives, which the slot then keeps.
  VKTUnitTimeSolver* SolverOf(const VKTRelatedEntry& entry) {
    VKTLinkSlot* slot = entry.slot;
    if (slot != nullptr && slot->tableStamp == _tableStamp) return static_cast<VKTUnitTimeSolver*>(slot->solver);
    VKTUnitTimeSolver* solver = SolverInTable(_solverTable, entry.object);
    if (slot != nullptr) *slot = VKTLinkSlot{_tableStamp, solver};
    return solver;
  }

  const ORXHashObject& _solverTable;
  // Linking changes no table entry, so one stamp holds for the whole list.
  const std::uint64_t _tableStamp;
};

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
// offers precedences, with scratch lists fresh for each unit solver: over the
// answers handed over when the activity offers them all at once, else over
// the answers of its queries.
void VKTTimeSolverService::LinkSolverList(ORXRawCollPV* solvers) {
  if (solvers == nullptr) return;
  AnswerLinker answerLinker(_solverTable);
  const int count = solvers->Size();
  for (int position = 1; position <= count; ++position) {
    PrefetchAhead(*solvers, position);
    auto* node = static_cast<VKTUnitTimeSolver*>((*solvers)[position]);
    if (node == nullptr) continue;
    const VKTITimedActivity_var& activity = node->GetActivity();
    if (activity.IsNull()) continue;
    if (const VKTITimedRelations_var relations = activity; !relations.IsNull()) {
      answerLinker.Link(*node, *relations);
      continue;
    }
    VKTITimedPrecedence_var precedence = activity;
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
void VKTTimeSolverService::LinkActivityList(ORXHashObject& solverTable, int kind, VKTUnitTimeSolver* node,
                                            const ORXListValORXBaseUnknown_var& activities, ORXRawColldouble& delays,
                                            ORXRawCollint& modes) {
  if (node == nullptr) return;
  if (kind < PrecedenceKind || kind > DelayPrecedenceKind) return;
  const int count = activities.Size();
  for (int position = 1; position <= count; ++position) {
    VKTUnitTimeSolver* other = SolverInTable(solverTable, activities[position].Get());
    if (other == nullptr) continue;
    const double delay = position <= delays.Size() ? delays[position] : 0.0;
    const int mode = position <= modes.Size() && position <= delays.Size() ? modes[position] : 0;
    AddRelationRecords(kind, *node, *other, delay, mode);
  }
}
