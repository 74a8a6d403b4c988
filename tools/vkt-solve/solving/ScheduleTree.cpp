/*
 * Keeps what-if edits as a layer over the model's tree and flattens the result into report rows.
 * Child lists are copied at their first change, the model's relations are marked as removed rather
 * than erased, and added relations go into a list of their own. Describe merges these layers, so a
 * report shows only the edits made before that call. A node is an index that edits never renumber,
 * while a row is a position in one walk; `order` leads from the row back to the node.
 */
#include "ScheduleTree.h"

#include <algorithm>
#include <string>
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
  // A family that the switch does not list is reported as a plain precedence.
  return ReportRelationKind::Precedence;
}

}  // namespace

ScheduleTree::ScheduleTree(const ModelDescription& model, const ModelActivities& activities)
    : _model(model), _modelCount(_model.activities.size()), _activities(activities) {}

// The count is read from `_model`, since the argument has been moved from by then; this relies on
// `_model` being declared before `_modelCount`.
ScheduleTree::ScheduleTree(ModelDescription&& model, const ModelActivities& activities)
    : _model(std::move(model)), _modelCount(_model.activities.size()), _activities(activities) {}

// The span points into a stored child list, so it must not be kept across AddFake or Move, which
// may reallocate that list.
std::span<const std::size_t> ScheduleTree::ChildrenOf(std::size_t node) const {
  if (_editedChildren.empty()) return _model.activities[node].children;
  const auto edited = _editedChildren.find(node);
  if (edited != _editedChildren.end()) return edited->second;
  return _model.activities[node].children;
}

// The first call for a node copies the model's list, and later calls return that copy. The
// reference survives the insertion of other nodes' lists, as an unordered_map does not move its
// elements.
std::vector<std::size_t>& ScheduleTree::EditedChildren(std::size_t node) {
  const auto edited = _editedChildren.find(node);
  if (edited != _editedChildren.end()) return edited->second;
  const std::span<const std::size_t> children = _model.activities[node].children;
  return _editedChildren.emplace(node, std::vector<std::size_t>(children.begin(), children.end())).first->second;
}

// The node and its handle must be appended together, because Handle finds a fake by subtracting
// `_modelCount`. In a model of 5 activities the first fake becomes node 5, is named "fake-1" and
// has its handle at position 0.
std::size_t ScheduleTree::AddFake(std::size_t parent, const VKTITimedActivity_var& handle) {
  const std::size_t index = _model.activities.size();
  ModelActivity node;
  node.id = "fake-" + std::to_string(_fakeHandles.size() + 1);
  node.name = node.id;
  node.parent = parent;
  _model.activities.push_back(std::move(node));
  _fakeHandles.push_back(handle);
  EditedChildren(parent).push_back(index);
  return index;
}

void ScheduleTree::Move(std::size_t node, std::size_t newParent) {
  const std::size_t oldParent = _model.activities[node].parent;
  // The root has no parent list to leave.
  if (oldParent != noParent) {
    std::vector<std::size_t>& siblings = EditedChildren(oldParent);
    const auto found = std::find(siblings.begin(), siblings.end(), node);
    if (found != siblings.end()) siblings.erase(found);
  }
  _model.activities[node].parent = newParent;
  // Appending comes after the erasure, so a move to the same parent puts the node last among its
  // siblings.
  EditedChildren(newParent).push_back(node);
}

void ScheduleTree::RemoveAnswers(std::size_t node, std::size_t other, std::optional<ReportRelationKind> kind) {
  for (const ModelQuery& query : _model.activities[node].queries) {
    if (kind && RelationKindOf(query.family) != *kind) continue;
    for (const ModelRelatedActivity& entry : query.entries) {
      // The entry's address serves as its identity, so two answers that name the same activity are
      // still marked separately.
      if (entry.activity == other) _removedAnswers.insert(&entry);
    }
  }
}

void ScheduleTree::AddRelation(std::size_t from, std::size_t to, ReportRelationKind kind, double delay,
                               std::optional<int> mode) {
  _addedRelations.push_back({from, to, kind, delay, mode});
}

void ScheduleTree::RemoveRelations(std::size_t from, std::size_t to, std::optional<ReportRelationKind> kind) {
  // Start-start and end-end links are held by both unit solvers, and the
  // network drops them in both directions.
  RemoveRelationsOf(from, to, kind,
                    !kind || *kind == ReportRelationKind::StartStart || *kind == ReportRelationKind::EndEnd);
}

void ScheduleTree::RemoveRelationsFrom(std::size_t from, std::size_t to, ReportRelationKind kind) {
  RemoveRelationsOf(from, to, kind, false);
}

// The records stay sorted by (holder, named), because the conflict explanation looks them up with
// a binary search. Noting a pair already held, or withdrawing one that is absent, changes nothing.
void ScheduleTree::NoteStartFinishRecord(std::size_t holder, std::size_t named, bool states) {
  std::vector<std::pair<std::size_t, std::size_t>>& records = _model.startFinishRecords;
  const std::pair record{holder, named};
  const auto place = std::lower_bound(records.begin(), records.end(), record);
  const bool held = place != records.end() && *place == record;
  if (states && !held) records.insert(place, record);
  if (!states && held) records.erase(place);
}

void ScheduleTree::RemoveRelationsOf(std::size_t from, std::size_t to, std::optional<ReportRelationKind> kind,
                                     bool bothWays) {
  // A model relation from `from` to `to` is an answer of `to`'s queries.
  RemoveAnswers(to, from, kind);
  if (bothWays) RemoveAnswers(from, to, kind);
  // Relations that edits added have no model entry behind them and can be erased outright. One
  // added again after a removal is a new element, which earlier marks do not touch.
  std::erase_if(_addedRelations, [&](const Relation& relation) {
    if (kind && relation.kind != *kind) return false;
    const bool forward = relation.from == from && relation.to == to;
    const bool backward = relation.from == to && relation.to == from;
    return forward || (bothWays && backward);
  });
}

// Walks with an explicit stack: trees may be far deeper than the call stack.
void ScheduleTree::Describe(ScheduleReport& report, std::vector<std::size_t>& order, bool withRelations) const {
  struct Visit {
    std::size_t node;
    std::size_t depth;
    std::size_t parentRow;
  };
  report.activities.clear();
  report.relations.clear();
  order.clear();
  const ModelActivityList& nodes = _model.activities;
  report.activities.reserve(nodes.size());
  order.reserve(nodes.size());
  // A node that the walk does not reach keeps noParent here, which later drops its relations.
  std::vector<std::size_t> rowOfNode(nodes.size(), ReportActivity::noParent);
  std::vector<Visit> stack{{0, 0, ReportActivity::noParent}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const ModelActivity& node = nodes[visit.node];
    const std::span<const std::size_t> children = ChildrenOf(visit.node);
    // The row is set before the children are pushed, as they take it for their parent row.
    rowOfNode[visit.node] = report.activities.size();
    report.activities.push_back(ReportActivity{node.id, node.name, visit.depth, visit.parentRow, !children.empty(),
                                               node.expanded, visit.node >= _modelCount});
    order.push_back(visit.node);
    // Children are pushed in reverse so that the first is popped first. If root 0 has children 1
    // and 2, and 1 has child 3, the rows hold nodes 0, 1, 3, 2, and node 2 gets row 3.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      stack.push_back({*child, visit.depth + 1, rowOfNode[visit.node]});
    }
  }
  if (!withRelations) return;
  // This is an upper bound for the reservation: it also counts removed answers and relations
  // without a row at one end.
  std::size_t relationCount = _addedRelations.size();
  for (const ModelActivity& node : nodes) {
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
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    for (const ModelQuery& query : nodes[index].queries) {
      const ReportRelationKind kind = RelationKindOf(query.family);
      for (const ModelRelatedActivity& entry : query.entries) {
        // An answer names the activity that the relation comes from, and the node holding the
        // query is where it goes.
        if (!_removedAnswers.contains(&entry)) append(entry.activity, index, kind, entry.delay, entry.mode);
      }
    }
  }
  for (const Relation& relation : _addedRelations) {
    append(relation.from, relation.to, relation.kind, relation.delay, relation.mode);
  }
}
