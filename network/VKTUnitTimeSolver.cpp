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

// The key of a later time type in the node's shared list of them.
int LaterTimeKey(int table, int timeType) {
  return table * VKTUnitTimeSolver::TimeTableSize + timeType;
}

// Asks for the storage of each list given that has any.
template <class... Lists>
void PrefetchStorage(const Lists&... lists) {
  ((lists.begin() != nullptr ? __builtin_prefetch(lists.begin(), 1) : void()), ...);
}

}  // namespace

// An empty node of `activity`: its lists empty, no name, no times.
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
  PrefetchStorage(_lists.children, _laterTimes);
  OwnedLists::ForEachRelationList(_lists, [](const auto& list) { PrefetchStorage(list); });
  if (const VKTITimedActivity* activity = _activity.Get()) {
    __builtin_prefetch(activity, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(activity) + 31, 1);
  }
}

const VKTUnitTimeSolver::TimeSpan* VKTUnitTimeSolver::FindTime(Table table,
                                                              int timeType) const {
  const int index = static_cast<int>(table);
  if (_firstTimeType[index] == timeType) return &_firstTimes[index];
  const int key = LaterTimeKey(index, timeType);
  for (const TimeEntry& entry : _laterTimes)
    if (entry.tableAndType == key) return &entry.span;
  return nullptr;
}

double VKTUnitTimeSolver::ReadTime(Table table, double TimeSpan::*time, int timeType) const {
  if (!InTimeTable(timeType)) return 0.0;
  const TimeSpan* span = FindTime(table, timeType);
  return span == nullptr ? 0.0 : span->*time;
}

// The first time type of a table is held in the node; later ones go to the
// shared list, where they stay in the order first written.
void VKTUnitTimeSolver::WriteTime(Table table, double TimeSpan::*time, int timeType,
                                  double value) {
  if (!InTimeTable(timeType)) return;
  auto* span = const_cast<TimeSpan*>(FindTime(table, timeType));
  if (span == nullptr) {
    const int index = static_cast<int>(table);
    if (_firstTimeType[index] < 0) {
      _firstTimeType[index] = static_cast<std::int8_t>(timeType);
      span = &_firstTimes[index];
    } else {
      _laterTimes.push_back(TimeEntry{LaterTimeKey(index, timeType), TimeSpan{}});
      span = &_laterTimes[_laterTimes.size() - 1].span;
    }
    *span = TimeSpan{};
  }
  span->*time = value;
}

// End time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetEndTime(int timeType) {
  return ReadTime(Table::Model, &TimeSpan::endTime, timeType);
}

// Start time of `timeType` in the model tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetStartTime(int timeType) {
  return ReadTime(Table::Model, &TimeSpan::startTime, timeType);
}

// End time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedEndTime(int timeType) {
  return ReadTime(Table::Customized, &TimeSpan::endTime, timeType);
}

// Start time of `timeType` in the results tables; 0.0 outside the table.
double VKTUnitTimeSolver::GetCustomizedStartTime(int timeType) {
  return ReadTime(Table::Customized, &TimeSpan::startTime, timeType);
}

// Sets the model end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetEndTime(int timeType, const double& value) {
  WriteTime(Table::Model, &TimeSpan::endTime, timeType, value);
}

// Sets the model start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetStartTime(int timeType, const double& value) {
  WriteTime(Table::Model, &TimeSpan::startTime, timeType, value);
}

// Sets the results end time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedEndTime(int timeType, const double& value) {
  WriteTime(Table::Customized, &TimeSpan::endTime, timeType, value);
}

// Sets the results start time of `timeType`; nothing outside the table.
void VKTUnitTimeSolver::SetCustomizedStartTime(int timeType, const double& value) {
  WriteTime(Table::Customized, &TimeSpan::startTime, timeType, value);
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
