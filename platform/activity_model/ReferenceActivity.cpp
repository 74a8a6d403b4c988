#include "ReferenceActivity.h"

#include <atomic>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "ORXClassPool.h"

ORX_DEFINE_META_CLASS(ReferenceActivity, ORXComponentClass, ORXBaseUnknown::MetaObject(),
                      "ORXNull", "ORXActivityModel")

namespace {

std::atomic<int> liveInstances{0};

}  // namespace

ReferenceActivity::ReferenceActivity(std::string name) : _name(std::move(name)) {
  ++liveInstances;
}

ReferenceActivity_var ReferenceActivity::Create(std::string name) {
  auto* activity = new ReferenceActivity(std::move(name));
  ReferenceActivity_var handle(activity);
  activity->Release();
  return handle;
}

void* ReferenceActivity::operator new(std::size_t size) {
  return ORXClassPool<ReferenceActivity>::Allocate(size);
}

void ReferenceActivity::operator delete(void* memory, std::size_t size) {
  ORXClassPool<ReferenceActivity>::Free(memory, size);
}

int ReferenceActivity::LiveInstanceCount() { return liveInstances.load(); }

ReferenceActivity::~ReferenceActivity() {
  DetachChildren();
  --liveInstances;
}

void* ReferenceActivity::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivity::interfaceId) return static_cast<VKTITimedActivity*>(this);
  if (iid == VKTITimedPrecedence::interfaceId && _offersPrecedence)
    return static_cast<VKTITimedPrecedence*>(this);
  if (iid == VKTITimedRelations::interfaceId && _offersPrecedence && _offersRelations)
    return static_cast<VKTITimedRelations*>(this);
  if (iid == ReferenceActivity::interfaceId) return this;
  return ORXBaseUnknown::QueryOwnInterface(iid);
}

ReferenceActivity* ReferenceActivity::AsReferenceActivity(ORXBaseUnknown* object) {
  if (object == nullptr) return nullptr;
  void* found = nullptr;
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
  return &activity->_linkSlot;
}

void ReferenceActivity::SetNominalDurations(double nominal, double type5, double type7) {
  _nominalDuration = nominal;
  _nominalDurationType5 = type5;
  _nominalDurationType7 = type7;
}

void ReferenceActivity::SetDurationVariant(int variant, double duration) {
  std::array<double, 4>& variants = EditExtras().durationVariants;
  if (variant < 1 || variant > static_cast<int>(variants.size()))
    throw std::out_of_range("ReferenceActivity: duration variant must be 1 to 4");
  variants[static_cast<std::size_t>(variant - 1)] = duration;
}

const ReferenceActivity::Extras& ReferenceActivity::ReadExtras() const {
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

int ReferenceActivity::SlotOf(int group, int flag) {
  if (group < 0 || group >= VKTTimeGroupCount) return -1;
  return 2 * group + (flag == 1 ? 0 : 1);
}

ReferenceActivity::GroupTimes ReferenceActivity::ReadTimes(int group, int flag) const {
  const int slot = SlotOf(group, flag);
  if (slot < 0) return GroupTimes{};
  GroupTimes times;
  times.start = _startTimes[static_cast<std::size_t>(slot)];
  for (const OtherTimes& other : _otherTimes) {
    if (other.slot != slot) continue;
    times.duration = other.duration;
    times.customizedStart = other.customizedStart;
    times.customizedDuration = other.customizedDuration;
  }
  return times;
}

double* ReferenceActivity::WritableStart(int group, int flag) {
  const int slot = SlotOf(group, flag);
  return slot < 0 ? nullptr : &_startTimes[static_cast<std::size_t>(slot)];
}

ReferenceActivity::OtherTimes* ReferenceActivity::WritableOtherTimes(int group, int flag) {
  const int slot = SlotOf(group, flag);
  if (slot < 0) return nullptr;
  for (OtherTimes& other : _otherTimes)
    if (other.slot == slot) return &other;
  _otherTimes.push_back(OtherTimes{slot, 0.0, 0.0, 0.0});
  return &_otherTimes[_otherTimes.size() - 1];
}

double ReferenceActivity::GetStartTime(int group, int flag) { return ReadTimes(group, flag).start; }

double ReferenceActivity::GetCustomizedStartTime(int group, int flag) {
  return ReadTimes(group, flag).customizedStart;
}

double ReferenceActivity::GetDuration(int group, int flag) {
  return ReadTimes(group, flag).duration;
}

double ReferenceActivity::GetCustomizedDuration(int group, int flag) {
  return ReadTimes(group, flag).customizedDuration;
}

double ReferenceActivity::GetEndTime(int group, int flag) {
  const GroupTimes times = ReadTimes(group, flag);
  return times.start + times.duration;
}

double ReferenceActivity::GetCustomizedEndTime(int group, int flag) {
  const GroupTimes times = ReadTimes(group, flag);
  return times.customizedStart + times.customizedDuration;
}

void ReferenceActivity::SetStartTime(int group, double value, int flag) {
  if (double* start = WritableStart(group, flag)) *start = value;
  RecordWrite(ActivityWriteOperation::SetStartTime, group, flag, value);
}

void ReferenceActivity::SetCustomizedStartTime(int group, double value, int flag) {
  if (OtherTimes* times = WritableOtherTimes(group, flag)) times->customizedStart = value;
  RecordWrite(ActivityWriteOperation::SetCustomizedStartTime, group, flag, value);
}

void ReferenceActivity::SetDuration(int group, double value, int flag) {
  if (OtherTimes* times = WritableOtherTimes(group, flag)) times->duration = value;
  RecordWrite(ActivityWriteOperation::SetDuration, group, flag, value);
}

void ReferenceActivity::SetCustomizedDuration(int group, double value, int flag) {
  if (OtherTimes* times = WritableOtherTimes(group, flag)) times->customizedDuration = value;
  RecordWrite(ActivityWriteOperation::SetCustomizedDuration, group, flag, value);
}

void ReferenceActivity::RecordWrite(ActivityWriteOperation operation, int group, int flag,
                                    double value) {
  const ActivityWriteRecord record{operation, group, flag, value};
  if (_keepsWriteLog) EditExtras().writeLog.push_back(record);
  if (_extras == nullptr || !_extras->writeHook) return;
  // A copy, so that the hook may replace itself or write again.
  WriteHook hook = _extras->writeHook;
  hook(record);
}

std::optional<double> ReferenceActivity::LastWritten(ActivityWriteOperation operation, int group,
                                                     int flag) const {
  const std::vector<ActivityWriteRecord>& log = WriteLog();
  for (auto record = log.rbegin(); record != log.rend(); ++record) {
    if (record->operation == operation && record->group == group && record->flag == flag)
      return record->value;
  }
  return std::nullopt;
}

// Tree links

void ReferenceActivity::AddChild(ORXBaseUnknown* child) {
  _children.Append(ORXBaseUnknown_var(child));
  if (ReferenceActivity* activity = AsReferenceActivity(child)) activity->_parent = this;
}

void ReferenceActivity::DetachChildren() {
  for (const ORXBaseUnknown_var& child : _children) {
    ReferenceActivity* activity = AsReferenceActivity(child.Get());
    if (activity != nullptr && activity->_parent == this) activity->_parent = nullptr;
  }
}

void ReferenceActivity::ClearChildren() {
  DetachChildren();
  // Released last: a child may hold the last reference on this activity.
  ORXListValORXBaseUnknown_var released = std::move(_children);
  _children.RemoveAll();
}

ORXBaseUnknown_var ReferenceActivity::GetParentActivity() {
  return ORXBaseUnknown_var(static_cast<VKTITimedActivity*>(_parent));
}

ORXBaseUnknown_var ReferenceActivity::GetRootActivity() {
  // Parent links may form a cycle; each activity is visited at most once.
  std::unordered_set<const ReferenceActivity*> visited{this};
  ReferenceActivity* top = this;
  while (top->_parent != nullptr && visited.insert(top->_parent).second) top = top->_parent;
  return ORXBaseUnknown_var(static_cast<VKTITimedActivity*>(top));
}

// Precedences

bool ReferenceActivity::HasQuery(PrecedenceFamily family, int variant) {
  return variant >= 1 && variant <= PrecedenceVariantCount(family);
}

const ReferenceActivity::StoredQuery* ReferenceActivity::FindQuery(PrecedenceFamily family,
                                                                  int variant) const {
  for (const StoredQuery& stored : _queries) {
    if (stored.family == family && stored.variant == variant) return &stored;
  }
  return nullptr;
}

ReferenceActivity::StoredQuery& ReferenceActivity::QueryToEdit(PrecedenceFamily family,
                                                               int variant) {
  if (!HasQuery(family, variant))
    throw std::out_of_range("ReferenceActivity: no precedence query of variant " +
                            std::to_string(variant) + " in this family");
  for (StoredQuery& stored : _queries) {
    if (stored.family == family && stored.variant == variant) return stored;
  }
  return _queries.emplace_back(StoredQuery{family, variant, {}, {}, {}});
}

void ReferenceActivity::SetPrecedenceQuery(PrecedenceFamily family, int variant,
                                           PrecedenceQuery query) {
  StoredQuery& slot = QueryToEdit(family, variant);
  RelatedObjectList related;
  for (const ORXBaseUnknown_var& object : query.related)
    related.Append(object.Get(), LinkSlotOf(object.Get()));
  slot.delays = {};
  slot.delays.push_back(query.delays.data(), query.delays.size());
  slot.modes = {};
  slot.modes.push_back(query.modes.data(), query.modes.size());
  // Released last: the old answer may hold the last reference on this activity.
  RelatedObjectList released = std::exchange(slot.related, std::move(related));
}

void ReferenceActivity::AddPrecedence(PrecedenceFamily family, int variant,
                                      ORXBaseUnknown* related, double delay, int mode) {
  StoredQuery& query = QueryToEdit(family, variant);
  query.related.Append(related, LinkSlotOf(related));
  query.delays.push_back(delay);
  query.modes.push_back(mode);
}

void ReferenceActivity::ClearRelations() {
  // Released last: the answers may hold the last reference on this activity.
  std::vector<StoredQuery> releasedQueries;
  std::swap(releasedQueries, _queries);
  if (_extras == nullptr) return;
  ORXListValORXBaseUnknown_var releasedListB = std::exchange(_extras->activityListB, {});
  ORXListValORXBaseUnknown_var releasedListC = std::exchange(_extras->activityListC, {});
}

ORXListValORXBaseUnknown_var ReferenceActivity::AnswerQuery(PrecedenceFamily family, int variant,
                                                            ORXRawColldouble* delays,
                                                            ORXRawCollint* modes) const {
  const StoredQuery* query = FindQuery(family, variant);
  if (delays != nullptr) {
    delays->RemoveAll();
    if (query != nullptr)
      for (double delay : query->delays) delays->Append(delay);
  }
  if (modes != nullptr) {
    modes->RemoveAll();
    if (query != nullptr)
      for (int mode : query->modes) modes->Append(mode);
  }
  if (query == nullptr) return {};
  return query->related.Handles();
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetPredecessorList(int variant) {
  return AnswerQuery(PrecedenceFamily::Predecessor, variant, nullptr, nullptr);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetStartStartList(int variant,
                                                                  ORXRawColldouble* delays,
                                                                  ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::StartStart, variant, delays, modes);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetEndEndList(int variant,
                                                              ORXRawColldouble* delays,
                                                              ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::EndEnd, variant, delays, modes);
}

ORXListValORXBaseUnknown_var ReferenceActivity::GetDelayPredecessorList(int variant,
                                                                        ORXRawColldouble* delays,
                                                                        ORXRawCollint* modes) {
  return AnswerQuery(PrecedenceFamily::DelayPredecessor, variant, delays, modes);
}

int ReferenceActivity::GetPrecedenceAnswers(VKTPrecedenceAnswer* answers) {
  int count = 0;
  for (const StoredQuery& query : _queries) {
    answers[count++] = VKTPrecedenceAnswer{query.family,
                                           query.variant,
                                           query.related.Data(),
                                           query.related.Size(),
                                           query.delays.data(),
                                           static_cast<int>(query.delays.size()),
                                           query.modes.data(),
                                           static_cast<int>(query.modes.size())};
  }
  return count;
}

HRESULT ReferenceActivity::PrepareSolve() {
  Extras& extras = EditExtras();
  ++extras.prepareSolveCount;
  if (!extras.prepareSolveHook) return S_OK;
  // A copy, so that the hook may replace itself or solve again.
  PrepareSolveHook hook = extras.prepareSolveHook;
  hook();
  return S_OK;
}
