// The tree that the output shows: the model's activities with their handles,
// plus the fake activities and the moves of what-if edits, and the relations
// of the model and of the edits. It follows the solver network's shape so
// that the report lists what was solved, in depth-first pre-order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ModelActivities.h"
#include "ORXHugePageAllocator.h"
#include "ModelDescription.h"
#include "ScheduleReport.h"
#include "VKTITimedActivity.h"

class ScheduleTree {
 public:
  static constexpr std::size_t noParent = static_cast<std::size_t>(-1);

  // Node i is the model's activity i; node 0 is the root.
  ScheduleTree(const ModelDescription& model, const ModelActivities& activities);
  // The same tree that takes the ids, names and child lists out of `model`
  // instead of copying them; the model keeps its other fields.
  ScheduleTree(ModelDescription&& model, const ModelActivities& activities);

  const VKTITimedActivity_var& Handle(std::size_t node) const { return _nodes[node].handle; }

  // Appends a fake activity, labelled "fake-N" in creation order, to the
  // children of `parent`; answers its node.
  std::size_t AddFake(std::size_t parent, const VKTITimedActivity_var& handle);
  // Takes `node` out of its parent's children and appends it to those of
  // `newParent`.
  void Move(std::size_t node, std::size_t newParent);

  void AddRelation(std::size_t from, std::size_t to, ReportRelationKind kind, double delay,
                   std::optional<int> mode);
  // Removes the relations of `kind` from `from` to `to` (start-start and
  // end-end ones in either direction), or, without a kind, every relation
  // between the two in either direction.
  void RemoveRelations(std::size_t from, std::size_t to, std::optional<ReportRelationKind> kind);

  // Fills the report's activities and relations in pre-order, the root
  // first; `order` receives the node of each report activity.
  void Describe(ScheduleReport& report, std::vector<std::size_t>& order) const;

 private:
  struct Node {
    std::string id;
    std::string name;
    bool expanded = true;
    bool fake = false;
    std::size_t parent = noParent;
    std::vector<std::size_t> children;
    VKTITimedActivity_var handle;
  };

  // Sizes the lists and sets everything of the nodes but id, name and
  // children.
  void Shape(const ModelDescription& model, const ModelActivities& activities);

  struct Relation {
    std::size_t from;
    std::size_t to;
    ReportRelationKind kind;
    double delay;
    std::optional<int> mode;
  };

  // A big model's lists lie on huge pages, one page fault per 2 MiB.
  std::vector<Node, ORXHugePageAllocator<Node>> _nodes;
  std::vector<Relation, ORXHugePageAllocator<Relation>> _relations;
  std::size_t _fakeCount = 0;
};
