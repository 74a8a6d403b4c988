#include "WhatIfEditCheck.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "DateConstraints.h"
#include "PlannerLinks.h"

namespace {

constexpr std::size_t noNode = static_cast<std::size_t>(-1);
constexpr double noMaximum = std::numeric_limits<double>::infinity();

// The planner's name of a link type.
const char* LinkTypeName(PlannerLinkType type) {
  static const char* const names[] = {"FS", "SS", "FF", "SF"};
  return names[static_cast<int>(type)];
}

// The activities as the edits see them, one edit after the other: the
// model's, then the fakes added so far, each with its current parent.
class EditedShape {
 public:
  explicit EditedShape(const ModelDescription& model) : _model(model) {
    _parents.reserve(model.activities.size());
    _childCounts.reserve(model.activities.size());
    _byId.reserve(model.activities.size());
    for (std::size_t index = 0; index < model.activities.size(); ++index) {
      const ModelActivity& activity = model.activities[index];
      _parents.push_back(activity.parent);
      _childCounts.push_back(activity.children.size());
      _byId.emplace(activity.id, index);
    }
    KeepLeafStartLinks(model.leafStartLinks);
  }

  // The node that `text` names: an id, the label of a fake made so far, or a
  // name that one activity alone carries.
  bool Resolve(const std::string& text, std::size_t& node, std::string& error) {
    if (const auto found = _byId.find(text); found != _byId.end()) {
      node = found->second;
      return true;
    }
    if (const std::size_t fake = FakeOfLabel(text); fake != noNode) {
      node = fake;
      return true;
    }
    const std::vector<std::size_t>& named = ActivitiesNamed(text);
    if (named.size() == 1) {
      node = named[0];
      return true;
    }
    if (named.empty()) {
      error = "unknown activity \"" + text + "\" (no activity has this id or this name)";
      return false;
    }
    error = "the name \"" + text + "\" is carried by " + std::to_string(named.size()) + " activities, with the ids ";
    for (std::size_t position = 0; position < named.size(); ++position) {
      error += (position == 0 ? "\"" : ", \"") + Id(named[position]) + "\"";
    }
    error += "; give one of these ids";
    return false;
  }

  // The id of a model activity or the label of a fake.
  std::string Id(std::size_t node) const {
    if (node < _model.activities.size()) return _model.activities[node].id;
    // Must stay the inverse of FakeOfLabel: with 10 model activities, node 12 is "fake-3".
    return "fake-" + std::to_string(node - _model.activities.size() + 1);
  }

  std::size_t Parent(std::size_t node) const { return _parents[node]; }
  bool HasChildren(std::size_t node) const { return _childCounts[node] > 0; }
  bool IsFake(std::size_t node) const { return node >= _model.activities.size(); }
  bool HoldsLinkedDuration(std::size_t node) const {
    return std::binary_search(_model.linkedDurations.begin(), _model.linkedDurations.end(), node);
  }
  bool IsCollapsed(std::size_t node) const { return !IsFake(node) && !_model.activities[node].expanded; }

  // The nearest collapsed activity above `node` in the model, below the root
  // (whose children always get unit solvers); noNode when there is none, and
  // for a fake. The unit solvers are built before any edit, so a move does
  // not change which activities have one.
  std::size_t CollapsedAncestor(std::size_t node) const {
    if (IsFake(node)) return noNode;
    for (std::size_t above = _model.activities[node].parent; above != noNode && above != 0;
         above = _model.activities[above].parent) {
      if (IsCollapsed(above)) return above;
    }
    return noNode;
  }

  // True when `node` is `ancestor` or lies below it.
  bool IsWithin(std::size_t node, std::size_t ancestor) const {
    // This ends only while the parents form a tree, which CheckMove preserves by refusing moves
    // that would close a loop.
    for (std::size_t current = node; current != noNode; current = _parents[current]) {
      if (current == ancestor) return true;
    }
    return false;
  }

  // A link whose leaf is `node`, when a planner's link holds only while `node`
  // spans no children; null when there is none.
  const ModelLeafStartLink* LeafStartLinkOf(std::size_t node) const {
    const auto found = _leafStartLinks.find(node);
    return found == _leafStartLinks.end() ? nullptr : &found->second;
  }

  // The first date constraint of `node` that would not hold once it spans
  // children; null when there is none. The constraints are in the order of
  // their activities.
  const ModelDateConstraint* LeafOnlyConstraintOf(std::size_t node) const {
    const std::vector<ModelDateConstraint>& constraints = _model.dateConstraints;
    auto found = std::lower_bound(
        constraints.begin(), constraints.end(), node,
        [](const ModelDateConstraint& constraint, std::size_t activity) { return constraint.activity < activity; });
    for (; found != constraints.end() && found->activity == node; ++found) {
      if (!HoldsOnSummary(found->kind)) return &*found;
    }
    return nullptr;
  }

  // A date constraint of `node` or of an activity below it; null when there is none.
  const ModelDateConstraint* ConstraintWithin(std::size_t node) const {
    for (const ModelDateConstraint& constraint : _model.dateConstraints) {
      if (IsWithin(constraint.activity, node)) return &constraint;
    }
    return nullptr;
  }

  // Keeps the first link of each leaf, which is the one a refusal names.
  void KeepLeafStartLinks(const std::vector<ModelLeafStartLink>& links) {
    for (const ModelLeafStartLink& link : links) _leafStartLinks.emplace(link.leaf, link);
  }

  // The new node is the old size of both vectors, so they must grow together. The numbers match
  // those of ScheduleTree only if fakes are created there in the same order.
  void AddFake(std::size_t parent) {
    _parents.push_back(parent);
    _childCounts.push_back(0);
    ++_childCounts[parent];
  }

  void Move(std::size_t node, std::size_t newParent) {
    // The old parent's count must drop before the parent is overwritten. The root has no parent to
    // index here; CheckMove refuses it beforehand.
    --_childCounts[_parents[node]];
    ++_childCounts[newParent];
    _parents[node] = newParent;
  }

 private:
  // The fake labelled `text` ("fake-3"), when it has been made.
  std::size_t FakeOfLabel(const std::string& text) const {
    constexpr std::string_view prefix = "fake-";
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return noNode;
    std::size_t number = 0;
    for (std::size_t position = prefix.size(); position < text.size(); ++position) {
      const char digit = text[position];
      // Testing the number before it grows keeps long digit strings from overflowing: with 12
      // nodes, "fake-999" reaches 99 and stops at the third digit.
      if (digit < '0' || digit > '9' || number > _parents.size()) return noNode;
      number = number * 10 + static_cast<std::size_t>(digit - '0');
    }
    const std::size_t fakeCount = _parents.size() - _model.activities.size();
    // Refusing a leading zero leaves each fake one label: "fake-3" is found, "fake-03" is not.
    if (number == 0 || number > fakeCount || text[prefix.size()] == '0') return noNode;
    return _model.activities.size() + number - 1;
  }

  // The model activities that carry the name `text`; the table of names is
  // made only when a name is first asked for.
  const std::vector<std::size_t>& ActivitiesNamed(const std::string& text) {
    if (_byName.empty()) {
      for (std::size_t index = 0; index < _model.activities.size(); ++index) {
        _byName[_model.activities[index].name].push_back(index);
      }
    }
    // The result is a reference, so the empty answer has to outlive the call.
    static const std::vector<std::size_t> nothing;
    const auto found = _byName.find(text);
    return found == _byName.end() ? nothing : found->second;
  }

  const ModelDescription& _model;
  std::vector<std::size_t> _parents;
  std::vector<std::size_t> _childCounts;
  std::unordered_map<std::string_view, std::size_t> _byId;
  std::unordered_map<std::string_view, std::vector<std::size_t>> _byName;
  std::unordered_map<std::size_t, ModelLeafStartLink> _leafStartLinks;
};

// Checks one edit whose nodes are resolved, and records its effect on the
// shape; `reason` says why it is refused, `note` what it does unexpectedly.
class EditChecker {
 public:
  explicit EditChecker(EditedShape& shape) : _shape(shape) {}

  bool Check(const WhatIfEdit& edit, std::string& note, std::string& reason) {
    const std::vector<std::size_t>& nodes = edit.nodes;
    for (std::size_t node : nodes) {
      if (!HasUnitSolver(node, reason)) return false;
    }
    switch (edit.kind) {
      case WhatIfEditKind::SetDuration:
        return CheckDurationKept(nodes[0], "change the duration of", reason) && CheckSetDuration(nodes[0], note);
      case WhatIfEditKind::AddRelation:
        return CheckAddRelation(edit, nodes[0], nodes[1], note, reason);
      case WhatIfEditKind::RemoveRelation:
        return true;
      case WhatIfEditKind::AddFake:
        return CheckDurationKept(nodes[0], "add a child to", reason) && CheckStaysLinkedAsLeaf(nodes[0], reason) &&
               CheckStaysConstrainedAsLeaf(nodes[0], reason) && CheckAddFake(nodes[0]);
      case WhatIfEditKind::Move:
        return CheckDurationKept(nodes[2], "move a child into", reason) &&
               (nodes[1] == nodes[2] ||
                (CheckStaysLinkedAsLeaf(nodes[2], reason) && CheckStaysConstrainedAsLeaf(nodes[2], reason) &&
                 CheckConstraintsOutsideCollapsed(nodes[0], nodes[2], reason))) &&
               CheckMove(nodes[0], nodes[1], nodes[2], note, reason);
    }
    return true;
  }

 private:
  std::string Quoted(std::size_t node) const { return "\"" + _shape.Id(node) + "\""; }

  // The children of a collapsed activity get unit solvers only while it is
  // solved, so no edit can reach them.
  bool HasUnitSolver(std::size_t node, std::string& reason) const {
    // The collapsed activity itself passes: with C inside collapsed P, an edit of P goes on and
    // one of C is refused.
    const std::size_t collapsed = _shape.CollapsedAncestor(node);
    if (collapsed == noNode) return true;
    reason = Quoted(node) + " lies inside the collapsed activity " + Quoted(collapsed) +
             ", which has no unit solver for it: a collapsed activity spreads its children itself";
    return false;
  }

  // An SF link of the model may be stated through the fixed duration of a
  // leaf, which must then stay what the model says.
  bool CheckDurationKept(std::size_t node, const char* change, std::string& reason) const {
    if (!_shape.HoldsLinkedDuration(node)) return true;
    reason = std::string("an SF link of the model is stated through the fixed duration of ") + Quoted(node) +
             ", so an edit cannot " + change + " it";
    return false;
  }

  // A link that follows the start of `parent`, or bounds it by a maximum,
  // holds only while `parent` is a leaf for the solver (or collapsed).
  bool CheckStaysLinkedAsLeaf(std::size_t parent, std::string& reason) const {
    if (_shape.HasChildren(parent) || _shape.IsCollapsed(parent)) return true;
    const ModelLeafStartLink* link = _shape.LeafStartLinkOf(parent);
    if (link == nullptr) return true;
    const auto type = static_cast<PlannerLinkType>(link->type);
    const bool parentIsOwner = link->owner == parent;
    reason = Quoted(parent) + " would span children, and the " + LinkTypeName(type) + " link of " +
             Quoted(link->owner) + " to " + Quoted(link->other) +
             " could then not hold: " + SummaryStartConflict(type, link->bounded, parentIsOwner, !parentIsOwner);
    return false;
  }

  // A date constraint on a start from above, or on a finish from below,
  // holds only while `parent` is a leaf for the solver (or collapsed).
  bool CheckStaysConstrainedAsLeaf(std::size_t parent, std::string& reason) const {
    if (_shape.HasChildren(parent) || _shape.IsCollapsed(parent)) return true;
    const ModelDateConstraint* constraint = _shape.LeafOnlyConstraintOf(parent);
    if (constraint == nullptr) return true;
    reason = Quoted(parent) + " would span children, and its " + DateConstraintField(constraint->kind) +
             " could then not hold: a summary " +
             (BoundsFinish(constraint->kind) ? "finishes with the latest" : "starts with the earliest") +
             " of its children, which the solver does not bound that way";
    return false;
  }

  // A collapsed activity places its children itself, so no date constraint
  // can move into one.
  bool CheckConstraintsOutsideCollapsed(std::size_t node, std::size_t newParent, std::string& reason) const {
    const bool collapsed = _shape.IsCollapsed(newParent) || _shape.CollapsedAncestor(newParent) != noNode;
    const ModelDateConstraint* constraint = collapsed ? _shape.ConstraintWithin(node) : nullptr;
    if (constraint == nullptr) return true;
    reason = "the " + std::string(DateConstraintField(constraint->kind)) + " of " + Quoted(constraint->activity) +
             " would lie inside a collapsed activity, which places its children itself";
    return false;
  }

  bool CheckSetDuration(std::size_t node, std::string& note) const {
    // A collapsed activity has children but keeps a duration of its own, hence no note. Fakes
    // added earlier count as children, so a former leaf gets the note too.
    if (node == 0 || (_shape.HasChildren(node) && !_shape.IsCollapsed(node))) {
      note = "this duration has no effect: " + Quoted(node) + " spans its children";
    }
    return true;
  }

  bool CheckAddRelation(const WhatIfEdit& edit, std::size_t from, std::size_t to, std::string& note,
                        std::string& reason) const {
    if (from == to) {
      reason = "a relation of an activity to itself is not possible";
      return false;
    }
    if (edit.plannerLink) {
      const auto isSummary = [&](std::size_t node) { return _shape.HasChildren(node) && !_shape.IsCollapsed(node); };
      const std::string conflict =
          SummaryStartConflict(edit.linkType, edit.linkBounded, isSummary(to), isSummary(from));
      if (!conflict.empty()) {
        reason = conflict;
        return false;
      }
      // The edit names B's link to A as "A,B": `to` states it.
      PlannerLink link;
      link.owner = to;
      link.other = from;
      link.type = edit.linkType;
      link.maxLag = edit.linkBounded ? 0.0 : noMaximum;
      _shape.KeepLeafStartLinks(LeafStartLinks({link}));
    }
    const bool startStart = edit.relationType == 2;
    const bool endEnd = edit.relationType == 3;
    if ((startStart || endEnd) && edit.value <= 0.0 && !edit.plannerLink) {
      const char* points = startStart ? "starts" : "ends";
      note = std::string("a what-if ") + (startStart ? "start-start" : "end-end") + " link without a delay holds the " +
             points + " of " + Quoted(from) + " and " + Quoted(to) +
             " together (both record the link), while a model's " + (startStart ? "\"startStart\"" : "\"endEnd\"") +
             " only says \"no earlier than\"";
    }
    return true;
  }

  bool CheckAddFake(std::size_t parent) {
    _shape.AddFake(parent);
    return true;
  }

  bool CheckMove(std::size_t node, std::size_t oldParent, std::size_t newParent, std::string& note,
                 std::string& reason) {
    if (node == 0) {
      reason = "the root has no parent and cannot be moved";
      return false;
    }
    if (_shape.Parent(node) != oldParent) {
      reason = "the parent of " + Quoted(node) + " is " + Quoted(_shape.Parent(node)) + ", not " + Quoted(oldParent);
      return false;
    }
    if (_shape.IsWithin(newParent, node)) {
      reason = Quoted(node) + " cannot move under itself or one of its descendants";
      return false;
    }
    if (newParent == oldParent) {
      note = Quoted(node) + " is a child of " + Quoted(newParent) + " already; the move changes nothing";
      return true;
    }
    _shape.Move(node, newParent);
    return true;
  }

  // The same shape that CheckWhatIfEdits resolves names with, so changes made here reach the next
  // edit.
  EditedShape& _shape;
};

}  // namespace

struct WhatIfEditChecker::State {
  explicit State(const ModelDescription& model) : shape(model), checker(shape) {}
  EditedShape shape;
  EditChecker checker;
};

WhatIfEditChecker::WhatIfEditChecker(const ModelDescription& model)
    : _state(model.activities.empty() ? nullptr : std::make_unique<State>(model)) {}

WhatIfEditChecker::~WhatIfEditChecker() = default;

bool WhatIfEditChecker::Check(WhatIfEdit& edit, std::vector<std::string>& notes, std::string& error) {
  if (!_state) return true;
  const std::string name = edit.option + " " + edit.argument;
  edit.nodes.clear();
  for (const std::string& text : edit.activities) {
    std::size_t node = noNode;
    if (!_state->shape.Resolve(text, node, error)) {
      error = name + ": " + error;
      return false;
    }
    edit.nodes.push_back(node);
  }
  std::string note;
  std::string reason;
  if (!_state->checker.Check(edit, note, reason)) {
    error = name + ": " + reason;
    return false;
  }
  if (!note.empty()) notes.push_back(name + ": " + note);
  return true;
}

bool CheckWhatIfEdits(const ModelDescription& model, std::vector<WhatIfEdit>& edits, std::vector<std::string>& notes,
                      std::string& error) {
  if (edits.empty()) return true;
  WhatIfEditChecker checker(model);
  for (WhatIfEdit& edit : edits) {
    if (!checker.Check(edit, notes, error)) return false;
  }
  return true;
}
