#include "JsonModelReader.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ActivityIdIndex.h"
#include "DateConstraints.h"
#include "JsonEventScanner.h"
#include "JsonValueCollector.h"
#include "ModelChecks.h"
#include "NumberText.h"
#include "ORXCompiler.h"
#include "PlanTimeSettings.h"
#include "PlannerLinks.h"
#include "RiskModelFields.h"
#include "calendar/CalendarSet.h"

namespace {

using Json = nlohmann::json;

// A relation field of an activity and the query whose answer it gives.
struct NamedRelationField {
  const char* field;
  PrecedenceFamily family;
  int variant;
};
constexpr NamedRelationField namedRelationFields[] = {
    {"predecessors", PrecedenceFamily::Predecessor, 1},
    {"startStart", PrecedenceFamily::StartStart, 5},
    {"endEnd", PrecedenceFamily::EndEnd, 5},
    {"delayPredecessors", PrecedenceFamily::DelayPredecessor, 1},
};

// The query families by the name of their queries, without "Get" and variant.
struct QueryFamilyName {
  std::string_view prefix;
  PrecedenceFamily family;
};
constexpr QueryFamilyName queryFamilyNames[] = {
    {"PredecessorList", PrecedenceFamily::Predecessor},
    {"StartStartList", PrecedenceFamily::StartStart},
    {"EndEndList", PrecedenceFamily::EndEnd},
    {"DelayPredecessorList", PrecedenceFamily::DelayPredecessor},
};

// Whether a query of `family` and `variant` hands delays back to the solver:
// precedences and the variant 4 of start-start and end-end take none.
bool CarriesDelays(PrecedenceFamily family, int variant) {
  if (family == PrecedenceFamily::Predecessor) return false;
  return variant != 4 || family == PrecedenceFamily::DelayPredecessor;
}

// Whether such a query hands modes back as well: the variant 3 of delay
// precedences gives delays only.
bool CarriesModes(PrecedenceFamily family, int variant) {
  if (!CarriesDelays(family, variant)) return false;
  return family != PrecedenceFamily::DelayPredecessor || variant != 3;
}

// Why the `field` ("delay" or "mode") of a relation entry would have no effect.
std::string NoEffectText(PrecedenceFamily family, int variant, const std::string& field) {
  if (family == PrecedenceFamily::Predecessor) {
    return "a precedence has no " + field + " (\"delayPredecessors\" take a delay and a mode)";
  }
  const char* familyName = family == PrecedenceFamily::StartStart ? "StartStartList"
                           : family == PrecedenceFamily::EndEnd   ? "EndEndList"
                                                                  : "DelayPredecessorList";
  return "the query " + std::string(familyName) + std::to_string(variant) + " hands back no " + field + "s, so a " +
         field + " here would have no effect";
}

// Line and column (both from 1) of the byte at `offset` of `text`.
std::string LineAndColumn(const std::string& text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t index = 0; index < offset; ++index) {
    if (text[index] != '\n') continue;
    ++line;
    lineStart = index + 1;
  }
  return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// The reason of a parse error without the parser's own tag and place: the
// text after "[json.exception.<kind>] " and after "... column N: ".
std::string ParseErrorReason(const std::string& what) {
  std::string reason = what;
  const std::size_t tagEnd = reason.rfind("[json.exception.", 0) == 0 ? reason.find("] ") : std::string::npos;
  if (tagEnd != std::string::npos) reason.erase(0, tagEnd + 2);
  const std::size_t column = reason.find("column ");
  const std::size_t colon = column == std::string::npos ? column : reason.find(": ", column);
  if (colon != std::string::npos) reason.erase(0, colon + 2);
  return reason;
}

// `key` escaped as one step of a JSON path ("~" as "~0", "/" as "~1").
std::string PathStep(std::string_view key) {
  std::string step = "/";
  for (char character : key) {
    if (character == '~') {
      step += "~0";
    } else if (character == '/') {
      step += "~1";
    } else {
      step += character;
    }
  }
  return step;
}

// How a JSON value was written, as far as the checks need to know.
enum class ValueKind : unsigned char { Absent, Other, Boolean, Number, String, Object, Array };

// A scalar as read: its kind and, for numbers and booleans, its value.
struct ReadValue {
  ValueKind kind = ValueKind::Absent;
  double number = 0.0;
  bool flag = false;

  bool Present() const { return kind != ValueKind::Absent; }
};

// A number with an integral value in the range of int.
bool ReadInteger(const ReadValue& read, int& value) {
  if (read.kind != ValueKind::Number) return false;
  const double number = read.number;
  if (number != std::trunc(number) || number < INT_MIN || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

// The fields of an activity object; those before the predecessors hold
// single values.
enum ActivityField : int {
  IdField,
  NameField,
  DurationField,
  DurationType5Field,
  DurationType7Field,
  LowerBoundField,
  StartField,
  ExpandedField,
  DeadlineField,
  ScheduleField,
  CalendarField,
  // The date constraints, in the order of DateConstraintKind.
  StartNoEarlierThanField,
  StartNoLaterThanField,
  FinishNoEarlierThanField,
  FinishNoLaterThanField,
  MustStartOnField,
  MustFinishOnField,
  ChildrenField,
  PredecessorsField,
  StartStartField,
  EndEndField,
  DelayPredecessorsField,
  QueriesField,
  LinksField,
  UnknownField
};
constexpr std::string_view activityFieldNames[] = {"id",
                                                   "name",
                                                   "duration",
                                                   "durationType5",
                                                   "durationType7",
                                                   "lowerBound",
                                                   "start",
                                                   "expanded",
                                                   "deadline",
                                                   "schedule",
                                                   "calendar",
                                                   "startNoEarlierThan",
                                                   "startNoLaterThan",
                                                   "finishNoEarlierThan",
                                                   "finishNoLaterThan",
                                                   "mustStartOn",
                                                   "mustFinishOn",
                                                   "children",
                                                   "predecessors",
                                                   "startStart",
                                                   "endEnd",
                                                   "delayPredecessors",
                                                   "queries",
                                                   "links"};
constexpr int dateConstraintFieldCount = ChildrenField - StartNoEarlierThanField;
constexpr int valueFieldCount = PredecessorsField;
constexpr int namedListCount = QueriesField - PredecessorsField;

// The field `name` of an activity object, or UnknownField.
int ActivityFieldOf(std::string_view name) {
  for (int field = 0; field < UnknownField; ++field) {
    if (activityFieldNames[field] == name) return field;
  }
  return UnknownField;
}

// The fields of a relation entry object.
constexpr std::string_view entryFieldNames[] = {"activity", "delay", "mode"};
constexpr int entryFieldCount = 3;

// The fields of a link in a planner's words.
enum LinkField : int { LinkActivityField, LinkTypeField, LagField, MaxLagField, ExactLagField, LagCalendarField };
constexpr std::string_view linkFieldNames[] = {"activity", "type", "lag", "maxLag", "exactLag", "lagCalendar"};
constexpr int linkFieldCount = 6;

// The link types by their names.
struct LinkTypeName {
  std::string_view name;
  PlannerLinkType type;
};
constexpr LinkTypeName linkTypeNames[] = {{"FS", PlannerLinkType::FinishStart},
                                          {"SS", PlannerLinkType::StartStart},
                                          {"FF", PlannerLinkType::FinishFinish},
                                          {"SF", PlannerLinkType::StartFinish}};

// The place of a valid query name among all of them in name order, after the
// named fields: the order in which an activity's relations are resolved.
int QueryRank(PrecedenceFamily family, int variant) {
  int prefixRank = 0;
  switch (family) {
    case PrecedenceFamily::DelayPredecessor:
      prefixRank = 0;
      break;
    case PrecedenceFamily::EndEnd:
      prefixRank = 1;
      break;
    case PrecedenceFamily::Predecessor:
      prefixRank = 2;
      break;
    case PrecedenceFamily::StartStart:
      prefixRank = 3;
      break;
  }
  return namedListCount + prefixRank * 10 + variant;
}

// Splits "StartStartList3" into its family and variant.
bool ParseQueryName(std::string_view name, PrecedenceFamily& family, int& variant) {
  for (const QueryFamilyName& candidate : queryFamilyNames) {
    if (name.size() != candidate.prefix.size() + 1) continue;
    if (name.compare(0, candidate.prefix.size(), candidate.prefix) != 0) continue;
    const char digit = name.back();
    if (digit < '1' || digit > '9') return false;
    variant = digit - '0';
    family = candidate.family;
    return variant <= PrecedenceVariantCount(family);
  }
  return false;
}

// Keeps the smallest of the names offered, as the first in name order.
void KeepFirstInOrder(bool& found, std::string& first, std::string_view name) {
  if (found && !(name < first)) return;
  found = true;
  first = name;
}

// The names an object has given, to refuse one given twice; a plain list
// while small, a hash set beyond.
class KeySet {
 public:
  void Clear() {
    _few.clear();
    _many.reset();
  }

  // False when `key` was given before.
  bool Insert(std::string_view key) {
    if (_many) return _many->emplace(key).second;
    if (std::find(_few.begin(), _few.end(), key) != _few.end()) return false;
    _few.emplace_back(key);
    if (_few.size() > 16) {
      _many = std::make_unique<std::unordered_set<std::string>>(_few.begin(), _few.end());
      _few.clear();
    }
    return true;
  }

 private:
  std::vector<std::string> _few;
  std::unique_ptr<std::unordered_set<std::string>> _many;
};

// A relation entry read from the text, resolved to an activity once every id
// is known.
struct PendingRelation {
  std::size_t owner = 0;
  // The list's place in reading order: the named fields, then the queries.
  int rank = 0;
  std::size_t position = 0;
  // Whether the entry was an object, whose id sits below "/activity".
  bool inObject = false;
  // Into the model's text, or into the reader's copy of an id that
  // escapes changed.
  std::string_view id;
  double delay = 0.0;
  int mode = 0;
};

// A link entry read from the text, resolved once every id is known.
struct PendingLink {
  std::size_t owner = 0;
  std::size_t position = 0;
  bool inObject = false;
  std::string_view id;
  PlannerLinkType type = PlannerLinkType::FinishStart;
  double lag = 0.0;
  double maxLag = std::numeric_limits<double>::infinity();
  // "predecessor", "successor", "elapsed" or a calendar's name; empty when
  // the link names none.
  std::string_view lagCalendar;
};

// A content fault below an activity's path.
struct ContentFault {
  std::string suffix;
  std::string text;
};

// A raw query answer of an activity, by its name.
struct QueryRecord {
  std::string name;
  bool known = false;
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 0;
  ValueKind kind = ValueKind::Absent;
};

// What an activity object has given while it is open.
struct ActivityState {
  std::size_t index = 0;
  bool hasUnknown = false;
  std::string unknownField;
  ReadValue values[valueFieldCount];
  std::string id;
  std::string name;
  std::string schedule;
  std::string calendar;
  // The texts of the date constraints given as dates.
  std::string dates[dateConstraintFieldCount];
  ValueKind listKinds[namedListCount] = {};
  ValueKind queriesKind = ValueKind::Absent;
  std::vector<QueryRecord> queries;
  // The first faulty entry of each relation list that has one, by list slot.
  std::vector<std::pair<int, ContentFault>> listFaults;
  std::vector<PendingRelation> relations;
  ValueKind linksKind = ValueKind::Absent;
  std::vector<PendingLink> links;

  // Makes the state ready for another activity, keeping its storage.
  void Reset(std::size_t activity) {
    index = activity;
    hasUnknown = false;
    unknownField.clear();
    for (ReadValue& value : values) value = ReadValue{};
    id.clear();
    name.clear();
    schedule.clear();
    calendar.clear();
    for (std::string& date : dates) date.clear();
    for (ValueKind& kind : listKinds) kind = ValueKind::Absent;
    queriesKind = ValueKind::Absent;
    queries.clear();
    listFaults.clear();
    relations.clear();
    linksKind = ValueKind::Absent;
    links.clear();
  }
};

// What a relation entry object has given while it is open.
struct EntryState {
  std::size_t position = 0;
  bool hasUnknown = false;
  std::string unknownField;
  ReadValue values[entryFieldCount];
  std::string_view activity;
};

// What a link entry object has given while it is open.
struct LinkState {
  std::size_t position = 0;
  bool hasUnknown = false;
  std::string unknownField;
  ReadValue values[linkFieldCount];
  std::string_view activity;
  std::string type;
  std::string_view lagCalendar;
};

// The top-level object as read.
struct TopState {
  bool notObject = false;
  bool hasUnknown = false;
  std::string unknownField;
  bool rootSeen = false;
  ReadValue timeDisplayed;
};

// What an open JSON container is to the model.
enum class Role : unsigned char {
  Skip,
  Top,
  Activity,
  Children,
  RelationList,
  Entry,
  Queries,
  LinkList,
  LinkEntry,
  TimeValue
};

// One open container: enough to name the path of its values and to refuse a
// field given twice.
struct Frame {
  Role role = Role::Skip;
  bool isArray = false;
  std::size_t valueCount = 0;
  // The key being read when it names no known field (a known one is
  // named by `field`).
  std::string currentKey;
  // The known field of the key being read, or -1.
  int field = -1;
  // The known fields given so far, one bit each.
  unsigned seen = 0;
  KeySet otherKeys;
  // The activity state the container belongs to.
  std::size_t state = 0;
  // The relation list slot: the named fields first, then the query records.
  int list = 0;
};

// Reads a JSON model as the parser's events arrive, straight into a model
// description. Faults of content are collected, not fatal, so that a syntax
// fault or a field named twice anywhere in the text still wins; among content
// faults the first in the activities' pre-order, and within an activity in
// the order of the model's table, is reported. Open containers live on an
// explicit stack, so deep trees cost no recursion.
class ModelEventReader final : public nlohmann::json_sax<Json> {
 public:
  // Reads events of `text`, whose strings it may keep as views.
  ModelEventReader(const std::string& fileName, std::string_view text, ModelDescription& model)
      : _fileName(fileName), _text(text), _model(model) {}

  // Makes room for about `count` activities and as many relations, so that
  // the lists rarely grow.
  void Reserve(std::size_t count) {
    _model.activities.reserve(count);
    _positions.reserve(count);
    _relations.reserve(count);
  }

  bool null() override { return Scalar(ReadValue{ValueKind::Other, 0.0, false}); }
  bool boolean(bool value) override { return Scalar(ReadValue{ValueKind::Boolean, 0.0, value}); }
  bool number_integer(number_integer_t value) override {
    return Scalar(ReadValue{ValueKind::Number, static_cast<double>(value), false});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return Scalar(ReadValue{ValueKind::Number, static_cast<double>(value), false});
  }
  bool number_float(number_float_t value, const string_t&) override {
    return Scalar(ReadValue{ValueKind::Number, static_cast<double>(value), false});
  }
  bool string(string_t& value) override { return string_value_view(value); }
  bool binary(binary_t&) override { return Scalar(ReadValue{ValueKind::Other, 0.0, false}); }
  bool start_object(std::size_t) override { return Open(ValueKind::Object); }
  bool start_array(std::size_t) override { return Open(ValueKind::Array); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override { return key_view(name); }

  // The same events with the text as a view, which the tool's scanner hands
  // over without a copy.
  bool key_view(std::string_view name);
  bool string_value_view(std::string_view value) {
    Place(ReadValue{ValueKind::String, 0.0, false}, value);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& exception) override {
    _errorPosition = position;
    _errorReason = ParseErrorReason(exception.what());
    return false;
  }

  bool HasSyntaxError() const { return !_errorReason.empty(); }
  // The offset of the last character read when the fault was seen.
  std::size_t ErrorOffset() const { return _errorPosition > 0 ? _errorPosition - 1 : 0; }
  const std::string& ErrorReason() const { return _errorReason; }
  // The path of a field named twice, or empty.
  const std::string& DuplicatePath() const { return _duplicatePath; }

  // After a parse without syntax fault: the checks that need the whole text,
  // then the relations resolved; false with `error` set on the first fault.
  bool Finish(std::string& error);

 private:
  // Refuses `what` on an activity of `entries` inside a collapsed one.
  template <class Entries>
  bool RefuseInsideCollapsed(const Entries& entries, const char* field, const char* what, std::string& error) const {
    for (const auto& entry : entries) {
      std::size_t index = 0;
      if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::size_t>) {
        index = entry;
      } else {
        index = entry.first;
      }
      for (std::size_t above = _model.activities[index].parent; above != ModelActivity::noParent;
           above = _model.activities[above].parent) {
        if (_model.activities[above].expanded || above == 0) continue;
        return Fault(ActivityPath(index) + field,
                     std::string(what) + " has no effect inside the collapsed activity \"" +
                         _model.activities[above].id + "\", which places its children itself",
                     error);
      }
    }
    return true;
  }

  bool ReadTimeSettings(std::string& error);
  static std::string SettingPath(const std::string& field);
  bool IsCalendarName(std::string_view name) const;
  bool ResolveLagCalendar(const PendingLink& link, std::size_t other, const std::string& path, std::string& calendar,
                          std::string& error) const;
  // Puts the date constraints in the order of their activities and refuses
  // those the solver cannot hold as written: on the root, which starts at 0
  // and spans its children; an upper bound on a summary's start or a lower
  // bound on its finish, which are its earliest child's start and its latest
  // child's finish while the solver holds points of its own; inside a
  // collapsed activity, which places its children itself.
  bool CheckDateConstraints(std::string& error) {
    auto& constraints = _model.dateConstraints;
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const ModelDateConstraint& left, const ModelDateConstraint& right) {
                       return left.activity < right.activity;
                     });
    for (const ModelDateConstraint& constraint : constraints) {
      const ModelActivity& activity = _model.activities[constraint.activity];
      const std::string field =
          "/" + std::string(activityFieldNames[StartNoEarlierThanField + static_cast<int>(constraint.kind)]);
      if (constraint.activity == 0) {
        return Fault("/root" + field, "the root starts at 0 and spans its children: constrain the activities inside it",
                     error);
      }
      if (!HoldsOnSummary(constraint.kind) && activity.expanded && !activity.children.empty()) {
        const bool finish = BoundsFinish(constraint.kind);
        return Fault(ActivityPath(constraint.activity) + field,
                     "\"" + activity.id + "\" spans its children and " +
                         (finish ? "finishes with the latest of them, which the solver would carry past them instead"
                                 : "starts with the earliest of them, which the solver does not hold") +
                         ": constrain the " + (finish ? "finish" : "start") + " of one of its children",
                     error);
      }
      const std::size_t single[] = {constraint.activity};
      if (!RefuseInsideCollapsed(single, field.c_str(), "a date constraint", error)) return false;
    }
    return true;
  }

  // Resolves the links and appends them with the fields' relations.
  bool StateLinks(const ActivityIdIndex& indexById, std::vector<PlannedAnswer>& planned, std::string& error);

  // `text` as a view that lasts as long as the reader: the model's text
  // itself, or a copy when the text was decoded elsewhere.
  std::string_view Lasting(std::string_view text) {
    const std::less_equal<const char*> notAfter;
    if (notAfter(_text.data(), text.data()) && notAfter(text.data() + text.size(), _text.data() + _text.size())) {
      return text;
    }
    return _keptIds.emplace_back(text);
  }

  bool Scalar(const ReadValue& value) {
    Place(value, {});
    return true;
  }

  bool Open(ValueKind kind) {
    const Role role = Place(ReadValue{kind, 0.0, false}, {});
    const std::size_t parentState = _depth > 0 ? _frames[_depth - 1].state : 0;
    const int parentList = _depth > 0 ? _frames[_depth - 1].list : 0;
    if (_depth == _frames.size()) _frames.emplace_back();
    Frame& frame = _frames[_depth++];
    frame.role = role;
    frame.isArray = kind == ValueKind::Array;
    frame.valueCount = 0;
    frame.currentKey.clear();
    frame.field = -1;
    frame.seen = 0;
    frame.otherKeys.Clear();
    frame.state = role == Role::Activity ? _activityDepth - 1 : parentState;
    frame.list = role == Role::RelationList ? _nextList : parentList;
    if (role == Role::Entry) {
      const std::size_t position = _entry.position;
      _entry = EntryState{};
      _entry.position = position;
    }
    if (role == Role::LinkEntry) {
      const std::size_t position = _link.position;
      _link = LinkState{};
      _link.position = position;
    }
    return true;
  }

  bool Close() {
    const Frame& frame = _frames[--_depth];
    if (frame.role == Role::Activity) {
      EndActivity(_activities[frame.state]);
      --_activityDepth;
    } else if (frame.role == Role::Entry) {
      EndEntry(frame);
    } else if (frame.role == Role::LinkEntry) {
      EndLink(frame);
    } else if (frame.role == Role::TimeValue) {
      _timeFields.Close();
    }
    return true;
  }

  // Hands a value to the container that holds it, with its text when it is
  // a string; answers the role of the container the value opens, if it is one.
  Role Place(const ReadValue& value, std::string_view text) {
    if (_depth == 0) {
      if (value.kind == ValueKind::Object) return Role::Top;
      _top.notObject = true;
      return Role::Skip;
    }
    Frame& frame = _frames[_depth - 1];
    if (frame.isArray) ++frame.valueCount;
    switch (frame.role) {
      case Role::Skip:
        return Role::Skip;
      case Role::Top:
        if (frame.field == 0) {
          _top.rootSeen = true;
          return BeginActivity(value.kind, ModelActivity::noParent, 0);
        }
        if (frame.field == 1) _top.timeDisplayed = value;
        if (frame.field < timeFieldBit) return Role::Skip;
        _timeFields.BeginField(kPlanTimeFields[frame.field - timeFieldBit]);
        return PlaceTimeValue(value, text);
      case Role::TimeValue:
        return PlaceTimeValue(value, text);
      case Role::Activity:
        return PlaceActivityField(frame, value, text);
      case Role::Children:
        return BeginActivity(value.kind, _activities[frame.state].index, frame.valueCount - 1);
      case Role::RelationList:
        return PlaceEntry(frame, value.kind, text);
      case Role::Entry:
        if (frame.field < 0) return Role::Skip;
        _entry.values[frame.field] = value;
        if (frame.field == 0 && value.kind == ValueKind::String) _entry.activity = Lasting(text);
        return Role::Skip;
      case Role::LinkList:
        return PlaceLink(frame, value.kind, text);
      case Role::LinkEntry:
        if (frame.field < 0) return Role::Skip;
        _link.values[frame.field] = value;
        if (value.kind == ValueKind::String && frame.field == LinkActivityField) _link.activity = Lasting(text);
        if (value.kind == ValueKind::String && frame.field == LinkTypeField) _link.type.assign(text);
        if (value.kind == ValueKind::String && frame.field == LagCalendarField) _link.lagCalendar = Lasting(text);
        return Role::Skip;
      case Role::Queries: {
        QueryRecord& query = _activities[frame.state].queries[static_cast<std::size_t>(frame.list)];
        query.kind = value.kind;
        if (!query.known || value.kind != ValueKind::Array) return Role::Skip;
        _nextList = namedListCount + frame.list;
        return Role::RelationList;
      }
    }
    return Role::Skip;
  }

  // Hands a value of a time setting to the collector, which reads the
  // settings as a whole once the text is read.
  Role PlaceTimeValue(const ReadValue& value, std::string_view text) {
    switch (value.kind) {
      case ValueKind::Object:
      case ValueKind::Array:
        _timeFields.Open(value.kind == ValueKind::Array);
        return Role::TimeValue;
      case ValueKind::Number:
        _timeFields.Value(value.number);
        break;
      case ValueKind::String:
        _timeFields.Value(std::string(text));
        break;
      case ValueKind::Boolean:
        _timeFields.Value(value.flag);
        break;
      default:
        _timeFields.Value(nullptr);
        break;
    }
    return Role::Skip;
  }

  // Adds the next activity in pre-order; a value that is no object is a fault.
  Role BeginActivity(ValueKind kind, std::size_t parent, std::size_t position) {
    const std::size_t index = _model.activities.size();
    _model.activities.emplace_back();
    _positions.push_back(position);
    _model.activities[index].parent = parent;
    if (kind != ValueKind::Object) {
      RecordFault(index, false, {"", "an activity must be an object"});
      return Role::Skip;
    }
    if (_activityDepth == _activities.size()) _activities.emplace_back();
    _activities[_activityDepth++].Reset(index);
    return Role::Activity;
  }

  Role PlaceActivityField(const Frame& frame, const ReadValue& value, std::string_view text) {
    ActivityState& state = _activities[frame.state];
    const int field = frame.field;
    if (field < valueFieldCount) {
      if (field < 0) return Role::Skip;
      state.values[field] = value;
      if (value.kind == ValueKind::String && field == IdField) state.id.assign(text);
      if (value.kind == ValueKind::String && field == NameField) state.name.assign(text);
      if (value.kind == ValueKind::String && field == ScheduleField) state.schedule.assign(text);
      if (value.kind == ValueKind::String && field == CalendarField) state.calendar.assign(text);
      if (value.kind == ValueKind::String && field >= StartNoEarlierThanField && field < ChildrenField) {
        state.dates[field - StartNoEarlierThanField].assign(text);
      }
      return field == ChildrenField && value.kind == ValueKind::Array ? Role::Children : Role::Skip;
    }
    if (field < QueriesField) {
      state.listKinds[field - PredecessorsField] = value.kind;
      if (value.kind != ValueKind::Array) return Role::Skip;
      _nextList = field - PredecessorsField;
      return Role::RelationList;
    }
    if (field == QueriesField) {
      state.queriesKind = value.kind;
      if (value.kind == ValueKind::Object) return Role::Queries;
    }
    if (field == LinksField) {
      state.linksKind = value.kind;
      if (value.kind == ValueKind::Array) return Role::LinkList;
    }
    return Role::Skip;
  }

  // A link entry: an activity id (a finish-start link of lag 0) or an object.
  Role PlaceLink(const Frame& frame, ValueKind kind, std::string_view text) {
    ActivityState& state = _activities[frame.state];
    const std::size_t position = frame.valueCount - 1;
    if (kind == ValueKind::String) {
      PendingLink link;
      link.owner = state.index;
      link.position = position;
      link.id = Lasting(text);
      state.links.push_back(link);
      return Role::Skip;
    }
    if (kind == ValueKind::Object) {
      _link.position = position;
      return Role::LinkEntry;
    }
    ListFault(state, linkListSlot,
              {"/links/" + std::to_string(position), "a link must be an activity id or an object " + linkFieldsText});
    return Role::Skip;
  }

  // Checks a link entry object in the order of its fields.
  void EndLink(const Frame& frame) {
    ActivityState& state = _activities[frame.state];
    const auto fault = [&](std::string_view below, std::string text) {
      ListFault(state, linkListSlot,
                {"/links/" + std::to_string(_link.position) + std::string(below), std::move(text)});
    };
    if (_link.hasUnknown) return fault(PathStep(_link.unknownField), "unknown field \"" + _link.unknownField + "\"");
    const ReadValue& activity = _link.values[LinkActivityField];
    if (!activity.Present()) return fault("", "missing field \"activity\"");
    if (activity.kind != ValueKind::String) return fault("/activity", "activity must be an activity id");
    PendingLink link;
    link.owner = state.index;
    link.position = _link.position;
    link.inObject = true;
    link.id = _link.activity;
    if (const ReadValue& type = _link.values[LinkTypeField]; type.Present()) {
      const auto named = std::find_if(std::begin(linkTypeNames), std::end(linkTypeNames),
                                      [&](const LinkTypeName& candidate) { return candidate.name == _link.type; });
      if (type.kind != ValueKind::String || named == std::end(linkTypeNames)) {
        return fault("/type", "type must be one of \"FS\", \"SS\", \"FF\", \"SF\"");
      }
      link.type = named->type;
    }
    for (const int field : {LagField, MaxLagField, ExactLagField}) {
      const ReadValue& value = _link.values[field];
      if (value.Present() && (value.kind != ValueKind::Number || !std::isfinite(value.number))) {
        return fault(PathStep(linkFieldNames[field]), std::string(linkFieldNames[field]) + " must be a number");
      }
    }
    if (const ReadValue& calendar = _link.values[LagCalendarField]; calendar.Present()) {
      if (calendar.kind != ValueKind::String || _link.lagCalendar.empty()) {
        return fault("/lagCalendar",
                     "lagCalendar must be \"predecessor\", \"successor\", \"elapsed\" or the name of a calendar");
      }
      link.lagCalendar = _link.lagCalendar;
    }
    const ReadValue& lag = _link.values[LagField];
    const ReadValue& maxLag = _link.values[MaxLagField];
    if (const ReadValue& exact = _link.values[ExactLagField]; exact.Present()) {
      if (lag.Present() || maxLag.Present()) {
        return fault("/exactLag", "exactLag stands for lag and maxLag together; give it alone");
      }
      link.lag = exact.number;
      link.maxLag = exact.number;
    }
    if (lag.Present()) link.lag = lag.number;
    if (maxLag.Present()) {
      if (maxLag.number < link.lag) {
        return fault("/maxLag", "maxLag must not be below lag (" + NumberText(link.lag) + ")");
      }
      link.maxLag = maxLag.number;
    }
    state.links.push_back(link);
  }

  // The family and variant of relation list `slot` of `state`.
  static void ListQuery(const ActivityState& state, int slot, PrecedenceFamily& family, int& variant) {
    if (slot < namedListCount) {
      family = namedRelationFields[slot].family;
      variant = namedRelationFields[slot].variant;
      return;
    }
    const QueryRecord& query = state.queries[static_cast<std::size_t>(slot - namedListCount)];
    family = query.family;
    variant = query.variant;
  }

  // The path of relation list `slot` below its activity.
  static std::string ListPath(const ActivityState& state, int slot) {
    if (slot < namedListCount) return std::string("/") + namedRelationFields[slot].field;
    return "/queries" + PathStep(state.queries[static_cast<std::size_t>(slot - namedListCount)].name);
  }

  static int ListRank(const ActivityState& state, int slot) {
    if (slot < namedListCount) return slot;
    PrecedenceFamily family = PrecedenceFamily::Predecessor;
    int variant = 0;
    ListQuery(state, slot, family, variant);
    return QueryRank(family, variant);
  }

  // Keeps the first faulty entry of a relation list.
  static void ListFault(ActivityState& state, int slot, ContentFault fault) {
    for (const auto& known : state.listFaults) {
      if (known.first == slot) return;
    }
    state.listFaults.emplace_back(slot, std::move(fault));
  }

  Role PlaceEntry(const Frame& frame, ValueKind kind, std::string_view text) {
    ActivityState& state = _activities[frame.state];
    const std::size_t position = frame.valueCount - 1;
    if (kind == ValueKind::String) {
      state.relations.push_back({state.index, ListRank(state, frame.list), position, false, Lasting(text), 0.0, 0});
      return Role::Skip;
    }
    if (kind == ValueKind::Object) {
      _entry.position = position;
      return Role::Entry;
    }
    ListFault(state, frame.list,
              {ListPath(state, frame.list) + "/" + std::to_string(position),
               "a relation must be an activity id or an object {activity, delay, mode}"});
    return Role::Skip;
  }

  // Checks a relation entry object in the order its fields are read.
  void EndEntry(const Frame& frame) {
    ActivityState& state = _activities[frame.state];
    PrecedenceFamily family = PrecedenceFamily::Predecessor;
    int variant = 0;
    ListQuery(state, frame.list, family, variant);
    // The entry's path is built only for a fault, below the entry.
    const auto fault = [&](std::string_view below, std::string text) {
      const std::string path = ListPath(state, frame.list) + "/" + std::to_string(_entry.position);
      ListFault(state, frame.list, {path + std::string(below), std::move(text)});
    };
    if (_entry.hasUnknown) {
      return fault(PathStep(_entry.unknownField), "unknown field \"" + _entry.unknownField + "\"");
    }
    const ReadValue& activity = _entry.values[0];
    if (!activity.Present()) return fault("", "missing field \"activity\"");
    if (activity.kind != ValueKind::String) return fault("/activity", "activity must be an activity id");
    PendingRelation relation{state.index, ListRank(state, frame.list), _entry.position, true, _entry.activity, 0.0, 0};
    if (const ReadValue& delay = _entry.values[1]; delay.Present()) {
      if (!CarriesDelays(family, variant)) return fault("/delay", NoEffectText(family, variant, "delay"));
      if (delay.kind != ValueKind::Number) return fault("/delay", "delay must be a number");
      relation.delay = delay.number;
    }
    if (const ReadValue& mode = _entry.values[2]; mode.Present()) {
      if (!CarriesModes(family, variant)) return fault("/mode", NoEffectText(family, variant, "mode"));
      if (!ReadInteger(mode, relation.mode)) return fault("/mode", "mode must be an integer");
    }
    state.relations.push_back(std::move(relation));
  }

  // Checks an activity's fields in the order of the model's table and fills
  // its description; its relations wait until every id is known.
  void EndActivity(ActivityState& state) {
    const std::size_t index = state.index;
    if (_best && _bestIndex < index) return;
    const auto fault = [&](std::string suffix, std::string text) {
      RecordFault(index, true, {std::move(suffix), std::move(text)});
    };
    if (state.hasUnknown) {
      RecordFault(index, false, {PathStep(state.unknownField), "unknown field \"" + state.unknownField + "\""});
      return;
    }
    const ReadValue& id = state.values[IdField];
    if (!id.Present()) return RecordFault(index, false, {"", "missing field \"id\""});
    if (id.kind != ValueKind::String || state.id.empty()) {
      return RecordFault(index, false, {"/id", "id must be a non-empty string"});
    }
    ModelActivity& activity = _model.activities[index];
    activity.id = std::move(state.id);
    if (const ReadValue& name = state.values[NameField]; name.Present()) {
      if (name.kind != ValueKind::String) return fault("/name", "name must be a string");
      activity.name = std::move(state.name);
    } else {
      activity.name = activity.id;
    }
    if (!ReadDuration(state, DurationField, activity.duration, fault)) return;
    activity.durationType5 = activity.duration;
    activity.durationType7 = activity.duration;
    if (!ReadDuration(state, DurationType5Field, activity.durationType5, fault)) return;
    if (!ReadDuration(state, DurationType7Field, activity.durationType7, fault)) return;
    if (!ReadDuration(state, LowerBoundField, activity.lowerBound, fault)) return;
    if (const ReadValue& start = state.values[StartField]; start.Present()) {
      if (start.kind != ValueKind::Number) return fault("/start", "start must be a number");
      activity.start = start.number;
    }
    if (const ReadValue& expanded = state.values[ExpandedField]; expanded.Present()) {
      if (expanded.kind != ValueKind::Boolean) return fault("/expanded", "expanded must be true or false");
      activity.expanded = expanded.flag;
    }
    if (const ReadValue& deadline = state.values[DeadlineField]; deadline.Present()) {
      if (deadline.kind != ValueKind::Number || !std::isfinite(deadline.number)) {
        return fault("/deadline", "deadline must be a number");
      }
      _model.deadlines.emplace_back(index, deadline.number);
    }
    if (const ReadValue& schedule = state.values[ScheduleField]; schedule.Present()) {
      const bool late = schedule.kind == ValueKind::String && state.schedule == "asLateAsPossible";
      if (!late && !(schedule.kind == ValueKind::String && state.schedule == "asSoonAsPossible")) {
        return fault("/schedule", "schedule must be \"asSoonAsPossible\" or \"asLateAsPossible\"");
      }
      if (late) _model.lateActivities.push_back(index);
    }
    if (const ReadValue& calendar = state.values[CalendarField]; calendar.Present()) {
      if (calendar.kind != ValueKind::String || state.calendar.empty()) {
        return fault("/calendar", "calendar must be the name of a calendar");
      }
      _model.time.activityCalendars.emplace_back(index, std::move(state.calendar));
    }
    if (!ReadDateConstraints(state, fault)) return;
    if (const ReadValue& children = state.values[ChildrenField];
        children.Present() && children.kind != ValueKind::Array) {
      return fault("/children", "children must be an array");
    }
    for (int slot = 0; slot < namedListCount; ++slot) {
      if (state.listKinds[slot] == ValueKind::Absent) continue;
      if (state.listKinds[slot] != ValueKind::Array) return fault(ListPath(state, slot), relationsText);
      if (ReportListFault(state, slot, fault)) return;
    }
    if (state.queriesKind != ValueKind::Absent) {
      if (state.queriesKind != ValueKind::Object) return fault("/queries", "queries must be an object");
      if (CheckQueries(state, fault)) return;
    }
    if (state.linksKind != ValueKind::Absent) {
      if (state.linksKind != ValueKind::Array)
        return fault("/links", "links must be an array of links " + linkFieldsText);
      if (ReportListFault(state, linkListSlot, fault)) return;
      for (const PendingLink& link : state.links) _links.push_back(link);
    }
    // Most activities list their relations in order already; stable_sort
    // would take a buffer even for one.
    const auto byRank = [](const PendingRelation& left, const PendingRelation& right) {
      return left.rank < right.rank;
    };
    if (!std::is_sorted(state.relations.begin(), state.relations.end(), byRank)) {
      std::stable_sort(state.relations.begin(), state.relations.end(), byRank);
    }
    for (PendingRelation& relation : state.relations) _relations.push_back(std::move(relation));
  }

  // Each date constraint given: a time >= 0, or a date whose path is kept
  // for the message should it need a start date the plan lacks.
  template <typename FaultFunction>
  bool ReadDateConstraints(const ActivityState& state, const FaultFunction& fault) {
    for (int slot = 0; slot < dateConstraintFieldCount; ++slot) {
      const ReadValue& read = state.values[StartNoEarlierThanField + slot];
      if (!read.Present()) continue;
      const std::string name(activityFieldNames[StartNoEarlierThanField + slot]);
      ModelDateConstraint constraint{state.index, static_cast<DateConstraintKind>(slot), 0.0, {}, {}};
      if (read.kind == ValueKind::Number && std::isfinite(read.number) && !(read.number < 0.0)) {
        constraint.time = read.number;
      } else if (read.kind == ValueKind::String && IsConstraintDate(state.dates[slot])) {
        constraint.date = state.dates[slot];
        constraint.path = ActivityPath(state.index) + "/" + name;
      } else {
        fault("/" + name, name + " must be a number >= 0 or a date YYYY-MM-DD or YYYY-MM-DDTHH:MM");
        return false;
      }
      _model.dateConstraints.push_back(std::move(constraint));
    }
    return true;
  }

  template <typename FaultFunction>
  static bool ReadDuration(const ActivityState& state, int field, double& value, const FaultFunction& fault) {
    const ReadValue& read = state.values[field];
    if (!read.Present()) return true;
    if (read.kind == ValueKind::Number && !(read.number < 0.0)) {
      value = read.number;
      return true;
    }
    RefuseDuration(field, fault);
    return false;
  }

  template <typename FaultFunction>
  ORX_NOINLINE static void RefuseDuration(int field, const FaultFunction& fault) {
    const std::string name(activityFieldNames[field]);
    fault("/" + name, name + " must be a number >= 0");
  }

  template <typename FaultFunction>
  static bool ReportListFault(const ActivityState& state, int slot, const FaultFunction& fault) {
    for (const auto& [faultySlot, listFault] : state.listFaults) {
      if (faultySlot != slot) continue;
      fault(listFault.suffix, listFault.text);
      return true;
    }
    return false;
  }

  // The raw query answers in name order; true when one is at fault.
  template <typename FaultFunction>
  static bool CheckQueries(ActivityState& state, const FaultFunction& fault) {
    std::vector<std::size_t> order(state.queries.size());
    for (std::size_t position = 0; position < order.size(); ++position) order[position] = position;
    std::sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
      return state.queries[left].name < state.queries[right].name;
    });
    for (const std::size_t position : order) {
      const QueryRecord& query = state.queries[position];
      const std::string queryPath = "/queries" + PathStep(query.name);
      if (!query.known) {
        fault(queryPath, "unknown query \"" + query.name +
                             "\" (queries are named without \"Get\", for instance \"PredecessorList2\")");
        return true;
      }
      for (int slot = 0; slot < namedListCount; ++slot) {
        const NamedRelationField& field = namedRelationFields[slot];
        if (field.family != query.family || field.variant != query.variant ||
            state.listKinds[slot] == ValueKind::Absent) {
          continue;
        }
        fault(queryPath, "the query " + query.name + " is given by the field \"" + field.field + "\" already");
        return true;
      }
      if (query.kind != ValueKind::Array) {
        fault(queryPath, relationsText);
        return true;
      }
      if (ReportListFault(state, namedListCount + static_cast<int>(position), fault)) return true;
    }
    return false;
  }

  // Keeps a content fault of activity `index` when it comes first in pre-order;
  // `afterId` tells whether it ranks after the duplicate id check.
  void RecordFault(std::size_t index, bool afterId, ContentFault fault) {
    if (_best && _bestIndex <= index) return;
    _best = true;
    _bestIndex = index;
    _bestAfterId = afterId;
    _bestFault = std::move(fault);
  }

  // Records a content fault at `path` as the message.
  bool Fault(const std::string& path, const std::string& text, std::string& error) const {
    error = _fileName + ": " + (path.empty() ? std::string("/") : path) + ": " + text;
    return false;
  }

  // The path of activity `index`, built from its chain of parents.
  std::string ActivityPath(std::size_t index) const {
    std::vector<std::size_t> chain;
    for (std::size_t current = index; current != ModelActivity::noParent; current = _model.activities[current].parent) {
      chain.push_back(current);
    }
    std::string path = "/root";
    for (std::size_t step = chain.size() - 1; step > 0; --step) {
      path += "/children/" + std::to_string(_positions[chain[step - 1]]);
    }
    return path;
  }

  // The path of the value being read.
  std::string CurrentPath() const {
    std::string path;
    for (std::size_t depth = 0; depth + 1 < _depth; ++depth) {
      const Frame& frame = _frames[depth];
      path += frame.isArray ? "/" + std::to_string(frame.valueCount - 1) : PathStep(CurrentKey(frame));
    }
    return path;
  }

  // The key that `frame` is reading.
  static std::string_view CurrentKey(const Frame& frame) {
    if (frame.field < 0 || frame.field == UnknownField) return frame.currentKey;
    switch (frame.role) {
      case Role::Activity:
        return activityFieldNames[frame.field];
      case Role::Entry:
        return entryFieldNames[frame.field];
      case Role::LinkEntry:
        return linkFieldNames[frame.field];
      case Role::Top:
        if (frame.field >= timeFieldBit) return kPlanTimeFields[frame.field - timeFieldBit];
        return frame.field == 0 ? "root" : "timeDisplayed";
      default:
        return frame.currentKey;
    }
  }

  // The path of relation `relation`'s id.
  static std::string RelationPath(const PendingRelation& relation) {
    std::string path;
    if (relation.rank < namedListCount) {
      path = std::string("/") + namedRelationFields[relation.rank].field;
    } else {
      const int rank = relation.rank - namedListCount;
      const QueryFamilyName& family = queryFamilyNames[QueryFamilyIndex(rank / 10)];
      path = "/queries/" + std::string(family.prefix) + std::to_string(rank % 10);
    }
    path += "/" + std::to_string(relation.position);
    if (relation.inObject) path += "/activity";
    return path;
  }

  // The entry of queryFamilyNames for the name-order place of a prefix.
  static std::size_t QueryFamilyIndex(int prefixRank) {
    constexpr PrecedenceFamily byName[] = {PrecedenceFamily::DelayPredecessor, PrecedenceFamily::EndEnd,
                                           PrecedenceFamily::Predecessor, PrecedenceFamily::StartStart};
    for (std::size_t index = 0; index < std::size(queryFamilyNames); ++index) {
      if (queryFamilyNames[index].family == byName[prefixRank]) return index;
    }
    return 0;
  }

  static constexpr const char* relationsText =
      "relations must be an array of activity ids or of {activity, delay, mode}";
  static inline const std::string linkFieldsText = "{activity, type, lag, maxLag, exactLag}";
  // The field number of the first time setting at the top level.
  static constexpr int timeFieldBit = 2;
  // The list slot under which an activity's link faults are kept.
  static constexpr int linkListSlot = -1;

  const std::string& _fileName;
  std::string_view _text;
  ModelDescription& _model;
  // Copies of the ids that do not lie in the text as they are.
  std::deque<std::string> _keptIds;
  std::vector<Frame> _frames;
  std::size_t _depth = 0;
  std::vector<ActivityState> _activities;
  std::size_t _activityDepth = 0;
  EntryState _entry;
  LinkState _link;
  std::vector<PendingLink> _links;
  TopState _top;
  JsonValueCollector _timeFields;
  // The names of the calendars the model defines.
  std::unordered_set<std::string> _calendarNames;
  // The relation list slot of the array about to open.
  int _nextList = 0;
  // Each activity's place among its parent's children.
  std::vector<std::size_t, ORXHugePageAllocator<std::size_t>> _positions;
  std::vector<PendingRelation, ORXHugePageAllocator<PendingRelation>> _relations;
  bool _best = false;
  std::size_t _bestIndex = 0;
  bool _bestAfterId = false;
  ContentFault _bestFault;
  std::size_t _errorPosition = 0;
  std::string _errorReason;
  std::string _duplicatePath;
};

bool ModelEventReader::key_view(std::string_view name) {
  Frame& frame = _frames[_depth - 1];
  int field = -1;
  if (frame.role == Role::Activity) {
    field = ActivityFieldOf(name);
    if (field == UnknownField) field = -1;
  } else if (frame.role == Role::Entry) {
    for (int known = 0; known < entryFieldCount; ++known) {
      if (entryFieldNames[known] == name) field = known;
    }
  } else if (frame.role == Role::LinkEntry) {
    for (int known = 0; known < linkFieldCount; ++known) {
      if (linkFieldNames[known] == name) field = known;
    }
  } else if (frame.role == Role::TimeValue) {
    _timeFields.Key(name);
  } else if (frame.role == Role::Top) {
    field = name == "root" ? 0 : name == "timeDisplayed" ? 1 : -1;
    for (int known = 0; known < static_cast<int>(std::size(kPlanTimeFields)); ++known) {
      if (kPlanTimeFields[known] == name) field = timeFieldBit + known;
    }
  }
  const bool fresh = field >= 0 ? (frame.seen & (1U << field)) == 0 : frame.otherKeys.Insert(name);
  if (!fresh) {
    _duplicatePath = CurrentPath() + PathStep(name);
    return false;
  }
  if (field >= 0) frame.seen |= 1U << field;
  if (field < 0) frame.currentKey = name;
  frame.field = field;
  switch (frame.role) {
    case Role::Activity:
      if (field < 0 && IsRiskActivityField(name)) {
        _model.hasRiskInputs = true;
      } else if (field < 0) {
        ActivityState& state = _activities[frame.state];
        KeepFirstInOrder(state.hasUnknown, state.unknownField, name);
        frame.field = UnknownField;
      }
      break;
    case Role::Entry:
      if (field < 0) KeepFirstInOrder(_entry.hasUnknown, _entry.unknownField, name);
      break;
    case Role::LinkEntry:
      if (field < 0) KeepFirstInOrder(_link.hasUnknown, _link.unknownField, name);
      break;
    case Role::Top:
      if (field < 0 && IsRiskTopField(name)) {
        _model.hasRiskInputs = true;
      } else if (field < 0) {
        KeepFirstInOrder(_top.hasUnknown, _top.unknownField, name);
      }
      break;
    case Role::Queries: {
      ActivityState& state = _activities[frame.state];
      QueryRecord query;
      query.name = name;
      query.known = ParseQueryName(name, query.family, query.variant);
      frame.list = static_cast<int>(state.queries.size());
      state.queries.push_back(std::move(query));
      break;
    }
    default:
      break;
  }
  return true;
}

// How far the id lookups of Finish prefetch ahead of the one they make.
constexpr std::size_t lookupsAhead = 16;

bool ModelEventReader::Finish(std::string& error) {
  if (_top.notObject) return Fault("", "the model must be an object { \"root\": ... }", error);
  if (_top.hasUnknown) return Fault(PathStep(_top.unknownField), "unknown field \"" + _top.unknownField + "\"", error);
  if (_top.timeDisplayed.Present()) {
    int displayed = 0;
    if (!ReadInteger(_top.timeDisplayed, displayed) || displayed < 1 || displayed > 7) {
      return Fault("/timeDisplayed", "timeDisplayed must be an integer from 1 to 7", error);
    }
    _model.timeDisplayed = displayed;
  }
  if (!_top.rootSeen) return Fault("", "missing field \"root\"", error);
  _model.SetChildrenFromParents();

  // Ids in pre-order up to the first other fault, which a duplicate id before
  // it, or in the same activity when it ranks after the id, outranks.
  ActivityIdIndex indexById(_model.activities);
  const std::size_t activityCount = _model.activities.size();
  // The hashes of the next lookups, each computed once where it is prefetched.
  std::size_t hashesAhead[lookupsAhead] = {};
  const auto idOf = [this](std::size_t index) -> std::string_view { return _model.activities[index].id; };
  for (std::size_t index = 0; index < std::min(lookupsAhead, activityCount); ++index) {
    hashesAhead[index] = ActivityIdIndex::HashOf(idOf(index));
  }
  for (std::size_t index = 0; index < activityCount; ++index) {
    if (_best && (index > _bestIndex || (index == _bestIndex && !_bestAfterId))) break;
    const std::size_t hash = hashesAhead[index % lookupsAhead];
    if (index + lookupsAhead < activityCount) {
      const std::size_t later = ActivityIdIndex::HashOf(idOf(index + lookupsAhead));
      hashesAhead[index % lookupsAhead] = later;
      indexById.PrefetchSlot(later);
    }
    const std::size_t known = indexById.Add(index, hash);
    if (known != ActivityIdIndex::absent) {
      return Fault(ActivityPath(index) + "/id",
                   "duplicate id \"" + _model.activities[index].id + "\" (first at " + ActivityPath(known) + "/id)",
                   error);
    }
  }
  if (_best) return Fault(ActivityPath(_bestIndex) + _bestFault.suffix, _bestFault.text, error);
  if (!ReadTimeSettings(error)) return false;

  // A deadline bounds a late end, and a placement as late as possible moves
  // a leaf of the network, which an activity inside a collapsed one, placed
  // by its spreading, is not.
  std::sort(_model.deadlines.begin(), _model.deadlines.end());
  std::sort(_model.lateActivities.begin(), _model.lateActivities.end());
  if (!RefuseInsideCollapsed(_model.deadlines, "/deadline", "a deadline", error)) return false;
  if (!RefuseInsideCollapsed(_model.lateActivities, "/schedule", "a placement as late as possible", error)) {
    return false;
  }
  for (const std::size_t index : _model.lateActivities) {
    const ModelActivity& activity = _model.activities[index];
    if (index != 0 && (!activity.expanded || activity.children.empty())) continue;
    return Fault(ActivityPath(index) + "/schedule",
                 "only an activity without children (or a collapsed one) is placed as late as possible; \"" +
                     activity.id + "\" spans its children",
                 error);
  }

  if (!CheckDateConstraints(error)) return false;

  // Relations come grouped by owner in reading order; the first unknown id of
  // the earliest owner is reported.
  const PendingRelation* unknown = nullptr;
  const std::size_t relationCount = _relations.size();
  // With links, every answer is first planned, then appended by owner.
  std::vector<PlannedAnswer> planned;
  if (_links.empty()) _model.ReserveAnswers(relationCount);
  for (std::size_t position = 0; position < std::min(lookupsAhead, relationCount); ++position) {
    hashesAhead[position] = ActivityIdIndex::HashOf(_relations[position].id);
    indexById.PrefetchSlot(hashesAhead[position]);
  }
  for (std::size_t position = 0; position < relationCount; ++position) {
    const PendingRelation& relation = _relations[position];
    const std::size_t hash = hashesAhead[position % lookupsAhead];
    if (position + lookupsAhead < relationCount) {
      const std::size_t later = ActivityIdIndex::HashOf(_relations[position + lookupsAhead].id);
      hashesAhead[position % lookupsAhead] = later;
      indexById.PrefetchSlot(later);
    }
    if (position + lookupsAhead / 2 < relationCount) {
      indexById.PrefetchEntry(hashesAhead[(position + lookupsAhead / 2) % lookupsAhead]);
    }
    const std::size_t found = indexById.Find(relation.id, hash);
    if (found == ActivityIdIndex::absent) {
      if (unknown == nullptr || relation.owner < unknown->owner) unknown = &relation;
      continue;
    }
    PrecedenceFamily family = PrecedenceFamily::Predecessor;
    int variant = 0;
    if (relation.rank < namedListCount) {
      family = namedRelationFields[relation.rank].family;
      variant = namedRelationFields[relation.rank].variant;
    } else {
      const int rank = relation.rank - namedListCount;
      family = queryFamilyNames[QueryFamilyIndex(rank / 10)].family;
      variant = rank % 10;
    }
    if (!_links.empty()) {
      planned.push_back({relation.owner,
                         relation.rank,
                         family,
                         variant,
                         {found, relation.delay, relation.mode},
                         std::numeric_limits<double>::infinity(),
                         {}});
      continue;
    }
    _model.AppendAnswer(relation.owner, family, variant, {found, relation.delay, relation.mode});
  }
  if (unknown != nullptr) {
    return Fault(ActivityPath(unknown->owner) + RelationPath(*unknown),
                 "unknown activity \"" + std::string(unknown->id) + "\"", error);
  }
  return _links.empty() || StateLinks(indexById, planned, error);
}

// Reads the plan's time settings and checks that every calendar an activity
// names is defined.
bool ModelEventReader::ReadTimeSettings(std::string& error) {
  ModelTimeSettings& time = _model.time;
  std::sort(time.activityCalendars.begin(), time.activityCalendars.end(),
            [](const auto& left, const auto& right) { return left.first < right.first; });
  time.given =
      !_timeFields.Empty() || !time.activityCalendars.empty() ||
      std::any_of(_links.begin(), _links.end(), [](const PendingLink& link) { return !link.lagCalendar.empty(); });
  if (!time.given) return true;
  std::vector<CalendarError> faults;
  if (ReadPlanTimeSettings(_timeFields.Fields(), time.plan, faults) && !time.plan.calendars.empty()) {
    // Resolving checks every definition and the bases they derive from; any
    // start serves, the solve resolves them again at the plan's own.
    using namespace std::chrono;
    CalendarSet::Resolve(time.plan.calendars, time.plan.startDay.value_or(sys_days{year{2000} / 1 / 1}),
                         time.plan.startMinute, faults);
  }
  if (!faults.empty()) return Fault(SettingPath(faults.front().field), faults.front().message, error);
  for (const CalendarDefinition& calendar : time.plan.calendars) _calendarNames.insert(calendar.name);
  for (const auto& [index, name] : time.activityCalendars) {
    if (!IsCalendarName(name)) return Fault(ActivityPath(index) + "/calendar", "names no calendar: " + name, error);
  }
  return true;
}

// "calendars.office.week.mon[1]" as the JSON path /calendars/office/week/mon/1.
std::string ModelEventReader::SettingPath(const std::string& field) {
  std::string path = "/";
  for (const char letter : field) {
    if (letter == ']') continue;
    path += letter == '.' || letter == '[' ? '/' : letter;
  }
  return path;
}

bool ModelEventReader::IsCalendarName(std::string_view name) const {
  return name == "elapsed" || _calendarNames.contains(std::string(name));
}

// The calendar that the lag of `link` counts in, resolved to a calendar's
// name; false with `error` when it names none.
bool ModelEventReader::ResolveLagCalendar(const PendingLink& link, std::size_t other, const std::string& path,
                                          std::string& calendar, std::string& error) const {
  if (link.lagCalendar.empty() || link.lagCalendar == "successor") {
    calendar = _model.time.CalendarOf(link.owner);
  } else if (link.lagCalendar == "predecessor") {
    calendar = _model.time.CalendarOf(other);
  } else if (IsCalendarName(link.lagCalendar)) {
    calendar = link.lagCalendar;
  } else {
    return Fault(path + "/lagCalendar", "names no calendar: " + std::string(link.lagCalendar), error);
  }
  return true;
}

// Resolves the links, states them beside the fields' relations and appends
// all of them, each owner's in the order of their ranks.
bool ModelEventReader::StateLinks(const ActivityIdIndex& indexById, std::vector<PlannedAnswer>& planned,
                                  std::string& error) {
  std::vector<PlannerLink> links;
  links.reserve(_links.size());
  for (const PendingLink& pending : _links) {
    const std::string path = ActivityPath(pending.owner) + "/links/" + std::to_string(pending.position);
    const std::size_t found = indexById.Find(pending.id, ActivityIdIndex::HashOf(pending.id));
    if (found == ActivityIdIndex::absent) {
      return Fault(path + (pending.inObject ? "/activity" : ""), "unknown activity \"" + std::string(pending.id) + "\"",
                   error);
    }
    std::string lagCalendar;
    if (_model.time.given && !ResolveLagCalendar(pending, found, path, lagCalendar, error)) return false;
    const bool workingTime = lagCalendar != "elapsed" || _model.time.CalendarOf(pending.owner) != "elapsed" ||
                             _model.time.CalendarOf(found) != "elapsed";
    if (_model.time.given && workingTime && pending.type == PlannerLinkType::StartFinish &&
        pending.maxLag == std::numeric_limits<double>::infinity()) {
      // Held through a fixed duration taken off the lag, which working time
      // does not allow: a duration and a lag count on different calendars.
      return Fault(path,
                   "an SF link without a maxLag is not supported between activities or lags of working-time "
                   "calendars; give it a maxLag",
                   error);
    }
    links.push_back({pending.owner, found, pending.type, pending.lag, pending.maxLag, path, std::move(lagCalendar)});
  }
  std::vector<std::size_t> durationHolders;
  std::vector<std::pair<std::size_t, std::size_t>> startFinishRecords;
  std::vector<ModelDurationStartFinish> durationStartFinish;
  if (!StatePlannerLinks(_model, links, planned, durationHolders, startFinishRecords, _fileName, error,
                         &durationStartFinish)) {
    return false;
  }
  std::stable_sort(planned.begin(), planned.end(), [](const PlannedAnswer& left, const PlannedAnswer& right) {
    return left.owner != right.owner ? left.owner < right.owner : left.rank < right.rank;
  });
  _model.ReserveAnswers(planned.size());
  // The entries of each query of the owner so far, to place the maxima.
  std::size_t entriesOfQuery[4][8] = {};
  for (std::size_t position = 0; position < planned.size(); ++position) {
    const PlannedAnswer& answer = planned[position];
    if (position > 0 && planned[position - 1].owner != answer.owner) {
      for (auto& family : entriesOfQuery) std::fill(std::begin(family), std::end(family), 0);
    }
    _model.AppendAnswer(answer.owner, answer.family, answer.variant, answer.entry);
    std::size_t& entries = entriesOfQuery[static_cast<int>(answer.family)][answer.variant];
    if (answer.maximum < std::numeric_limits<double>::infinity()) {
      _model.lagMaxima.push_back({answer.owner, answer.family, answer.variant, entries, answer.maximum});
    }
    if (!answer.lagCalendar.empty() && answer.lagCalendar != _model.time.CalendarOf(answer.owner)) {
      _model.time.lagCalendars.push_back({answer.owner, answer.family, answer.variant, entries, answer.lagCalendar});
    }
    ++entries;
  }
  std::sort(durationHolders.begin(), durationHolders.end());
  durationHolders.erase(std::unique(durationHolders.begin(), durationHolders.end()), durationHolders.end());
  _model.linkedDurations = std::move(durationHolders);
  std::sort(startFinishRecords.begin(), startFinishRecords.end());
  startFinishRecords.erase(std::unique(startFinishRecords.begin(), startFinishRecords.end()), startFinishRecords.end());
  _model.startFinishRecords = std::move(startFinishRecords);
  std::sort(durationStartFinish.begin(), durationStartFinish.end());
  _model.durationStartFinishRecords = std::move(durationStartFinish);
  _model.leafStartLinks = LeafStartLinks(links);
  return true;
}

}  // namespace

// Reads the model from the events of `source`; a syntax fault or a field
// named twice is reported with its place before any fault of content.
bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error,
                   JsonEventSource source) {
  // Every activity is an object, so the count of braces bounds theirs; a
  // text of little else gets no more room than a share of its own size.
  const std::size_t cap = text.size() / 32;
  const char* const end = text.data() + text.size();
  std::size_t expectedActivities = 0;
  for (const char* at = text.data(); expectedActivities < cap; ++at, ++expectedActivities) {
    at = static_cast<const char*>(std::memchr(at, '{', static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
  }
  if (source == JsonEventSource::ScannerFirst) {
    model = ModelDescription{};
    ModelEventReader reader(fileName, text, model);
    reader.Reserve(expectedActivities);
    if (JsonEventScanner<ModelEventReader>(text, reader).Scan() == JsonScanOutcome::Read) {
      if (!reader.Finish(error)) return false;
      return RefuseIneffectiveFields(model, fileName, error);
    }
  }
  // Anything the scanner does not read, the library reads again from the
  // start, so that its faults keep the library's own words and places.
  model = ModelDescription{};
  ModelEventReader reader(fileName, text, model);
  reader.Reserve(expectedActivities);
  if (!Json::sax_parse(text, &reader)) {
    if (!reader.DuplicatePath().empty()) {
      error = fileName + ": " + reader.DuplicatePath() + ": field given twice";
      return false;
    }
    error = fileName + ":" + LineAndColumn(text, reader.ErrorOffset()) + ": " +
            (reader.HasSyntaxError() ? reader.ErrorReason() : std::string("syntax error"));
    return false;
  }
  if (!reader.Finish(error)) return false;
  return RefuseIneffectiveFields(model, fileName, error);
}

bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error) {
  return ReadJsonModel(text, fileName, model, error, JsonEventSource::ScannerFirst);
}
