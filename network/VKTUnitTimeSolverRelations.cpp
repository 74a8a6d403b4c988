// The relation records of a node: one relation list per kind, each with a
// delay list and a mode list kept at the same positions.
#include <limits>

#include "network/VKTUnitTimeSolver.h"

namespace {

// The parallel lists of one relation kind on one node; the kinds whose
// delays and modes are never read keep none. The maxima, where a kind keeps
// them, reach only as far as the last record that has one.
struct RelationLists {
  ORXRawCollPV* others;
  ORXRawColldouble* delays;
  ORXRawCollint* modes;
  ORXRawColldouble* maxima = nullptr;
};

constexpr double noMaximum = std::numeric_limits<double>::infinity();

// Appends a record of `other`, unless a list is missing, `other` is null or
// already listed: a record is never updated in place.
void AddRecord(const RelationLists& lists, VKTUnitTimeSolver* other, double delay, int mode) {
  if (lists.others == nullptr || other == nullptr) return;
  if (lists.others->Locate(other) != 0) return;
  lists.others->Append(other);
  if (lists.delays != nullptr) lists.delays->Append(delay);
  if (lists.modes != nullptr) lists.modes->Append(mode);
}

// AddRecord with a maximum lag, kept at the record's position when it cuts
// anything (the records before it without one get +infinity).
void AddRecordWithin(const RelationLists& lists, VKTUnitTimeSolver* other, double delay, int mode, double maximum) {
  if (lists.others == nullptr || other == nullptr || lists.others->Locate(other) != 0) return;
  AddRecord(lists, other, delay, mode);
  if (lists.maxima == nullptr || !(maximum < noMaximum)) return;
  while (lists.maxima->Size() + 1 < lists.others->Size()) lists.maxima->Append(noMaximum);
  lists.maxima->Append(maximum);
}

// The maximum lag of the record of `other`; +infinity without one.
double FindRecordMaximum(const ORXRawCollPV* others, const ORXRawColldouble* maxima, VKTUnitTimeSolver* other) {
  if (others == nullptr || maxima == nullptr) return noMaximum;
  const int position = others->Locate(other);
  return position == 0 || position > maxima->Size() ? noMaximum : (*maxima)[position];
}

// The value that `values` holds for the first record denoting the same
// object as `other`; the value type's zero when a list is missing, the two
// lists differ in length, or there is no such record.
template <class Value>
Value FindRecordValue(const ORXRawCollPV* others, const ORXRawColl<Value>* values, VKTUnitTimeSolver* other) {
  if (others == nullptr || values == nullptr) return Value();
  if (others->Size() != values->Size() || others->Size() == 0) return Value();
  for (int position = 1; position <= others->Size(); ++position) {
    auto* entry = static_cast<VKTUnitTimeSolver*>((*others)[position]);
    if (ORXComCmp(entry, other) == 1) return (*values)[position];
  }
  return Value();
}

// Takes the record of `other` out of the three lists at the same position;
// nothing when a list is missing or `other` is not listed.
void RemoveRecord(const RelationLists& lists, VKTUnitTimeSolver* other) {
  if (lists.others == nullptr) return;
  const int position = lists.others->Locate(other);
  if (position == 0) return;
  lists.others->RemovePosition(position);
  if (lists.delays != nullptr) lists.delays->RemovePosition(position);
  if (lists.modes != nullptr) lists.modes->RemovePosition(position);
  if (lists.maxima != nullptr && position <= lists.maxima->Size()) lists.maxima->RemovePosition(position);
}

}  // namespace

// Records `other` as a predecessor (precedence, forward side).
void VKTUnitTimeSolver::AddPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::predecessors), nullptr, nullptr}, other, delay, mode);
}

// Records `other` as a successor (precedence, reverse side).
void VKTUnitTimeSolver::AddSuccessor(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::successors), nullptr, nullptr}, other, delay, mode);
}

// Records a start-start link from `other` to this node.
void VKTUnitTimeSolver::AddStartStartLink(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::startStartLinks), WritableRareList(&RareLists::startStartDelays, true),
             WritableRareList(&RareLists::startStartModes, true)},
            other, delay, mode);
}

// Records an end-end link from `other` to this node.
void VKTUnitTimeSolver::AddEndEndLink(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::endEndLinks), WritableRareList(&RareLists::endEndDelays, true),
             WritableRareList(&RareLists::endEndModes, true)},
            other, delay, mode);
}

// Records `other` as a delay predecessor (delay precedence, forward side).
void VKTUnitTimeSolver::AddDelayPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::delayPredecessors), WritableRareList(&RareLists::delayPredecessorDelays, true),
             WritableRareList(&RareLists::delayPredecessorModes, true)},
            other, delay, mode);
}

// Records `other` as a delay successor (delay precedence, reverse side).
void VKTUnitTimeSolver::AddDelaySuccessor(VKTUnitTimeSolver* other, const double& delay, const int& mode) {
  AddRecord({Owned(&OwnedLists::delaySuccessors), nullptr, WritableRareList(&RareLists::delaySuccessorModes, true)},
            other, delay, mode);
}

// Records a start-start link from `other` with a maximum lag.
void VKTUnitTimeSolver::AddStartStartLink(VKTUnitTimeSolver* other, const double& delay, const int& mode,
                                          const double& maximum) {
  AddRecordWithin({Owned(&OwnedLists::startStartLinks), WritableRareList(&RareLists::startStartDelays, true),
                   WritableRareList(&RareLists::startStartModes, true),
                   maximum < noMaximum ? WritableMaximumList(&LagMaximumLists::startStart, true) : nullptr},
                  other, delay, mode, maximum);
}

// Records an end-end link from `other` with a maximum lag.
void VKTUnitTimeSolver::AddEndEndLink(VKTUnitTimeSolver* other, const double& delay, const int& mode,
                                      const double& maximum) {
  AddRecordWithin({Owned(&OwnedLists::endEndLinks), WritableRareList(&RareLists::endEndDelays, true),
                   WritableRareList(&RareLists::endEndModes, true),
                   maximum < noMaximum ? WritableMaximumList(&LagMaximumLists::endEnd, true) : nullptr},
                  other, delay, mode, maximum);
}

// Records `other` as a delay predecessor with a maximum lag (forward side).
void VKTUnitTimeSolver::AddDelayPredecessor(VKTUnitTimeSolver* other, const double& delay, const int& mode,
                                            const double& maximum) {
  AddRecordWithin({Owned(&OwnedLists::delayPredecessors), WritableRareList(&RareLists::delayPredecessorDelays, true),
                   WritableRareList(&RareLists::delayPredecessorModes, true),
                   maximum < noMaximum ? WritableMaximumList(&LagMaximumLists::delayPredecessor, true) : nullptr},
                  other, delay, mode, maximum);
}

double VKTUnitTimeSolver::GetStartStartMaximum(VKTUnitTimeSolver* other) {
  return FindRecordMaximum(Owned(&OwnedLists::startStartLinks), MaximumList(&LagMaximumLists::startStart), other);
}

double VKTUnitTimeSolver::GetEndEndMaximum(VKTUnitTimeSolver* other) {
  return FindRecordMaximum(Owned(&OwnedLists::endEndLinks), MaximumList(&LagMaximumLists::endEnd), other);
}

double VKTUnitTimeSolver::GetDelayPredecessorMaximum(VKTUnitTimeSolver* other) {
  return FindRecordMaximum(Owned(&OwnedLists::delayPredecessors), MaximumList(&LagMaximumLists::delayPredecessor),
                           other);
}

// The delay of the start-start link from `other`, or 0.0.
double VKTUnitTimeSolver::GetStartStartDelay(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::startStartLinks), RareList(&RareLists::startStartDelays), other);
}

// The delay mode of the start-start link from `other`, or 0.
int VKTUnitTimeSolver::GetStartStartMode(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::startStartLinks), RareList(&RareLists::startStartModes), other);
}

// The delay of the end-end link from `other`, or 0.0.
double VKTUnitTimeSolver::GetEndEndDelay(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::endEndLinks), RareList(&RareLists::endEndDelays), other);
}

// The delay mode of the end-end link from `other`, or 0.
int VKTUnitTimeSolver::GetEndEndMode(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::endEndLinks), RareList(&RareLists::endEndModes), other);
}

// The delay of the delay precedence from `other`, or 0.0.
double VKTUnitTimeSolver::GetDelayPredecessorDelay(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::delayPredecessors), RareList(&RareLists::delayPredecessorDelays), other);
}

// The delay mode of the delay precedence from `other`, or 0.
int VKTUnitTimeSolver::GetDelayPredecessorMode(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::delayPredecessors), RareList(&RareLists::delayPredecessorModes), other);
}

// The delay mode of the delay precedence towards `other`, or 0.
int VKTUnitTimeSolver::GetDelaySuccessorMode(VKTUnitTimeSolver* other) {
  return FindRecordValue(Owned(&OwnedLists::delaySuccessors), RareList(&RareLists::delaySuccessorModes), other);
}

// Takes out the predecessor record of `other`.
void VKTUnitTimeSolver::RemovePredecessor(VKTUnitTimeSolver* other) {
  RemoveRecord({Owned(&OwnedLists::predecessors), nullptr, nullptr}, other);
}

// Takes out the successor record of `other`.
void VKTUnitTimeSolver::RemoveSuccessor(VKTUnitTimeSolver* other) {
  RemoveRecord({Owned(&OwnedLists::successors), nullptr, nullptr}, other);
}

// Takes out the start-start record of `other`.
void VKTUnitTimeSolver::RemoveStartStartLink(VKTUnitTimeSolver* other) {
  RemoveRecord(
      {Owned(&OwnedLists::startStartLinks), WritableRareList(&RareLists::startStartDelays, false),
       WritableRareList(&RareLists::startStartModes, false), WritableMaximumList(&LagMaximumLists::startStart, false)},
      other);
}

// Takes out the end-end record of `other`.
void VKTUnitTimeSolver::RemoveEndEndLink(VKTUnitTimeSolver* other) {
  RemoveRecord({Owned(&OwnedLists::endEndLinks), WritableRareList(&RareLists::endEndDelays, false),
                WritableRareList(&RareLists::endEndModes, false), WritableMaximumList(&LagMaximumLists::endEnd, false)},
               other);
}

// Takes out the delay-predecessor record of `other`.
void VKTUnitTimeSolver::RemoveDelayPredecessor(VKTUnitTimeSolver* other) {
  RemoveRecord({Owned(&OwnedLists::delayPredecessors), WritableRareList(&RareLists::delayPredecessorDelays, false),
                WritableRareList(&RareLists::delayPredecessorModes, false),
                WritableMaximumList(&LagMaximumLists::delayPredecessor, false)},
               other);
}

// Takes out the delay-successor record of `other`.
void VKTUnitTimeSolver::RemoveDelaySuccessor(VKTUnitTimeSolver* other) {
  RemoveRecord({Owned(&OwnedLists::delaySuccessors), nullptr, WritableRareList(&RareLists::delaySuccessorModes, false)},
               other);
}
