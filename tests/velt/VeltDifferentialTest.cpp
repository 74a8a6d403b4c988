// Random networks solved both by the Velt manager and by a plain Bellman-Ford
// written here: the verdicts must agree, the values must be equal and satisfy
// every constraint, and a failure must be explained by a path of constraints
// that can close a positive cycle, or carry a lower bound past an upper bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ORXVeltLatestValues.h"
#include "ORXWideInteger.h"
#include "VeltTestSupport.h"

namespace {

using namespace velt_test;

// Marks an unset lower bound or value. As the least 64-bit number it loses every std::max, so the
// first real bound replaces it without a special case. It must be tested for before any
// arithmetic: adding a negative weight to it, or negating it, would overflow.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
// The counterpart for upper bounds: the greatest 64-bit number loses every std::min and is never
// exceeded, so a comparison such as value <= upper holds by itself for a point without a bound.
constexpr std::int64_t kNoUpper = std::numeric_limits<std::int64_t>::max();

// The network as plain lists: x[to] >= x[from] + weight for each edge.
struct Reference {
  // A task owns two neighbouring points, its start at firstPoint and its end at firstPoint + 1; an
  // instant owns firstPoint alone.
  struct Variable {
    std::string name;
    bool instant;
    int firstPoint;
    bool lengthRestricted = false;
    // The default of 0 keeps a task's end from preceding its start. It applies only until the
    // first length restriction, which drops it in restrictLength.
    std::optional<std::int64_t> lengthMin = 0;
    std::optional<std::int64_t> lengthMax;
  };
  struct Relation {
    int from;
    int to;
    unsigned char code;
    ORXVeltValueInterval lag;
    int fromPoint;
    int toPoint;
  };
  struct Edge {
    int from;
    int to;
    std::int64_t weight;
    // True for an edge that comes from the maximum of a lag. An expected failure may lean on such
    // an edge only when the manager also reports the relation as incoherent.
    bool upperEnd;
  };

  std::vector<Variable> variables;
  // Indexed by point, like lower and upper, and grown together with them in declare: owner[p] is
  // the index of the variable that point p belongs to.
  std::vector<int> owner;
  std::vector<std::int64_t> lower;
  std::vector<std::int64_t> upper;
  std::vector<Edge> constraintEdges;  // containment and relations; lengths are added by edges()
  std::vector<Relation> relations;
  // Set as soon as one single range has its maximum below its minimum, such as [5, 3]. Two
  // restrictions that merely contradict each other do not set it; the propagation in solve has to
  // find those.
  bool emptyRange = false;

  int pointCount() const { return static_cast<int>(owner.size()); }
  int startOf(int variable) const { return variables[variable].firstPoint; }
  // For an instant this is the same point as startOf, so callers can ask for both ends without
  // checking the kind.
  int endOf(int variable) const { return variables[variable].firstPoint + (variables[variable].instant ? 0 : 1); }

  // Length edges are made anew on each call because restrictLength may still change the bounds. A
  // maximum becomes an edge backwards: end - start <= 8 is start >= end - 8, an edge from end to
  // start of weight -8.
  std::vector<Edge> edges() const {
    std::vector<Edge> all = constraintEdges;
    for (const Variable& variable : variables) {
      if (variable.instant) continue;
      const int start = variable.firstPoint;
      if (variable.lengthMin) all.push_back(Edge{start, start + 1, *variable.lengthMin, false});
      if (variable.lengthMax) all.push_back(Edge{start + 1, start, -*variable.lengthMax, false});
    }
    return all;
  }

  // Bellman-Ford in rounds over `edges` restricted to targets in `open`,
  // raising `values` (kNone = unset); false on a positive cycle.
  static bool relax(const std::vector<Edge>& edges, const std::vector<char>& open, std::vector<std::int64_t>& values) {
    // Without a positive cycle each final value comes along a path that repeats no point, so at
    // most values.size() - 1 rounds change anything and the next one is quiet. Changes that go on
    // through all these rounds therefore prove a positive cycle, but only one that a set value
    // reaches.
    const std::size_t rounds = values.size() + 1;
    for (std::size_t round = 1; round <= rounds; ++round) {
      bool changed = false;
      for (const Edge& edge : edges) {
        // A closed target keeps its value yet still serves as a source for others. An unset source
        // must be skipped, since it implies nothing about the target and its marker would overflow
        // in the sum.
        if (!open[edge.to] || values[edge.from] == kNone) continue;
        const std::int64_t candidate = values[edge.from] + edge.weight;
        // An equal candidate must not count as a change. The two edges of an exact lag, say 5 and
        // -5, form a cycle of weight 0 that would otherwise never settle and be taken for a
        // positive one.
        if (values[edge.to] != kNone && candidate <= values[edge.to]) continue;
        values[edge.to] = candidate;
        changed = true;
      }
      if (!changed) return true;
    }
    return false;
  }

  // Earliest values where a lower bound reaches; latest values where only an
  // upper bound or a placed point does; earliest from 0 for the rest.
  std::optional<std::vector<std::int64_t>> solve() const {
    if (emptyRange) return std::nullopt;
    const std::vector<Edge> all = edges();
    const int count = pointCount();
    // First pass: the lower bounds are the starting values and all points are open. Points that no
    // lower bound reaches stay kNone and are left to the later passes.
    std::vector<std::int64_t> values = lower;
    if (!relax(all, std::vector<char>(count, 1), values)) return std::nullopt;
    // Upper bounds play no part in the first pass. The values are the least possible ones, so a
    // single value above its upper bound already rules out any solution.
    for (int point = 0; point < count; ++point) {
      if (values[point] != kNone && values[point] > upper[point]) return std::nullopt;
    }

    std::vector<char> open(count);
    for (int point = 0; point < count; ++point) open[point] = values[point] == kNone;
    // Latest values, as earliest values of the negated times over reversed edges.
    std::vector<Edge> reversed;
    // x[to] >= x[from] + w is the same as -x[from] >= -x[to] + w, so the weight keeps its sign.
    // With w = 4 and x[to] = 10, the negated -10 gives -6 for from, which is a latest value of 6.
    for (const Edge& edge : all) reversed.push_back(Edge{edge.to, edge.from, edge.weight, edge.upperEnd});
    std::vector<std::int64_t> negated(count, kNone);
    // Placed points enter with their final values and stay closed, so they only act as sources.
    // Open points start at their own upper bound if they have one, and otherwise wait to be
    // reached.
    for (int point = 0; point < count; ++point) {
      if (!open[point])
        negated[point] = -values[point];
      else if (upper[point] != kNoUpper)
        negated[point] = -upper[point];
    }
    if (!relax(reversed, open, negated)) return std::nullopt;
    for (int point = 0; point < count; ++point) {
      // A point still unset here has neither a bound nor a placed point that limits it; it stays
      // open for the last pass. The others are closed below, so that the last pass reads their
      // values but cannot raise them.
      if (!open[point] || negated[point] == kNone) continue;
      values[point] = -negated[point];
      open[point] = 0;
    }

    for (int point = 0; point < count; ++point) {
      if (open[point]) values[point] = 0;
    }
    // The remaining points rise from 0 as far as their edges demand. No edge leads from them to a
    // closed point, or the second pass would have reached them, so fixed values cannot be violated
    // here. This pass also finds positive cycles among points that no bound touches.
    if (!relax(all, open, values)) return std::nullopt;
    return values;
  }
};

// The size of random networks and the spread of their lags. A task after the
// first is contained in an earlier one unless oneIn(looseOneIn). A relation
// goes from a variable declared earlier to one declared later unless
// oneIn(backwardOneIn), and with leavesOnly joins variables without children,
// so that cycles come mostly from maxima.
struct Shape {
  int maxTasks;
  int maxInstants;
  int maxRestrictions;
  int maxRelations;
  std::int64_t minLow;
  std::int64_t minHigh;
  std::int64_t maxLow;
  std::int64_t maxHigh;
  // Applies within one of the eight cases of randomLag, where one lag in exactOneIn is exact and
  // the others are plain minima.
  std::uint64_t exactOneIn;
  std::uint64_t backwardOneIn;
  std::uint64_t looseOneIn;
  bool leavesOnly;
  // Highest value drawn for a restriction of a start, an end or an instant; the lowest is -5.
  // Lengths do not use it and draw from 0 to 6.
  std::int64_t restrictionHigh;
};

// Builds the same random network in a manager and in a Reference.
class NetworkBuilder {
 public:
  NetworkBuilder(ORXVeltManager& manager, Reference& reference, Random& random)
      : manager_(manager), reference_(reference), random_(random) {}

  // Names are the position plus one, so the first variable is "1", the name under which
  // expectLatestValuesMatch asks for its horizon. The manager is called first, and a failed
  // assertion returns before the reference grows.
  void declare(bool instant) {
    Reference::Variable variable;
    variable.name = std::to_string(reference_.variables.size() + 1);
    variable.instant = instant;
    // Must be read before the loop below appends the variable's own points.
    variable.firstPoint = reference_.pointCount();
    ASSERT_EQ(instant ? manager_.DeclareInstant(variable.name.c_str()) : manager_.DeclareTask(variable.name.c_str()),
              S_OK);
    const int index = static_cast<int>(reference_.variables.size());
    for (int i = 0; i < (instant ? 1 : 2); ++i) {
      reference_.owner.push_back(index);
      reference_.lower.push_back(kNone);
      reference_.upper.push_back(kNoUpper);
    }
    reference_.variables.push_back(variable);
  }

  void contain(int parent, int child) {
    ASSERT_EQ(manager_.AddChildTask(name(parent), name(child)), S_OK);
    // The child starts no earlier than its parent, and the parent ends no earlier than the child.
    // Both are plain edges, not upper ends of a lag.
    reference_.constraintEdges.push_back({reference_.startOf(parent), reference_.startOf(child), 0, false});
    reference_.constraintEdges.push_back({reference_.endOf(child), reference_.endOf(parent), 0, false});
  }

  void restrictPoint(int variable, unsigned char part, const ORXVeltValueInterval& range) {
    if (reference_.variables[variable].instant) {
      ASSERT_EQ(manager_.RestrictInstant(name(variable), range), S_OK);
    } else {
      ASSERT_EQ(manager_.RestrictTask(name(variable), part, range, true), S_OK);
    }
    // For an instant both branches give its single point, whatever the part.
    const int point = part == ORXVeltTaskEnd ? reference_.endOf(variable) : reference_.startOf(variable);
    noteEmpty(range);
    // Repeated restrictions intersect: at least 2 and then at least 5 leaves 5. At least 7 with at
    // most 4 leaves lower above upper, which solve reports once the point's value exceeds its
    // upper bound.
    if (range.HasMin()) reference_.lower[point] = std::max(reference_.lower[point], range.GetMin().value);
    if (range.HasMax()) reference_.upper[point] = std::min(reference_.upper[point], range.GetMax().value);
  }

  void restrictLength(int task, const ORXVeltValueInterval& range) {
    ASSERT_EQ(manager_.RestrictTask(name(task), ORXVeltTaskLength, range, true), S_OK);
    noteEmpty(range);
    Reference::Variable& variable = reference_.variables[task];
    // The first restriction replaces the default minimum of 0 instead of narrowing it. After a
    // lone "at most 5" no minimum is left, so the end may even lie before the start; later
    // restrictions then intersect with what is there.
    if (!variable.lengthRestricted) {
      variable.lengthRestricted = true;
      variable.lengthMin.reset();
    }
    if (range.HasMin()) variable.lengthMin = std::max(variable.lengthMin.value_or(kNone), range.GetMin().value);
    if (range.HasMax()) variable.lengthMax = std::min(variable.lengthMax.value_or(kNoUpper), range.GetMax().value);
  }

  void relate(int from, int to, unsigned char code, const ORXVeltValueInterval& lag) {
    ASSERT_EQ(manager_.AddTemporalRelation(name(from), name(to), code, lag, 1, ""), S_OK);
    const bool fromStart = code == ORXVeltStartToStart || code == ORXVeltStartToEnd;
    const bool toStart = code == ORXVeltStartToStart || code == ORXVeltEndToStart;
    const int fromPoint = fromStart ? reference_.startOf(from) : reference_.endOf(from);
    const int toPoint = toStart ? reference_.startOf(to) : reference_.endOf(to);
    // Recorded even when the lag has no bounds and yields no edge. expectExplainedFailure later
    // looks here for the relation that an incoherent record names.
    reference_.relations.push_back({from, to, code, lag, fromPoint, toPoint});
    noteEmpty(lag);
    // A lag of [2, 5] from point 1 to point 2 gives an edge 1 -> 2 of weight 2 and an edge 2 -> 1
    // of weight -5. When both points are the same, a positive minimum is by itself a positive
    // cycle.
    if (lag.HasMin()) reference_.constraintEdges.push_back({fromPoint, toPoint, lag.GetMin().value, false});
    if (lag.HasMax()) reference_.constraintEdges.push_back({toPoint, fromPoint, -lag.GetMax().value, true});
  }

  // A lag of one of the forms the solve passes build, or a general one: minima
  // drawn from [minLow, minHigh], maxima from [maxLow, maxHigh].
  ORXVeltValueInterval randomLag(const Shape& shape) {
    // Both numbers are drawn before the form is chosen, so forms that use one of them or neither
    // still consume the same draws.
    const std::int64_t minimum = random_.between(shape.minLow, shape.minHigh);
    const std::int64_t maximum = random_.between(shape.maxLow, shape.maxHigh);
    switch (random_.between(0, 7)) {
      case 0:
      case 1:
      case 2:
        return atLeast(minimum);
      case 3:
        // Empty when the drawn maximum is negative, which a shape with maxLow below 0 allows. That
        // is intended to reach both sides: noteEmpty records it when the lag is related.
        return between(0, maximum);
      case 4:
        return random_.oneIn(shape.exactOneIn) ? exactly(minimum) : atLeast(minimum);
      case 5:
        return atMost(maximum);
      case 6:
        return unbounded();
      default:
        // Raising the maximum to at least the minimum keeps this form from being empty.
        return between(minimum, std::max(minimum, maximum));
    }
  }

  // A restriction with a value drawn from [low, high]; now and then an empty one.
  ORXVeltValueInterval randomRestriction(std::int64_t low, std::int64_t high) {
    const std::int64_t value = random_.between(low, high);
    switch (random_.between(0, 4)) {
      case 0:
        return atLeast(value);
      case 1:
        // Half the spread is added so that maxima tend to lie above minima: with low -5 and high
        // 25, a drawn 3 becomes at most 18.
        return atMost(value + (high - low) / 2);
      case 2:
        return exactly(value);
      default:
        // The width is normally 0 to 12. One time in 40 it may start from -2, and a negative width
        // makes the range empty: value 4 and width -2 give [4, 2].
        return between(value, value + random_.between(random_.oneIn(40) ? -2 : 0, 12));
    }
  }

 private:
  const char* name(int variable) const { return reference_.variables[variable].name.c_str(); }
  void noteEmpty(const ORXVeltValueInterval& range) {
    // Bounds that meet, such as [3, 3], are an exact value and not empty.
    if (range.HasMin() && range.HasMax() && range.GetMax().value < range.GetMin().value) reference_.emptyRange = true;
  }

  ORXVeltManager& manager_;
  Reference& reference_;
  Random& random_;
};

void buildRandomNetwork(const Shape& shape, Random& random, NetworkBuilder& builder, Reference& reference) {
  // The first variable is a task; the others come in a random order of kinds.
  const auto tasks = static_cast<std::size_t>(random.between(1, shape.maxTasks));
  // A seed stands for one network only as long as the order and number of draws stay the same. A
  // draw added or moved anywhere in here changes everything generated after it.
  const auto instants = static_cast<std::size_t>(random.between(0, shape.maxInstants));
  // One task fewer than drawn, because the first is declared separately below. That keeps variable
  // 0 a task, which the horizon on its end relies on.
  std::vector<char> instantKinds(tasks - 1, 0);
  instantKinds.insert(instantKinds.end(), instants, 1);
  // Fisher-Yates shuffle: position i - 1 swaps with a random position up to and including itself.
  // Two kinds of variables thus mix in the order of declaration.
  for (std::size_t i = instantKinds.size(); i > 1; --i) {
    std::swap(instantKinds[i - 1],
              instantKinds[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i) - 1))]);
  }
  builder.declare(false);
  for (const char instant : instantKinds) builder.declare(instant != 0);
  const int variables = static_cast<int>(reference.variables.size());
  std::vector<int> taskIndexes;
  for (int i = 0; i < variables; ++i) {
    if (!reference.variables[i].instant) taskIndexes.push_back(i);
  }

  std::vector<char> hasChildren(reference.variables.size(), 0);
  for (std::size_t i = 1; i < taskIndexes.size(); ++i) {
    if (random.oneIn(shape.looseOneIn)) continue;
    // The parent comes from the tasks before this one, so containment forms trees and cannot loop.
    const int parent = taskIndexes[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i) - 1))];
    builder.contain(parent, taskIndexes[i]);
    hasChildren[parent] = 1;
  }
  // Instants go inside a task the way the solve passes put them there.
  for (int i = 1; i < variables; ++i) {
    if (!reference.variables[i].instant || random.oneIn(shape.looseOneIn)) continue;
    const int parent = random.pick(taskIndexes);
    // A lag of at most 0 from the instant to the task's start puts the instant at or after that
    // start; at least 0 to the end puts it at or before the end. Unlike in contain, the first of
    // these edges is the upper end of a lag, which matters when a failure is explained.
    builder.relate(i, parent, ORXVeltStartToStart, atMost(0));
    builder.relate(i, parent, ORXVeltStartToEnd, atLeast(0));
  }

  // One network in six leaves the first task without this lower bound. Parts that no lower bound
  // reaches are what the second and third passes of solve are for.
  if (!random.oneIn(6)) builder.restrictPoint(0, ORXVeltTaskStart, atLeast(random.between(-3, 3)));
  for (int variable = 1; variable < variables; ++variable) {
    if (random.oneIn(3)) builder.restrictPoint(variable, ORXVeltTaskStart, atLeast(random.between(-3, 10)));
  }
  const int restrictions = static_cast<int>(random.between(0, shape.maxRestrictions));
  for (int i = 0; i < restrictions; ++i) {
    const int variable = static_cast<int>(random.between(0, variables - 1));
    const auto part = static_cast<unsigned char>(random.between(ORXVeltTaskStart, ORXVeltTaskLength));
    // An instant has no length, so that draw restricts its point instead, through the start part
    // chosen below.
    if (part == ORXVeltTaskLength && !reference.variables[variable].instant) {
      builder.restrictLength(variable, builder.randomRestriction(0, 6));
    } else {
      builder.restrictPoint(variable, part == ORXVeltTaskEnd ? ORXVeltTaskEnd : ORXVeltTaskStart,
                            builder.randomRestriction(-5, shape.restrictionHigh));
    }
  }

  std::vector<int> related;
  for (int i = 0; i < variables; ++i) {
    if (!shape.leavesOnly || !hasChildren[i]) related.push_back(i);
  }
  const int relations = static_cast<int>(random.between(0, shape.maxRelations));
  for (int i = 0; i < relations; ++i) {
    const auto code = static_cast<unsigned char>(random.between(ORXVeltStartToStart, ORXVeltEndToEnd));
    int from = random.pick(related);
    int to = random.pick(related);
    // Ordering the pair by declaration keeps minima mostly running one way. Pairs that stay
    // backwards can close cycles through minima alone.
    if (from > to && !random.oneIn(shape.backwardOneIn)) std::swap(from, to);
    // Elsewhere a variable may be related to itself: at least 2 from a task's end to its own start
    // contradicts a length of 0 or more. A skipped relation is not replaced, so fewer than drawn
    // may be added.
    if (from == to && shape.leavesOnly) continue;
    builder.relate(from, to, code, builder.randomLag(shape));
  }
}

// Which point an error item names.
int pointOfItem(const Reference& reference, const ORXVeltErrorItem& item) {
  for (std::size_t variable = 0; variable < reference.variables.size(); ++variable) {
    if (reference.variables[variable].name != item.text) continue;
    const int index = static_cast<int>(variable);
    // Any part other than the end counts as the start; for an instant the two are the same point.
    // The fallback after the loop returns a valid index so that callers can go on after the
    // recorded failure.
    return item.value == ORXVeltTaskEnd ? reference.endOf(index) : reference.startOf(index);
  }
  ADD_FAILURE() << "item names no variable: " << item.text;
  return 0;
}

// The heaviest edge from -> to, leaving out upper ends of lags when asked.
std::optional<std::int64_t> heaviestEdge(const std::vector<Reference::Edge>& edges, int from, int to,
                                         bool withUpperEnds) {
  std::optional<std::int64_t> heaviest;
  for (const Reference::Edge& edge : edges) {
    // Several constraints can join the same two points, and only the strongest binds: of weights 0
    // and 3 the result is 3.
    if (edge.from != from || edge.to != to || (edge.upperEnd && !withUpperEnds)) continue;
    heaviest = std::max(heaviest.value_or(edge.weight), edge.weight);
  }
  return heaviest;
}

// Checks that the records explain why `reference` has no solution.
void expectExplainedFailure(const Reference& reference, const std::vector<ORXVeltError>& errors) {
  ASSERT_FALSE(errors.empty());
  // A failure has either one record, the detail, or two, with the incoherent relation in front of
  // the detail. With a single record front and back are the same one.
  const ORXVeltError& detail = errors.back();
  std::vector<int> path;
  for (const ORXVeltErrorItem& item : detail.items) path.push_back(pointOfItem(reference, item));

  const bool incoherent = errors.front().message == ORXVeltIncoherentMessage;
  ASSERT_EQ(errors.size(), incoherent ? 2u : 1u);
  if (incoherent) {
    const std::vector<ORXVeltErrorItem>& items = errors.front().items;
    ASSERT_EQ(items.size(), 3u);
    // The items are read as relation code, from-variable and to-variable. Names alone are not
    // enough, since two variables may share several relations, so the code and both points must
    // match as well.
    const bool named =
        std::any_of(reference.relations.begin(), reference.relations.end(), [&](const Reference::Relation& relation) {
          return relation.lag.HasMax() && relation.code == items[0].value &&
                 reference.variables[relation.from].name == items[1].text &&
                 reference.variables[relation.to].name == items[2].text &&
                 relation.fromPoint == pointOfItem(reference, items[1]) &&
                 relation.toPoint == pointOfItem(reference, items[2]);
        });
    EXPECT_TRUE(named) << "no relation with a maximum from " << items[1].text << " to " << items[2].text;
  }

  // An empty range needs no path to explain it, so the check ends before the path is asked for.
  if (detail.message == "Empty range") {
    EXPECT_TRUE(reference.emptyRange);
    return;
  }
  ASSERT_FALSE(path.empty());
  const std::vector<Reference::Edge> edges = reference.edges();
  const bool isCycle = detail.message == "Cycle of positive lag";
  ASSERT_TRUE(isCycle || detail.message == "Range restriction cannot hold") << detail.message;
  // Without the incoherent record no upper end of a lag may be needed; the sum
  // of the heaviest edges along the path must then make it fail.
  std::int64_t total = isCycle ? 0 : reference.lower[path.front()] - reference.upper[path.back()];
  // A cycle has as many links as points, the last leading back to the first through the modulo
  // below; a path has one fewer.
  const std::size_t links = isCycle ? path.size() : path.size() - 1;
  for (std::size_t i = 0; i < links; ++i) {
    const int from = path[i];
    const int to = path[(i + 1) % path.size()];
    const std::optional<std::int64_t> weight = heaviestEdge(edges, from, to, incoherent);
    ASSERT_TRUE(weight.has_value()) << "no constraint joins points " << from << " and " << to;
    total += *weight;
  }
  EXPECT_GT(total, 0);
  if (!isCycle) {
    EXPECT_NE(reference.lower[path.front()], kNone);
    EXPECT_NE(reference.upper[path.back()], kNoUpper);
  }
}

// Every constraint holds for the values the manager gave.
void expectConstraintsHold(const Reference& reference, const std::vector<std::int64_t>& values) {
  // Checks against the edges themselves, not against the solved values, so a mistake that the
  // manager and solve had in common would still show.
  for (const Reference::Edge& edge : reference.edges()) {
    EXPECT_GE(values[edge.to] - values[edge.from], edge.weight) << edge.from << " -> " << edge.to;
  }
  for (int point = 0; point < reference.pointCount(); ++point) {
    if (reference.lower[point] != kNone) {
      EXPECT_GE(values[point], reference.lower[point]);
    }
    EXPECT_LE(values[point], reference.upper[point]);
  }
}

// The latest values with `horizonPoint` at most `horizon` and every point at
// most its upper bound, as earliest values of the negated times over reversed
// edges; kNone where no edge leads to it from one of these.
std::vector<std::int64_t> latestValues(const Reference& reference, int horizonPoint, std::int64_t horizon) {
  std::vector<Reference::Edge> reversed;
  for (const Reference::Edge& edge : reference.edges())
    reversed.push_back({edge.to, edge.from, edge.weight, edge.upperEnd});
  std::vector<std::int64_t> negated(static_cast<std::size_t>(reference.pointCount()), kNone);
  for (std::size_t point = 0; point < negated.size(); ++point) {
    if (reference.upper[point] != kNoUpper) negated[point] = -reference.upper[point];
  }
  // In negated times the greater number is the tighter limit: with an upper bound of 9 and a
  // horizon of 7, max(-9, -7) = -7 stands for 7.
  negated[horizonPoint] = negated[horizonPoint] == kNone ? -horizon : std::max(negated[horizonPoint], -horizon);
  // Cannot fail for a network that has a solution: reversing the edges keeps the weight of each
  // cycle, and none is positive.
  EXPECT_TRUE(Reference::relax(reversed, std::vector<char>(negated.size(), 1), negated));
  for (std::int64_t& value : negated) value = value == kNone ? kNone : -value;
  return negated;
}

// Per variable, the least values[t] - values[p] - w over the edges that leave
// one of its points for a point of another variable; nullopt for none.
std::vector<std::optional<std::int64_t>> slacksToOthers(const Reference& reference,
                                                        const std::vector<std::int64_t>& values) {
  std::vector<std::optional<std::int64_t>> slacks(reference.variables.size());
  for (const Reference::Edge& edge : reference.edges()) {
    const int owner = reference.owner[edge.from];
    // Edges between a task's own start and end express its length and do not limit it against
    // others.
    if (reference.owner[edge.to] == owner) continue;
    // With the target at 10, the source at 4 and a weight of 5, the source can move by 1 before it
    // pushes the target.
    const std::int64_t slack = values[edge.to] - values[edge.from] - edge.weight;
    slacks[owner] = std::min(slacks[owner].value_or(slack), slack);
  }
  return slacks;
}

// How far the points of `variable` can all rise together, up to `limit`,
// before a point other than theirs and the ends of `carriers` must rise:
// found by raising them and relaxing again, the least rise that moves
// another point found by halving.
std::int64_t risenSlack(const Reference& reference, const std::vector<std::int64_t>& earliest, int variable,
                        const std::vector<int>& carriers, std::int64_t limit) {
  const std::vector<Reference::Edge> all = reference.edges();
  const int count = reference.pointCount();
  std::vector<char> carried(static_cast<std::size_t>(count), 0);
  carried[reference.startOf(variable)] = carried[reference.endOf(variable)] = 1;
  // Only the end of a carrier may rise freely. If its start has to rise, that counts as moving
  // another point, unless the carrier is an instant, whose single point is both.
  for (const int carrier : carriers) carried[reference.endOf(carrier)] = 1;
  const auto movesAnother = [&](std::int64_t rise) {
    std::vector<std::int64_t> values = earliest;
    values[reference.startOf(variable)] += rise;
    // An instant has one point for both ends, which must not be raised twice.
    if (reference.endOf(variable) != reference.startOf(variable)) values[reference.endOf(variable)] += rise;
    EXPECT_TRUE(Reference::relax(all, std::vector<char>(static_cast<std::size_t>(count), 1), values));
    for (int point = 0; point < count; ++point) {
      if (!carried[point] && values[point] > earliest[point]) return true;
    }
    return false;
  };
  // A rise of still is known to move no other point; moving is either known to move one or is the
  // untested limit + 1. Since a greater rise moves at least the same points, halving closes in on
  // the border: if 7 is harmless and 8 is not, the result is 7. If nothing moves, it is limit.
  std::int64_t still = 0;
  std::int64_t moving = limit + 1;
  while (moving - still > 1) {
    const std::int64_t middle = still + (moving - still) / 2;
    (movesAnother(middle) ? moving : still) = middle;
  }
  return still;
}

// The manager's latest values, below a horizon near the first task's end,
// and its slacks, against the reference's.
void expectLatestValuesMatch(ORXVeltManager& manager, const Reference& reference,
                             const std::vector<std::int64_t>& earliest, Random& random) {
  auto* latest = dynamic_cast<ORXVeltLatestValues*>(&manager);
  ASSERT_NE(latest, nullptr);
  const int horizonPoint = reference.endOf(0);
  // A horizon below the earliest end is included on purpose of coverage: latest values take no
  // account of lower bounds and may then lie before the earliest ones.
  const std::int64_t horizon = earliest[horizonPoint] + random.between(-4, 4);
  ASSERT_EQ(latest->PropagateLatest("1", ORXVeltTaskEnd, horizon), S_OK);
  const std::vector<std::int64_t> expected = latestValues(reference, horizonPoint, horizon);
  const std::vector<std::optional<std::int64_t>> expectedSlacks = slacksToOthers(reference, earliest);
  for (std::size_t index = 0; index < reference.variables.size(); ++index) {
    const Reference::Variable& variable = reference.variables[index];
    const char* name = variable.name.c_str();
    for (const int point : {reference.startOf(static_cast<int>(index)), reference.endOf(static_cast<int>(index))}) {
      std::int64_t value = 0;
      const HRESULT result = variable.instant
                                 ? latest->GetLatestInstantValue(name, value)
                                 : latest->GetLatestTaskValue(
                                       name, point == variable.firstPoint ? ORXVeltTaskStart : ORXVeltTaskEnd, value);
      // A point with no way to the horizon or to an upper bound has no latest value, and the
      // manager must say so with E_FAIL.
      EXPECT_EQ(result, expected[point] == kNone ? E_FAIL : S_OK) << "point " << point;
      if (expected[point] != kNone) {
        EXPECT_EQ(value, expected[point]) << "point " << point;
      }
    }
    // Starts at -1 so that an output left unwritten is noticed: even with no edge to others, the
    // slack is expected to be set to 0.
    std::int64_t slack = -1;
    const HRESULT result = latest->GetSlackToOthers(name, slack);
    EXPECT_EQ(result, expectedSlacks[index] ? S_OK : S_FALSE) << name;
    EXPECT_EQ(slack, expectedSlacks[index].value_or(0)) << name;

    // Up to three carriers, any variables, repeats and itself included.
    const auto variableCount = static_cast<std::int64_t>(reference.variables.size());
    std::vector<int> carriers;
    std::vector<const char*> carrierNames;
    for (std::int64_t carrier = random.between(0, 3); carrier > 0; --carrier) {
      carriers.push_back(static_cast<int>(random.between(0, variableCount - 1)));
      carrierNames.push_back(reference.variables[static_cast<std::size_t>(carriers.back())].name.c_str());
    }
    constexpr std::int64_t kLimit = 1000;
    const HRESULT carried =
        latest->GetSlackThrough(name, carrierNames.data(), static_cast<int>(carrierNames.size()), slack);
    ASSERT_TRUE(carried == S_OK || carried == S_FALSE) << name;
    // risenSlack does not look beyond kLimit, so a larger slack and no limit at all (S_FALSE) are
    // both brought down to kLimit before the comparison.
    const std::int64_t found = carried == S_OK ? std::min(slack, kLimit) : kLimit;
    EXPECT_EQ(found, risenSlack(reference, earliest, static_cast<int>(index), carriers, kLimit))
        << name << " with " << carriers.size() << " carriers";
  }
}

void checkSeed(const Shape& shape, std::uint64_t seed) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  Random random(seed);
  ManagerPtr manager = createManager();
  ASSERT_NE(manager, nullptr);
  Reference reference;
  // The builder keeps references to all three objects, so they are declared before it and outlive
  // it.
  NetworkBuilder builder(*manager, reference, random);
  buildRandomNetwork(shape, random, builder, reference);

  const std::optional<std::vector<std::int64_t>> expected = reference.solve();
  const HRESULT result = manager->Propagate(1, 0, 0, false);
  const int status = solveStatus(*manager);
  // Solvability is compared first; values are read only when both sides found a solution, and
  // error records only when neither did.
  ASSERT_EQ(status == 0, expected.has_value()) << "manager status " << status;
  ASSERT_EQ(result, expected ? S_OK : E_FAIL);
  if (!expected) {
    expectExplainedFailure(reference, manager->GetErrors());
    return;
  }

  std::vector<std::int64_t> values(static_cast<std::size_t>(reference.pointCount()));
  for (const Reference::Variable& variable : reference.variables) {
    const int start = variable.firstPoint;
    if (variable.instant) {
      values[start] = instantValue(*manager, variable.name.c_str());
      continue;
    }
    values[start] = taskValue(*manager, variable.name.c_str(), ORXVeltTaskStart);
    values[start + 1] = taskValue(*manager, variable.name.c_str(), ORXVeltTaskEnd);
  }
  // Exact equality is possible because solve fixes one particular solution, including the choice
  // of latest values and of 0 where the constraints leave freedom.
  EXPECT_EQ(values, *expected);
  expectConstraintsHold(reference, values);
  // Continues the same random sequence, so horizon and carriers repeat with the seed too.
  expectLatestValuesMatch(*manager, reference, values, random);
}

TEST(VeltDifferentialTest, SmallNetworksMatchPlainBellmanFord) {
  const Shape shape{6, 3, 6, 10, -6, 10, -3, 12, 2, 3, 2, false, 25};
  for (std::uint64_t seed = 1; seed <= 6000; ++seed) {
    checkSeed(shape, seed);
    // Assertions in the helpers only leave the helper, so the loop itself stops at the first
    // failing seed instead of repeating the failure for thousands more.
    if (::testing::Test::HasFailure()) return;
  }
}

// Many relations with generous maxima: components of dozens of points, beyond
// the ones small enough to relax in rounds.
TEST(VeltDifferentialTest, LargeComponentsMatchPlainBellmanFord) {
  const Shape shape{60, 10, 10, 80, -2, 2, 30, 300, 12, 40, 40, true, 300};
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    // The offset keeps these seeds apart from those of the other tests.
    checkSeed(shape, 1000000 + seed);
    if (::testing::Test::HasFailure()) return;
  }
}

// Networks whose bounds and lags sit at the limits of 64-bit times. No
// reference solves them; a solved one must satisfy every constraint, checked
// in 128-bit arithmetic, with INT64_MIN read as INT64_MIN + 1 as documented.
TEST(VeltDifferentialTest, ValuesAtTheLimitsSatisfyEveryConstraint) {
  using Wide = ORXWideInteger;
  constexpr std::int64_t kLimits[] = {kNone, kNone + 1,     kNone + 2,    -1000000000000, -3,      0,
                                      5,     1000000000000, kNoUpper - 2, kNoUpper - 1,   kNoUpper};
  const auto read = [](std::int64_t value) { return value == kNone ? kNone + 1 : value; };
  struct Constraint {
    int from;
    int to;
    Wide weight;
  };
  for (std::uint64_t seed = 1; seed <= 1500; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Random random(7000000 + seed);
    ManagerPtr manager = createManager();
    const int tasks = static_cast<int>(random.between(1, 5));
    std::vector<Constraint> constraints;
    std::vector<Wide> lower(static_cast<std::size_t>(2 * tasks), kNone);
    std::vector<Wide> upper(static_cast<std::size_t>(2 * tasks), kNoUpper);
    const auto name = [](int task) { return std::to_string(task + 1); };
    const auto limit = [&] { return kLimits[random.between(0, std::size(kLimits) - 1)]; };
    for (int task = 0; task < tasks; ++task) {
      ASSERT_EQ(manager->DeclareTask(name(task).c_str()), S_OK);
      // No length is restricted in this test, so the default of end at or after start holds
      // throughout.
      constraints.push_back({2 * task, 2 * task + 1, 0});
    }
    for (int i = static_cast<int>(random.between(1, 6)); i > 0; --i) {
      const int task = static_cast<int>(random.between(0, tasks - 1));
      const int point = 2 * task + static_cast<int>(random.between(0, 1));
      const std::int64_t min = limit();
      const std::int64_t max = random.oneIn(2) ? kNoUpper : limit();
      // Ranges that would be empty are skipped, as are maxima below their minimum for lags further
      // down. A failure here then comes from the constraints together, not from one range.
      if (read(min) > read(max)) continue;
      ASSERT_EQ(manager->RestrictTask(name(task).c_str(), point % 2 == 0 ? ORXVeltTaskStart : ORXVeltTaskEnd,
                                      between(min, max), true),
                S_OK);
      lower[point] = std::max<Wide>(lower[point], read(min));
      upper[point] = std::min<Wide>(upper[point], read(max));
    }
    for (int i = static_cast<int>(random.between(0, 6)); i > 0; --i) {
      const int from = static_cast<int>(random.between(0, tasks - 1));
      const int to = static_cast<int>(random.between(0, tasks - 1));
      const auto code = static_cast<unsigned char>(random.between(ORXVeltStartToStart, ORXVeltEndToEnd));
      const std::int64_t min = limit();
      const std::int64_t max = limit();
      ORXVeltValueInterval lag;
      if (!random.oneIn(3)) lag.SetMin(ORXVeltValue(min));
      if (!random.oneIn(3) && (!lag.HasMin() || read(min) <= read(max))) lag.SetMax(ORXVeltValue(max));
      ASSERT_EQ(manager->AddTemporalRelation(name(from).c_str(), name(to).c_str(), code, lag, 1, ""), S_OK);
      const int fromPoint = 2 * from + (code == ORXVeltStartToStart || code == ORXVeltStartToEnd ? 0 : 1);
      const int toPoint = 2 * to + (code == ORXVeltStartToStart || code == ORXVeltEndToStart ? 0 : 1);
      if (lag.HasMin()) constraints.push_back({fromPoint, toPoint, read(min)});
      if (lag.HasMax()) constraints.push_back({toPoint, fromPoint, -static_cast<Wide>(read(max))});
    }
    const HRESULT result = manager->Propagate(1, 0, 0, false);
    // With no reference to tell whether a solution exists, a refusal is accepted as long as it is
    // E_FAIL and leaves an error record.
    if (result != S_OK) {
      EXPECT_EQ(result, E_FAIL);
      EXPECT_FALSE(manager->GetErrors().empty());
      continue;
    }
    std::vector<Wide> values;
    for (int task = 0; task < tasks; ++task) {
      values.push_back(taskValue(*manager, name(task).c_str(), ORXVeltTaskStart));
      values.push_back(taskValue(*manager, name(task).c_str(), ORXVeltTaskEnd));
    }
    for (const Wide value : values) EXPECT_GT(value, static_cast<Wide>(kNone));
    for (const Constraint& constraint : constraints) {
      // The difference can exceed 64 bits: from INT64_MIN + 1 to INT64_MAX it is 2^64 - 2. Hence
      // the values are held as Wide.
      EXPECT_GE(values[constraint.to] - values[constraint.from], constraint.weight)
          << constraint.from << " -> " << constraint.to;
    }
    for (std::size_t point = 0; point < values.size(); ++point) {
      EXPECT_GE(values[point], lower[point]) << point;
      EXPECT_LE(values[point], upper[point]) << point;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
