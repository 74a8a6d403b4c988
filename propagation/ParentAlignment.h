// The alignment of parents on their children after a solve: every parent's
// start moves to the earliest start among its children (when it does not end
// before that). One walk for every pass: a shape says which children a node
// has, a source of values reads and stores their times.
//
// A shape, over nodes of its type Node, answers
//   bool HasChildList(Node), bool IsParent(Node) (the walk goes into it),
//   Cursor FirstChild(Node), bool NextChild(Node, Cursor&, Node& child).
// A source of values answers
//   double Start(Node), double End(Node),
//   StoreParent(Node, start, end), StoreLeaf(Node) (a leaf's start again),
//   Reached(Node) (a parent whose children are folded: a place to ask for
//   memory ahead),
// and says with kStoresLeaves whether StoreLeaf writes anything. A source
// that stores only parents walks a list's parents in post-order, when the
// shape lists them, instead of every position: the parents are stored in
// the same order.
#pragma once

#include <cstdint>
#include <vector>

#include "ORXRawCollPV.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/ChildStartFold.h"
#include "propagation/CollapsedLeaf.h"
#include "propagation/VKTSolveVariant.h"

// A parent of a list and the run of positions that holds its children.
struct ListedParent {
  std::int32_t position = 0;
  std::int32_t firstChild = 0;
  std::int32_t childCount = 0;
};

// Moves the parent's start to its earliest child when its end allows it.
template <class Values, class Node>
void AlignParent(Values& values, Node parent, double earliestChildStart) {
  values.Reached(parent);
  const double earliest = AlignedParentStart(earliestChildStart);
  const double end = values.End(parent);
  if (end - earliest >= 0.0) values.StoreParent(parent, earliest, end);
}

// Post-order from `top`, children in their order, with an explicit stack so
// that depth costs no call frames. A leaf with a children list writes its
// start again; a parent takes the earliest start of its aligned children.
template <class Shape, class Values>
void AlignParents(const Shape& shape, typename Shape::Node top, Values& values) {
  using Node = typename Shape::Node;
  using Cursor = typename Shape::Cursor;
  if constexpr (!Values::kStoresLeaves && requires { shape.ParentsInPostOrder(); }) {
    if (const std::vector<ListedParent>* parents = shape.ParentsInPostOrder()) {
      for (const ListedParent& parent : *parents) {
        double earliestChildStart = -1.0;
        for (Node child = parent.firstChild; child < parent.firstChild + parent.childCount; ++child) {
          earliestChildStart = EarlierChildStart(earliestChildStart, values.Start(child));
        }
        AlignParent(values, parent.position, earliestChildStart);
      }
      return;
    }
  }
  if (!shape.HasChildList(top)) return;
  if (!shape.IsParent(top)) {
    values.StoreLeaf(top);
    return;
  }
  struct Frame {
    Node node;
    Cursor next;
    double earliestChildStart;
  };
  std::vector<Frame> stack;
  stack.push_back({top, shape.FirstChild(top), -1.0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    Node child{};
    if (shape.NextChild(frame.node, frame.next, child)) {
      if (shape.IsParent(child)) {
        stack.push_back({child, shape.FirstChild(child), -1.0});
        continue;
      }
      if (shape.HasChildList(child)) values.StoreLeaf(child);
      frame.earliestChildStart = EarlierChildStart(frame.earliestChildStart, values.Start(child));
      continue;
    }
    const Node parent = frame.node;
    AlignParent(values, parent, frame.earliestChildStart);
    stack.pop_back();
    if (!stack.empty()) {
      Frame& above = stack.back();
      above.earliestChildStart = EarlierChildStart(above.earliestChildStart, values.Start(parent));
    }
  }
}

// The tree below a unit solver, through the solvers' children lists. Only
// children of the network marked `mark` take part (the times of others are
// not this solve's); a collapsed child is a leaf, its children being spread.
class SolverTreeShape {
 public:
  using Node = VKTUnitTimeSolver*;
  using Cursor = int;

  SolverTreeShape(VKTUnitTimeSolver* top, std::uint64_t mark) : _top(top), _mark(mark) {}

  bool HasChildList(Node node) const { return ChildrenOf(*node) != nullptr; }
  bool IsParent(Node node) const {
    const ORXRawCollPV* children = ChildrenOf(*node);
    return children != nullptr && children->Size() > 0 && (node == _top || !IsCollapsed(*node));
  }
  Cursor FirstChild(Node) const { return 1; }
  bool NextChild(Node node, Cursor& next, Node& child) const {
    const ORXRawCollPV& children = *ChildrenOf(*node);
    while (next <= children.Size()) {
      child = static_cast<VKTUnitTimeSolver*>(children[next++]);
      if (child != nullptr && child->GetNetworkMark() == _mark) return true;
    }
    return false;
  }
  VKTUnitTimeSolver& SolverOf(Node node) const { return *node; }

 private:
  VKTUnitTimeSolver* _top;
  std::uint64_t _mark;
};

// A pass's breadth-first list of unit solvers with a table whose entry for
// each position (`Entry`, at `position - offset`) gives the run of positions
// holding its children (firstChild, childCount) and whether it has a children
// list and one that is not empty (hasChildList, hasChildren).
template <class Entry>
class SolverListShape {
 public:
  using Node = int;
  using Cursor = std::int32_t;

  // `entries` holds position p at p - offset; `parents`, when given, the
  // parents reached from position 1 in post-order.
  SolverListShape(const ORXRawCollPV& solvers, const Entry* entries, int offset,
                  const std::vector<ListedParent>* parents = nullptr)
      : _solvers(solvers.begin()), _entries(entries), _offset(offset), _parents(parents) {}
  const std::vector<ListedParent>* ParentsInPostOrder() const { return _parents; }

  bool HasChildList(Node position) const { return EntryAt(position).hasChildList; }
  bool IsParent(Node position) const { return EntryAt(position).hasChildren; }
  Cursor FirstChild(Node position) const { return EntryAt(position).firstChild; }
  bool NextChild(Node position, Cursor& next, Node& child) const {
    const Entry& entry = EntryAt(position);
    if (next >= entry.firstChild + entry.childCount) return false;
    child = next++;
    return true;
  }
  VKTUnitTimeSolver& SolverOf(Node position) const { return *static_cast<VKTUnitTimeSolver*>(_solvers[position - 1]); }

  const Entry& EntryAt(Node position) const { return _entries[position - _offset]; }

 private:
  void* const* _solvers;  // position p at p - 1
  const Entry* _entries;
  int _offset;
  const std::vector<ListedParent>* _parents;
};

// The times the variant keeps in the solvers, stored as the variant stores them.
template <class Shape>
class VariantAlignmentValues {
 public:
  using Node = typename Shape::Node;
  static constexpr bool kStoresLeaves = true;

  VariantAlignmentValues(const Shape& shape, int timeType, const VKTSolveVariant& variant)
      : _shape(shape), _timeType(timeType), _variant(variant) {}

  double Start(Node node) const { return _variant.Start(_shape.SolverOf(node), _timeType); }
  double End(Node node) const { return _variant.End(_shape.SolverOf(node), _timeType); }
  void StoreParent(Node node, double start, double end) const {
    _variant.Store(_shape.SolverOf(node), _timeType, start, end);
  }
  void StoreLeaf(Node node) const { _variant.StoreLeafStart(_shape.SolverOf(node), _timeType); }
  void Reached(Node) const {}

 private:
  const Shape& _shape;
  int _timeType;
  const VKTSolveVariant& _variant;
};

// AlignParents over `shape` with the variant's times.
template <class Shape>
void AlignParentsInVariant(const Shape& shape, typename Shape::Node top, int timeType, const VKTSolveVariant& variant) {
  VariantAlignmentValues<Shape> values(shape, timeType, variant);
  AlignParents(shape, top, values);
}
