/*
 * Stores the durations, times, children and precedence answers of a reference activity and serves
 * them through the timed interfaces. Optional data sits in an Extras block: EditExtras makes it on
 * first need, and ReadExtras answers shared defaults until then. StoreAndRecordWrite puts a time
 * into the slot picked by group and flag, then has the write logged and passed to a hook. Child
 * lists and precedence answers hold references, while the parent link is a bare pointer, so it is
 * cleared before children are let go. Where releasing a reference could destroy this activity, the
 * members are emptied first.
 */
#include "ReferenceActivity.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "ORXClassPool.h"

ORX_DEFINE_META_CLASS(ReferenceActivity, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull", "ORXActivityModel")

namespace {

std::atomic<int> liveInstances{0};

// Equal to the bit, so that -0.0 and every NaN are told apart as given.
bool SameBits(double first, double second) {
  return std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(second);
}

}  // namespace

ReferenceActivity::ReferenceActivity(std::string_view name) : _name(name) { ++liveInstances; }

ReferenceActivity_var ReferenceActivity::Create(std::string_view name) {
  auto* activity = new ReferenceActivity(name);
  ReferenceActivity_var handle(activity);
  // The handle has taken its own reference by now, so this gives back the one from construction
  // and leaves the handle as sole owner. Releasing before the handle exists would destroy the
  // activity.
  activity->Release();
  return handle;
}

void* ReferenceActivity::operator new(std::size_t size) { return ORXClassPool<ReferenceActivity>::Allocate(size); }

void ReferenceActivity::operator delete(void* memory, std::size_t size) {
  ORXClassPool<ReferenceActivity>::Free(memory, size);
}

int ReferenceActivity::LiveInstanceCount() { return liveInstances.load(); }

ReferenceActivity::~ReferenceActivity() {
  // Children can outlive this activity through other references, and their `_parent` would then
  // point at freed memory. It runs here, while `_children` still keeps them alive.
  DetachChildren();
  // The extras go first, then (as members) the query answers, then the children.
  _extras.reset();
  --liveInstances;
}

void* ReferenceActivity::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivity::interfaceId) return static_cast<VKTITimedActivity*>(this);
  // Relations need both flags: an activity that refuses the precedence interface refuses the
  // relations interface too.
  if (iid == VKTITimedPrecedence::interfaceId && _offersPrecedence) return static_cast<VKTITimedPrecedence*>(this);
  if (iid == VKTITimedRelations::interfaceId && _offersPrecedence && _offersRelations)
    return static_cast<VKTITimedRelations*>(this);
  // Hands out the address of the full object, which AsReferenceActivity relies on when it casts
  // the void pointer straight back.
  if (iid == ReferenceActivity::interfaceId) return this;
  return ORXBaseUnknown::QueryOwnInterface(iid);
}

ReferenceActivity* ReferenceActivity::AsReferenceActivity(ORXBaseUnknown* object) {
  if (object == nullptr) return nullptr;
  void* found = nullptr;
  // A successful QueryInterface adds a reference, which is given back below. The result is
  // therefore borrowed and holds no longer than the object passed in.
  if (FAILED(object->QueryInterface(ReferenceActivity::interfaceId, &found))) return nullptr;
  auto* activity = static_cast<ReferenceActivity*>(found);
  // The caller's own reference keeps the object alive.
  activity->Release();
  return activity;
}

VKTLinkSlot* ReferenceActivity::LinkSlotOf(ORXBaseUnknown* object) {
  ReferenceActivity* activity = AsReferenceActivity(object);
  // An object that only leads to a reference activity (an extension, say)
  // is looked up by linking as any other object.
  if (activity == nullptr || static_cast<ORXBaseUnknown*>(activity) != object) return nullptr;
  // The slot lies inside the activity, so the pointer is good for as long as the activity lives.
  return &activity->_linkSlot;
}

void ReferenceActivity::SetTimeBoundRange(const VKTTimeBoundRange& range) {
  _hasBoundRange = range != VKTTimeBoundRange();
  // A default range makes no Extras block just to store a default, but it does overwrite an older
  // range in a block that exists.
  if (_hasBoundRange || _extras != nullptr) EditExtras().boundRange = range;
}

bool ReferenceActivity::GetTimeBoundRange(VKTTimeBoundRange& range) {
  // `_hasBoundRange` is set together with a call of EditExtras, so the block exists whenever the
  // flag is true.
  range = _hasBoundRange ? _extras->boundRange : VKTTimeBoundRange();
  return _hasBoundRange;
}

void ReferenceActivity::SetNominalDurations(double nominal, double type5, double type7) {
  _nominalDuration = nominal;
  // Durations 3, 3, 3 need no Extras block, while 3, 4, 3 store 4 and 3 in it. Comparing bits
  // keeps a type value of -0.0 apart from a nominal 0.0, which == would merge.
  _durationsByType = !SameBits(type5, nominal) || !SameBits(type7, nominal);
  if (!_durationsByType) return;
  Extras& extras = EditExtras();
  extras.nominalDurationType5 = type5;
  extras.nominalDurationType7 = type7;
}

void ReferenceActivity::SetEveryStartTime(double start) {
  // Slots not yet written take their start from `unwrittenStart`, so this reaches them as well as
  // the written ones below. A plain 0.0 with no block is already what the defaults answer. Nothing
  // is logged and no hook runs.
  if (_extras != nullptr || !SameBits(start, 0.0)) EditExtras().unwrittenStart = start;
  if (_writtenSlot >= 0) _writtenTimes.start = start;
  for (SlotTimes& other : _otherWrittenTimes) other.times.start = start;
}

void ReferenceActivity::SetDurationVariant(int variant, double duration) {
  std::array<double, 4>& variants = EditExtras().durationVariants;
  if (variant < 1 || variant > static_cast<int>(variants.size()))
    throw std::out_of_range("ReferenceActivity: duration variant must be 1 to 4");
  // Variants count from 1, so variant 4 lands at index 3.
  variants[static_cast<std::size_t>(variant - 1)] = duration;
}

const ReferenceActivity::Extras& ReferenceActivity::ReadExtras() const {
  // One object shared by all activities without a block. A reference obtained here keeps showing
  // the defaults even after EditExtras has made a block, so read again after an edit.
  static const Extras defaults;
  return _extras != nullptr ? *_extras : defaults;
}

ReferenceActivity::Extras& ReferenceActivity::EditExtras() {
  if (_extras == nullptr) _extras = std::make_unique<Extras>();
  return *_extras;
}

void ReferenceActivity::SetActivityListB(ORXListValORXBaseUnknown_var list) {
  EditExtras().activityListB = std::move(list);
}

void ReferenceActivity::SetActivityListC(ORXListValORXBaseUnknown_var list) {
  EditExtras().activityListC = std::move(list);
}

// Time groups

ReferenceActivity::GroupTimes ReferenceActivity::ReadTimes(int group, int flag) const {
  const int slot = SlotOf(group, flag);
  // A group and flag without a slot read as zeros, whatever SetEveryStartTime has set.
  if (slot < 0) return GroupTimes{};
  if (slot == _writtenSlot) return _writtenTimes;
  for (const SlotTimes& other : _otherWrittenTimes)
    if (other.slot == slot) return other.times;
  return GroupTimes{ReadExtras().unwrittenStart, 0.0, 0.0, 0.0};
}

ReferenceActivity::GroupTimes* ReferenceActivity::WritableTimes(int group, int flag) {
  const int slot = SlotOf(group, flag);
  if (slot < 0) return nullptr;
  if (slot == _writtenSlot) return &_writtenTimes;
  // A new slot begins with what ReadTimes answered for it before. With an unwritten start of 8,
  // writing just a duration of 2 leaves the start at 8 and makes the end 10; starting from zeros
  // would lose the 8.
  const GroupTimes unwritten{ReadExtras().unwrittenStart, 0.0, 0.0, 0.0};
  // The first slot written is held in the activity itself, and further ones go to the list.
  if (_writtenSlot < 0) {
    _writtenSlot = static_cast<std::int8_t>(slot);
    _writtenTimes = unwritten;
    return &_writtenTimes;
  }
  for (SlotTimes& other : _otherWrittenTimes)
    if (other.slot == slot) return &other.times;
  _otherWrittenTimes.push_back(SlotTimes{slot, unwritten});
  // Points into the list, so it may dangle once another slot is appended; store the value straight
  // away.
  return &_otherWrittenTimes[_otherWrittenTimes.size() - 1].times;
}

double ReferenceActivity::GetStartTime(int group, int flag) { return ReadTimes(group, flag).start; }

double ReferenceActivity::GetCustomizedStartTime(int group, int flag) { return ReadTimes(group, flag).customizedStart; }

double ReferenceActivity::GetDuration(int group, int flag) { return ReadTimes(group, flag).duration; }

double ReferenceActivity::GetCustomizedDuration(int group, int flag) {
  return ReadTimes(group, flag).customizedDuration;
}

double ReferenceActivity::GetEndTime(int group, int flag) {
  const GroupTimes times = ReadTimes(group, flag);
  // End times are computed on reading and not stored, so a changed start or duration moves the end
  // with it.
  return times.start + times.duration;
}

double ReferenceActivity::GetCustomizedEndTime(int group, int flag) {
  const GroupTimes times = ReadTimes(group, flag);
  return times.customizedStart + times.customizedDuration;
}

void ReferenceActivity::SetStartTime(int group, double value, int flag) {
  WriteTime(ActivityWriteOperation::SetStartTime, &GroupTimes::start, group, flag, value);
}

void ReferenceActivity::SetCustomizedStartTime(int group, double value, int flag) {
  WriteTime(ActivityWriteOperation::SetCustomizedStartTime, &GroupTimes::customizedStart, group, flag, value);
}

void ReferenceActivity::SetDuration(int group, double value, int flag) {
  WriteTime(ActivityWriteOperation::SetDuration, &GroupTimes::duration, group, flag, value);
}

void ReferenceActivity::SetCustomizedDuration(int group, double value, int flag) {
  WriteTime(ActivityWriteOperation::SetCustomizedDuration, &GroupTimes::customizedDuration, group, flag, value);
}

void ReferenceActivity::StoreAndRecordWrite(ActivityWriteOperation operation, double GroupTimes::*field, int group,
                                            int flag, double value) {
  // Without a slot the value is dropped, but the write is still recorded below, so the log also
  // shows calls that changed nothing.
  if (GroupTimes* times = WritableTimes(group, flag)) times->*field = value;
  RecordWrite(operation, group, flag, value);
}

void ReferenceActivity::RecordWrite(ActivityWriteOperation operation, int group, int flag, double value) {
  const ActivityWriteRecord record{operation, group, flag, value};
  // Logged before the hook runs, so a hook that calls LastWritten finds this very write.
  if (_keepsWriteLog) EditExtras().writeLog.push_back(record);
  if (!_hasWriteHook) return;
  // A copy, so that the hook may replace itself or write again.
  WriteHook hook = _extras->writeHook;
  hook(record);
}

std::optional<double> ReferenceActivity::LastWritten(ActivityWriteOperation operation, int group, int flag) const {
  const std::vector<ActivityWriteRecord>& log = WriteLog();
  // Searched from the newest entry back. The flag is compared as it was given, so two flags that
  // select the same slot still count as different writes. With no log kept, the answer is empty.
  for (auto record = log.rbegin(); record != log.rend(); ++record) {
    if (record->operation == operation && record->group == group && record->flag == flag) return record->value;
  }
  return std::nullopt;
}

// Tree links

void ReferenceActivity::AddChild(ORXBaseUnknown* child) {
  _children.Append(ORXBaseUnknown_var(child));
  // The latest parent wins: a child added to A and then to B points to B, though A's list still
  // names it.
  if (ReferenceActivity* activity = AsReferenceActivity(child)) activity->_parent = this;
}

void ReferenceActivity::AddReferenceChild(ReferenceActivity& child) {
  // Does the work of AddChild without asking for an interface, as the type of the child is already
  // known.
  _children.Append(ORXBaseUnknown_var(&child));
  child._parent = this;
}

void ReferenceActivity::DetachChildren() {
  for (const ORXBaseUnknown_var& child : _children) {
    ReferenceActivity* activity = AsReferenceActivity(child.Get());
    // A child that has since been added elsewhere keeps its link to the newer parent.
    if (activity != nullptr && activity->_parent == this) activity->_parent = nullptr;
  }
}

void ReferenceActivity::ClearChildren() {
  DetachChildren();
  // Released last: a child may hold the last reference on this activity.
  ORXListValORXBaseUnknown_var released = std::move(_children);
  // The list is emptied before `released` goes out of scope. That release may destroy this
  // activity, so no member may be touched after it.
  _children.RemoveAll();
}

ORXBaseUnknown_var ReferenceActivity::GetParentActivity() {
  return ORXBaseUnknown_var(static_cast<VKTITimedActivity*>(_parent));
}

ORXBaseUnknown_var ReferenceActivity::GetRootActivity() {
  // Parent links may form a cycle; each activity is visited at most once.
  std::unordered_set<const ReferenceActivity*> visited{this};
  // If A and B are each other's parent, the walk from A moves to B, finds A already visited and
  // answers B.
  ReferenceActivity* top = this;
  while (top->_parent != nullptr && visited.insert(top->_parent).second) top = top->_parent;
  return ORXBaseUnknown_var(static_cast<VKTITimedActivity*>(top));
}

// Precedences

bool ReferenceActivity::HasQuery(PrecedenceFamily family, int variant) {
  return variant >= 1 && variant <= PrecedenceVariantCount(family);
}

StoredQueryAnswer& ReferenceActivity::QueryToEdit(PrecedenceFamily family, int variant) {
  if (!HasQuery(family, variant))
    throw std::out_of_range("ReferenceActivity: no precedence query of variant " + std::to_string(variant) +
                            " in this family");
  return _queries.FindOrAdd(family, variant);
}

void ReferenceActivity::SetPrecedenceQuery(PrecedenceFamily family, int variant, PrecedenceQuery query) {
  // Done first, so a variant out of range throws before anything is changed.
  StoredQueryAnswer& slot = QueryToEdit(family, variant);
  StoredQueryAnswer answer;
  // The three lists may differ in length: two objects, two delays and one mode reserve room for
  // two entries.
  const std::size_t longest =
      std::max({static_cast<std::size_t>(query.related.Size()), query.delays.size(), query.modes.size()});
  answer.Reserve(longest);
  for (const ORXBaseUnknown_var& object : query.related) answer.AppendRelated(object.Get(), LinkSlotOf(object.Get()));
  for (double delay : query.delays) answer.AppendDelay(delay);
  for (int mode : query.modes) answer.AppendMode(mode);
  if (_extras != nullptr) {
    // A family value of 1 with variant 5 gives 13. SetLagMaximum and GetPrecedenceAnswers compute
    // the same key, so the formula must change in all three together, and variants must stay below
    // 8 to keep keys distinct.
    const int key = static_cast<int>(family) * 8 + variant;
    // A loop, not erase_if with a lambda: clang names that lambda's type in
    // the debug information by its source path, which no prefix map reaches.
    auto& maxima = _extras->lagMaxima;
    // Maxima are filed by position in the answer, so those of the old answer would attach
    // themselves to unrelated new entries.
    for (auto entry = maxima.begin(); entry != maxima.end();)
      entry = entry->first == key ? maxima.erase(entry) : entry + 1;
    // Other queries may still have maxima, so the flag follows what is left.
    _hasLagMaxima = !_extras->lagMaxima.empty();
  }
  // Released last: the old answer may hold the last reference on this activity.
  StoredQueryAnswer released = std::exchange(slot, std::move(answer));
}

void ReferenceActivity::AddPrecedence(PrecedenceFamily family, int variant, ORXBaseUnknown* related, double delay,
                                      int mode) {
  AppendPrecedence(family, variant, related, LinkSlotOf(related), delay, mode);
}

void ReferenceActivity::AddReferencePrecedence(PrecedenceFamily family, int variant, ReferenceActivity& related,
                                               double delay, int mode) {
  AppendPrecedence(family, variant, &related, &related._linkSlot, delay, mode);
}

void ReferenceActivity::AppendPrecedence(PrecedenceFamily family, int variant, ORXBaseUnknown* related,
                                         VKTLinkSlot* slot, double delay, int mode) {
  StoredQueryAnswer& answer = QueryToEdit(family, variant);
  // One entry goes to each list, so an index names the same relation in all three, provided the
  // lists were of equal length before.
  answer.AppendRelated(related, slot);
  answer.AppendDelay(delay);
  answer.AppendMode(mode);
}

void ReferenceActivity::ReservePrecedences(PrecedenceFamily family, int variant, std::size_t count) {
  QueryToEdit(family, variant).Reserve(count);
}

void ReferenceActivity::ClearRelations() {
  // Released last: the answers may hold the last reference on this activity.
  StoredQueries releasedQueries(std::move(_queries));
  if (_extras == nullptr) return;
  _extras->lagMaxima.clear();
  _hasLagMaxima = false;
  // The lists are swapped for empty ones and released on return, together with the queries. As
  // this activity may be destroyed then, no member may be used after that.
  ORXListValORXBaseUnknown_var releasedListB = std::exchange(_extras->activityListB, {});
  ORXListValORXBaseUnknown_var releasedListC = std::exchange(_extras->activityListC, {});
}

ORXListValORXBaseUnknown_var ReferenceActivity::AnswerQuery(PrecedenceFamily family, int variant,
                                                            ORXRawColldouble* delays, ORXRawCollint* modes) const {
  const StoredQueryAnswer* answer = _queries.Find(family, variant);
  if (delays != nullptr) {
    // Emptied even when no answer is stored, so the caller never reads the entries of an earlier
    // call.
    delays->RemoveAll();
    if (answer != nullptr)
      for (int index = 0; index < answer->DelayCount(); ++index) delays->Append(answer->Delays()[index]);
  }
  if (modes != nullptr) {
    modes->RemoveAll();
    if (answer != nullptr)
      for (int index = 0; index < answer->ModeCount(); ++index) modes->Append(answer->Modes()[index]);
  }
  if (answer == nullptr) return {};
  return answer->Handles();
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetPredecessorList(int variant) {
  // Delays and modes stored with a predecessor relation are not handed out here, but
  // GetPrecedenceAnswers does pass them on.
  return AnswerQuery(PrecedenceFamily::Predecessor, variant, nullptr, nullptr);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetStartStartList(int variant, ORXRawColldouble* delays,
                                                                  ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::StartStart, variant, delays, modes);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetEndEndList(int variant, ORXRawColldouble* delays,
                                                              ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::EndEnd, variant, delays, modes);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetDelayPredecessorList(int variant, ORXRawColldouble* delays,
                                                                        ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::DelayPredecessor, variant, delays, modes);
}

void ReferenceActivity::SetLagMaximum(PrecedenceFamily family, int variant, std::size_t index, double maximum) {
  auto& byQuery = EditExtras().lagMaxima;
  const int key = static_cast<int>(family) * 8 + variant;
  auto found = std::find_if(byQuery.begin(), byQuery.end(), [key](const auto& entry) { return entry.first == key; });
  if (found == byQuery.end()) found = byQuery.insert(byQuery.end(), {key, {}});
  std::vector<double>& maxima = found->second;
  // Skipped positions are filled with infinity, meaning no upper limit. Setting index 2 of an
  // empty list to 4 gives infinity, infinity, 4.
  if (maxima.size() <= index) maxima.resize(index + 1, std::numeric_limits<double>::infinity());
  maxima[index] = maximum;
  _hasLagMaxima = true;
}

int ReferenceActivity::GetPrecedenceAnswers(VKTPrecedenceAnswer* answers) {
  int count = 0;
  const auto* lagMaxima = _hasLagMaxima ? &_extras->lagMaxima : nullptr;
  _queries.ForEach([&](const StoredQueries::Query& query) {
    const StoredQueryAnswer& answer = query.answer;
    // The caller must provide room for one entry per stored query, as no size is passed or
    // checked.
    VKTPrecedenceAnswer& handed = answers[count++];
    // The entry points into the stored answers without copying, so it holds until the relations of
    // this activity are changed.
    handed = VKTPrecedenceAnswer{query.family,     query.variant,
                                 answer.Related(), answer.RelatedCount(),
                                 answer.Delays(),  answer.DelayCount(),
                                 answer.Modes(),   answer.ModeCount(),
                                 nullptr,          0};
    // Leaves the lambda for this one query; the walk over the others goes on.
    if (lagMaxima == nullptr) return;
    const int key = static_cast<int>(query.family) * 8 + query.variant;
    for (const auto& [queryKey, maxima] : *lagMaxima) {
      if (queryKey != key) continue;
      handed.maxima = maxima.data();
      // Can be smaller than the related count, since the list reaches just to the highest index
      // that was set.
      handed.maximumCount = static_cast<int>(maxima.size());
    }
  });
  return count;
}

HRESULT ReferenceActivity::PrepareSolve() {
  Extras& extras = EditExtras();
  // Counted before the hook runs, so the call counts even when the hook throws, and a hook that
  // solves again adds its own.
  ++extras.prepareSolveCount;
  if (!extras.prepareSolveHook) return S_OK;
  // A copy, so that the hook may replace itself or solve again.
  PrepareSolveHook hook = extras.prepareSolveHook;
  hook();
  return S_OK;
}
