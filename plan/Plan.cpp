/*
 * Holds a plan as flat vectors and converts between three forms: the caller's activities and
 * links, the stored records, and the model description a solve reads. An edit checks its input
 * before it touches the data, so a refused edit leaves the plan as it was. The root sits at
 * position 0, parents are added before their children, and links refer to activities by position.
 * Edits that alter the model drop the kept description, which makes Describe build a new one in
 * pre-order. FromDescription goes the other way and keeps the description it was given until such
 * an edit.
 */
#include "VKTTimeSolver/Plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>

#include "PlanAccess.h"
#include "PlannerLinks.h"

namespace vkt {

namespace {

// The variants StoreLink gives a link that names no query: 1 for the two finish-to-start families,
// 5 for StartStart and EndEnd. LinkOf compares against them to decide whether a query has to be
// named.
constexpr int ordinaryVariant = 1;
constexpr int ordinaryLinkVariant = 5;

// The family and variant of a query name such as "StartStartList4".
bool ParseQuery(const std::string& name, PrecedenceFamily& family, int& variant) {
  static constexpr std::pair<std::string_view, PrecedenceFamily> prefixes[] = {
      {"PredecessorList", PrecedenceFamily::Predecessor},
      {"StartStartList", PrecedenceFamily::StartStart},
      {"EndEndList", PrecedenceFamily::EndEnd},
      {"DelayPredecessorList", PrecedenceFamily::DelayPredecessor}};
  for (const auto& [prefix, candidate] : prefixes) {
    // The name must be a prefix and exactly one more character, so "StartStartList12" matches
    // nothing. Comparing from the first character keeps "DelayPredecessorList1" from passing as a
    // PredecessorList.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) continue;
    // '4' - '0' gives 4. A '0' gives 0 and is refused by the range test below; both outputs are
    // written even then, so callers must not use them after false.
    variant = name.back() - '0';
    family = candidate;
    return variant >= 1 && variant <= PrecedenceVariantCount(family);
  }
  return false;
}

// The inverse of ParseQuery for one-digit variants: StartStart and 4 give "StartStartList4", which
// parses back to the same pair.
std::string QueryName(PrecedenceFamily family, int variant) {
  switch (family) {
    case PrecedenceFamily::Predecessor:
      return "PredecessorList" + std::to_string(variant);
    case PrecedenceFamily::StartStart:
      return "StartStartList" + std::to_string(variant);
    case PrecedenceFamily::EndEnd:
      return "EndEndList" + std::to_string(variant);
    case PrecedenceFamily::DelayPredecessor:
      break;
  }
  return "DelayPredecessorList" + std::to_string(variant);
}

// Predecessor and DelayPredecessor both give FinishToStart, so a finish-to-start link may name a
// query of either family.
LinkType TypeOfFamily(PrecedenceFamily family) {
  switch (family) {
    case PrecedenceFamily::StartStart:
      return LinkType::StartToStart;
    case PrecedenceFamily::EndEnd:
      return LinkType::FinishToFinish;
    default:
      return LinkType::FinishToStart;
  }
}

std::string LinkName(const Link& link) { return "link " + link.predecessor + " -> " + link.successor; }

// The model's answer of a link between the activities at `predecessor` and
// `successor`, by the reader's rule for links in a planner's words: the
// ordinary query of its record unless the link names one.
StoredLink StoreLink(const Link& link, std::size_t predecessor, std::size_t successor) {
  // This runs before the comparison of the two lags because a NaN would pass that one. No upper
  // limit is stated by leaving maxLag out, not by infinity.
  if (!std::isfinite(link.lag) || (link.maxLag && !std::isfinite(*link.maxLag))) {
    Fail(LinkName(link) + ": the lags must be finite numbers");
  }
  // Equal values pass: they state an exact lag.
  if (link.maxLag && *link.maxLag < link.lag) Fail(LinkName(link) + ": the maximum lag is below the lag");
  // Indexed by the value of LinkType, so the entries must keep the order of its enumerators.
  static constexpr PlannerLinkType plannerTypes[] = {PlannerLinkType::FinishStart, PlannerLinkType::StartStart,
                                                     PlannerLinkType::FinishFinish, PlannerLinkType::StartFinish};
  PlannerLinkRecord record;
  // An absent maximum goes in as infinity. The call fills the record that the rest of the function
  // copies from.
  if (!RecordOfLink(plannerTypes[static_cast<int>(link.type)], link.lag,
                    link.maxLag.value_or(std::numeric_limits<double>::infinity()), record)) {
    Fail(LinkName(link) + ": a start-to-finish link needs a maximum lag here");
  }
  StoredLink stored;
  // A reversed record belongs to the link's predecessor, so the two ends change places here.
  // startFinish remembers it, and LinkOf uses it to turn the link back.
  stored.predecessor = record.reversed ? successor : predecessor;
  stored.successor = record.reversed ? predecessor : successor;
  stored.delay = record.delay;
  stored.mode = record.mode;
  stored.maximum = record.maximum;
  stored.startFinish = record.reversed;
  switch (record.list) {
    case PlannerRecordList::Precedence:
      stored.family = PrecedenceFamily::Predecessor;
      stored.variant = ordinaryVariant;
      break;
    case PlannerRecordList::StartStart:
      stored.family = PrecedenceFamily::StartStart;
      stored.variant = ordinaryLinkVariant;
      break;
    case PlannerRecordList::EndEnd:
      stored.family = PrecedenceFamily::EndEnd;
      stored.variant = ordinaryLinkVariant;
      break;
    case PlannerRecordList::DelayPrecedence:
      stored.family = PrecedenceFamily::DelayPredecessor;
      stored.variant = ordinaryVariant;
      break;
  }
  if (link.query.empty()) return stored;
  if (link.type == LinkType::StartToFinish) Fail(LinkName(link) + ": a start-to-finish link names no query");
  // Kept because ParseQuery overwrites the family and variant. The delay, mode and maximum remain
  // those of the ordinary record; a named query changes only where the record is filed.
  const PrecedenceFamily ordinary = stored.family;
  if (!ParseQuery(link.query, stored.family, stored.variant)) Fail(LinkName(link) + ": no query " + link.query);
  // Link types are compared rather than families, so a DelayPredecessorList query may stand in for
  // a PredecessorList one, while an EndEndList query on a start-to-start link fails.
  if (TypeOfFamily(stored.family) != TypeOfFamily(ordinary)) {
    Fail(LinkName(link) + ": " + link.query + " states another link type");
  }
  return stored;
}

// The link in a planner's words; it names its query when the ordinary one
// of its type is another.
Link LinkOf(const StoredLink& stored, const std::vector<Activity>& activities) {
  // The range of the successor's point minus the predecessor's that the record holds.
  double lowest = stored.delay;
  // Mode 0 reads the delay as the lower limit, mode 1 as the upper limit above 0, and other modes
  // as an exact lag. A delay of 3 without a maximum thus gives 3 and up, 0 to 3, or exactly 3.
  double highest = stored.maximum;
  if (stored.mode == 1) {
    lowest = 0.0;
    highest = stored.delay;
  } else if (stored.mode != 0) {
    highest = stored.delay;
  }
  Link link;
  link.predecessor = activities[stored.predecessor].id;
  link.successor = activities[stored.successor].id;
  link.type = TypeOfFamily(stored.family);
  link.lag = lowest;
  // An infinite limit becomes an absent maxLag, the form StoreLink accepts.
  if (std::isfinite(highest)) link.maxLag = highest;
  // Swapping the ends negates the difference between the points and so exchanges its limits: a
  // record of 2 to 5 becomes a lag of -5 and a maxLag of -2. The return comes before the query
  // check because such a link may not name a query.
  if (stored.startFinish) {
    std::swap(link.predecessor, link.successor);
    link.type = LinkType::StartToFinish;
    link.lag = -highest;
    link.maxLag = -lowest;
    return link;
  }
  // The link has no query yet, so StoreLink answers with the ordinary family and variant for this
  // range. Naming the query only when they differ lets AddLink put the link back under the same
  // query.
  const StoredLink ordinary = StoreLink(link, stored.predecessor, stored.successor);
  if (ordinary.family != stored.family || ordinary.variant != stored.variant) {
    link.query = QueryName(stored.family, stored.variant);
  }
  return link;
}

bool IsNumberAtLeastZero(double value) { return std::isfinite(value) && value >= 0.0; }

}  // namespace

void Fail(const std::string& message) { throw Error(message); }

// A function-local static is built on first use, and the language makes that safe between threads,
// so the mutex is ready for the first caller whenever it comes.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

Plan::Plan(const std::string& rootId, const std::string& rootName) : _data(std::make_unique<Data>()) {
  if (rootId.empty()) Fail("the root needs a non-empty id");
  Activity root;
  root.id = rootId;
  root.name = rootName.empty() ? rootId : rootName;
  _data->activities.push_back(std::move(root));
  // The root must be at position 0: Describe starts its walk there, and AddActivity takes the
  // default parent from the front.
  _data->positions.emplace(rootId, 0);
  _data->source = _data->activities.front().name;
}

// Delegating leaves the id check, the default name and the registration of the root to the other
// constructor; only the remaining values are filled in here.
Plan::Plan(const Activity& root) : Plan(root.id, root.name) {
  Activity& top = _data->activities.front();
  top.duration = root.duration;
  top.durationType5 = root.durationType5;
  top.durationType7 = root.durationType7;
  top.lowerBound = root.lowerBound;
  top.start = root.start;
  top.expanded = root.expanded;
}

// The contents are copied, but both plans then share the kept description. It is const, and an
// edit resets only the edited plan's own pointer, so the other plan still has it.
Plan::Plan(const Plan& other) : _data(std::make_unique<Data>(*other._data)) {}
Plan& Plan::operator=(const Plan& other) {
  // The copy is complete before the old contents are released, so a failed allocation leaves this
  // plan unchanged.
  if (this != &other) _data = std::make_unique<Data>(*other._data);
  return *this;
}
// The moves and the destructor are defined here because unique_ptr needs the complete Data to
// delete it, and the public header only declares that type. A moved-from plan holds no data and
// can only be assigned to or destroyed.
Plan::Plan(Plan&&) noexcept = default;
Plan& Plan::operator=(Plan&&) noexcept = default;
Plan::~Plan() = default;

Plan& Plan::AddActivity(const Activity& activity) {
  const std::string label = "activity " + activity.id;
  if (activity.id.empty()) Fail("an activity needs a non-empty id");
  if (_data->positions.contains(activity.id)) Fail(label + ": the id is used already");
  // Since a parent must exist first, it has a lower position than its children, and the tree can
  // hold no cycle.
  if (!activity.parent.empty() && !_data->positions.contains(activity.parent)) {
    Fail(label + ": no activity " + activity.parent + " to be its parent (add parents first)");
  }
  // Absent durations are skipped and 0 is allowed. Unlike the durations and lowerBound, start may
  // be negative.
  for (const std::optional<double>& duration :
       {std::optional(activity.duration), activity.durationType5, activity.durationType7}) {
    if (duration && !IsNumberAtLeastZero(*duration)) Fail(label + ": a duration must be a number >= 0");
  }
  if (!IsNumberAtLeastZero(activity.lowerBound)) Fail(label + ": lowerBound must be a number >= 0");
  if (!std::isfinite(activity.start)) Fail(label + ": start must be a number");
  if (activity.deadline && !std::isfinite(*activity.deadline)) Fail(label + ": deadline must be a number");
  // The kept description no longer matches once the activity is in, and Describe would return it
  // as it stands.
  _data->read.reset();
  Activity added = activity;
  if (added.name.empty()) added.name = added.id;
  // Filling in the root's id here lets Describe look up the parent of each activity below the root
  // without a special case.
  if (added.parent.empty()) added.parent = _data->activities.front().id;
  // The size before the push is the position the activity is about to take, so this line must
  // precede the push.
  _data->positions.emplace(added.id, _data->activities.size());
  _data->activities.push_back(std::move(added));
  return *this;
}

Plan& Plan::AddLink(const Link& link) {
  const auto predecessor = _data->positions.find(link.predecessor);
  const auto successor = _data->positions.find(link.successor);
  if (predecessor == _data->positions.end()) Fail(LinkName(link) + ": no activity " + link.predecessor);
  if (successor == _data->positions.end()) Fail(LinkName(link) + ": no activity " + link.successor);
  // StoreLink may still throw, but it runs before the push and the reset, so a refused link
  // changes nothing. Adding the same link twice stores two records.
  _data->links.push_back(StoreLink(link, predecessor->second, successor->second));
  _data->read.reset();
  return *this;
}

Plan& Plan::SetDisplayedType(DisplayedType displayed) {
  const int value = static_cast<int>(displayed);
  // An enum class can hold any int by a cast, so the range is checked although the parameter is
  // typed.
  if (value < 1 || value > 7) Fail("the displayed type must be 1 to 7");
  _data->displayed = displayed;
  // The displayed type is part of the model description, so a kept one would still state the old
  // type.
  _data->read.reset();
  return *this;
}

std::optional<DisplayedType> Plan::GetDisplayedType() const { return _data->displayed; }

Plan& Plan::SetStartDate(const std::string& start, TimeUnit unit) {
  // Indexed by the value of TimeUnit; the order must follow its enumerators.
  static constexpr ScheduleTimeUnit units[] = {ScheduleTimeUnit::Days, ScheduleTimeUnit::Hours,
                                               ScheduleTimeUnit::Minutes};
  // An empty start removes the date, while the unit stays as last set.
  if (start.empty()) {
    _data->calendar.reset();
    _data->startDate.clear();
    return *this;
  }
  std::optional<ScheduleCalendar> calendar = ScheduleCalendar::FromStartDate(start, units[static_cast<int>(unit)]);
  if (!calendar) Fail("start date " + start + ": expected YYYY-MM-DD or YYYY-MM-DDTHH:MM, years 0001 to 9999");
  // The kept description stays valid here: the calendar is not part of it, and Solve attaches the
  // calendar to the report after the run.
  _data->calendar = calendar;
  _data->startDate = start;
  _data->unit = unit;
  return *this;
}

const std::string& Plan::StartDate() const { return _data->startDate; }
TimeUnit Plan::StartDateUnit() const { return _data->unit; }
const std::vector<Activity>& Plan::Activities() const { return _data->activities; }
std::size_t Plan::ActivityCount() const { return _data->activities.size(); }
const std::vector<std::string>& Plan::Notes() const { return _data->notes; }

// Builds new links on each call. For a plan made from a description they come by owning activity
// and query rather than in the order a caller added them.
std::vector<Link> Plan::Links() const {
  std::vector<Link> links;
  links.reserve(_data->links.size());
  for (const StoredLink& stored : _data->links) links.push_back(LinkOf(stored, _data->activities));
  return links;
}

TimeType TimeTypeOf(DisplayedType displayed) {
  if (displayed == DisplayedType::Type5) return TimeType::Type12;
  if (displayed == DisplayedType::Type7) return TimeType::Type14;
  return TimeType::Type11;
}

// Orders the activities by a walk with an explicit stack, then hands each
// successor its answers in the order the links were added.
ModelDescription PlanAccess::Describe(const Plan& plan) {
  const Plan::Data& data = *plan._data;
  // Returns a copy, since Solve hands its model over to the run while the kept one stays shared
  // and const.
  if (data.read) return *data.read;
  const std::vector<Activity>& activities = data.activities;
  const std::size_t count = activities.size();
  // Children in insertion order, as lists in one piece.
  std::vector<std::size_t> childStart(count + 1, 0);
  std::vector<std::size_t> parentOf(count, ModelActivity::noParent);
  for (std::size_t index = 1; index < count; ++index) {
    parentOf[index] = data.positions.at(activities[index].parent);
    // A counting sort: each count goes one slot beyond its parent, so that the running sum below
    // turns counts into starts. With the root, a, b and a1 under a, the counts 0 2 1 0 0 become 0
    // 2 3 3 3; the root's children are slots 0 and 1, and a's child is slot 2.
    ++childStart[parentOf[index] + 1];
  }
  for (std::size_t index = 0; index < count; ++index) childStart[index + 1] += childStart[index];
  std::vector<std::size_t> children(count > 0 ? count - 1 : 0);
  // A copy of the starts that moves on as slots are filled, because the walk still needs
  // childStart unchanged.
  std::vector<std::size_t> filled(childStart.begin(), childStart.end() - 1);
  for (std::size_t index = 1; index < count; ++index) children[filled[parentOf[index]]++] = index;

  std::vector<std::size_t> positionOf(count, 0);
  std::vector<std::size_t> order;
  order.reserve(count);
  // The stack is on the heap, so a deep tree cannot exhaust the call stack.
  std::vector<std::size_t> stack{0};
  while (!stack.empty()) {
    const std::size_t index = stack.back();
    stack.pop_back();
    positionOf[index] = order.size();
    order.push_back(index);
    // Children are pushed last to first so that the first one added is popped first. In the
    // example above the order becomes root, a, a1, b, and b moves from position 2 to 3.
    for (std::size_t child = childStart[index + 1]; child > childStart[index]; --child)
      stack.push_back(children[child - 1]);
  }

  ModelDescription model;
  if (data.displayed) model.timeDisplayed = static_cast<int>(*data.displayed);
  model.activities.resize(count);
  for (std::size_t position = 0; position < count; ++position) {
    const Activity& activity = activities[order[position]];
    ModelActivity& described = model.activities[position];
    described.id = activity.id;
    described.name = activity.name;
    described.duration = activity.duration;
    described.durationType5 = activity.durationType5.value_or(activity.duration);
    described.durationType7 = activity.durationType7.value_or(activity.duration);
    described.lowerBound = activity.lowerBound;
    described.start = activity.start;
    described.expanded = activity.expanded;
    // The stored parent is a position in insertion order; positionOf turns it into the model's.
    // Deadlines, late activities and links are likewise given in model positions.
    if (position > 0) described.parent = positionOf[parentOf[order[position]]];
    if (activity.deadline) model.deadlines.emplace_back(position, *activity.deadline);
    if (activity.asLateAsPossible) model.lateActivities.push_back(position);
  }
  model.SetChildrenFromParents();

  // The links of each successor, in pre-order of the successors.
  std::vector<std::size_t> linkStart(count + 1, 0);
  // The same counting sort, now for links by the model position of their successor. It is stable,
  // so the links of one successor keep the order in which they were added.
  for (const StoredLink& link : data.links) ++linkStart[positionOf[link.successor] + 1];
  for (std::size_t position = 0; position < count; ++position) linkStart[position + 1] += linkStart[position];
  std::vector<std::size_t> linksInOrder(data.links.size());
  std::vector<std::size_t> next(linkStart.begin(), linkStart.end() - 1);
  for (std::size_t index = 0; index < data.links.size(); ++index) {
    linksInOrder[next[positionOf[data.links[index].successor]]++] = index;
  }
  model.ReserveAnswers(data.links.size());
  for (std::size_t position = 0; position < count; ++position) {
    // The entries of each query of the owner so far, to place the maxima.
    std::size_t entriesOfQuery[4][8] = {};
    for (std::size_t slot = linkStart[position]; slot < linkStart[position + 1]; ++slot) {
      const StoredLink& link = data.links[linksInOrder[slot]];
      const std::size_t predecessor = positionOf[link.predecessor];
      model.AppendAnswer(position, link.family, link.variant, ModelRelatedActivity{predecessor, link.delay, link.mode});
      // A reference to the counter of this query, indexed by family and by variant, which starts
      // at 1. Before the increment it is the zero-based entry just appended, so a maximum on the
      // second link of a query is filed under entry 1.
      std::size_t& entries = entriesOfQuery[static_cast<int>(link.family)][link.variant];
      if (std::isfinite(link.maximum)) {
        model.lagMaxima.push_back({position, link.family, link.variant, entries, link.maximum});
      }
      ++entries;
      if (link.startFinish) model.startFinishRecords.emplace_back(position, predecessor);
    }
  }
  // FromDescription looks these pairs up by binary search, which needs them sorted. Two such links
  // between the same activities give the same pair, so duplicates are removed.
  std::sort(model.startFinishRecords.begin(), model.startFinishRecords.end());
  model.startFinishRecords.erase(std::unique(model.startFinishRecords.begin(), model.startFinishRecords.end()),
                                 model.startFinishRecords.end());
  model.notes = data.notes;
  return model;
}

// Activities are stored in the model's order, so a model index is also a position in the plan. The
// deadlines, late activities and link ends below are used as indexes without translation because
// of that.
Plan PlanAccess::FromDescription(const ModelDescription& model, const std::string& source) {
  if (model.activities.empty()) Fail(source + ": the model has no activities");
  const ModelActivity& root = model.activities.front();
  Activity top;
  top.id = root.id;
  top.name = root.name;
  top.duration = root.duration;
  top.durationType5 = root.durationType5;
  top.durationType7 = root.durationType7;
  top.lowerBound = root.lowerBound;
  top.start = root.start;
  top.expanded = root.expanded;
  Plan plan(top);
  Plan::Data& data = *plan._data;
  data.activities.reserve(model.activities.size());
  data.positions.reserve(model.activities.size());
  // The activities go straight into the data, without the checks of AddActivity. The parent's id
  // is read through its index, and the deadline and late flag are filled in after the loop.
  for (std::size_t index = 1; index < model.activities.size(); ++index) {
    const ModelActivity& described = model.activities[index];
    Activity activity{described.id,
                      described.name,
                      model.activities[described.parent].id,
                      described.duration,
                      described.durationType5,
                      described.durationType7,
                      described.lowerBound,
                      described.start,
                      described.expanded,
                      std::nullopt,
                      false};
    data.positions.emplace(activity.id, data.activities.size());
    data.activities.push_back(std::move(activity));
  }
  for (const auto& [position, deadline] : model.deadlines) data.activities[position].deadline = deadline;
  for (std::size_t position : model.lateActivities) data.activities[position].asLateAsPossible = true;
  // The maxima by owner, family, variant and entry, and the turned-round records.
  std::map<std::tuple<std::size_t, int, int, std::size_t>, double> maxima;
  for (const ModelLagMaximum& maximum : model.lagMaxima) {
    maxima[{maximum.owner, static_cast<int>(maximum.family), maximum.variant, maximum.entry}] = maximum.maximum;
  }
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    std::size_t entriesOfQuery[4][8] = {};
    for (const ModelQuery& query : model.activities[index].queries) {
      for (const ModelRelatedActivity& entry : query.entries) {
        // The activity that owns the query is the successor and the entry names the predecessor.
        // The maximum starts out infinite and stays so when the map has none for this entry.
        StoredLink link{entry.activity, index, query.family, query.variant, entry.delay, entry.mode};
        std::size_t& entries = entriesOfQuery[static_cast<int>(query.family)][query.variant];
        // The counter advances whether or not a maximum is found, which keeps the entry numbers in
        // step with those Describe writes.
        const auto maximum = maxima.find({index, static_cast<int>(query.family), query.variant, entries++});
        if (maximum != maxima.end()) link.maximum = maximum->second;
        link.startFinish = std::binary_search(model.startFinishRecords.begin(), model.startFinishRecords.end(),
                                              std::make_pair(index, entry.activity));
        data.links.push_back(link);
      }
    }
  }
  if (model.timeDisplayed) data.displayed = static_cast<DisplayedType>(*model.timeDisplayed);
  data.notes = model.notes;
  data.source = source;
  // Kept so that solving the unchanged plan uses the description as given. The data was filled
  // directly above, so no edit method has run that would reset it.
  data.read = std::make_shared<const ModelDescription>(model);
  return plan;
}

}  // namespace vkt
