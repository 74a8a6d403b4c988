/*
 * Builds a ModelDescription from a flat list of tasks whose hierarchy is given by outline levels
 * or by parent ids. DescribeTaskList checks the ids, finds each task's parent, and numbers the
 * tasks depth first with the root at 0. It then fills the activities and turns the links into
 * answers and records. File order and model order can differ, so `position` translates a task's
 * index in the list into its index in the model. SnapToSolverUnits stands apart and rounds a
 * number of days to a fixed grid.
 */
#include "TaskListModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// The largest std::size_t, which no index into the list reaches.
constexpr std::size_t none = static_cast<std::size_t>(-1);

// The parent of every task (an index into `tasks`, or `none` for the root),
// from the outline levels in file order.
bool ParentsFromLevels(const std::vector<TaskListEntry>& tasks, const std::string& fileName,
                       std::vector<std::size_t>& parents, std::string& error) {
  std::vector<std::size_t> open;  // the last task of each level so far
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    const std::size_t level = tasks[index].level;
    // The first row must have level 1, as `open` is still empty. Refusing level 0 also keeps
    // `level - 1` below from wrapping around.
    if (level < 1 || level > open.size() + 1) {
      error = fileName + ":" + tasks[index].place + ": task \"" + tasks[index].id + "\" has outline level " +
              std::to_string(level) + " under level " + std::to_string(open.size()) +
              "; a level may go at most one deeper than the row before";
      return false;
    }
    // Drops the tasks at this level and deeper, which leaves the parent last. For levels 1, 2, 3,
    // 2 the fourth row finds `open` as {0, 1, 2}, cuts it to {0}, takes task 0 as parent and
    // leaves {0, 3}.
    open.resize(level - 1);
    parents.push_back(open.empty() ? none : open.back());
    open.push_back(index);
  }
  return true;
}

// The parent of every task from the parent ids.
bool ParentsFromIds(const std::vector<TaskListEntry>& tasks,
                    const std::unordered_map<std::string, std::size_t>& indexById, const std::string& fileName,
                    std::vector<std::size_t>& parents, std::string& error) {
  for (const TaskListEntry& task : tasks) {
    if (task.parentId.empty()) {
      parents.push_back(none);
      continue;
    }
    // The map already holds the whole list, so a parent may come after its child. Cycles pass here
    // and are caught by the walk in DescribeTaskList.
    const auto found = indexById.find(task.parentId);
    if (found == indexById.end()) {
      error =
          fileName + ":" + task.place + ": task \"" + task.id + "\" names an unknown parent \"" + task.parentId + "\"";
      return false;
    }
    parents.push_back(found->second);
  }
  return true;
}

}  // namespace

// Rounds `days` to a multiple of 1e-7, or answers false and leaves it unchanged. The tolerance
// grows with the value: 1/3 scales to 3333333.33, is 0.33 off with 3.33 allowed, and becomes
// 0.3333333, while 0.00000015 scales to 1.5, is 0.5 off with 0.0000015 allowed, and is refused.
// The limit of 1e15 stays within the whole numbers a double holds exactly.
bool SnapToSolverUnits(double& days) {
  const double scaled = days * 1e7;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1e15 ||
      std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::fabs(scaled))) {
    return false;
  }
  days = std::round(scaled) / 1e7;
  return true;
}

// Answers false with `error` naming the place of the first fault. `model` is left alone until ids
// and hierarchy have passed; a later fault leaves it partly filled. An empty list gives a model
// with just the root.
bool DescribeTaskList(const std::vector<TaskListEntry>& tasks, TaskListOutline outline, const std::string& rootId,
                      const std::string& rootName, const std::string& fileName, ModelDescription& model,
                      std::string& error) {
  std::unordered_map<std::string, std::size_t> indexById;
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    const TaskListEntry& task = tasks[index];
    if (task.id == rootId) {
      error = fileName + ":" + task.place + ": the id \"" + rootId + "\" is the project's own";
      return false;
    }
    if (!indexById.emplace(task.id, index).second) {
      error = fileName + ":" + task.place + ": the id \"" + task.id + "\" is given twice";
      return false;
    }
  }
  std::vector<std::size_t> parents;
  parents.reserve(tasks.size());
  if (!(outline == TaskListOutline::Levels ? ParentsFromLevels(tasks, fileName, parents, error)
                                           : ParentsFromIds(tasks, indexById, fileName, parents, error))) {
    return false;
  }
  // Children in file order, then a depth-first walk from the root; a task
  // the walk never reaches lies on a parent cycle.
  std::vector<std::vector<std::size_t>> children(tasks.size() + 1);
  // Slot 0 holds the children of the root and slot i + 1 those of task i. Parents {none, 0, none}
  // give slot 0 = {0, 2} and slot 1 = {1}.
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    children[parents[index] == none ? 0 : parents[index] + 1].push_back(index);
  }
  std::vector<std::size_t> order;  // task indices in depth-first order
  std::vector<std::size_t> position(tasks.size(), none);
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    // These are references into the stack, so `next` is advanced before the push below, which may
    // move the entries, and neither is used after it.
    auto& [node, next] = stack.back();
    if (next == children[node].size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t child = children[node][next++];
    // One more than the tasks placed so far, because index 0 belongs to the root.
    position[child] = order.size() + 1;
    order.push_back(child);
    stack.push_back({child + 1, 0});
  }
  // With A under B and B under A, neither hangs below slot 0, so the walk misses both and the
  // counts differ.
  if (order.size() != tasks.size()) {
    const std::size_t lost =
        static_cast<std::size_t>(std::find(position.begin(), position.end(), none) - position.begin());
    error = fileName + ":" + tasks[lost].place + ": task \"" + tasks[lost].id +
            "\" is its own ancestor through its parents";
    return false;
  }

  model = ModelDescription{};
  model.activities.resize(tasks.size() + 1);
  model.activities[0].id = rootId;
  model.activities[0].name = rootName;
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    ModelActivity& activity = model.activities[position[index]];
    const TaskListEntry& task = tasks[index];
    activity.id = task.id;
    activity.name = task.name.empty() ? task.id : task.name;
    // A task with subtasks gets duration 0 whatever its row says; without subtasks a duration is
    // required.
    const bool summary = !children[index + 1].empty();
    if (!summary && !task.durationGiven) {
      error = fileName + ":" + task.place + ": task \"" + task.id + "\" has neither a duration nor subtasks";
      return false;
    }
    activity.duration = summary ? 0.0 : task.duration;
    activity.durationType5 = activity.duration;
    activity.durationType7 = activity.duration;
    activity.parent = parents[index] == none ? 0 : position[parents[index]];
    activity.lowerBound = task.lowerBound;
    if (task.asLateAsPossible) {
      if (summary) {
        error = fileName + ":" + task.place + ": task \"" + task.id +
                "\" spans its subtasks; only a task without subtasks is placed as late as possible";
        return false;
      }
      model.lateActivities.push_back(position[index]);
    }
  }
  // Collected in file order, which need not be depth-first order when the hierarchy comes from
  // parent ids.
  std::sort(model.lateActivities.begin(), model.lateActivities.end());
  // Has to wait until the loop above has set the parent of each activity.
  model.SetChildrenFromParents();

  std::vector<PlannerLink> links;
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    for (const TaskListLink& link : tasks[index].links) {
      // The map does not contain the root, so a link to the project's own id is refused as
      // unknown.
      const auto found = indexById.find(link.otherId);
      if (found == indexById.end()) {
        error = fileName + ":" + link.place + ": unknown task \"" + link.otherId + "\"";
        return false;
      }
      links.push_back({position[index],
                       position[found->second],
                       link.type,
                       link.lag,
                       std::numeric_limits<double>::infinity(),
                       link.place,
                       {}});
    }
  }
  std::vector<PlannedAnswer> planned;
  std::vector<std::size_t> durationHolders;
  std::vector<std::pair<std::size_t, std::size_t>> startFinishRecords;
  std::vector<ModelDurationStartFinish> durationStartFinish;
  if (!StatePlannerLinks(model, links, planned, durationHolders, startFinishRecords, fileName, error,
                         &durationStartFinish))
    return false;
  // Groups the answers by owner and orders them by rank; the stable sort keeps the order of
  // creation where both are equal.
  std::stable_sort(planned.begin(), planned.end(), [](const PlannedAnswer& left, const PlannedAnswer& right) {
    return left.owner != right.owner ? left.owner < right.owner : left.rank < right.rank;
  });
  model.ReserveAnswers(planned.size());
  for (const PlannedAnswer& answer : planned)
    model.AppendAnswer(answer.owner, answer.family, answer.variant, answer.entry);
  std::sort(durationHolders.begin(), durationHolders.end());
  // unique removes only neighbouring repeats, hence the sort before it: 3, 1, 3 becomes 1, 3.
  durationHolders.erase(std::unique(durationHolders.begin(), durationHolders.end()), durationHolders.end());
  model.linkedDurations = std::move(durationHolders);
  std::sort(startFinishRecords.begin(), startFinishRecords.end());
  startFinishRecords.erase(std::unique(startFinishRecords.begin(), startFinishRecords.end()), startFinishRecords.end());
  model.startFinishRecords = std::move(startFinishRecords);
  // Sorted like the lists above, but repeated records are kept.
  std::sort(durationStartFinish.begin(), durationStartFinish.end());
  model.durationStartFinishRecords = std::move(durationStartFinish);
  model.leafStartLinks = LeafStartLinks(links);
  return true;
}
