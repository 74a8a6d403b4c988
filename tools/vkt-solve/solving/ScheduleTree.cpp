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

// Erases the answers of `node`'s queries, of `kind` or of any, that name `other`.
void EraseAnswers(ModelActivity& node, std::size_t other, std::optional<ReportRelationKind> kind) {
  for (ModelQuery& query : node.queries) {
    if (kind && RelationKindOf(query.family) != *kind) continue;
    std::erase_if(query.entries, [other](const ModelRelatedActivity& entry) { return entry.activity == other; });
  }
}

}  // namespace

ScheduleTree::ScheduleTree(const ModelDescription& model, const ModelActivities& activities)
    : _nodes(model.activities), _modelCount(_nodes.size()), _activities(activities) {}

ScheduleTree::ScheduleTree(ModelDescription&& model, const ModelActivities& activities)
    : _nodes(std::move(model.activities)), _modelCount(_nodes.size()), _activities(activities) {
  model.activities.clear();
}

std::size_t ScheduleTree::AddFake(std::size_t parent, const VKTITimedActivity_var& handle) {
  const std::size_t index = _nodes.size();
  ModelActivity node;
  node.id = "fake-" + std::to_string(_fakeHandles.size() + 1);
  node.name = node.id;
  node.parent = parent;
  _nodes.push_back(std::move(node));
  _fakeHandles.push_back(handle);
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
  _addedRelations.push_back({from, to, kind, delay, mode});
}

void ScheduleTree::RemoveRelations(std::size_t from, std::size_t to,
                                   std::optional<ReportRelationKind> kind) {
  // Start-start and end-end links are held by both unit solvers, and the
  // network drops them in both directions.
  const bool bothWays = !kind || *kind == ReportRelationKind::StartStart || *kind == ReportRelationKind::EndEnd;
  // A model relation from `from` to `to` is an answer of `to`'s queries.
  EraseAnswers(_nodes[to], from, kind);
  if (bothWays) EraseAnswers(_nodes[from], to, kind);
  std::erase_if(_addedRelations, [&](const Relation& relation) {
    if (kind && relation.kind != *kind) return false;
    const bool forward = relation.from == from && relation.to == to;
    const bool backward = relation.from == to && relation.to == from;
    return forward || (bothWays && backward);
  });
}

// Walks with an explicit stack: trees may be far deeper than the call stack.
void ScheduleTree::Describe(ScheduleReport& report, std::vector<std::size_t>& order,
                            bool withRelations) const {
  struct Visit {
    std::size_t node;
    std::size_t depth;
    std::size_t parentRow;
  };
  report.activities.clear();
  report.relations.clear();
  order.clear();
  report.activities.reserve(_nodes.size());
  order.reserve(_nodes.size());
  std::vector<std::size_t> rowOfNode(_nodes.size(), ReportActivity::noParent);
  std::vector<Visit> stack{{0, 0, ReportActivity::noParent}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const ModelActivity& node = _nodes[visit.node];
    rowOfNode[visit.node] = report.activities.size();
    report.activities.push_back(ReportActivity{node.id, node.name, visit.depth, visit.parentRow,
                                               !node.children.empty(), node.expanded,
                                               visit.node >= _modelCount});
    order.push_back(visit.node);
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      stack.push_back({*child, visit.depth + 1, rowOfNode[visit.node]});
    }
  }
  if (!withRelations) return;
  std::size_t relationCount = _addedRelations.size();
  for (const ModelActivity& node : _nodes) {
    for (const ModelQuery& query : node.queries) relationCount += query.entries.size();
  }
  report.relations.reserve(relationCount);
  const auto append = [&](std::size_t fromNode, std::size_t toNode, ReportRelationKind kind, double delay,
                          std::optional<int> mode) {
    const std::size_t from = rowOfNode[fromNode];
    const std::size_t to = rowOfNode[toNode];
    if (from == ReportActivity::noParent || to == ReportActivity::noParent) return;
    report.relations.push_back({from, to, kind, delay, mode});
  };
  for (std::size_t index = 0; index < _nodes.size(); ++index) {
    for (const ModelQuery& query : _nodes[index].queries) {
      const ReportRelationKind kind = RelationKindOf(query.family);
      for (const ModelRelatedActivity& entry : query.entries) append(entry.activity, index, kind, entry.delay, entry.mode);
    }
  }
  for (const Relation& relation : _addedRelations) {
    append(relation.from, relation.to, relation.kind, relation.delay, relation.mode);
  }
}
