#include "network/VKTUnitTimeSolver.h"

#include "VKTTimeSolverModule.h"
#include "network/VKTOrderedRelease.h"

VKT_DEFINE_META_CLASS(VKTUnitTimeSolver, ORXComponentClass, VKTGenericUnitTimeSolver::MetaObject(),
                      "ORXNull")

namespace {

// True when `timeType` indexes an entry of the time tables.
bool InTimeTable(int timeType) {
  return timeType >= 0 && timeType < VKTUnitTimeSolver::TimeTableSize;
}

using TimeTables = VKTUnitTimeSolver::TimeTables;
using TimeTable = double (TimeTables::*)[VKTUnitTimeSolver::TimeTableSize];

// Entry `timeType` of one table of `tables`; 0.0 outside the table or
// before the tables were first written.
double ReadEntry(const std::unique_ptr<TimeTables>& tables, TimeTable table, int timeType) {
  if (tables == nullptr || !InTimeTable(timeType)) return 0.0;
  return ((*tables).*table)[timeType];
}

// Sets entry `timeType` of one table of `tables`, creating the tables (all
// entries 0.0) at the first write; nothing outside the table.
void WriteEntry(std::unique_ptr<TimeTables>& tables, TimeTable table, int timeType, double value) {
  if (!InTimeTable(timeType)) return;
  if (tables == nullptr) tables = std::make_unique<TimeTables>();
  ((*tables).*table)[timeType] = value;
}

// Empties each list in the order given, giving back its storage, and clears
// its pointer; the list objects themselves go with the node.
template <class... Lists>
void DeleteLists(Lists*&... lists) {
  ((*lists = Lists(), lists = nullptr), ...);
}

}  // namespace

// An empty node of `activity`: the 19 lists created empty, no name.
VKTUnitTimeSolver::VKTUnitTimeSolver(const VKTITimedActivity_var& activity) : _activity(activity) {
  // Set in the body: the lists are declared after these pointers, so they
  // are not yet constructed while the member initializers run.
  _children = &_ownedLists.children;
  _predecessors = &_ownedLists.relations[0];
  _successors = &_ownedLists.relations[1];
  _startStartLinks = &_ownedLists.relations[2];
  _endEndLinks = &_ownedLists.relations[3];
  _delayPredecessors = &_ownedLists.relations[4];
  _delaySuccessors = &_ownedLists.relations[5];
  _delayPredecessorDelays = &_ownedLists.delays[0];
  _delaySuccessorDelays = &_ownedLists.delays[1];
  _predecessorDelays = &_ownedLists.delays[2];
  _successorDelays = &_ownedLists.delays[3];
  _startStartDelays = &_ownedLists.delays[4];
  _endEndDelays = &_ownedLists.delays[5];
  _delayPredecessorModes = &_ownedLists.modes[0];
  _delaySuccessorModes = &_ownedLists.modes[1];
  _predecessorModes = &_ownedLists.modes[2];
  _successorModes = &_ownedLists.modes[3];
  _startStartModes = &_ownedLists.modes[4];
  _endEndModes = &_ownedLists.modes[5];
}

// Deletes the relation, delay and mode lists, then gives up the children
// from the last to the first, then the activity. The releases run from one
// loop shared by every node destroyed meanwhile, in the order a recursive
// destruction would run them, so that a deep tree does not exhaust the stack.
VKTUnitTimeSolver::~VKTUnitTimeSolver() {
  DeleteLists(_predecessors, _successors, _startStartLinks, _endEndLinks, _delayPredecessors,
              _delaySuccessors, _delayPredecessorDelays, _delaySuccessorDelays, _predecessorDelays,
              _successorDelays, _startStartDelays, _endEndDelays, _delayPredecessorModes,
              _delaySuccessorModes, _predecessorModes, _successorModes, _startStartModes,
              _endEndModes);

  // Each child stands for one reference that the node gives up; the
  // activity's reference moves from the handle to the releases.
  ORXRawCollPV& children = *_children;
  _children = nullptr;
  VKTITimedActivity* activity = _activity.Get();
  if (activity != nullptr) activity->AddRef();
  _activity = nullptr;

  VKTReleaseInOrder(children, activity);
}

// End time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetEndTime(int timeType) { return ReadEntry(_modelTimes, &TimeTables::endTimes, timeType); }

// The node's activity handle; null for a node without an activity.
const VKTITimedActivity_var& VKTUnitTimeSolver::GetActivity() { return _activity; }

// Start time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetStartTime(int timeType) { return ReadEntry(_modelTimes, &TimeTables::startTimes, timeType); }

// End time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedEndTime(int timeType) {
  return ReadEntry(_customizedTimes, &TimeTables::endTimes, timeType);
}

// Start time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedStartTime(int timeType) {
  return ReadEntry(_customizedTimes, &TimeTables::startTimes, timeType);
}

// Sets the model end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetEndTime(int timeType, const double& value) {
  WriteEntry(_modelTimes, &TimeTables::endTimes, timeType, value);
}

// Sets the model start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetStartTime(int timeType, const double& value) {
  WriteEntry(_modelTimes, &TimeTables::startTimes, timeType, value);
}

// Sets the results end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedEndTime(int timeType, const double& value) {
  WriteEntry(_customizedTimes, &TimeTables::endTimes, timeType, value);
}

// Sets the results start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedStartTime(int timeType, const double& value) {
  WriteEntry(_customizedTimes, &TimeTables::startTimes, timeType, value);
}

// Appends `child`, which hands its creator's reference over to this node;
// nothing for a null child. Duplicates are not looked for.
void VKTUnitTimeSolver::AddChild(VKTUnitTimeSolver* child) {
  if (child == nullptr || _children == nullptr) return;
  _children->Append(child);
}

// Hands out the node's own children list.
void VKTUnitTimeSolver::GetChildren(ORXRawCollPV*& children) { children = _children; }

// Removes the first occurrence of `child` without releasing it; answers its
// 1-based position, or 0 for a null or absent child.
int VKTUnitTimeSolver::RemoveChild(VKTUnitTimeSolver* child) {
  if (child == nullptr || _children == nullptr) return 0;
  return _children->RemoveValue(child);
}
