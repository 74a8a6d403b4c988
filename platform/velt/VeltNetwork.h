// The constraints stated to a Velt manager, kept as points and difference edges
// value(target) >= value(source) + weight. A task owns two consecutive points,
// its start and its end; an instant owns one point that is both. A task's length
// is not an edge but a bound on end - start kept with its points; it lies in
// [0, unbounded) until the first restriction of the length replaces that range,
// and in the intersection of the restrictions from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DifferenceGraph.h"
#include "LargeArray.h"
#include "TimeArithmetic.h"

namespace velt {

// A range of times with inclusive bounds; a side without a bound is unbounded.
struct TimeRange {
  Time min = 0;
  Time max = 0;
  bool hasMin = false;
  bool hasMax = false;

  bool isEmpty() const { return hasMin && hasMax && min > max; }
};

class VeltNetwork {
 public:
  enum class Kind : std::uint8_t { Task, Instant };

  // Parts of a variable as error items and restrictions name them.
  static constexpr std::uint8_t kInstantPart = 0;
  static constexpr std::uint8_t kStartPart = 1;
  static constexpr std::uint8_t kEndPart = 2;
  static constexpr std::uint8_t kLengthPart = 3;

  // Indexes stay well inside 32 bits, rows included.
  static constexpr std::int32_t kMaxPoints = 1 << 30;
  static constexpr std::int32_t kMaxEdges = 1 << 30;

  // One difference edge: value(target) >= value(source) + weight. A relation
  // owns two consecutive edges, for the minimum and the maximum of its lag;
  // a side without a bound is absent, its weight kAbsent.
  static constexpr Time kAbsent = TimeArithmetic::kUnset;
  struct Edge {
    std::int32_t source;
    std::int32_t target;
    Time weight;
  };

  // What an edge stands for: containment (relation < 0), or one end of the lag
  // range of a temporal relation. Edges come in pairs (a containment's start and
  // end edges, a relation's minimum and maximum), so the origin is not stored
  // per edge but found among the relations.
  struct EdgeOrigin {
    std::int32_t relation;
    bool upperEnd;
  };

  // The points a relation joins are those of its first edge: the minimum's
  // runs from the point of its `from` variable to the point of its `to`.
  struct Relation {
    // Its first edge: the minimum's; the maximum's follows.
    std::int32_t firstEdge;
    std::uint8_t code;
    bool removed;
    // Whether its lag, as it stands, is empty.
    bool emptyLag;
    // Its place among the statements.
    std::int64_t statement;
  };

  // The first range given that is empty in itself: a restriction of a part of
  // a variable, or the lag of a relation (relation >= 0).
  struct EmptyRange {
    std::int32_t variable;
    std::uint8_t part;
    std::int32_t relation;
  };

  enum class DeclareResult : std::uint8_t { Declared, Duplicate, Full };

  // An edge whose weight a change replaced: kAbsent stands for no edge.
  struct EdgeChange {
    std::int32_t source;
    std::int32_t target;
    Time oldWeight;
    Time newWeight;
  };

  // Sizes the storage for `variables` tasks held by containment and
  // `relations` relations; may throw std::bad_alloc, changing nothing.
  void reserve(std::int32_t variables, std::int32_t relations);
  DeclareResult declare(std::string_view name, Kind kind);
  // declare() and find() of the decimal text of `position`, without spelling
  // it while the names count on.
  DeclareResult declarePosition(std::int32_t position, Kind kind);
  std::int32_t findPosition(std::int32_t position) const {
    const std::int32_t counted = countedVariable(position);
    if (counted >= 0 || byName_.empty()) return counted;
    return find(std::to_string(position));
  }
  // The variable of `name`, or -1.
  std::int32_t find(std::string_view name) const;

  std::int32_t variableCount() const { return static_cast<std::int32_t>(variables_.size()); }
  std::int32_t pointCount() const { return static_cast<std::int32_t>(partners_.size()); }
  Kind kind(std::int32_t variable) const { return variables_[variable].kind(); }
  std::string name(std::int32_t variable) const;
  std::int32_t startPoint(std::int32_t variable) const { return variables_[variable].firstPoint(); }
  std::int32_t endPoint(std::int32_t variable) const {
    const Variable& entry = variables_[variable];
    return entry.firstPoint() + (entry.kind() == Kind::Task ? 1 : 0);
  }
  // Whether every variable is a task: variable v then owns points 2v and
  // 2v + 1.
  bool onlyTasks() const { return instantCount_ == 0; }
  // The variable that owns `point`, found among the variables' first points.
  std::int32_t ownerOf(std::int32_t point) const;
  // Per point, the other point of its task, or DifferenceGraph::kNoPartner.
  const LargeArray<std::int32_t>& partnerList() const { return partners_; }
  // kStartPart, kEndPart, or kInstantPart.
  std::uint8_t partOf(std::int32_t point) const;

  // kUnset for no lower bound.
  Time lowerBound(std::int32_t point) const {
    if (denseLowerBounds_) return lowerBounds_[point];
    const auto found = boundIndex_.find(point);
    return found == boundIndex_.end() ? TimeArithmetic::kUnset : boundedBelow_[found->second].bound;
  }
  // Calls visit(point, bound) for every point with a lower bound.
  template <typename Visit>
  void forEachLowerBound(Visit&& visit) const {
    if (!denseLowerBounds_) {
      for (const PointBound& entry : boundedBelow_) {
        if (entry.bound != TimeArithmetic::kUnset) visit(entry.point, entry.bound);
      }
      return;
    }
    for (std::int32_t point = 0; point < pointCount(); ++point) {
      if (lowerBounds_[point] != TimeArithmetic::kUnset) visit(point, lowerBounds_[point]);
    }
  }
  // kMaxTime for no upper bound.
  Time upperBound(std::int32_t point) const {
    return upperBounds_.empty() ? TimeArithmetic::kMaxTime : upperBounds_[point];
  }
  // The points with an upper bound, in the order they got one.
  const std::vector<std::int32_t>& pointsBoundedAbove() const { return pointsBoundedAbove_; }

  // Each returns false, adding nothing, when the network holds kMaxEdges edges.
  bool addContainment(std::int32_t parent, std::int32_t child);
  bool addRelation(std::int32_t from, std::int32_t to, std::uint8_t code, const TimeRange& lag);
  // May throw std::bad_alloc before it changes anything.
  void restrictPoint(std::int32_t point, const TimeRange& range);
  void restrictLength(std::int32_t task, const TimeRange& range);

  // Changes of constraints already stated. Each appends the edges whose weight
  // it replaced to `changes`; a task's length is the edges between its start
  // and end, from the partner. May throw std::bad_alloc before changing anything.
  void changeLag(std::int32_t relation, const TimeRange& lag, std::vector<EdgeChange>& changes);
  void removeRelation(std::int32_t relation, std::vector<EdgeChange>& changes);
  // The task's length lies in `range` from now on, whatever was given before.
  void changeLength(std::int32_t task, const TimeRange& range, std::vector<EdgeChange>& changes);

  // How many changes of constraints already stated the network has seen, so
  // that a graph built from it can tell it is out of date.
  std::uint64_t changeCount() const { return changeCount_; }

  // The first range, in the order the constraints were stated, that is empty
  // in itself and still stands.
  std::optional<EmptyRange> firstEmptyRange() const;
  std::int32_t edgeCount() const { return 2 * static_cast<std::int32_t>(pairs_.size()); }
  // Edge `index`, as its pair holds it.
  Edge edge(std::int32_t index) const {
    const EdgePair& pair = pairs_[static_cast<std::size_t>(index) >> 1];
    const bool second = (index & 1) != 0;
    const Time weight = pair.weights[second ? 1 : 0];
    if (pair.to >= 0) return second ? Edge{pair.to, pair.from, weight} : Edge{pair.from, pair.to, weight};
    const std::int32_t child = ~pair.to;
    return second ? Edge{child + 1, pair.from + 1, weight} : Edge{pair.from, child, weight};
  }
  // Calls visit(index, target) for every edge, from the last to the first,
  // reading each pair once.
  template <typename Visit>
  void forEachEdgeTargetBackwards(Visit&& visit) const {
    for (std::size_t pair = pairs_.size(); pair-- > 0;) {
      const EdgePair& edges = pairs_[pair];
      const auto first = static_cast<std::int32_t>(2 * pair);
      const bool relation = edges.to >= 0;
      visit(first + 1, relation ? edges.from : edges.from + 1);
      visit(first, relation ? edges.to : ~edges.to);
    }
  }
  // Whether edge `index` belongs to a containment.
  bool isContainmentEdge(std::int32_t index) const { return pairs_[static_cast<std::size_t>(index) >> 1].to < 0; }
  // Whether edge `index` is the maximum of a relation's lag.
  bool isRelationMaximum(std::int32_t index) const {
    return (index & 1) != 0 && pairs_[static_cast<std::size_t>(index) >> 1].to >= 0;
  }
  EdgeOrigin originOf(std::int32_t edge) const;
  const LargeArray<Relation>& relations() const { return relations_; }
  std::int32_t fromPointOf(const Relation& relation) const { return pairs_[relation.firstEdge >> 1].from; }
  std::int32_t toPointOf(const Relation& relation) const { return pairs_[relation.firstEdge >> 1].to; }
  std::int32_t relationCount() const { return static_cast<std::int32_t>(relations_.size()); }
  // Per point: the partner and the weight of the edge from it (kUnset: none).
  const LargeArray<std::int32_t>& partners() const { return partners_; }
  const LargeArray<Time>& partnerWeights() const { return partnerWeights_; }

  // All edges, as in-edges of their targets; the in-edges' records, which a
  // solve that explains its values needs, with `withRecords` or when an edge
  // of a lag's maximum is present (a quick solve may then give up).
  void buildEarliestGraph(DifferenceGraph& graph, bool withRecords) const;
  // The records of a graph that buildEarliestGraph built without them.
  void recordEarliestEdges(DifferenceGraph& graph) const;
  // All edges turned around (the graph of the negated values), each as an
  // in-edge of its source, task lengths included: the earliest values of that
  // graph are minus the latest values of this network.
  void buildTurnedGraph(DifferenceGraph& graph) const;
  // Points the graph's partners and partner weights at the network's own.
  void lendPartners(DifferenceGraph& graph) const {
    graph.partners = partners_;
    graph.partnerWeights = partnerWeights_;
  }
  // Only the in-edges of the points marked in `kept`; with `reversed`, every
  // edge is turned around (the graph of the negated values), so that a point's
  // in-edges are its out-edges here.
  void buildPartialGraph(const std::vector<char>& kept, bool reversed, DifferenceGraph& graph) const;

 private:
  struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // A variable named by its position in the count 1, 2, 3, ... has no text
  // of its own: its name is the decimal of its position. Otherwise its name
  // is its place in names_. Points stay below kMaxPoints = 2^30, and
  // positions and places at or below it, so the two words keep flags in their
  // top bits.
  struct Variable {
    static constexpr std::uint32_t kHasText = 1u << 31;
    static constexpr std::uint32_t kLengthEmpty = 1u << 31;
    static constexpr std::uint32_t kInstant = 1u << 30;
    static constexpr std::uint32_t kValueBits = (1u << 30) - 1;

    // Its position or its place in names_, and kHasText.
    std::uint32_t nameOrPosition;
    // Its first point, kInstant and kLengthEmpty (whether its length, as it
    // stands, is empty).
    std::uint32_t pointAndFlags;
    // When the length was first restricted: its place among the statements;
    // -1 before.
    std::int64_t lengthStatement;

    bool hasText() const { return (nameOrPosition & kHasText) != 0; }
    std::int32_t nameOrPositionValue() const { return static_cast<std::int32_t>(nameOrPosition & ~kHasText); }
    std::int32_t firstPoint() const { return static_cast<std::int32_t>(pointAndFlags & kValueBits); }
    Kind kind() const { return (pointAndFlags & kInstant) != 0 ? Kind::Instant : Kind::Task; }
    bool lengthRestricted() const { return lengthStatement >= 0; }
    bool lengthEmpty() const { return (pointAndFlags & kLengthEmpty) != 0; }
    void setLengthEmpty(bool empty) {
      pointAndFlags = empty ? pointAndFlags | kLengthEmpty : pointAndFlags & ~kLengthEmpty;
    }
  };
  static constexpr std::int32_t kNoText = -1;

  // An empty range as given, with the place of its statement.
  struct GivenEmptyRange {
    EmptyRange range;
    std::int64_t statement;
  };

  // A point's lower bound, while few points have one.
  struct PointBound {
    std::int32_t point;
    Time bound;
  };
  // The place of the point's lower bound, made kUnset when it has none yet;
  // valid until the next bound is given. May throw std::bad_alloc.
  Time& lowerBoundSlot(std::int32_t point);
  // Room for one more variable of `kind`; false when the points are full.
  bool makeRoomForVariable(Kind kind);
  void appendVariable(std::int32_t name, std::int32_t position, Kind kind);
  // Edges are stated in pairs, edges 2k and 2k + 1 being pair k's. A
  // relation's pair joins its two points: the first edge from `from` to
  // `to`, the second back. A containment's joins the starts of the parent
  // (`from`) and of the child (`to` holds ~child); its first edge runs
  // between the starts, its second from the child's end to the parent's, the
  // points after the starts, as both are tasks. Its weights are 0.
  struct EdgePair {
    std::int32_t from;
    std::int32_t to;
    Time weights[2];
  };
  // The variable that the decimal of `position` names in the count, or -1.
  std::int32_t countedVariable(std::int32_t position) const {
    if (position <= 0) return -1;
    const auto index = static_cast<std::size_t>(position) - 1;
    if (byName_.empty()) return index < variables_.size() ? static_cast<std::int32_t>(index) : -1;
    return index < byPosition_.size() ? byPosition_[index] : -1;
  }
  // How many positions the count has reached.
  std::size_t countedPositions() const { return byName_.empty() ? variables_.size() : byPosition_.size(); }
  void setEdgeWeight(std::int32_t edge, Time weight, std::vector<EdgeChange>& changes);
  // Every edge present as an in-edge of its target, or with `turned` of its
  // source; with the in-edges' records when asked for them or when an edge
  // of a lag's maximum is present.
  template <bool turned>
  void fillAllEdges(DifferenceGraph& graph, bool withRecords) const;
  template <bool turned, bool recorded>
  void scatterEdges(DifferenceGraph& graph) const;
  void noteEmptyRange(const EmptyRange& range, std::int64_t statement);
  bool stillEmpty(const EmptyRange& range) const;

  std::unordered_map<std::string, std::int32_t, TransparentHash, std::equal_to<>> byName_;
  // The texts of the variables that have one, in the hash's own keys.
  std::vector<const std::string*> names_;
  // byPosition_[p - 1] is the variable named by the decimal of p. While no
  // name is hashed, every variable counts on and variable p - 1 is that of p,
  // so the list stays empty.
  LargeArray<std::int32_t> byPosition_;
  LargeArray<Variable> variables_;
  // Lower bounds: the points that have one, with their places in the list,
  // until they are more than an eighth of the points; then one per point.
  std::vector<PointBound> boundedBelow_;
  std::unordered_map<std::int32_t, std::int32_t> boundIndex_;
  bool denseLowerBounds_ = false;
  LargeArray<Time> lowerBounds_;
  // Per point. The partner is the other point of a task; partnerWeights holds
  // the weight of the in-edge from it: for an end, the least length; for a
  // start, minus the greatest length; kUnset when that side is unbounded.
  // Empty until the first point gets an upper bound.
  LargeArray<Time> upperBounds_;
  LargeArray<Time> partnerWeights_;
  LargeArray<std::int32_t> partners_;
  std::vector<std::int32_t> pointsBoundedAbove_;
  LargeArray<EdgePair> pairs_;
  LargeArray<Relation> relations_;
  std::vector<GivenEmptyRange> emptyRanges_;
  std::int64_t nextStatement_ = 0;
  std::uint64_t changeCount_ = 0;
  std::int32_t instantCount_ = 0;
};

}  // namespace velt
