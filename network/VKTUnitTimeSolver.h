// The solver node of one activity: its children (owned, one reference each),
// its relation records to other nodes of the same tree, its solved start and
// end times per time type for both kinds of solve, and its variable name in
// the network of the current solve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ORXCompactArray.h"
#include "ORXCompiler.h"
#include "ORXRawColl.h"
#include "ORXRawCollPV.h"
#include "ORXSmallBlocks.h"
#include "ORXUnicodeString.h"
#include "network/VKTGenericUnitTimeSolver.h"

// Aligned to a cache line, so that every node of the pool begins one and the
// lines stated below hold what they say.
class alignas(ORXCacheLineBytes) VKTUnitTimeSolver : public VKTGenericUnitTimeSolver {
  ORX_DECLARE_META_CLASS(VKTUnitTimeSolver)

 public:
  // Entries 0 to 14 of the time tables; the solves use 1 to 14.
  static constexpr int TimeTableSize = 15;
  // The solved start and end of one time type in one kind of solve.
  struct TimeSpan {
    double startTime;
    double endTime;
  };
  // The two time tables: the model solve's and the results solve's.
  enum class Table { Model = 0, Customized = 1 };
  // A time type beyond the first of a table, with the table it belongs to.
  struct TimeEntry {
    int tableAndType;
    TimeSpan span;
  };

  explicit VKTUnitTimeSolver(const VKTITimedActivity_var& activity);

  // Nodes come from a pool of their own, since a model holds one per
  // activity; the nodes of a derived class come from operator new.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

  // Time tables, the model solve's and the results solve's; an index
  // outside 0 to 14 reads 0.0 and writes nothing.
  double GetEndTime(int timeType) override { return ReadTime(Table::Model, &TimeSpan::endTime, timeType); }
  const VKTITimedActivity_var& GetActivity() final { return _activity; }
  // GetDuration and the writers into the activity without the virtual call
  // to GetActivity, which a unit solver answers with its own handle: the
  // same answers and writes, reached a cheaper way.
  double GetDuration(int timeType) { return DurationOf(_activity.Get(), timeType); }
  // GetDuration for a caller that holds this node's activity already, so that
  // the node's handle, in its second line, need not be read.
  double GetDurationOf(VKTITimedActivity* ownActivity, int timeType) const { return DurationOf(ownActivity, timeType); }
  void SetActivityStartTime(int timeType, double start) {
    WriteInto<&VKTITimedActivity::SetStartTime>(_activity.Get(), timeType, start);
  }
  void SetActivityDuration(int timeType, double duration) {
    WriteInto<&VKTITimedActivity::SetDuration>(_activity.Get(), timeType, duration);
  }
  void SetActivityCustomizedDuration(int timeType, double duration) {
    WriteInto<&VKTITimedActivity::SetCustomizedDuration>(_activity.Get(), timeType, duration);
  }
  virtual double GetStartTime(int timeType) { return ReadTime(Table::Model, &TimeSpan::startTime, timeType); }
  virtual double GetCustomizedEndTime(int timeType) {
    return ReadTime(Table::Customized, &TimeSpan::endTime, timeType);
  }
  virtual double GetCustomizedStartTime(int timeType) {
    return ReadTime(Table::Customized, &TimeSpan::startTime, timeType);
  }
  void SetEndTime(int timeType, const double& value) { WriteTime(Table::Model, &TimeSpan::endTime, timeType, value); }
  void SetStartTime(int timeType, const double& value) {
    WriteTime(Table::Model, &TimeSpan::startTime, timeType, value);
  }
  void SetCustomizedEndTime(int timeType, const double& value) {
    WriteTime(Table::Customized, &TimeSpan::endTime, timeType, value);
  }
  void SetCustomizedStartTime(int timeType, const double& value) {
    WriteTime(Table::Customized, &TimeSpan::startTime, timeType, value);
  }

  // Appends `child` and takes over the reference its creator holds.
  void AddChild(VKTUnitTimeSolver* child);
  // The node's own children list (not a copy).
  void GetChildren(ORXRawCollPV*& children) { children = Owned(&OwnedLists::children); }
  // Removes the first occurrence of `child` without releasing it; answers
  // its position, or 0.
  int RemoveChild(VKTUnitTimeSolver* child);

  void GetName(ORXUnicodeString& name) const { name = _name; }
  const ORXUnicodeString& Name() const { return _name; }
  void SetName(const ORXUnicodeString& name);
  // Names the node after `position`: its decimal text.
  void SetNameOfPosition(int position);
  // The position the name spells as a network's variable (decimal, no sign,
  // no leading zero, at most INT32_MAX), else 0; kept with the name, so that
  // a walk over a network's list compares numbers instead of parsing text.
  std::int32_t NamedPosition() const { return _namedPosition; }
  unsigned char IsZeroDuration() const { return _zeroDuration; }
  void SetZeroDuration(const unsigned char& flag) { _zeroDuration = flag; }

  // Asks the processor ahead of time for the memory that destroying this
  // node touches: its list storage and its activity.
  void PrefetchForRelease() const;

  // The network that last declared this node (a number a solve gives each
  // network it builds); a walk over children skips nodes of other networks.
  std::uint64_t GetNetworkMark() const { return _networkMark; }
  void SetNetworkMark(std::uint64_t mark) { _networkMark = mark; }

  // Relation records: adders leave a list unchanged when it already holds
  // `other`; finders answer 0 / 0.0 when there is no record.
  void AddPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  void AddSuccessor(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  void AddStartStartLink(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  void AddEndEndLink(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  void AddDelayPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  void AddDelaySuccessor(VKTUnitTimeSolver* other, const double& delay, const int& mode);
  // The same records with a maximum lag besides: the lag range of the mode
  // is cut to at most `maximum` (an infinite maximum cuts nothing). An
  // extension of the records, which otherwise hold at most one bound beside 0.
  void AddStartStartLink(VKTUnitTimeSolver* other, const double& delay, const int& mode, const double& maximum);
  void AddEndEndLink(VKTUnitTimeSolver* other, const double& delay, const int& mode, const double& maximum);
  void AddDelayPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode, const double& maximum);

  // The node's own relation lists (not copies).
  void GetPredecessors(ORXRawCollPV*& list) { list = Owned(&OwnedLists::predecessors); }
  void GetSuccessors(ORXRawCollPV*& list) { list = Owned(&OwnedLists::successors); }
  void GetStartStartLinks(ORXRawCollPV*& list) { list = Owned(&OwnedLists::startStartLinks); }
  void GetEndEndLinks(ORXRawCollPV*& list) { list = Owned(&OwnedLists::endEndLinks); }
  void GetDelayPredecessors(ORXRawCollPV*& list) { list = Owned(&OwnedLists::delayPredecessors); }

  double GetStartStartDelay(VKTUnitTimeSolver* other);
  int GetStartStartMode(VKTUnitTimeSolver* other);
  double GetEndEndDelay(VKTUnitTimeSolver* other);
  int GetEndEndMode(VKTUnitTimeSolver* other);
  double GetDelayPredecessorDelay(VKTUnitTimeSolver* other);
  int GetDelayPredecessorMode(VKTUnitTimeSolver* other);
  int GetDelaySuccessorMode(VKTUnitTimeSolver* other);
  // The maximum lag of a record, +infinity when it has none or is absent.
  double GetStartStartMaximum(VKTUnitTimeSolver* other);
  double GetEndEndMaximum(VKTUnitTimeSolver* other);
  double GetDelayPredecessorMaximum(VKTUnitTimeSolver* other);

  void RemovePredecessor(VKTUnitTimeSolver* other);
  void RemoveSuccessor(VKTUnitTimeSolver* other);
  void RemoveStartStartLink(VKTUnitTimeSolver* other);
  void RemoveEndEndLink(VKTUnitTimeSolver* other);
  void RemoveDelayPredecessor(VKTUnitTimeSolver* other);
  void RemoveDelaySuccessor(VKTUnitTimeSolver* other);

  // Read access to the delay and mode lists of the start-start, end-end and
  // delay-predecessor records, parallel to their relation lists.
  const ORXRawColldouble* StartStartDelays() const { return RareList(&RareLists::startStartDelays); }
  const ORXRawCollint* StartStartModes() const { return RareList(&RareLists::startStartModes); }
  const ORXRawColldouble* EndEndDelays() const { return RareList(&RareLists::endEndDelays); }
  const ORXRawCollint* EndEndModes() const { return RareList(&RareLists::endEndModes); }
  const ORXRawColldouble* DelayPredecessorDelays() const { return RareList(&RareLists::delayPredecessorDelays); }
  const ORXRawCollint* DelayPredecessorModes() const { return RareList(&RareLists::delayPredecessorModes); }
  // The maximum lags of those records: null while no record of the node has
  // one, and shorter than the relation list when the records beyond have none.
  const ORXRawColldouble* StartStartMaxima() const { return MaximumList(&LagMaximumLists::startStart); }
  const ORXRawColldouble* EndEndMaxima() const { return MaximumList(&LagMaximumLists::endEnd); }
  const ORXRawColldouble* DelayPredecessorMaxima() const { return MaximumList(&LagMaximumLists::delayPredecessor); }
  const ORXRawCollPV* Successors() const { return Owned(&OwnedLists::successors); }
  const ORXRawCollPV* DelaySuccessors() const { return Owned(&OwnedLists::delaySuccessors); }

 protected:
  ~VKTUnitTimeSolver() override;

 private:
  // One time of `timeType` in `table`; 0.0 outside the table or before that
  // time type was first written. The first type of a table is read in place.
  double ReadTime(Table table, double TimeSpan::*time, int timeType) const {
    const int index = static_cast<int>(table);
    if (_firstTimeType[index] == timeType) return _firstTimes[SpanSlot(index)].*time;
    return ReadLaterTime(table, time, timeType);
  }
  // Sets one time of `timeType` in `table`, adding the time type with both
  // times 0.0 at its first write; nothing outside the table.
  void WriteTime(Table table, double TimeSpan::*time, int timeType, double value) {
    const int index = static_cast<int>(table);
    // An empty table's mark, -1, is no time type to write.
    if (_firstTimeType[index] == timeType && timeType >= 0) {
      _firstTimes[SpanSlot(index)].*time = value;
      return;
    }
    WriteLaterTime(table, time, timeType, value);
  }
  // The same for a time type other than the table's first.
  double ReadLaterTime(Table table, double TimeSpan::*time, int timeType) const;
  void WriteLaterTime(Table table, double TimeSpan::*time, int timeType, double value);

  // What the walks of a pass read and write comes first. From a pool of
  // whole slabs a node begins a cache line: its first line (bytes 0-63)
  // holds the duration override, the mark, the flags, the first time types,
  // the named position and the customized table's first times, all that a
  // results pass's restate walk reads and writes; its second (64-127) the
  // model table's first times, the activity and the name; the third the lists.
  std::uint64_t _networkMark = 0;
  unsigned char _zeroDuration = 0;
  // Set by the destructor once it has closed the lists: from then on the
  // getters hand out null, as for a node without lists.
  bool _listsDeleted = false;
  // The first time type written into each table, or -1 while it is empty.
  std::int8_t _firstTimeType[2] = {-1, -1};
  std::int32_t _namedPosition = 0;
  // The times of those first time types, which a solve of one type reads
  // and writes without leaving the node: the customized table's first.
  TimeSpan _firstTimes[2] = {};
  static constexpr int SpanSlot(int tableIndex) { return 1 - tableIndex; }
  VKTITimedActivity_var _activity;
  ORXUnicodeString _name;
  // The maximum lags of the records of the three kinds that have delays.
  struct LagMaximumLists {
    ORXRawColldouble startStart;
    ORXRawColldouble endEnd;
    ORXRawColldouble delayPredecessor;

    static void* operator new(std::size_t size) { return ORXAllocateSmallBlock(size); }
    static void operator delete(void* block, std::size_t size) { ORXFreeSmallBlock(block, size); }
  };
  // Made with the first record that has a maximum lag; in the bytes that
  // keep the lists in the third line, so that no other list grows.
  std::unique_ptr<LagMaximumLists> _lagMaxima;
  // Holds the static checks of the lines stated above.
  static void ChecksItsLines();
  // The children and relation lists live inside the node; the getters hand
  // out pointers to them.
  struct OwnedLists {
    ORXRawCollPV children;
    ORXRawCollPV predecessors;
    ORXRawCollPV successors;
    ORXRawCollPV startStartLinks;
    ORXRawCollPV endEndLinks;
    ORXRawCollPV delayPredecessors;
    ORXRawCollPV delaySuccessors;
  };
  OwnedLists _lists;

  // What few nodes need, made with its first use: the delays and modes of
  // the start-start, end-end and delay-precedence records, parallel to their
  // relation lists, and the time types written after the first of their
  // table (solves of all fourteen types). The delays and modes of the
  // precedences and the delays of the delay precedences' reverse side are
  // never read, so they are not kept.
  struct RareLists {
    ORXRawColldouble delayPredecessorDelays;
    ORXRawColldouble startStartDelays;
    ORXRawColldouble endEndDelays;
    ORXRawCollint delayPredecessorModes;
    ORXRawCollint delaySuccessorModes;
    ORXRawCollint startStartModes;
    ORXRawCollint endEndModes;
    ORXCompactArray<TimeEntry> laterTimes;

    // From the pools that hold the lists' own storage.
    static void* operator new(std::size_t size) { return ORXAllocateSmallBlock(size); }
    static void operator delete(void* block, std::size_t size) { ORXFreeSmallBlock(block, size); }
  };
  std::unique_ptr<RareLists> _rareLists;

  const ORXRawColldouble* MaximumList(ORXRawColldouble LagMaximumLists::*member) const {
    if (_listsDeleted || _lagMaxima == nullptr) return nullptr;
    return &(_lagMaxima.get()->*member);
  }
  // The same for writing; made here when `make` asks for it.
  ORXRawColldouble* WritableMaximumList(ORXRawColldouble LagMaximumLists::*member, bool make) {
    if (_listsDeleted) return nullptr;
    if (_lagMaxima == nullptr) {
      if (!make) return nullptr;
      _lagMaxima = std::make_unique<LagMaximumLists>();
    }
    return &(_lagMaxima.get()->*member);
  }

  // The lists a node without its rare lists reads as its own. Never
  // destroyed, so that nodes released during exit can still read them.
  static const RareLists& NoRareLists() {
    static const RareLists* const none = new RareLists();
    return *none;
  }
  // The rare list `member` of the node, empty while the node has none, or
  // null once the lists are deleted.
  template <class List>
  const List* RareList(List RareLists::*member) const {
    if (_listsDeleted) return nullptr;
    return &((_rareLists != nullptr ? *_rareLists : NoRareLists()).*member);
  }
  // The same for writing: the node's rare lists are made here when `make`
  // asks for them, else a node without them answers null.
  template <class List>
  List* WritableRareList(List RareLists::*member, bool make) {
    if (_listsDeleted) return nullptr;
    if (_rareLists == nullptr) {
      if (!make) return nullptr;
      _rareLists = std::make_unique<RareLists>();
    }
    return &(_rareLists.get()->*member);
  }

  // The list `member` of the node, or null once the lists are deleted.
  template <class List>
  List* Owned(List OwnedLists::*member) {
    return _listsDeleted ? nullptr : &(_lists.*member);
  }
  template <class List>
  const List* Owned(List OwnedLists::*member) const {
    return _listsDeleted ? nullptr : &(_lists.*member);
  }
};
