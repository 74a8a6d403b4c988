// The reference activity of the in-memory activity model: a component that
// offers VKTITimedActivity, VKTITimedPrecedence and VKTITimedRelations, keeps every value that is
// written into it, logs the writes of start times and durations, and lets a
// test run code inside PrepareSolve and inside those setters.
//
// Ownership:
// - A parent holds one reference on each child. A child keeps a plain
//   pointer to the last parent it was added to; that parent clears it when
//   it drops its children or dies. A child list that forms a cycle keeps its
//   activities alive until ClearChildren breaks it.
// - Precedence answers and the lists B and C hold one reference on each
//   object they name, so that no answer ever dangles. Relations that form a
//   cycle (A names B, B names A) therefore keep their activities alive until
//   ClearRelations breaks them. ActivityTree does both for every activity it
//   owns before it lets go of them.
//
// The interface operations never fail: a time group outside 0 to 6 reads as
// 0.0 and ignores writes, a query variant outside its family answers an
// empty list. The test-side setters throw std::out_of_range on a variant
// that does not exist, since that is a mistake in the test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ActivityName.h"
#include "ActivityWriteRecord.h"
#include "ORXCompactArray.h"
#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXMetaClass.h"
#include "ORXRawColl.h"
#include "PrecedenceQuery.h"
#include "StoredQueries.h"
#include "VKTITimedActivity.h"
#include "VKTITimedPrecedence.h"
#include "VKTITimedRelations.h"

class ReferenceActivity;
using ReferenceActivity_var = ORXHandle<ReferenceActivity>;

class ReferenceActivity : public VKTITimedActivity, public VKTITimedRelations {
  ORX_DECLARE_META_CLASS(ReferenceActivity)

 public:
  // Offered by QueryInterface, so that a handle the library hands back can
  // be cast to the model class: ReferenceActivity_var model = handle;
  static constexpr IID interfaceId{"ReferenceActivity"};

  using WriteHook = std::function<void(const ActivityWriteRecord&)>;
  using PrepareSolveHook = std::function<void()>;

  // A new activity holds one reference, which its creator releases.
  explicit ReferenceActivity(std::string_view name);
  // A new activity in a handle that holds its only reference.
  static ReferenceActivity_var Create(std::string_view name);
  // Activities come from a pool of their own, since a model holds millions;
  // those of a derived class come from operator new.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);
  // The number of reference activities alive in the process.
  static int LiveInstanceCount();

  // Inputs that the interface only reads.
  void SetNominalDurations(double nominal, double type5, double type7);
  void SetDurationVariant(int variant, double duration);
  void SetAuxiliaryTime(double value) { EditExtras().auxiliaryTime = value; }
  void SetAuxiliaryValue(double value) { EditExtras().auxiliaryValue = value; }
  void SetExpanded(bool expanded) { _expanded = expanded; }
  // Sets the start of every time group under both flags, as a model's input:
  // nothing is logged and no hook runs.
  void SetEveryStartTime(double start);
  // The bounds on the start and end that GetTimeBoundRange answers; a range
  // with every side infinite takes them away.
  void SetTimeBoundRange(const VKTTimeBoundRange& range);
  // With false, QueryInterface refuses VKTITimedPrecedence and
  // VKTITimedRelations, as an activity without precedences would. A C++ upcast of a ReferenceActivity* still
  // reaches it; the library only ever casts through QueryInterface.
  void SetOffersPrecedence(bool offers) { _offersPrecedence = offers; }
  // With false, QueryInterface refuses VKTITimedRelations only, so that
  // linking asks this activity's queries one by one.
  void SetOffersRelations(bool offers) { _offersRelations = offers; }

  // Appends `child` to the children as given: a null entry, an object that
  // is not an activity and a repeated child are all kept. A reference
  // activity added here takes this activity as its parent.
  void AddChild(ORXBaseUnknown* child);
  // The same for a reference activity, without asking it for its interface.
  void AddReferenceChild(ReferenceActivity& child);
  // Makes room for `count` children in all.
  void ReserveChildren(int count) { _children.Reserve(count); }
  // Drops every child, clearing the parent pointer of those that name this.
  void ClearChildren();

  // Replaces the answer of one query with `query`, whose lists may have any
  // lengths.
  void SetPrecedenceQuery(PrecedenceFamily family, int variant, PrecedenceQuery query);
  // Appends `related` with its delay and mode to one query's answer.
  void AddPrecedence(PrecedenceFamily family, int variant, ORXBaseUnknown* related, double delay = 0.0, int mode = 0);
  // The same for a reference activity, without asking it for its interface.
  void AddReferencePrecedence(PrecedenceFamily family, int variant, ReferenceActivity& related, double delay = 0.0,
                              int mode = 0);
  // Makes room for `count` entries in all in one query's answer.
  void ReservePrecedences(PrecedenceFamily family, int variant, std::size_t count);
  // Gives entry `index` (from 0) of one query's answer a maximum lag, which
  // only GetPrecedenceAnswers hands over; +infinity takes it back.
  void SetLagMaximum(PrecedenceFamily family, int variant, std::size_t index, double maximum);
  void SetActivityListB(ORXListValORXBaseUnknown_var list);
  void SetActivityListC(ORXListValORXBaseUnknown_var list);
  // Empties every query answer and the lists B and C.
  void ClearRelations();

  // Every call of SetStartTime, SetDuration, SetCustomizedStartTime and
  // SetCustomizedDuration in call order, out-of-range groups included.
  const std::vector<ActivityWriteRecord>& WriteLog() const { return ReadExtras().writeLog; }
  void ClearWriteLog() {
    if (_extras != nullptr) _extras->writeLog.clear();
  }
  // Whether writes are logged (the default); hosts that never read the log
  // switch it off, so that large models solved many times stay small.
  void SetKeepsWriteLog(bool keeps) { _keepsWriteLog = keeps; }
  // The value of the latest logged call of `operation` with exactly this
  // group and flag, or nothing when there was none.
  std::optional<double> LastWritten(ActivityWriteOperation operation, int group, int flag) const;
  // Runs after each logged write has been stored; an empty hook removes it.
  void SetWriteHook(WriteHook hook) {
    Extras& extras = EditExtras();
    extras.writeHook = std::move(hook);
    _hasWriteHook = static_cast<bool>(extras.writeHook);
  }

  int GetPrepareSolveCount() const { return ReadExtras().prepareSolveCount; }
  // Runs inside every PrepareSolve, after the call has been counted.
  void SetPrepareSolveHook(PrepareSolveHook hook) { EditExtras().prepareSolveHook = std::move(hook); }
  int GetAuxiliaryOperation93Count() const { return ReadExtras().auxiliaryOperation93Count; }
  int GetAuxiliaryOperation108Count() const { return ReadExtras().auxiliaryOperation108Count; }

  // VKTITimedActivity
  double GetTimeLowerBound() override { return _timeLowerBound; }
  void SetTimeLowerBound(double bound) override { _timeLowerBound = bound; }
  bool GetTimeBoundRange(VKTTimeBoundRange& range) override;
  double GetDurationVariant1() override { return ReadExtras().durationVariants[0]; }
  double GetDurationVariant2() override { return ReadExtras().durationVariants[1]; }
  double GetDurationVariant3() override { return ReadExtras().durationVariants[2]; }
  double GetDurationVariant4() override { return ReadExtras().durationVariants[3]; }
  double GetNominalDuration() override { return _nominalDuration; }
  double GetNominalDurationType5() override {
    return _durationsByType ? _extras->nominalDurationType5 : _nominalDuration;
  }
  double GetNominalDurationType7() override {
    return _durationsByType ? _extras->nominalDurationType7 : _nominalDuration;
  }
  double GetStartTime(int group, int flag) override;
  double GetCustomizedStartTime(int group, int flag) override;
  void SetStartTime(int group, double value, int flag) override;
  void SetCustomizedStartTime(int group, double value, int flag) override;
  double GetDuration(int group, int flag) override;
  double GetCustomizedDuration(int group, int flag) override;
  void SetDuration(int group, double value, int flag) override;
  void SetCustomizedDuration(int group, double value, int flag) override;
  double GetEndTime(int group, int flag) override;
  double GetCustomizedEndTime(int group, int flag) override;
  double GetAuxiliaryTime() override { return ReadExtras().auxiliaryTime; }
  ORXListValORXBaseUnknown_var GetChildren() override { return _children; }
  ORXListValORXBaseUnknown_var GetActivityListB() override { return ReadExtras().activityListB; }
  ORXListValORXBaseUnknown_var GetActivityListC() override { return ReadExtras().activityListC; }
  ORXBaseUnknown_var GetRootActivity() override;
  ORXBaseUnknown_var GetParentActivity() override;
  ORXUnicodeString GetName() override { return ORXUnicodeString(std::string(_name.View())); }
  void AuxiliaryOperation93() override { ++EditExtras().auxiliaryOperation93Count; }
  double GetAuxiliaryValue() override { return ReadExtras().auxiliaryValue; }
  void SetTimeFactor(double factor) override { EditExtras().timeFactor = factor; }
  double GetTimeFactor() override { return ReadExtras().timeFactor; }
  bool IsExpanded() override { return _expanded; }
  void AuxiliaryOperation108() override { ++EditExtras().auxiliaryOperation108Count; }

  // VKTITimedPrecedence
  ORXListValORXBaseUnknown_var GetPredecessorList(int variant) override;
  ORXListValORXBaseUnknown_var GetStartStartList(int variant, ORXRawColldouble* delays, ORXRawCollint* modes) override;
  ORXListValORXBaseUnknown_var GetEndEndList(int variant, ORXRawColldouble* delays, ORXRawCollint* modes) override;
  ORXListValORXBaseUnknown_var GetDelayPredecessorList(int variant, ORXRawColldouble* delays,
                                                       ORXRawCollint* modes) override;
  HRESULT PrepareSolve() override;

  // VKTITimedRelations: the stored answers, as the queries above give them. A
  // derived class that answers its queries otherwise hands over the same
  // answers, or refuses this interface with SetOffersRelations(false).
  int GetPrecedenceAnswers(VKTPrecedenceAnswer* answers) override;
  VKTLinkSlot& GetLinkSlot() override { return _linkSlot; }

 protected:
  ~ReferenceActivity() override;
  void* QueryOwnInterface(const IID& iid) override;

 private:
  // The values of one time group under one flag. The customized start,
  // which no solve writes, comes last, so that the first slot's other
  // values stay in the activity's first cache line.
  struct GroupTimes {
    double start = 0.0;
    double duration = 0.0;
    double customizedDuration = 0.0;
    double customizedStart = 0.0;
  };
  // The values of a slot beyond the first one written.
  struct SlotTimes {
    int slot;
    GroupTimes times;
  };

  // The reference activity behind `object`, or null when it is none.
  static ReferenceActivity* AsReferenceActivity(ORXBaseUnknown* object);
  // The link slot of `object` when it is a reference activity itself, else null.
  static VKTLinkSlot* LinkSlotOf(ORXBaseUnknown* object);
  // Clears the parent pointer of every child that names this activity.
  void DetachChildren();

  // Flag 1 selects the first set of a group, any other flag the second.
  GroupTimes ReadTimes(int group, int flag) const;
  // The slot of a group under a flag, or -1 for a group outside 0 to 6.
  static int SlotOf(int group, int flag) {
    if (group < 0 || group >= VKTTimeGroupCount) return -1;
    return 2 * group + (flag == 1 ? 0 : 1);
  }
  // The values of a slot, which holds its own from its first write on (the
  // start of every slot, the others 0.0); null for a group outside 0 to 6.
  GroupTimes* WritableTimes(int group, int flag);
  void RecordWrite(ActivityWriteOperation operation, int group, int flag, double value);
  // Stores `value` as the `field` of the group's slot, then logs the write
  // and runs the hook. A write into the slot written before, which neither
  // a log nor a hook observes, is a check and a store.
  void WriteTime(ActivityWriteOperation operation, double GroupTimes::*field, int group, int flag, double value) {
    const int slot = SlotOf(group, flag);
    if (slot >= 0 && slot == _writtenSlot && !_keepsWriteLog && !_hasWriteHook) {
      _writtenTimes.*field = value;
      return;
    }
    StoreAndRecordWrite(operation, field, group, flag, value);
  }
  void StoreAndRecordWrite(ActivityWriteOperation operation, double GroupTimes::*field, int group, int flag,
                           double value);

  static bool HasQuery(PrecedenceFamily family, int variant);
  StoredQueryAnswer& QueryToEdit(PrecedenceFamily family, int variant);
  // Appends one entry, with `slot` beside it, to one query's answer.
  void AppendPrecedence(PrecedenceFamily family, int variant, ORXBaseUnknown* related, VKTLinkSlot* slot, double delay,
                        int mode);
  // The answer of one query; replaces the contents of the lists given.
  ORXListValORXBaseUnknown_var AnswerQuery(PrecedenceFamily family, int variant, ORXRawColldouble* delays,
                                           ORXRawCollint* modes) const;

  // What a solve reads and writes fills the first 64 bytes: the slot
  // written and its times but the customized start, what a write checks,
  // the lower bound, the expansion and the nominal duration. An activity
  // takes 192 bytes, so that from a pool of whole slabs each one begins a
  // cache line.
  // The slot whose values _writtenTimes holds, or -1 before the first write.
  std::int8_t _writtenSlot = -1;
  bool _expanded = true;
  bool _offersPrecedence = true;
  // Whether the extras hold a bound range, so that a solve need not look.
  bool _hasBoundRange = false;
  bool _keepsWriteLog = true;
  // Whether the durations of time types 5 and 7 differ from the nominal
  // one and are kept in the extras.
  bool _durationsByType = false;
  // Whether the extras hold a write hook, so that a write need not look.
  bool _hasWriteHook = false;
  // Whether the extras hold maximum lags, so that handing over the answers
  // need not look.
  bool _hasLagMaxima = false;
  double _timeLowerBound = 0.0;
  double _nominalDuration = 0.0;
  // A solve of one time type writes one slot; all fourteen write six.
  GroupTimes _writtenTimes;

  // What most activities never set (see Extras below), made at the first
  // write; the destructor lets go of it first.
  struct Extras;
  std::unique_ptr<Extras> _extras;
  ORXCompactArray<SlotTimes> _otherWrittenTimes;

  ORXListValORXBaseUnknown_var _children;
  VKTLinkSlot _linkSlot;

  // Only the queries given are stored: most activities answer one or two of the 23.
  StoredQueries _queries;
  ReferenceActivity* _parent = nullptr;  // not owned, see the ownership notes

  // What most activities never set: the rarer inputs, the lists B and C,
  // the write log and the test hooks and counters. Made at the first write,
  // so that a plain activity does not carry them.
  struct Extras {
    double nominalDurationType5 = 0.0;
    double nominalDurationType7 = 0.0;
    // The start of every slot that holds no values of its own.
    double unwrittenStart = 0.0;
    std::array<double, 4> durationVariants{};
    double auxiliaryTime = 0.0;
    double auxiliaryValue = 0.0;
    double timeFactor = 1.0;
    ORXListValORXBaseUnknown_var activityListB;
    ORXListValORXBaseUnknown_var activityListC;
    std::vector<ActivityWriteRecord> writeLog;
    WriteHook writeHook;
    int prepareSolveCount = 0;
    PrepareSolveHook prepareSolveHook;
    int auxiliaryOperation93Count = 0;
    int auxiliaryOperation108Count = 0;
    // The maximum lags of the answers that have any, by family and variant
    // (family * 8 + variant), each reaching its last entry with a maximum.
    std::vector<std::pair<int, std::vector<double>>> lagMaxima;
    VKTTimeBoundRange boundRange;
  };
  // The extras, or their defaults when none were made.
  const Extras& ReadExtras() const;
  Extras& EditExtras();

  ActivityName _name;
  // Read by interface queries only, so kept out of the first line (the
  // flags before the lower bound fill their eight bytes).
  bool _offersRelations = true;
  // Brings the activity, with its base at the end, to three whole lines.
  [[maybe_unused]] unsigned char _toWholeLines[7] = {};
};
