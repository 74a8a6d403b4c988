// The tree that the output shows: the model's activities with their handles,
// plus the fake activities and the moves of what-if edits, and the relations
// of the model and of the edits. It follows the solver network's shape so
// that the report lists what was solved, in depth-first pre-order.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ModelActivities.h"
#include "ModelDescription.h"
#include "ScheduleReport.h"
#include "VKTITimedActivity.h"

class ScheduleTree {
 public:
  static constexpr std::size_t noParent = ModelActivity::noParent;

  // Node i is the model's activity i; node 0 is the root. The tree holds
  // the handles of `activities`, which must outlive it.
  ScheduleTree(const ModelDescription& model, const ModelActivities& activities);
  // The same tree that takes the model, with its ids, names, child lists and
  // relations, instead of copying it.
  ScheduleTree(ModelDescription&& model, const ModelActivities& activities);

  // The model's activities to place as late as possible.
  const std::vector<std::size_t>& LateActivities() const { return _model.lateActivities; }
  // The model's deadlines of activities, (node, deadline).
  const std::vector<std::pair<std::size_t, double>>& Deadlines() const { return _model.deadlines; }
  // The model's records that state SF links turned round, as (holder, named).
  const std::vector<std::pair<std::size_t, std::size_t>>& StartFinishRecords() const {
    return _model.startFinishRecords;
  }
  // The model's records that state SF links through a fixed duration.
  const std::vector<ModelDurationStartFinish>& DurationStartFinishRecords() const {
    return _model.durationStartFinishRecords;
  }

  VKTITimedActivity_var Handle(std::size_t node) const {
    return node < _modelCount ? _activities.Handle(node) : _fakeHandles[node - _modelCount];
  }

  // Appends a fake activity, labelled "fake-N" in creation order, to the
  // children of `parent`; answers its node.
  std::size_t AddFake(std::size_t parent, const VKTITimedActivity_var& handle);
  // Takes `node` out of its parent's children and appends it to those of
  // `newParent`.
  void Move(std::size_t node, std::size_t newParent);

  void AddRelation(std::size_t from, std::size_t to, ReportRelationKind kind, double delay, std::optional<int> mode);
  // Removes the relations of `kind` from `from` to `to` (start-start and
  // end-end ones in either direction), or, without a kind, every relation
  // between the two in either direction.
  void RemoveRelations(std::size_t from, std::size_t to, std::optional<ReportRelationKind> kind);
  // Removes the relations of `kind` from `from` to `to` only.
  void RemoveRelationsFrom(std::size_t from, std::size_t to, ReportRelationKind kind);
  // Notes that `holder`'s delay precedence of `named` states an SF link
  // turned round (or, with false, no longer does).
  void NoteStartFinishRecord(std::size_t holder, std::size_t named, bool states);

  // Fills the report's activities in pre-order, the root first, and, when
  // asked, its relations: the model's first, by the node that names them,
  // then those of edits. `order` receives the node of each report activity.
  void Describe(ScheduleReport& report, std::vector<std::size_t>& order, bool withRelations) const;

 private:
  struct Relation {
    std::size_t from;
    std::size_t to;
    ReportRelationKind kind;
    double delay;
    std::optional<int> mode;
  };

  // The children of `node`, as the edits left them.
  std::span<const std::size_t> ChildrenOf(std::size_t node) const;
  // The children of `node`, held apart from the model's once an edit changes them.
  std::vector<std::size_t>& EditedChildren(std::size_t node);
  // The relations of `kind` (or of any) from `from` to `to`, and from `to`
  // to `from` too when `bothWays`.
  void RemoveRelationsOf(std::size_t from, std::size_t to, std::optional<ReportRelationKind> kind, bool bothWays);
  // Marks the answers of `node`'s queries, of `kind` or of any, that name `other` as removed.
  void RemoveAnswers(std::size_t node, std::size_t other, std::optional<ReportRelationKind> kind);

  // The model's activities, then the fakes; a node's query answers are the
  // model's relations to it.
  ModelDescription _model;
  std::size_t _modelCount;
  const ModelActivities& _activities;
  std::vector<VKTITimedActivity_var> _fakeHandles;
  std::unordered_map<std::size_t, std::vector<std::size_t>> _editedChildren;
  std::unordered_set<const ModelRelatedActivity*> _removedAnswers;
  std::vector<Relation> _addedRelations;
};
