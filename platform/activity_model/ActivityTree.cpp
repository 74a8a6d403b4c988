/*
 * Keeps activities in the order they were added, beside a map from name to position, and takes
 * them apart in a fixed order when the tree dies or is overwritten by a move.
 */
#include "ActivityTree.h"

#include <stdexcept>
#include <utility>

ActivityTree::ActivityTree(ActivityTree&& other) noexcept
    : _activities(std::exchange(other._activities, {})), _positionByName(std::exchange(other._positionByName, {})) {}

ActivityTree& ActivityTree::operator=(ActivityTree&& other) noexcept {
  if (this == &other) return *this;
  // The old activities are dismantled first; merely overwriting the vector would leave their
  // cycles of references unbroken.
  Dismantle();
  _activities = std::exchange(other._activities, {});
  _positionByName = std::exchange(other._positionByName, {});
  return *this;
}

ActivityTree::~ActivityTree() { Dismantle(); }

void ActivityTree::Dismantle() {
  // `_activities` still holds a reference on each activity during this loop, so breaking links
  // cannot destroy one that is yet to be visited.
  for (const ReferenceActivity_var& activity : _activities) {
    activity->ClearRelations();
    activity->ClearChildren();
  }
  _positionByName.clear();
  _activities.clear();
}

void ActivityTree::Add(ReferenceActivity* activity) {
  if (activity == nullptr) throw std::invalid_argument("ActivityTree: null activity");
  std::string name = activity->GetName().Text();
  if (Contains(name)) throw std::invalid_argument("ActivityTree: the name \"" + name + "\" is already in use");
  // The size before the append is the position the activity is about to get: the first one is
  // filed at 0, which Root() returns.
  _positionByName.emplace(std::move(name), _activities.size());
  _activities.emplace_back(activity);
}

bool ActivityTree::Contains(std::string_view name) const {
  return _positionByName.find(std::string(name)) != _positionByName.end();
}

ReferenceActivity* ActivityTree::operator[](std::string_view name) const {
  const auto found = _positionByName.find(std::string(name));
  if (found == _positionByName.end())
    throw std::invalid_argument("ActivityTree: no activity named \"" + std::string(name) + "\"");
  return _activities[found->second].Get();
}

ReferenceActivity* ActivityTree::Root() const { return _activities.empty() ? nullptr : _activities.front().Get(); }

VKTITimedActivity_var ActivityTree::Handle(std::string_view name) const { return VKTITimedActivity_var((*this)[name]); }

VKTITimedPrecedence_var ActivityTree::PrecedenceHandle(std::string_view name) const {
  // Through QueryInterface, as the library casts.
  return VKTITimedPrecedence_var(Handle(name));
}
