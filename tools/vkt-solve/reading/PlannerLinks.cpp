#include "PlannerLinks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "NumberText.h"

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

using RecordList = PlannerRecordList;

// One record of an owner naming another activity.
struct RecordPlace {
  std::size_t owner;
  std::size_t other;
  RecordList list;

  bool operator==(const RecordPlace&) const = default;
};

struct RecordPlaceHash {
  std::size_t operator()(const RecordPlace& place) const {
    const std::size_t list = static_cast<std::size_t>(place.list);
    return std::hash<std::size_t>()(place.owner * 0x9e3779b97f4a7c15ULL ^ place.other * 8 ^ list);
  }
};

// A record that links ask for: the intersection of their ranges.
struct LinkRecord {
  RecordPlace place;
  double lag;
  double maxLag;
  // The links that made it, for messages.
  std::vector<const PlannerLink*> links;
};

// The query, and its rank among the named fields, that states `list`.
struct QueryOfList {
  PrecedenceFamily family;
  int variant;
  int rank;
};
QueryOfList QueryOf(RecordList list) {
  switch (list) {
    case RecordList::Precedence:
      return {PrecedenceFamily::Predecessor, 1, 0};
    case RecordList::StartStart:
      return {PrecedenceFamily::StartStart, 5, 1};
    case RecordList::EndEnd:
      return {PrecedenceFamily::EndEnd, 5, 2};
    case RecordList::DelayPrecedence:
      break;
  }
  return {PrecedenceFamily::DelayPredecessor, 1, 3};
}

// The lists that an answer entry of `family` and `variant` records into: the
// start-start and end-end queries 1 to 3 add a delay precedence.
void ListsOfQuery(PrecedenceFamily family, int variant, RecordList lists[2], int& count) {
  count = 1;
  switch (family) {
    case PrecedenceFamily::Predecessor:
      lists[0] = RecordList::Precedence;
      return;
    case PrecedenceFamily::DelayPredecessor:
      lists[0] = RecordList::DelayPrecedence;
      return;
    case PrecedenceFamily::StartStart:
      lists[0] = RecordList::StartStart;
      break;
    case PrecedenceFamily::EndEnd:
      lists[0] = RecordList::EndEnd;
      break;
  }
  if (variant <= 3) lists[count++] = RecordList::DelayPrecedence;
}

// Where a link of `type` with the lag range [lag, maxLag] is held, and the
// range there, without relying on a duration: B's record of A, or A's of B
// for an SF link, whose range turns round. False for an SF link without a
// maximum.
bool PlaceOfLink(PlannerLinkType type, double lag, double maxLag, bool& reversed, RecordList& list, double& low,
                 double& high) {
  reversed = false;
  low = lag;
  high = maxLag;
  switch (type) {
    case PlannerLinkType::FinishStart:
      list = RecordList::DelayPrecedence;
      return true;
    case PlannerLinkType::StartStart:
      list = RecordList::StartStart;
      return true;
    case PlannerLinkType::FinishFinish:
      list = RecordList::EndEnd;
      return true;
    case PlannerLinkType::StartFinish:
      break;
  }
  if (!(maxLag < unbounded)) return false;
  reversed = true;
  list = RecordList::DelayPrecedence;
  // Subtracted from zero, so that a lag of 0 turns round to 0, not -0.
  low = 0.0 - maxLag;
  high = 0.0 - lag;
  return true;
}

// The record of a lag range [low, high] (low <= high) in `list`: a plain
// precedence for a delay precedence of [0, unbounded), else the mode that
// states the range, with a maximum lag only where no mode does.
PlannerLinkRecord RecordOfRange(RecordList list, double low, double high) {
  PlannerLinkRecord record;
  record.list = list;
  if (list == RecordList::DelayPrecedence && low == 0.0 && high == unbounded) {
    record.list = RecordList::Precedence;
  } else if (high == unbounded) {
    record.delay = low;
  } else if (low == high) {
    record.delay = low;
    record.mode = 2;
  } else if (low == 0.0) {
    record.delay = high;
    record.mode = 1;
  } else {
    record.delay = low;
    record.maximum = high;
  }
  return record;
}

// Why `activity` has no one fixed duration, or empty when it has one: a leaf
// (or collapsed activity) other than the root whose three durations agree.
std::string NoFixedDuration(const ModelDescription& model, std::size_t index) {
  const ModelActivity& activity = model.activities[index];
  const std::string named = "\"" + activity.id + "\"";
  if (index == 0) return named + " is the root, which spans its children";
  if (activity.expanded && !activity.children.empty()) return named + " spans its children";
  if (activity.duration != activity.durationType5 || activity.duration != activity.durationType7) {
    return named + " has durations that differ between time types";
  }
  return "";
}

// The duration that the solver gives a leaf: none for an instant.
double SolvedDuration(const ModelActivity& activity) { return activity.duration < 1e-7 ? 0.0 : activity.duration; }

// A delay whose value in the solver's units (times 1e7, toward zero) is
// exactly that of `lag` less that of `duration`, so that the record and the
// leaf's length add up to the lag itself.
double DelayLessDuration(double lag, double duration) {
  constexpr double scale = 1e7;
  constexpr double limit = 9.2e18;
  const double scaledLag = std::trunc(lag * scale);
  const double scaledDuration = std::trunc(duration * scale);
  if (!(std::fabs(scaledLag) < limit && std::fabs(scaledDuration) < limit)) return lag - duration;
  const std::int64_t wanted = static_cast<std::int64_t>(scaledLag) - static_cast<std::int64_t>(scaledDuration);
  double delay = static_cast<double>(wanted) / scale;
  const auto scaled = [](double value) { return static_cast<std::int64_t>(std::trunc(value * scale)); };
  for (int step = 0; step < 8 && scaled(delay) < wanted; ++step) delay = std::nextafter(delay, unbounded);
  for (int step = 0; step < 8 && scaled(delay) > wanted; ++step) delay = std::nextafter(delay, -unbounded);
  return delay;
}

// The paths of the links of a record, "A and B" or "A, B and C".
std::string LinkPaths(const std::vector<const PlannerLink*>& links) {
  std::string text;
  for (std::size_t position = 0; position < links.size(); ++position) {
    if (position > 0) text += position + 1 == links.size() ? " and " : ", ";
    text += links[position]->path;
  }
  return text;
}

// True when `index` spans children that the solver places (not collapsed).
bool IsSummary(const ModelDescription& model, std::size_t index) {
  const ModelActivity& activity = model.activities[index];
  return activity.expanded && !activity.children.empty();
}

class LinkStatement {
 public:
  LinkStatement(const ModelDescription& model, std::vector<PlannedAnswer>& answers,
                std::vector<std::size_t>& durationHolders,
                std::vector<std::pair<std::size_t, std::size_t>>& startFinishRecords, const std::string& fileName,
                std::string& error)
      : _model(model),
        _answers(answers),
        _durationHolders(durationHolders),
        _startFinishRecords(startFinishRecords),
        _fileName(fileName),
        _error(error) {}

  bool Add(const PlannerLink& link) {
    const ModelActivity& owner = _model.activities[link.owner];
    if (link.owner == 0 || link.owner == link.other) {
      // Ignored by the solver, which the model's notes say.
      Ask({link.owner, link.other, RecordList::Precedence}, 0.0, unbounded, link);
      return true;
    }
    const std::string summaryConflict = SummaryStartConflict(
        link.type, link.maxLag != unbounded, IsSummary(_model, link.owner), IsSummary(_model, link.other));
    if (!summaryConflict.empty()) {
      return Refuse(link.path, "\"" + _model.activities[link.owner].id + "\" to \"" + _model.activities[link.other].id +
                                   "\": " + summaryConflict);
    }
    bool reversed = false;
    RecordList list = RecordList::Precedence;
    double low = 0.0;
    double high = unbounded;
    if (PlaceOfLink(link.type, link.lag, link.maxLag, reversed, list, low, high)) {
      if (reversed && link.other == 0) {
        return Refuse(link.path,
                      "an SF link with a maxLag is held by a record of the activity it names, and the "
                      "root's records are never linked; name another activity");
      }
      Ask({reversed ? link.other : link.owner, reversed ? link.owner : link.other, list}, low, high, link);
      if (reversed) _startFinishRecords.emplace_back(link.other, link.owner);
      return true;
    }
    const std::string ownerWhyNot = NoFixedDuration(_model, link.owner);
    if (ownerWhyNot.empty()) {
      _durationHolders.push_back(link.owner);
      if (durationStartFinish != nullptr) durationStartFinish->push_back({link.owner, link.other, true});
      Ask({link.owner, link.other, RecordList::StartStart}, DelayLessDuration(link.lag, SolvedDuration(owner)),
          unbounded, link);
      return true;
    }
    const std::string otherWhyNot = NoFixedDuration(_model, link.other);
    if (otherWhyNot.empty()) {
      _durationHolders.push_back(link.other);
      if (durationStartFinish != nullptr) durationStartFinish->push_back({link.owner, link.other, false});
      Ask({link.owner, link.other, RecordList::EndEnd},
          DelayLessDuration(link.lag, SolvedDuration(_model.activities[link.other])), unbounded, link);
      return true;
    }
    return Refuse(link.path,
                  "an SF link without a maxLag holds exactly only through one fixed duration of the two "
                  "activities, and neither has one: " +
                      ownerWhyNot + ", " + otherWhyNot);
  }

  // Appends the records asked for, after checking them against the fields'
  // records and each range for a value.
  bool Finish() {
    std::unordered_set<RecordPlace, RecordPlaceHash> taken;
    for (const PlannedAnswer& answer : _answers) {
      RecordList lists[2];
      int count = 0;
      ListsOfQuery(answer.family, answer.variant, lists, count);
      for (int index = 0; index < count; ++index) taken.insert({answer.owner, answer.entry.activity, lists[index]});
    }
    for (const LinkRecord& record : _records) {
      if (record.lag > record.maxLag) {
        return Refuse(record.links.front()->path, "the links " + LinkPaths(record.links) +
                                                      " contradict each other: together the lag must be at least " +
                                                      NumberText(record.lag) + " and at most " +
                                                      NumberText(record.maxLag));
      }
      for (const PlannerLink* link : record.links) {
        if (link->lagCalendar == record.links.front()->lagCalendar) continue;
        return Refuse(link->path, "the links " + LinkPaths(record.links) +
                                      " fall on one relation and count their lags in different calendars (" +
                                      record.links.front()->lagCalendar + ", " + link->lagCalendar + ")");
      }
      const PlannerLinkRecord stated = RecordOfRange(record.place.list, record.lag, record.maxLag);
      RecordPlace place = record.place;
      place.list = stated.list;
      if (taken.contains(place)) {
        return Refuse(record.links.front()->path,
                      "this link and a relation field of \"" + _model.activities[place.owner].id +
                          "\" both relate it to \"" + _model.activities[place.other].id +
                          "\" in the same way; state the relation once, as a link or as the field");
      }
      const QueryOfList query = QueryOf(place.list);
      _answers.push_back({place.owner,
                          query.rank,
                          query.family,
                          query.variant,
                          {place.other, stated.delay, stated.mode},
                          stated.maximum,
                          record.links.front()->lagCalendar});
    }
    return true;
  }

  // Where the records that state SF links through a fixed duration go, when asked.
  std::vector<ModelDurationStartFinish>* durationStartFinish = nullptr;

 private:
  void Ask(const RecordPlace& place, double lag, double maxLag, const PlannerLink& link) {
    const auto [found, added] = _recordOf.emplace(place, _records.size());
    if (added) {
      _records.push_back({place, lag, maxLag, {&link}});
      return;
    }
    LinkRecord& record = _records[found->second];
    record.lag = std::max(record.lag, lag);
    record.maxLag = std::min(record.maxLag, maxLag);
    record.links.push_back(&link);
  }

  bool Refuse(const std::string& path, const std::string& text) {
    _error = _fileName + ": " + path + ": " + text;
    return false;
  }

  const ModelDescription& _model;
  std::vector<PlannedAnswer>& _answers;
  std::vector<std::size_t>& _durationHolders;
  std::vector<std::pair<std::size_t, std::size_t>>& _startFinishRecords;
  const std::string& _fileName;
  std::string& _error;
  std::vector<LinkRecord> _records;
  // The place of each record in `_records`.
  std::unordered_map<RecordPlace, std::size_t, RecordPlaceHash> _recordOf;
};

}  // namespace

std::string SummaryStartConflict(PlannerLinkType type, bool bounded, bool laterIsSummary, bool earlierIsSummary) {
  const bool followsEarlierStart = type == PlannerLinkType::StartStart || type == PlannerLinkType::StartFinish;
  const bool boundsLaterStart =
      bounded && (type == PlannerLinkType::FinishStart || type == PlannerLinkType::StartStart);
  if (earlierIsSummary && followsEarlierStart) {
    return "the link follows the start of an activity that spans its children, which the solver holds apart from "
           "the start of its earliest child that is shown, so the link would not hold as shown; link to one of its "
           "children instead";
  }
  if (laterIsSummary && boundsLaterStart) {
    return "a maximum lag on the start of an activity that spans its children cannot be held: its children may "
           "start later than the solver's start of it; put the maximum on one of its children instead";
  }
  return "";
}

std::vector<ModelLeafStartLink> LeafStartLinks(const std::vector<PlannerLink>& links) {
  std::vector<ModelLeafStartLink> held;
  for (const PlannerLink& link : links) {
    if (link.owner == 0 || link.owner == link.other) continue;  // ignored by the solver
    const bool bounded = link.maxLag != unbounded;
    const auto type = static_cast<std::uint8_t>(link.type);
    if (!SummaryStartConflict(link.type, bounded, false, true).empty()) {
      held.push_back({link.other, link.owner, link.other, type, bounded});
    }
    if (!SummaryStartConflict(link.type, bounded, true, false).empty()) {
      held.push_back({link.owner, link.owner, link.other, type, bounded});
    }
  }
  return held;
}

bool RecordOfLink(PlannerLinkType type, double lag, double maxLag, PlannerLinkRecord& record) {
  bool reversed = false;
  RecordList list = RecordList::Precedence;
  double low = 0.0;
  double high = unbounded;
  if (!PlaceOfLink(type, lag, maxLag, reversed, list, low, high)) return false;
  record = RecordOfRange(list, low, high);
  record.reversed = reversed;
  return true;
}

bool StatePlannerLinks(const ModelDescription& model, const std::vector<PlannerLink>& links,
                       std::vector<PlannedAnswer>& answers, std::vector<std::size_t>& durationHolders,
                       std::vector<std::pair<std::size_t, std::size_t>>& startFinishRecords,
                       const std::string& fileName, std::string& error,
                       std::vector<ModelDurationStartFinish>* durationStartFinish) {
  LinkStatement statement(model, answers, durationHolders, startFinishRecords, fileName, error);
  statement.durationStartFinish = durationStartFinish;
  for (const PlannerLink& link : links) {
    if (!statement.Add(link)) return false;
  }
  return statement.Finish();
}
