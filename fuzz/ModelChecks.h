// What every model reader promises: a model that was read is a well-formed
// tree in depth-first pre-order with relations inside it and finite numbers;
// a refused one gets a message that starts with the file's name.
#pragma once

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "ModelDescription.h"

inline void CheckReadModel(const ModelDescription& model) {
  const std::size_t count = model.activities.size();
  FuzzCheck(count > 0, "a model that was read has a root");
  FuzzCheck(model.activities[0].parent == ModelActivity::noParent, "the first activity is the root");
  std::size_t childEntries = 0;
  std::set<std::string> ids;
  for (std::size_t index = 0; index < count; ++index) {
    const ModelActivity& activity = model.activities[index];
    const std::string where = "activity " + std::to_string(index) + " \"" + activity.id + "\"";
    FuzzCheck(ids.insert(activity.id).second, "ids are unique", where);
    if (index > 0) FuzzCheck(activity.parent < index, "a parent comes before its children", where);
    for (const std::size_t child : activity.children) {
      FuzzCheck(child < count && model.activities[child].parent == index, "a child names its parent", where);
    }
    childEntries += activity.children.size();
    FuzzCheck(std::isfinite(activity.duration) && std::isfinite(activity.durationType5) &&
                  std::isfinite(activity.durationType7) && std::isfinite(activity.lowerBound) &&
                  std::isfinite(activity.start),
              "the numbers of an activity are finite", where);
    for (const ModelQuery& query : activity.queries) {
      for (const ModelRelatedActivity& entry : query.entries) {
        FuzzCheck(entry.activity < count, "a relation names an activity of the model", where);
        FuzzCheck(std::isfinite(entry.delay), "a delay is finite", where);
      }
    }
  }
  FuzzCheck(childEntries == count - 1, "every activity but the root is the child of one");
}

inline void CheckReadError(const std::string& error, const std::string& fileName) {
  FuzzCheck(error.starts_with(fileName + ":") && error.size() > fileName.size() + 1,
            "a refused model gets a message that starts with the file's name", error);
}

// Reads `size` bytes at `data` with `reader` and checks what it answers.
template <typename Reader>
void CheckModelReader(Reader reader, const std::uint8_t* data, std::size_t size, const std::string& fileName) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ModelDescription model;
  std::string error;
  if (reader(text, fileName, model, error)) {
    CheckReadModel(model);
  } else {
    CheckReadError(error, fileName);
  }
}
