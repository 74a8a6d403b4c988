/*
 * Turns the risk inputs of a JSON model into a RiskModel that names activities by their index in a
 * ModelDescription. ReadRiskModel parses the text itself and walks the activity tree, handing each
 * uncertainDuration to ReadDistribution, and then passes the top-level risk object to
 * ReadRiskSection. The small helpers check single fields and lists and share one PathFault, which
 * the first failure fills. Reading stops there, and its path and text become the error message.
 * The walk must number activities as the model does, so text and model have to belong together.
 */
#include "RiskModelReader.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// A fault at a JSON path.
struct PathFault {
  // Slash-separated from the document root, with array elements by zero-based index, as in
  // /risk/events/0/probability.
  std::string path;
  // Empty as long as nothing has failed; ReadRiskModel tests this field to tell success from
  // failure.
  std::string text;
};

// The number at `key` of `object`, or a fault naming it.
bool NumberAt(const Json& object, const char* key, const std::string& path, double& value, PathFault& fault,
              bool required = true) {
  const auto found = object.find(key);
  // A missing optional field counts as success and leaves `value` as the caller set it, which is
  // how a default survives. A missing required field is reported at the enclosing object.
  if (found == object.end()) {
    if (required) fault = {path, std::string("missing field \"") + key + "\""};
    return !required;
  }
  // A field that is present must hold a JSON number even when it is optional; the string "4" is
  // refused.
  if (!found->is_number()) {
    fault = {path + "/" + key, std::string(key) + " must be a number"};
    return false;
  }
  value = found->get<double>();
  return true;
}

// Refuses fields other than `known`, naming the first.
bool OnlyFields(const Json& object, std::initializer_list<const char*> known, const std::string& path,
                PathFault& fault) {
  // Without this check a misspelt optional field would go unnoticed: "shap" would leave the
  // default shape in force.
  for (auto item = object.begin(); item != object.end(); ++item) {
    bool listed = false;
    for (const char* name : known) listed = listed || item.key() == name;
    if (listed) continue;
    fault = {path + "/" + item.key(), "unknown field \"" + item.key() + "\""};
    return false;
  }
  return true;
}

// The numbers of the array at `key`.
bool NumbersAt(const Json& object, const char* key, const std::string& path, std::vector<double>& values,
               PathFault& fault) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array()) {
    // A missing array is reported at the object, a value of another type at the field itself.
    fault = {found == object.end() ? path : path + "/" + key, std::string(key) + " must be an array of numbers"};
    return false;
  }
  for (std::size_t index = 0; index < found->size(); ++index) {
    if (!(*found)[index].is_number()) {
      fault = {path + "/" + key + "/" + std::to_string(index), std::string(key) + " must be an array of numbers"};
      return false;
    }
    // Values are appended, so the caller passes an empty vector. An empty array is accepted here
    // and yields no values.
    values.push_back((*found)[index].get<double>());
  }
  return true;
}

// Reads one uncertainDuration object into `duration`. The distribution name picks the permitted
// fields and the factory, and each branch refuses foreign fields before it reads numbers, so a
// uniform with "mostLikely" fails as an unknown field. `duration` may already be assigned when the
// last check fails, so it counts only when the answer is true.
bool ReadDistribution(const Json& object, const std::string& path, VKTUncertainDuration& duration, PathFault& fault) {
  if (!object.is_object()) {
    fault = {path, "uncertainDuration must be an object"};
    return false;
  }
  const auto kind = object.find("distribution");
  if (kind == object.end() || !kind->is_string()) {
    fault = {kind == object.end() ? path : path + "/distribution",
             "distribution must be one of triangular, pert, uniform, lognormal, discrete"};
    return false;
  }
  const std::string name = kind->get<std::string>();
  double minimum = 0.0, mostLikely = 0.0, maximum = 0.0;
  if (name == "triangular" || name == "pert") {
    // The default for a pert without "shape"; NumberAt leaves it alone when the field is absent.
    double shape = 4.0;
    // For a triangular the last slot repeats "min", which adds nothing to the list. A triangular
    // with "shape" is therefore refused here, and the optional read below finds no such field and
    // keeps 4, which passes the test that follows.
    if (!OnlyFields(object, {"distribution", "min", "mostLikely", "max", name == "pert" ? "shape" : "min"}, path,
                    fault) ||
        !NumberAt(object, "min", path, minimum, fault) || !NumberAt(object, "mostLikely", path, mostLikely, fault) ||
        !NumberAt(object, "max", path, maximum, fault) || !NumberAt(object, "shape", path, shape, fault, false)) {
      return false;
    }
    if (!(shape > 0.0)) {
      fault = {path + "/shape", "shape must be a number > 0"};
      return false;
    }
    duration = name == "pert" ? VKTUncertainDuration::MakePert(minimum, mostLikely, maximum, shape)
                              : VKTUncertainDuration::MakeTriangular(minimum, mostLikely, maximum);
  } else if (name == "uniform") {
    if (!OnlyFields(object, {"distribution", "min", "max"}, path, fault) ||
        !NumberAt(object, "min", path, minimum, fault) || !NumberAt(object, "max", path, maximum, fault)) {
      return false;
    }
    duration = VKTUncertainDuration::MakeUniform(minimum, maximum);
  } else if (name == "lognormal") {
    if (!OnlyFields(object, {"distribution", "p10", "p90", "mean", "sd"}, path, fault)) return false;
    // One field of a pair is enough to choose that pair, so a lone "p10" goes on to the fault
    // about the missing "p90".
    const bool byPercentiles = object.contains("p10") || object.contains("p90");
    const bool byMoments = object.contains("mean") || object.contains("sd");
    // Equal flags mean that both pairs are touched or neither is: "p10" with "sd" gives true and
    // true, the bare distribution name gives false and false.
    if (byPercentiles == byMoments) {
      fault = {path, "a lognormal takes either p10 and p90 or mean and sd"};
      return false;
    }
    double first = 0.0, second = 0.0;
    if (byPercentiles) {
      if (!NumberAt(object, "p10", path, first, fault) || !NumberAt(object, "p90", path, second, fault)) return false;
      // Written as a negated condition so that a NaN would fail as well. Equal percentiles such as
      // 3 and 3 are refused.
      if (!(first > 0.0 && second > first)) {
        fault = {path, "p10 and p90 must be numbers with 0 < p10 < p90"};
        return false;
      }
      duration = VKTUncertainDuration::MakeLognormalFromPercentiles(first, second);
    } else {
      if (!NumberAt(object, "mean", path, first, fault) || !NumberAt(object, "sd", path, second, fault)) return false;
      if (!(first > 0.0 && second > 0.0)) {
        fault = {path, "mean and sd must be numbers > 0"};
        return false;
      }
      duration = VKTUncertainDuration::MakeLognormalFromMoments(first, second);
    }
  } else if (name == "discrete") {
    std::vector<double> values, probabilities;
    if (!OnlyFields(object, {"distribution", "values", "probabilities"}, path, fault) ||
        !NumbersAt(object, "values", path, values, fault) ||
        !NumbersAt(object, "probabilities", path, probabilities, fault)) {
      return false;
    }
    duration = VKTUncertainDuration::MakeDiscrete(std::move(values), probabilities);
  } else {
    fault = {path + "/distribution", "distribution must be one of triangular, pert, uniform, lognormal, discrete"};
    return false;
  }
  // The branches above do not compare min, mostLikely and max, nor the lengths of the discrete
  // lists. Whatever this call reports becomes a fault at the whole object, not at a single field;
  // an empty string lets the duration through.
  if (const std::string problem = VKTUncertainDurationFault(duration); !problem.empty()) {
    fault = {path, problem};
    return false;
  }
  return true;
}

// The activities named by the ids of the array at `key`.
bool ActivitiesAt(const Json& object, const std::string& path, const std::unordered_map<std::string, std::size_t>& ids,
                  std::vector<std::size_t>& activities, PathFault& fault) {
  // An empty array is refused like a missing one, so success means that at least one activity was
  // added.
  const auto found = object.find("activities");
  if (found == object.end() || !found->is_array() || found->empty()) {
    fault = {found == object.end() ? path : path + "/activities", "activities must be a non-empty array of ids"};
    return false;
  }
  for (std::size_t index = 0; index < found->size(); ++index) {
    const std::string place = path + "/activities/" + std::to_string(index);
    if (!(*found)[index].is_string()) {
      fault = {place, "activities must be a non-empty array of ids"};
      return false;
    }
    // Ids are resolved to model indices here, in the order listed, so the RiskModel holds no
    // activity ids.
    const auto known = ids.find((*found)[index].get<std::string>());
    if (known == ids.end()) {
      fault = {place, "unknown activity \"" + (*found)[index].get<std::string>() + "\""};
      return false;
    }
    activities.push_back(known->second);
  }
  return true;
}

// Appends the correlations and then the events of the risk object to `risk`; both lists are
// optional. It stops at the first fault, and entries read before it stay in `risk`.
bool ReadRiskSection(const Json& section, const std::unordered_map<std::string, std::size_t>& ids, RiskModel& risk,
                     PathFault& fault) {
  if (!section.is_object()) {
    fault = {"/risk", "risk must be an object"};
    return false;
  }
  if (!OnlyFields(section, {"correlations", "events"}, "/risk", fault)) return false;
  if (const auto groups = section.find("correlations"); groups != section.end()) {
    if (!groups->is_array()) {
      fault = {"/risk/correlations", "correlations must be an array"};
      return false;
    }
    for (std::size_t index = 0; index < groups->size(); ++index) {
      const std::string path = "/risk/correlations/" + std::to_string(index);
      const Json& group = (*groups)[index];
      // Filled locally and moved into `risk` after its last check, so a faulty group is not
      // stored.
      RiskModelCorrelation correlation;
      if (!group.is_object()) {
        fault = {path, "a correlation must be an object"};
        return false;
      }
      if (!OnlyFields(group, {"activities", "rankCorrelation"}, path, fault) ||
          !ActivitiesAt(group, path, ids, correlation.activities, fault) ||
          !NumberAt(group, "rankCorrelation", path, correlation.rankCorrelation, fault)) {
        return false;
      }
      // Both ends are allowed: -1 and 1 pass, 1.01 does not.
      if (!(correlation.rankCorrelation >= -1.0 && correlation.rankCorrelation <= 1.0)) {
        fault = {path + "/rankCorrelation", "rankCorrelation must lie between -1 and 1"};
        return false;
      }
      if (correlation.activities.size() < 2) {
        fault = {path + "/activities", "a correlation needs at least two activities"};
        return false;
      }
      risk.correlations.push_back(std::move(correlation));
    }
  }
  if (const auto events = section.find("events"); events != section.end()) {
    if (!events->is_array()) {
      fault = {"/risk/events", "events must be an array"};
      return false;
    }
    for (std::size_t index = 0; index < events->size(); ++index) {
      const std::string path = "/risk/events/" + std::to_string(index);
      const Json& entry = (*events)[index];
      RiskModelEvent event;
      if (!entry.is_object()) {
        fault = {path, "an event must be an object"};
        return false;
      }
      if (!OnlyFields(entry, {"id", "probability", "addedDuration", "activities"}, path, fault) ||
          !NumberAt(entry, "probability", path, event.probability, fault) ||
          !NumberAt(entry, "addedDuration", path, event.addedDuration, fault) ||
          !ActivitiesAt(entry, path, ids, event.activities, fault)) {
        return false;
      }
      if (const auto id = entry.find("id"); id != entry.end()) {
        if (!id->is_string()) {
          fault = {path + "/id", "id must be a string"};
          return false;
        }
        event.id = id->get<std::string>();
      } else {
        // The generated name counts from 1 while the JSON path counts from 0: the entry at
        // /risk/events/0 becomes "event 1".
        event.id = "event " + std::to_string(index + 1);
      }
      if (!(event.probability >= 0.0 && event.probability <= 1.0)) {
        fault = {path + "/probability", "probability must lie between 0 and 1"};
        return false;
      }
      if (!(event.addedDuration >= 0.0 && std::isfinite(event.addedDuration))) {
        fault = {path + "/addedDuration", "addedDuration must be a number >= 0"};
        return false;
      }
      risk.events.push_back(std::move(event));
    }
  }
  return true;
}

}  // namespace

// Answers false with `error` set on the first fault; `risk` may then hold part of the inputs.
// `model` must come from the same text, because the walk uses its own count to index
// model.activities.
bool ReadRiskModel(const std::string& text, const std::string& fileName, const ModelDescription& model, RiskModel& risk,
                   std::string& error) {
  // Results are appended from here on, so leftovers of an earlier read have to go first.
  risk = RiskModel();
  // The last argument turns exceptions off; malformed text gives a discarded value, which the next
  // test catches.
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("root")) {
    error = fileName + ": the model cannot be read for its risk inputs";
    return false;
  }
  std::unordered_map<std::string, std::size_t> ids;
  // emplace keeps the first index if an id occurs more than once.
  for (std::size_t index = 0; index < model.activities.size(); ++index) ids.emplace(model.activities[index].id, index);
  PathFault fault;
  // The activities in pre-order, as the model reader numbers them.
  std::size_t next = 0;
  struct Pending {
    const Json* activity;
    std::string path;
  };
  // An explicit stack instead of recursion, so deep nesting does not use up the call stack. It
  // holds pointers into `document`, which must stay unchanged during the walk.
  std::vector<Pending> stack{{&document["root"], "/root"}};
  while (!stack.empty()) {
    // Copied before the pop, because the entry is gone afterwards and its path is still needed for
    // the children.
    const Pending pending = stack.back();
    stack.pop_back();
    // Counted before the object test, so an element that is skipped still takes up a number.
    const std::size_t index = next++;
    const Json& activity = *pending.activity;
    if (!activity.is_object()) continue;
    if (const auto found = activity.find("uncertainDuration"); found != activity.end()) {
      const std::string path = pending.path + "/uncertainDuration";
      VKTUncertainDuration duration;
      if (!ReadDistribution(*found, path, duration, fault)) break;
      const ModelActivity& described = model.activities[index];
      // The distribution has been read by now, so a faulty one on the root is reported before this
      // rule is.
      if (index == 0) {
        fault = {path, "the root spans its children: its duration cannot be uncertain"};
        break;
      }
      // An activity with children that is not expanded may carry an uncertain duration; one that
      // is expanded may not.
      if (!described.children.empty() && described.expanded) {
        fault = {path, "an expanded activity with children spans them: its duration cannot be uncertain"};
        break;
      }
      risk.durations.push_back({index, duration});
    }
    if (const auto children = activity.find("children"); children != activity.end() && children->is_array()) {
      // Pushed last to first so that the first child is popped first. A root with children A and
      // B, where A has a child A1, is numbered root 0, A 1, A1 2, B 3.
      for (std::size_t child = children->size(); child-- > 0;) {
        stack.push_back({&(*children)[child], pending.path + "/children/" + std::to_string(child)});
      }
    }
  }
  // A fault in the tree keeps the risk section from being read, so the first fault is not
  // overwritten. The answer of ReadRiskSection can be ignored because the test below looks at the
  // fault itself.
  if (fault.text.empty()) {
    if (const auto section = document.find("risk"); section != document.end())
      ReadRiskSection(*section, ids, risk, fault);
  }
  if (fault.text.empty()) return true;
  // Gives, for example, "plan.json: /root/children/1/uncertainDuration/shape: shape must be a
  // number > 0".
  error = fileName + ": " + fault.path + ": " + fault.text;
  return false;
}
