/*
 * Looks through a model that has been read for fields that have no effect on the result. One entry
 * point stops at the first such field and answers with an error; the other gathers the cases of a
 * kind into one note and cannot fail. Both go through the parents and child lists, which must
 * therefore be set beforehand. The helpers turn positions in the activity list into the wording of
 * a note or into a path.
 */
#include "ModelChecks.h"

#include <algorithm>
#include <vector>

namespace {

// True when the activity answers the query StartStartList4 with an activity,
// the only query whose linking reads the start of the children.
bool ReadsChildStarts(const ModelActivity& activity) {
  return std::any_of(activity.queries.begin(), activity.queries.end(), [](const ModelQuery& query) {
    return query.family == PrecedenceFamily::StartStart && query.variant == 4 && !query.entries.empty();
  });
}

bool HasDuration(const ModelActivity& activity) {
  return activity.duration != 0.0 || activity.durationType5 != 0.0 || activity.durationType7 != 0.0;
}

// The subject of a note about some activities: "activity \"A\" is" or
// "3 activities (\"A\", \"B\", \"C\") are".
std::string ActivitiesAre(const ModelDescription& model, const std::vector<std::size_t>& indexes);

// "a, b, c" of the first few ids, with "..." when there are more.
std::string FewIds(const ModelDescription& model, const std::vector<std::size_t>& indexes) {
  // Names at most three, so that a note on a big model stays short: five indexes give "A", "B",
  // "C", ... while three give no dots.
  constexpr std::size_t shown = 3;
  std::string text;
  for (std::size_t position = 0; position < std::min(shown, indexes.size()); ++position) {
    if (position > 0) text += ", ";
    text += "\"" + model.activities[indexes[position]].id + "\"";
  }
  if (indexes.size() > shown) text += ", ...";
  return text;
}

std::string ActivitiesAre(const ModelDescription& model, const std::vector<std::size_t>& indexes) {
  // Needs at least one index; the callers test for an empty list first.
  if (indexes.size() == 1) return "activity \"" + model.activities[indexes[0]].id + "\" is";
  return std::to_string(indexes.size()) + " activities (" + FewIds(model, indexes) + ") are";
}

}  // namespace

std::string ModelActivityPath(const ModelDescription& model, std::size_t index) {
  std::vector<std::size_t> chain;
  // Climbs to the root, so the chain runs upwards: for a grandchild of the root it holds three
  // positions, the root last. `index` has to name an activity, or the chain stays empty and the
  // size minus one below wraps round.
  for (std::size_t current = index; current != ModelActivity::noParent; current = model.activities[current].parent) {
    chain.push_back(current);
  }
  std::string path = "/root";
  // Walks back down, looking up each activity's place among its siblings: the second child of the
  // root's first child gives /root/children/0/children/1.
  for (std::size_t step = chain.size() - 1; step > 0; --step) {
    const std::span<const std::size_t> siblings = model.activities[chain[step]].children;
    const auto position = std::find(siblings.begin(), siblings.end(), chain[step - 1]) - siblings.begin();
    path += "/children/" + std::to_string(position);
  }
  return path;
}

bool RefuseIneffectiveFields(const ModelDescription& model, const std::string& fileName, std::string& error) {
  if (model.activities.empty()) return true;
  const ModelActivity& root = model.activities[0];
  if (root.lowerBound != 0.0) {
    error = fileName + ": /root/lowerBound: the root always starts at 0, so a lower bound on it has no effect";
    return false;
  }
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    const ModelActivity& activity = model.activities[index];
    if (activity.start == 0.0) continue;
    // The root has no parent to read its start, so any start but 0 is refused on it too.
    const bool read = activity.parent != ModelActivity::noParent && ReadsChildStarts(model.activities[activity.parent]);
    if (read) continue;
    error = fileName + ": " + ModelActivityPath(model, index) +
            "/start: start has no effect: it is read only for the children of an activity "
            "that answers the query StartStartList4";
    return false;
  }
  return true;
}

void NoteIgnoredInputs(ModelDescription& model) {
  std::vector<std::size_t> summaryDurations;
  std::vector<std::size_t> selfRelated;
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    const ModelActivity& activity = model.activities[index];
    // The root counts even when it is not expanded or has no children.
    const bool spansChildren = index == 0 || (activity.expanded && !activity.children.empty());
    if (spansChildren && HasDuration(activity)) summaryDurations.push_back(index);
    const bool namesItself =
        std::any_of(activity.queries.begin(), activity.queries.end(), [index](const ModelQuery& query) {
          return std::any_of(query.entries.begin(), query.entries.end(),
                             [index](const ModelRelatedActivity& entry) { return entry.activity == index; });
        });
    // The root is left out, as the note below on the relations it states covers this one as well.
    if (namesItself && index != 0) selfRelated.push_back(index);
  }
  if (!summaryDurations.empty()) {
    const char* durations = summaryDurations.size() == 1 ? "the duration of " : "the durations of ";
    model.notes.push_back(durations + ActivitiesAre(model, summaryDurations) +
                          " ignored: the root and an expanded activity with children span "
                          "their children");
  }
  if (!model.activities.empty() && !model.activities[0].queries.empty()) {
    model.notes.push_back("the relations that the root \"" + model.activities[0].id +
                          "\" states are ignored: the root is never linked to other activities");
  }
  if (!selfRelated.empty()) {
    model.notes.push_back(ActivitiesAre(model, selfRelated) + " related to " +
                          (selfRelated.size() == 1 ? "itself" : "themselves") +
                          "; a relation of an activity to itself is ignored");
  }
}
