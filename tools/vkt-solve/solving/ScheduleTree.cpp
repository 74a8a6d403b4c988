#include "ScheduleTree.h"

#include <algorithm>
#include <utility>

namespace {

// The relation kind of the answers of a query family.
ReportRelationKind RelationKindOf(PrecedenceFamily family) {
  switch (family) {
    case PrecedenceFamily::Predecessor:
      return ReportRelationKind::Precedence;
    case PrecedenceFamily::StartStart:
      return ReportRelationKind::StartStart;
    case PrecedenceFamily::EndEnd:
      return ReportRelationKind::EndEnd;
    case PrecedenceFamily::DelayPredecessor:
      return ReportRelationKind::Delay;
  }
  return ReportRelationKind::Precedence;
}

}  // namespace

// Copies the model's shape and turns every query answer into relations from
// the named activity to the one that answers.
void ScheduleTree::Shape(const ModelDescription& model, const ModelActivities& activities) {
  _nodes.resize(model.activities.size());
  std::size_t relationCount = 0;
  for (const ModelActivity& activity : model.activities) {
    for (const ModelQuery& query : activity.queries) relationCount += query.entries.size();
  }
  _relations.reserve(relationCount);
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    const ModelActivity& activity = model.activities[index];
    Node& node = _nodes[index];
    node.expanded = activity.expanded;
    node.parent = activity.parent;
    node.handle = activities.Handle(index);
    for (const ModelQuery& query : activity.queries) {
      for (const ModelRelatedActivity& entry : query.entries) {
        _relations.push_back(
            {entry.activity, index, RelationKindOf(query.family), entry.delay, entry.mode});
      }
    }
  }
}

ScheduleTree::ScheduleTree(const ModelDescription& model, const ModelActivities& activities) {
  Shape(model, activities);
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    _nodes[index].id = model.activities[index].id;
    _nodes[index].name = model.activities[index].name;
    _nodes[index].children = model.activities[index].children;
  }
}

ScheduleTree::ScheduleTree(ModelDescription&& model, const ModelActivities& activities) {
  Shape(model, activities);
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    _nodes[index].id = std::move(model.activities[index].id);
    _nodes[index].name = std::move(model.activities[index].name);
    _nodes[index].children = std::move(model.activities[index].children);
  }
}

std::size_t ScheduleTree::AddFake(std::size_t parent, const VKTITimedActivity_var& handle) {
  const std::size_t index = _nodes.size();
  Node node;
  node.id = "fake-" + std::to_string(++_fakeCount);
  node.name = node.id;
  node.fake = true;
  node.parent = parent;
  node.handle = handle;
  _nodes.push_back(std::move(node));
  _nodes[parent].children.push_back(index);
  return index;
}

void ScheduleTree::Move(std::size_t node, std::size_t newParent) {
  const std::size_t oldParent = _nodes[node].parent;
  if (oldParent != noParent) {
    std::vector<std::size_t>& siblings = _nodes[oldParent].children;
    const auto found = std::find(siblings.begin(), siblings.end(), node);
    if (found != siblings.end()) siblings.erase(found);
  }
  _nodes[node].parent = newParent;
  _nodes[newParent].children.push_back(node);
}

void ScheduleTree::AddRelation(std::size_t from, std::size_t to, ReportRelationKind kind,
                               double delay, std::optional<int> mode) {
  _relations.push_back({from, to, kind, delay, mode});
}

void ScheduleTree::RemoveRelations(std::size_t from, std::size_t to,
                                   std::optional<ReportRelationKind> kind) {
  // Start-start and end-end links are held by both unit solvers, and the
  // network drops them in both directions.
  const bool bothWays = !kind || *kind == ReportRelationKind::StartStart || *kind == ReportRelationKind::EndEnd;
  std::erase_if(_relations, [&](const Relation& relation) {
    if (kind && relation.kind != *kind) return false;
    const bool forward = relation.from == from && relation.to == to;
    const bool backward = relation.from == to && relation.to == from;
    return forward || (bothWays && backward);
  });
}

// Walks with an explicit stack: trees may be far deeper than the call stack.
void ScheduleTree::Describe(ScheduleReport& report, std::vector<std::size_t>& order) const {
  struct Visit {
    std::size_t node;
    std::size_t depth;
    std::size_t parentRow;
  };
  report.activities.clear();
  report.relations.clear();
  order.clear();
  report.activities.reserve(_nodes.size());
  report.relations.reserve(_relations.size());
  order.reserve(_nodes.size());
  std::vector<std::size_t> rowOfNode(_nodes.size(), ReportActivity::noParent);
  std::vector<Visit> stack{{0, 0, ReportActivity::noParent}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const Node& node = _nodes[visit.node];
    rowOfNode[visit.node] = report.activities.size();
    report.activities.push_back(ReportActivity{node.id, node.name, visit.depth, visit.parentRow,
                                               !node.children.empty(), node.expanded, node.fake});
    order.push_back(visit.node);
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      stack.push_back({*child, visit.depth + 1, rowOfNode[visit.node]});
    }
  }
  for (const Relation& relation : _relations) {
    const std::size_t from = rowOfNode[relation.from];
    const std::size_t to = rowOfNode[relation.to];
    if (from == ReportActivity::noParent || to == ReportActivity::noParent) continue;
    report.relations.push_back({from, to, relation.kind, relation.delay, relation.mode});
  }
}
