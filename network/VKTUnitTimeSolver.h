// The solver node of one activity: its children (owned, one reference each),
// its relation records to other nodes of the same tree, its solved start and
// end times per time type for both kinds of solve, and its variable name in
// the network of the current solve.
#pragma once

#include <cstdint>
#include <memory>

#include "ORXRawColl.h"
#include "ORXRawCollPV.h"
#include "ORXUnicodeString.h"
#include "network/VKTGenericUnitTimeSolver.h"

class VKTUnitTimeSolver : public VKTGenericUnitTimeSolver {
  ORX_DECLARE_META_CLASS(VKTUnitTimeSolver)

 public:
  // Entries 0 to 14 of the time tables; the solves use 1 to 14.
  static constexpr int TimeTableSize = 15;

  explicit VKTUnitTimeSolver(const VKTITimedActivity_var& activity);

  double GetEndTime(int timeType) override;
  const VKTITimedActivity_var& GetActivity() override;
  virtual double GetStartTime(int timeType);
  virtual double GetCustomizedEndTime(int timeType);
  virtual double GetCustomizedStartTime(int timeType);

  // Time tables; an index outside 0 to 14 reads 0.0 and writes nothing.
  void SetEndTime(int timeType, const double& value);
  void SetStartTime(int timeType, const double& value);
  void SetCustomizedEndTime(int timeType, const double& value);
  void SetCustomizedStartTime(int timeType, const double& value);

  // Appends `child` and takes over the reference its creator holds.
  void AddChild(VKTUnitTimeSolver* child);
  // The node's own children list (not a copy).
  void GetChildren(ORXRawCollPV*& children);
  // Removes the first occurrence of `child` without releasing it; answers
  // its position, or 0.
  int RemoveChild(VKTUnitTimeSolver* child);

  void GetName(ORXUnicodeString& name) const { name = _name; }
  const ORXUnicodeString& Name() const { return _name; }
  void SetName(const ORXUnicodeString& name) { _name = name; }
  unsigned char IsZeroDuration() const { return _zeroDuration; }
  void SetZeroDuration(const unsigned char& flag) { _zeroDuration = flag; }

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

  void GetPredecessors(ORXRawCollPV*& list);
  void GetSuccessors(ORXRawCollPV*& list);
  void GetStartStartLinks(ORXRawCollPV*& list);
  void GetEndEndLinks(ORXRawCollPV*& list);
  void GetDelayPredecessors(ORXRawCollPV*& list);

  double GetStartStartDelay(VKTUnitTimeSolver* other);
  int GetStartStartMode(VKTUnitTimeSolver* other);
  double GetEndEndDelay(VKTUnitTimeSolver* other);
  int GetEndEndMode(VKTUnitTimeSolver* other);
  double GetDelayPredecessorDelay(VKTUnitTimeSolver* other);
  int GetDelayPredecessorMode(VKTUnitTimeSolver* other);
  int GetDelaySuccessorMode(VKTUnitTimeSolver* other);

  void RemovePredecessor(VKTUnitTimeSolver* other);
  void RemoveSuccessor(VKTUnitTimeSolver* other);
  void RemoveStartStartLink(VKTUnitTimeSolver* other);
  void RemoveEndEndLink(VKTUnitTimeSolver* other);
  void RemoveDelayPredecessor(VKTUnitTimeSolver* other);
  void RemoveDelaySuccessor(VKTUnitTimeSolver* other);

  // Read access to the delay and mode lists of the start-start, end-end and
  // delay-predecessor records, parallel to their relation lists.
  const ORXRawColldouble* StartStartDelays() const { return _startStartDelays; }
  const ORXRawCollint* StartStartModes() const { return _startStartModes; }
  const ORXRawColldouble* EndEndDelays() const { return _endEndDelays; }
  const ORXRawCollint* EndEndModes() const { return _endEndModes; }
  const ORXRawColldouble* DelayPredecessorDelays() const { return _delayPredecessorDelays; }
  const ORXRawCollint* DelayPredecessorModes() const { return _delayPredecessorModes; }
  const ORXRawCollPV* Successors() const { return _successors; }
  const ORXRawCollPV* DelaySuccessors() const { return _delaySuccessors; }

 protected:
  ~VKTUnitTimeSolver() override;

 private:
  // What every loop of a pass reads comes first, so that a pass touches
  // few cache lines of each node.
  std::uint64_t _networkMark = 0;
  unsigned char _zeroDuration = 0;
  ORXUnicodeString _name;
  ORXRawCollPV* _children;
  VKTITimedActivity_var _activity;
  ORXRawCollPV* _predecessors;
  ORXRawCollPV* _successors;
  ORXRawCollPV* _startStartLinks;
  ORXRawCollPV* _endEndLinks;
  ORXRawCollPV* _delayPredecessors;
  ORXRawCollPV* _delaySuccessors;
  ORXRawColldouble* _delayPredecessorDelays;
  ORXRawColldouble* _delaySuccessorDelays;
  ORXRawColldouble* _predecessorDelays;
  ORXRawColldouble* _successorDelays;
  ORXRawColldouble* _startStartDelays;
  ORXRawColldouble* _endEndDelays;
  ORXRawCollint* _delayPredecessorModes;
  ORXRawCollint* _delaySuccessorModes;
  ORXRawCollint* _predecessorModes;
  ORXRawCollint* _successorModes;
  ORXRawCollint* _startStartModes;
  ORXRawCollint* _endEndModes;
  // The 19 lists live inside the node, in one allocation with it; the list
  // pointers above point at them.
  struct OwnedLists {
    ORXRawCollPV children;
    ORXRawCollPV relations[6];
    ORXRawColldouble delays[6];
    ORXRawCollint modes[6];
  };
  OwnedLists _ownedLists;

 public:
  // The start and end tables of one kind of solve. A node gets them at the
  // first write, so that a solve of one kind does not pay for the other's.
  struct TimeTables {
    double endTimes[TimeTableSize] = {};
    double startTimes[TimeTableSize] = {};
  };

 private:
  std::unique_ptr<TimeTables> _modelTimes;
  std::unique_ptr<TimeTables> _customizedTimes;
};
