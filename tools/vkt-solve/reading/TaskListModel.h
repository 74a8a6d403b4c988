// A plan as task lists keep it (rows with an id, a duration, an outline
// place and links to other rows by id) described as a model: a root over the
// tasks in outline order, the links stated as planner links.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ModelDescription.h"
#include "PlannerLinks.h"

// A link of a task to the task with id `otherId`, in the model's time units.
struct TaskListLink {
  std::string otherId;
  PlannerLinkType type = PlannerLinkType::FinishStart;
  double lag = 0.0;
  // Where the link is written ("12: task 3"), for messages.
  std::string place;
};

struct TaskListEntry {
  std::string id;
  std::string name;
  double duration = 0.0;
  // False when the row leaves the duration out, as a summary row may.
  bool durationGiven = true;
  // The outline level, 1 for a task right under the root; or, when the list
  // names parents, the parent's id (empty for the root).
  std::size_t level = 1;
  std::string parentId;
  std::vector<TaskListLink> links;
  // The earliest start, in the model's time units from the plan's start.
  double lowerBound = 0.0;
  // Placed as late as possible (within its float), not as soon.
  bool asLateAsPossible = false;
  // Where the task is written ("12" for line 12), for messages.
  std::string place;
};

enum class TaskListOutline { Levels, ParentIds };

// Describes `tasks` as `model`: the root `rootId` first, then the tasks in
// depth-first order (the file's order among siblings). A task with children
// spans them, so its duration is left out. False with `error` (after
// `fileName:place: `) on a repeated or unknown id, an outline level that
// skips a level, a parent cycle, a task without children or duration, a summary placed as late as possible, or links
// the solver cannot state exactly.
bool DescribeTaskList(const std::vector<TaskListEntry>& tasks, TaskListOutline outline, const std::string& rootId,
                      const std::string& rootName, const std::string& fileName, ModelDescription& model,
                      std::string& error);

// Sets a duration or lag of `days` days to the nearest whole number of
// ten-millionths of a day, the solver's resolution, as a decimal number of
// days would read; false when it lies farther from one than arithmetic on
// its parts can explain.
bool SnapToSolverUnits(double& days);
