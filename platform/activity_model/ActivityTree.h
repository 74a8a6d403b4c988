// The owner of a tree of reference activities, filed by name. It holds one
// reference on every activity it was given, and when it dies it first
// breaks every child list and relation of those activities, so that trees
// whose relations or child lists form cycles are released as well. A handle
// kept beyond the tree keeps its activity alive, without children and
// relations.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ReferenceActivity.h"
#include "VKTITimedActivity.h"
#include "VKTITimedPrecedence.h"

class ActivityTree {
 public:
  ActivityTree() = default;
  ActivityTree(const ActivityTree&) = delete;
  ActivityTree& operator=(const ActivityTree&) = delete;
  ActivityTree(ActivityTree&& other) noexcept;
  ActivityTree& operator=(ActivityTree&& other) noexcept;
  ~ActivityTree();

  // Files `activity` under its name, with one reference of the tree's own.
  // Throws std::invalid_argument for a null activity or a name in use.
  void Add(ReferenceActivity* activity);

  bool Contains(std::string_view name) const;
  // The activity of that name; throws std::invalid_argument when unknown.
  ReferenceActivity* operator[](std::string_view name) const;
  // The first activity added, or null for an empty tree.
  ReferenceActivity* Root() const;
  // The activity of that name as the library sees it; the precedence handle
  // is null when the activity refuses that interface.
  VKTITimedActivity_var Handle(std::string_view name) const;
  VKTITimedPrecedence_var PrecedenceHandle(std::string_view name) const;
  // Every activity in the order it was added.
  const std::vector<ReferenceActivity_var>& Activities() const { return _activities; }

 private:
  // Breaks child lists and relations, then lets go of every activity.
  void Dismantle();

  std::vector<ReferenceActivity_var> _activities;
  std::unordered_map<std::string, std::size_t> _positionByName;
};
