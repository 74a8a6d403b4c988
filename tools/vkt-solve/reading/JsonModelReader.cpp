#include "JsonModelReader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "ModelChecks.h"

namespace {

using Json = nlohmann::json;

// The fields an activity object may carry.
const std::set<std::string, std::less<>> activityFields = {
    "id",       "name",     "duration", "durationType5", "durationType7",
    "lowerBound", "start",  "expanded", "children",      "predecessors",
    "startStart", "endEnd", "delayPredecessors", "queries"};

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
  return "the query " + std::string(familyName) + std::to_string(variant) + " hands back no " +
         field + "s, so a " + field + " here would have no effect";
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

// Checks the syntax of a JSON text without building it, and refuses an
// object that names one field twice (the document model would keep only the
// last). Records the place of the first fault.
class SyntaxChecker final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    Value();
    _frames.push_back(Frame{});
    return true;
  }
  bool key(string_t& name) override {
    Frame& frame = _frames.back();
    if (!frame.keys.insert(name).second) {
      _duplicatePath = CurrentPath() + PathStep(name);
      return false;
    }
    frame.currentKey = name;
    return true;
  }
  bool end_object() override {
    _frames.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    Frame frame;
    frame.isArray = true;
    _frames.push_back(std::move(frame));
    return true;
  }
  bool end_array() override {
    _frames.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& exception) override {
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

 private:
  struct Frame {
    bool isArray = false;
    std::size_t valueCount = 0;
    std::string currentKey;
    std::set<std::string> keys;
  };

  // Counts a value of the enclosing array, so that paths know its index.
  bool Value() {
    if (!_frames.empty() && _frames.back().isArray) ++_frames.back().valueCount;
    return true;
  }

  // The path of the value being read.
  std::string CurrentPath() const {
    std::string path;
    for (const Frame& frame : _frames) {
      if (&frame == &_frames.back()) break;
      path += frame.isArray ? "/" + std::to_string(frame.valueCount - 1) : PathStep(frame.currentKey);
    }
    return path;
  }

  std::vector<Frame> _frames;
  std::size_t _errorPosition = 0;
  std::string _errorReason;
  std::string _duplicatePath;
};

// A relation entry read from the text, resolved to an activity once every id
// is known.
struct PendingRelation {
  std::size_t owner = 0;
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  std::string id;
  double delay = 0.0;
  int mode = 0;
  // The path of the entry's id below its owner's path.
  std::string pathBelowOwner;
};

// Reads the document model of a JSON model into a model description,
// checking every field; walks the activity tree with an explicit stack so
// that deep trees cost no recursion.
class ModelDocumentReader {
 public:
  ModelDocumentReader(const std::string& fileName, ModelDescription& model)
      : _fileName(fileName), _model(model) {}

  // Reads `document`; false with `error` set on the first fault.
  bool Read(const Json& document, std::string& error) {
    if (!ReadTopLevel(document)) return Fail(error);
    if (!ReadActivities(document["root"])) return Fail(error);
    if (!ResolveRelations()) return Fail(error);
    return true;
  }

 private:
  // A child object still to be read, with its parent and place among the
  // parent's children.
  struct PendingActivity {
    const Json* node;
    std::size_t parent;
    std::size_t position;
  };

  // Hands the recorded fault to the caller.
  bool Fail(std::string& error) const {
    error = _error;
    return false;
  }

  // Records a content fault at `path`.
  bool Fault(const std::string& path, const std::string& text) {
    _error = _fileName + ": " + (path.empty() ? std::string("/") : path) + ": " + text;
    return false;
  }

  // Records a content fault at `suffix` below the path of activity `index`;
  // the path is built only here, since building it costs the depth.
  bool FaultAt(std::size_t index, const std::string& suffix, const std::string& text) {
    return Fault(ActivityPath(index) + suffix, text);
  }

  // The path of activity `index`, built from its chain of parents.
  std::string ActivityPath(std::size_t index) const {
    std::vector<std::size_t> chain;
    for (std::size_t current = index; current != ModelActivity::noParent;
         current = _model.activities[current].parent) {
      chain.push_back(current);
    }
    std::string path = "/root";
    for (std::size_t step = chain.size() - 1; step > 0; --step) {
      path += "/children/" + std::to_string(_positions[chain[step - 1]]);
    }
    return path;
  }

  // The document: an object with "root" and an optional "timeDisplayed".
  bool ReadTopLevel(const Json& document) {
    if (!document.is_object()) return Fault("", "the model must be an object { \"root\": ... }");
    for (const auto& [key, value] : document.items()) {
      if (key != "root" && key != "timeDisplayed") {
        return Fault(PathStep(key), "unknown field \"" + key + "\"");
      }
    }
    if (const auto found = document.find("timeDisplayed"); found != document.end()) {
      int displayed = 0;
      if (!ReadInteger(*found, displayed) || displayed < 1 || displayed > 7) {
        return Fault("/timeDisplayed", "timeDisplayed must be an integer from 1 to 7");
      }
      _model.timeDisplayed = displayed;
    }
    if (!document.contains("root")) return Fault("", "missing field \"root\"");
    return true;
  }

  // Reads every activity in pre-order, the root first.
  bool ReadActivities(const Json& root) {
    std::vector<PendingActivity> stack{{&root, ModelActivity::noParent, 0}};
    while (!stack.empty()) {
      const PendingActivity pending = stack.back();
      stack.pop_back();
      const std::size_t index = _model.activities.size();
      _model.activities.emplace_back();
      _positions.push_back(pending.position);
      _model.activities[index].parent = pending.parent;
      if (pending.parent != ModelActivity::noParent) {
        _model.activities[pending.parent].children.push_back(index);
      }
      if (!ReadActivity(*pending.node, index)) return false;
      const auto children = pending.node->find("children");
      if (children == pending.node->end()) continue;
      for (std::size_t position = children->size(); position > 0; --position) {
        stack.push_back({&(*children)[position - 1], index, position - 1});
      }
    }
    return true;
  }

  // Reads the fields of one activity, in the order of the model's table.
  bool ReadActivity(const Json& node, std::size_t index) {
    if (!node.is_object()) return FaultAt(index, "", "an activity must be an object");
    for (const auto& [key, value] : node.items()) {
      if (activityFields.find(key) == activityFields.end()) {
        return FaultAt(index, PathStep(key), "unknown field \"" + key + "\"");
      }
    }
    ModelActivity& activity = _model.activities[index];
    if (!ReadId(node, index)) return false;
    activity.name = activity.id;
    if (const auto name = node.find("name"); name != node.end()) {
      if (!name->is_string()) return FaultAt(index, "/name", "name must be a string");
      activity.name = name->get<std::string>();
    }
    if (!ReadDuration(node, "duration", index, activity.duration)) return false;
    activity.durationType5 = activity.duration;
    activity.durationType7 = activity.duration;
    if (!ReadDuration(node, "durationType5", index, activity.durationType5)) return false;
    if (!ReadDuration(node, "durationType7", index, activity.durationType7)) return false;
    if (!ReadDuration(node, "lowerBound", index, activity.lowerBound)) return false;
    if (!ReadNumber(node, "start", index, activity.start)) return false;
    if (const auto expanded = node.find("expanded"); expanded != node.end()) {
      if (!expanded->is_boolean()) return FaultAt(index, "/expanded", "expanded must be true or false");
      activity.expanded = expanded->get<bool>();
    }
    if (const auto children = node.find("children"); children != node.end()) {
      if (!children->is_array()) return FaultAt(index, "/children", "children must be an array");
    }
    for (const NamedRelationField& field : namedRelationFields) {
      const auto entries = node.find(field.field);
      if (entries == node.end()) continue;
      if (!ReadRelationList(*entries, index, field.family, field.variant,
                            std::string("/") + field.field)) {
        return false;
      }
    }
    return ReadQueries(node, index);
  }

  // The required id, which no other activity of the file may carry.
  bool ReadId(const Json& node, std::size_t index) {
    const auto id = node.find("id");
    if (id == node.end()) return FaultAt(index, "", "missing field \"id\"");
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
      return FaultAt(index, "/id", "id must be a non-empty string");
    }
    const std::string& text = id->get_ref<const std::string&>();
    const auto [known, inserted] = _indexById.emplace(text, index);
    if (!inserted) {
      return FaultAt(index, "/id", "duplicate id \"" + text + "\" (first at " +
                                       ActivityPath(known->second) + "/id)");
    }
    _model.activities[index].id = text;
    return true;
  }

  // Reads an optional number >= 0 into `value`.
  bool ReadDuration(const Json& node, const char* field, std::size_t index, double& value) {
    const auto found = node.find(field);
    if (found == node.end()) return true;
    if (!found->is_number() || found->get<double>() < 0.0) {
      return FaultAt(index, std::string("/") + field, std::string(field) + " must be a number >= 0");
    }
    value = found->get<double>();
    return true;
  }

  // Reads an optional number of any sign into `value`.
  bool ReadNumber(const Json& node, const char* field, std::size_t index, double& value) {
    const auto found = node.find(field);
    if (found == node.end()) return true;
    if (!found->is_number()) {
      return FaultAt(index, std::string("/") + field, std::string(field) + " must be a number");
    }
    value = found->get<double>();
    return true;
  }

  // A number with an integral value in the range of int.
  static bool ReadInteger(const Json& node, int& value) {
    if (!node.is_number()) return false;
    const double number = node.get<double>();
    if (number != std::trunc(number) || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
  }

  // Reads an array of relation entries (ids or {activity, delay, mode}) as
  // the answer of one query.
  bool ReadRelationList(const Json& entries, std::size_t owner, PrecedenceFamily family,
                        int variant, const std::string& pathBelowOwner) {
    if (!entries.is_array()) {
      return FaultAt(owner, pathBelowOwner,
                     "relations must be an array of activity ids or of {activity, delay, mode}");
    }
    for (std::size_t position = 0; position < entries.size(); ++position) {
      PendingRelation relation{owner, family, variant, {}, 0.0, 0, {}};
      relation.pathBelowOwner = pathBelowOwner + "/" + std::to_string(position);
      if (!ReadRelationEntry(entries[position], relation)) return false;
      _relations.push_back(std::move(relation));
    }
    return true;
  }

  // One entry: an id, or {activity, delay = 0, mode = 0}.
  bool ReadRelationEntry(const Json& entry, PendingRelation& relation) {
    const std::size_t owner = relation.owner;
    const std::string path = relation.pathBelowOwner;
    if (entry.is_string()) {
      relation.id = entry.get<std::string>();
      return true;
    }
    if (!entry.is_object()) {
      return FaultAt(owner, path,
                     "a relation must be an activity id or an object {activity, delay, mode}");
    }
    for (const auto& [key, value] : entry.items()) {
      if (key != "activity" && key != "delay" && key != "mode") {
        return FaultAt(owner, path + PathStep(key), "unknown field \"" + key + "\"");
      }
    }
    const auto activity = entry.find("activity");
    if (activity == entry.end()) return FaultAt(owner, path, "missing field \"activity\"");
    if (!activity->is_string()) {
      return FaultAt(owner, path + "/activity", "activity must be an activity id");
    }
    relation.id = activity->get<std::string>();
    relation.pathBelowOwner += "/activity";
    if (const auto delay = entry.find("delay"); delay != entry.end()) {
      if (!CarriesDelays(relation.family, relation.variant)) {
        return FaultAt(owner, path + "/delay", NoEffectText(relation.family, relation.variant, "delay"));
      }
      if (!delay->is_number()) return FaultAt(owner, path + "/delay", "delay must be a number");
      relation.delay = delay->get<double>();
    }
    if (const auto mode = entry.find("mode"); mode != entry.end()) {
      if (!CarriesModes(relation.family, relation.variant)) {
        return FaultAt(owner, path + "/mode", NoEffectText(relation.family, relation.variant, "mode"));
      }
      if (!ReadInteger(*mode, relation.mode)) {
        return FaultAt(owner, path + "/mode", "mode must be an integer");
      }
    }
    return true;
  }

  // The raw query answers, each named without "Get"; a query that a named
  // field already gives may not be given again.
  bool ReadQueries(const Json& node, std::size_t index) {
    const auto queries = node.find("queries");
    if (queries == node.end()) return true;
    if (!queries->is_object()) return FaultAt(index, "/queries", "queries must be an object");
    for (const auto& [name, entries] : queries->items()) {
      const std::string queryPath = "/queries" + PathStep(name);
      PrecedenceFamily family = PrecedenceFamily::Predecessor;
      int variant = 0;
      if (!ParseQueryName(name, family, variant)) {
        return FaultAt(index, queryPath,
                       "unknown query \"" + name +
                         "\" (queries are named without \"Get\", for instance \"PredecessorList2\")");
      }
      for (const NamedRelationField& field : namedRelationFields) {
        if (field.family != family || field.variant != variant || !node.contains(field.field)) {
          continue;
        }
        return FaultAt(index, queryPath, "the query " + name + " is given by the field \"" +
                                             field.field + "\" already");
      }
      if (!ReadRelationList(entries, index, family, variant, queryPath)) return false;
    }
    return true;
  }

  // Splits "StartStartList3" into its family and variant.
  static bool ParseQueryName(const std::string& name, PrecedenceFamily& family, int& variant) {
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

  // Turns the ids of the relations into positions, in the order read.
  bool ResolveRelations() {
    for (const PendingRelation& relation : _relations) {
      const auto found = _indexById.find(relation.id);
      if (found == _indexById.end()) {
        return FaultAt(relation.owner, relation.pathBelowOwner,
                       "unknown activity \"" + relation.id + "\"");
      }
      QueryFor(relation.owner, relation.family, relation.variant)
          .entries.push_back({found->second, relation.delay, relation.mode});
    }
    return true;
  }

  // The owner's query of that family and variant, added when absent.
  ModelQuery& QueryFor(std::size_t owner, PrecedenceFamily family, int variant) {
    std::vector<ModelQuery>& queries = _model.activities[owner].queries;
    for (ModelQuery& query : queries) {
      if (query.family == family && query.variant == variant) return query;
    }
    queries.push_back(ModelQuery{family, variant, {}});
    return queries.back();
  }

  const std::string& _fileName;
  ModelDescription& _model;
  // Each activity's place among its parent's children.
  std::vector<std::size_t> _positions;
  std::unordered_map<std::string, std::size_t> _indexById;
  std::vector<PendingRelation> _relations;
  std::string _error;
};

}  // namespace

// Checks the syntax first (with the place of a fault), then reads the
// document model field by field.
bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model,
                   std::string& error) {
  SyntaxChecker checker;
  if (!Json::sax_parse(text, &checker)) {
    if (!checker.DuplicatePath().empty()) {
      error = fileName + ": " + checker.DuplicatePath() + ": field given twice";
      return false;
    }
    error = fileName + ":" + LineAndColumn(text, checker.ErrorOffset()) + ": " +
            (checker.HasSyntaxError() ? checker.ErrorReason() : std::string("syntax error"));
    return false;
  }
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = fileName + ": the text could not be read as JSON";
    return false;
  }
  model = ModelDescription{};
  if (!ModelDocumentReader(fileName, model).Read(document, error)) return false;
  return RefuseIneffectiveFields(model, fileName, error);
}
