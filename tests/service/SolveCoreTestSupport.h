// Small worlds for the tests of the solve core: a service on a tree of
// reference activities, a scoped "TimeDisplayed" preference, and which time
// groups a solve wrote into the activities.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ORXSysPreferenceRepository.h"
#include "VKTTimeGroups.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/ServiceWorld.h"

namespace solve_core_tests {

// The children of a unit solver, in order.
inline std::vector<VKTUnitTimeSolver*> ChildrenOf(VKTUnitTimeSolver* solver) {
  ORXRawCollPV* children = nullptr;
  solver->GetChildren(children);
  std::vector<VKTUnitTimeSolver*> result;
  if (children == nullptr) return result;
  for (void* child : *children) result.push_back(static_cast<VKTUnitTimeSolver*>(child));
  return result;
}

// The unit-solver tree below `solver` written as "Name(Child,Child(...))";
// a unit solver without activity is written "?".
inline std::string Shape(VKTUnitTimeSolver* solver) {
  const VKTITimedActivity_var& activity = solver->GetActivity();
  std::string text = activity.IsNull() ? "?" : activity->GetName().Text();
  const std::vector<VKTUnitTimeSolver*> children = ChildrenOf(solver);
  if (children.empty()) return text;
  text += "(";
  for (std::size_t index = 0; index < children.size(); ++index) {
    if (index > 0) text += ",";
    text += Shape(children[index]);
  }
  return text + ")";
}

// Sets the preference "TimeDisplayed" for the life of the object: a value,
// a repository without the key (nullopt), or, with `withRepository` false,
// no repository at all.
class ScopedTimeDisplayed {
 public:
  static constexpr const char* Repository = "VKTGanttChartPreferences";

  explicit ScopedTimeDisplayed(std::optional<int> value, bool withRepository = true) {
    ORXSysPreferenceRepository::DeletePreferenceRepository(Repository);
    if (!withRepository) return;
    ORXSysPreferenceRepository* repository = ORXSysPreferenceRepository::CreatePreferenceRepository(Repository);
    if (value) repository->WritePreference("TimeDisplayed", *value);
  }
  ScopedTimeDisplayed(const ScopedTimeDisplayed&) = delete;
  ScopedTimeDisplayed& operator=(const ScopedTimeDisplayed&) = delete;
  ~ScopedTimeDisplayed() { ORXSysPreferenceRepository::DeletePreferenceRepository(Repository); }

  // Changes the value while the object lives.
  void Set(int value) {
    ORXSysPreferenceRepository::CreatePreferenceRepository(Repository)->WritePreference("TimeDisplayed", value);
  }
};

// A time group and the flag it was written with.
using GroupAndFlag = std::pair<int, int>;

// The groups and flags of every start and duration written into the tree's
// activities (customized ones with `customized`): which time types the
// passes reached.
inline std::set<GroupAndFlag> WrittenGroups(const ActivityTree& tree, bool customized = false) {
  std::set<GroupAndFlag> groups;
  for (const ReferenceActivity_var& activity : tree.Activities()) {
    for (const ActivityWriteRecord& write : activity->WriteLog()) {
      const bool isCustomized = write.operation == ActivityWriteOperation::SetCustomizedStartTime ||
                                write.operation == ActivityWriteOperation::SetCustomizedDuration;
      if (isCustomized == customized) groups.insert({write.group, write.flag});
    }
  }
  return groups;
}

// The groups that solves of the time types `first` to `last` write.
inline std::set<GroupAndFlag> GroupsOfTimeTypes(int first, int last) {
  std::set<GroupAndFlag> groups;
  for (int timeType = first; timeType <= last; ++timeType) {
    GroupAndFlag written;
    VKTTimeGroupOf(timeType, written.first, written.second);
    groups.insert(written);
  }
  return groups;
}

}  // namespace solve_core_tests
