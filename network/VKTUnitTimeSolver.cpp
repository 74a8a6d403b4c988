#include "network/VKTUnitTimeSolver.h"

#include <type_traits>

#include "ORXClassPool.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTOrderedRelease.h"

VKT_DEFINE_META_CLASS(VKTUnitTimeSolver, ORXComponentClass, VKTGenericUnitTimeSolver::MetaObject(),
                      "ORXNull")

namespace {

// True when `timeType` indexes an entry of the time tables.
bool InTimeTable(int timeType) {
  return timeType >= 0 && timeType < VKTUnitTimeSolver::TimeTableSize;
}

using TimeEntry = VKTUnitTimeSolver::TimeEntry;
using TimeTable = ORXCompactArray<TimeEntry>;

// The entry of `timeType` in `table`, or null when it was never written.
template <class Table>
auto* FindEntry(Table& table, int timeType) {
  for (auto& entry : table)
    if (entry.timeType == timeType) return &entry;
  return static_cast<decltype(&*table.begin())>(nullptr);
}

// One time of `timeType` in `table`; 0.0 outside the table or before that
// time type was first written.
double ReadEntry(const TimeTable& table, double TimeEntry::*time, int timeType) {
  const TimeEntry* entry = InTimeTable(timeType) ? FindEntry(table, timeType) : nullptr;
  return entry == nullptr ? 0.0 : entry->*time;
}

// Sets one time of `timeType` in `table`, adding the time type with both
// times 0.0 at its first write; nothing outside the table.
void WriteEntry(TimeTable& table, double TimeEntry::*time, int timeType, double value) {
  if (!InTimeTable(timeType)) return;
  TimeEntry* entry = FindEntry(table, timeType);
  if (entry == nullptr) {
    table.push_back(TimeEntry{timeType, 0.0, 0.0});
    entry = &table[table.size() - 1];
  }
  entry->*time = value;
}

// Asks for the storage of each list given that has any.
template <class... Lists>
void PrefetchStorage(const Lists&... lists) {
  ((lists.begin() != nullptr ? __builtin_prefetch(lists.begin(), 1) : void()), ...);
}

}  // namespace

// An empty node of `activity`: the 19 lists created empty, no name.
VKTUnitTimeSolver::VKTUnitTimeSolver(const VKTITimedActivity_var& activity) : _activity(activity) {}

void* VKTUnitTimeSolver::operator new(std::size_t size) {
  return ORXClassPool<VKTUnitTimeSolver>::Allocate(size);
}

void VKTUnitTimeSolver::operator delete(void* memory, std::size_t size) {
  ORXClassPool<VKTUnitTimeSolver>::Free(memory, size);
}

// Deletes the relation, delay and mode lists, then gives up the children
// from the last to the first, then the activity. The releases run from one
// loop shared by every node destroyed meanwhile, in the order a recursive
// destruction would run them, so that a deep tree does not exhaust the stack.
VKTUnitTimeSolver::~VKTUnitTimeSolver() {
  // Each list is emptied in turn, giving back its storage; the list objects
  // themselves go with the node.
  OwnedLists::ForEachRelationList(_lists, [](auto& list) { list = std::decay_t<decltype(list)>(); });
  _listsDeleted = true;

  // Each child stands for one reference that the node gives up; the
  // activity's reference moves from the handle to the releases.
  VKTReleaseInOrder(_lists.children, _activity.Detach());
}

// The activity's reference count sits in its first bytes, which may span
// two cache lines.
void VKTUnitTimeSolver::PrefetchForRelease() const {
  PrefetchStorage(_lists.children, _modelTimes, _customizedTimes);
  OwnedLists::ForEachRelationList(_lists, [](const auto& list) { PrefetchStorage(list); });
  if (const VKTITimedActivity* activity = _activity.Get()) {
    __builtin_prefetch(activity, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(activity) + 31, 1);
  }
}

// End time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetEndTime(int timeType) {
  return ReadEntry(_modelTimes, &TimeEntry::endTime, timeType);
}

// Start time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetStartTime(int timeType) {
  return ReadEntry(_modelTimes, &TimeEntry::startTime, timeType);
}

// End time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedEndTime(int timeType) {
  return ReadEntry(_customizedTimes, &TimeEntry::endTime, timeType);
}

// Start time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedStartTime(int timeType) {
  return ReadEntry(_customizedTimes, &TimeEntry::startTime, timeType);
}

// Sets the model end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetEndTime(int timeType, const double& value) {
  WriteEntry(_modelTimes, &TimeEntry::endTime, timeType, value);
}

// Sets the model start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetStartTime(int timeType, const double& value) {
  WriteEntry(_modelTimes, &TimeEntry::startTime, timeType, value);
}

// Sets the results end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedEndTime(int timeType, const double& value) {
  WriteEntry(_customizedTimes, &TimeEntry::endTime, timeType, value);
}

// Sets the results start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedStartTime(int timeType, const double& value) {
  WriteEntry(_customizedTimes, &TimeEntry::startTime, timeType, value);
}

// Appends `child`, which hands its creator's reference over to this node;
// nothing for a null child. Duplicates are not looked for.
void VKTUnitTimeSolver::AddChild(VKTUnitTimeSolver* child) {
  ORXRawCollPV* children = Owned(&OwnedLists::children);
  if (child == nullptr || children == nullptr) return;
  children->Append(child);
}

// Hands out the node's own children list.
void VKTUnitTimeSolver::GetChildren(ORXRawCollPV*& children) {
  children = Owned(&OwnedLists::children);
}

// Removes the first occurrence of `child` without releasing it; answers its
// 1-based position, or 0 for a null or absent child.
int VKTUnitTimeSolver::RemoveChild(VKTUnitTimeSolver* child) {
  ORXRawCollPV* children = Owned(&OwnedLists::children);
  if (child == nullptr || children == nullptr) return 0;
  return children->RemoveValue(child);
}
