#include "network/VKTUnitTimeSolver.h"

#include <cstddef>
#include <cstdint>

#include "ORXClassPool.h"
#include "ORXCompiler.h"
#include "ORXVeltManager.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTOrderedRelease.h"

VKT_DEFINE_META_CLASS(VKTUnitTimeSolver, ORXComponentClass, VKTGenericUnitTimeSolver::MetaObject(), "ORXNull")

namespace {

// True when `timeType` indexes an entry of the time tables.
bool InTimeTable(int timeType) { return timeType >= 0 && timeType < VKTUnitTimeSolver::TimeTableSize; }

// The key of a later time type in the node's shared list of them.
int LaterTimeKey(int table, int timeType) { return table * VKTUnitTimeSolver::TimeTableSize + timeType; }

// Asks for the storage of each list given that has any.
template <class... Lists>
void PrefetchStorage(const Lists&... lists) {
  ((lists.begin() != nullptr ? ORX_PREFETCH_FOR_WRITE(lists.begin()) : void()), ...);
}

}  // namespace

// An empty node of `activity`: its lists empty, no name, no times.
VKTUnitTimeSolver::VKTUnitTimeSolver(const VKTITimedActivity_var& activity) : _activity(activity) {}

// offsetof is exact here, though the class is not of standard layout: it has
// no virtual base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void VKTUnitTimeSolver::ChecksItsLines() {
  // The kept re-solve asks for the first line of each node only: with it,
  // BM_CustomizedEditResolve/1000000 took 15.0 ms, without 24.0 ms (both
  // prefetches here off together; bench/README.md).
  static_assert(offsetof(VKTUnitTimeSolver, _firstTimes) + sizeof(TimeSpan) <= ORXCacheLineBytes,
                "the customized first times end the first line");
  // The statement of the network asks for the lines from the third on ahead
  // of reading the lists: with them, PassAgainstPropagation/1000000 took
  // 282 ms, without 392 ms.
  static_assert(offsetof(VKTUnitTimeSolver, _lists) == 2 * ORXCacheLineBytes, "the lists begin the third line");
}
#pragma GCC diagnostic pop

void VKTUnitTimeSolver::SetName(const ORXUnicodeString& name) {
  _name = name;
  _namedPosition = ORXVeltPositionOfName(name.Text(), INT32_MAX);
}

// The text as ORXVeltPositionName writes it, without parsing it back.
void VKTUnitTimeSolver::SetNameOfPosition(int position) {
  _name = ORXUnicodeString(ORXVeltPositionName(position).text);
  _namedPosition = position > 0 ? position : 0;
}

void* VKTUnitTimeSolver::operator new(std::size_t size) { return ORXClassPool<VKTUnitTimeSolver>::Allocate(size); }

void VKTUnitTimeSolver::operator delete(void* memory, std::size_t size) {
  ORXClassPool<VKTUnitTimeSolver>::Free(memory, size);
}

// Closes the relation, delay and mode lists, then gives up the children
// from the last to the first, then the activity. The releases run from one
// loop shared by every node destroyed meanwhile, in the order a recursive
// destruction would run them, so that a deep tree does not exhaust the stack.
VKTUnitTimeSolver::~VKTUnitTimeSolver() {
  // From here on the getters hand out null; the relation lists' storage goes
  // with the node's members.
  _listsDeleted = true;

  // Each child stands for one reference that the node gives up; the
  // activity's reference moves from the handle to the releases.
  VKTReleaseInOrder(_lists.children, _activity.Detach());
}

// Asks for the node's own lists; the activity is the caller's, its layout
// unknown here.
void VKTUnitTimeSolver::PrefetchForRelease() const {
  PrefetchStorage(_lists.children, _lists.predecessors, _lists.successors, _lists.startStartLinks, _lists.endEndLinks,
                  _lists.delayPredecessors, _lists.delaySuccessors);
  if (_rareLists != nullptr) ORX_PREFETCH_FOR_WRITE(_rareLists.get());
}

double VKTUnitTimeSolver::ReadLaterTime(Table table, double TimeSpan::*time, int timeType) const {
  if (!InTimeTable(timeType)) return 0.0;
  const int key = LaterTimeKey(static_cast<int>(table), timeType);
  if (_rareLists == nullptr) return 0.0;
  for (const TimeEntry& entry : _rareLists->laterTimes)
    if (entry.tableAndType == key) return entry.span.*time;
  return 0.0;
}

// The first time type written into a table is held in the node; later ones
// go to the list the two tables share among the rare lists, in the order
// first written.
void VKTUnitTimeSolver::WriteLaterTime(Table table, double TimeSpan::*time, int timeType, double value) {
  if (!InTimeTable(timeType)) return;
  const int index = static_cast<int>(table);
  if (_firstTimeType[index] < 0) {
    _firstTimeType[index] = static_cast<std::int8_t>(timeType);
    _firstTimes[SpanSlot(index)].*time = value;
    return;
  }
  if (_rareLists == nullptr) _rareLists = std::make_unique<RareLists>();
  ORXCompactArray<TimeEntry>& laterTimes = _rareLists->laterTimes;
  const int key = LaterTimeKey(index, timeType);
  for (TimeEntry& entry : laterTimes) {
    if (entry.tableAndType != key) continue;
    entry.span.*time = value;
    return;
  }
  TimeEntry entry{key, TimeSpan{}};
  entry.span.*time = value;
  laterTimes.push_back(entry);
}

// Appends `child`, which hands its creator's reference over to this node;
// nothing for a null child. Duplicates are not looked for.
void VKTUnitTimeSolver::AddChild(VKTUnitTimeSolver* child) {
  ORXRawCollPV* children = Owned(&OwnedLists::children);
  if (child == nullptr || children == nullptr) return;
  children->Append(child);
}

// Removes the first occurrence of `child` without releasing it; answers its
// 1-based position, or 0 for a null or absent child.
int VKTUnitTimeSolver::RemoveChild(VKTUnitTimeSolver* child) {
  ORXRawCollPV* children = Owned(&OwnedLists::children);
  if (child == nullptr || children == nullptr) return 0;
  return children->RemoveValue(child);
}
