// The earliest and latest schedules of a calendar network. Every constraint
// is x[to] >= F(x[from]) with F non-decreasing, so the earliest schedule is
// the least solution: a label-correcting fixpoint (Bellman-Ford with a
// queue) that raises each point to the greatest value its in-edges give, in
// integer minutes, run component by component of the strongly connected
// components in topological order, so that the acyclic part of a plan costs
// one evaluation per edge. The latest schedule is the greatest solution at or
// before a horizon: the same fixpoint on the reversed edges, each read as
// x[from] <= F+(x[to]) with F+(x) the greatest y with F(y) <= x, run on
// negated values so that it too only raises.
//
// A schedule that would lie more than `bound` minutes after the plan's start
// (before it, for the latest) counts as none. Divergence is found three
// ways: a value that passes the bound ends the run; a point raised once more
// than there are points makes its chain of causes be walked, and when the
// chain closes a cycle, that cycle's least fixpoint is found directly,
// jumping over each stretch where the cycle only creeps (the reach of the
// lag functions); and a run that evaluates more edges than a fixed budget
// gives up. Each failure names the activities and relations of the cycle or
// chain that caused it.
//
// The latest schedule jumps the same way, its lag functions reporting how far
// they stay a translation downwards.
//
// Use: construct over a network, Earliest() or Latest(horizon), then Start()
// and End(), or failure() and the failure's activities and relations.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "calendar/CalendarNetwork.h"
#include "calendar/LagFunctions.h"

class CalendarPropagation {
 public:
  enum class Failure : std::uint8_t { None, Cycle, BeyondBound, Unsettled };

  // 100 years of 365.25 days.
  static constexpr std::int64_t kHundredYears = std::int64_t{36525} * 1440;
  // The number of edge evaluations after which a run gives up: this many,
  // or 256 for each edge of a larger network.
  static constexpr std::int64_t kEvaluationBudget = std::int64_t{1} << 25;
  static constexpr std::int64_t kUnset = std::numeric_limits<std::int64_t>::min();

  explicit CalendarPropagation(const CalendarNetwork& network, std::int64_t bound = kHundredYears);

  // The least schedule; false when there is none within the bound. Points
  // that no lower bound reaches stay unset.
  bool Earliest();
  // The greatest schedule with every point at or before `horizon`; false
  // when there is none within the bound.
  bool Latest(std::int64_t horizon);

  std::int64_t Value(std::int32_t point) const;
  bool Reached(std::int32_t point) const { return values_[static_cast<std::size_t>(point)] != kUnset; }
  std::int64_t Start(std::int32_t activity) const { return Value(network_.StartPoint(activity)); }
  std::int64_t End(std::int32_t activity) const { return Value(network_.EndPoint(activity)); }

  Failure failure() const { return failure_; }
  // The activities of the failure's cycle (in the order of its edges) or
  // chain (from its source), each once, and the relations among its edges.
  const std::vector<std::int32_t>& FailureActivities() const { return failureActivities_; }
  const std::vector<std::int32_t>& FailureRelations() const { return failureRelations_; }

 private:
  enum class Direction : std::uint8_t { Earliest, Latest };

  void Prepare(Direction direction);
  void FindComponents();
  bool Run();
  bool Relax(std::int32_t tail, std::int32_t component, std::vector<std::int32_t>& queue, std::vector<char>& queued,
             std::int32_t raiseCheck);
  // The value edge `edge` gives its head from `value`, in the run's terms.
  LagValue Evaluate(std::int32_t edge, std::int64_t value) const;
  std::int32_t Tail(std::int32_t edge) const;
  std::int32_t Head(std::int32_t edge) const;
  // Walks the causes back from `point`: the edges of the cycle it closes
  // (in their order), or empty with `chain` holding those of a chain.
  std::vector<std::int32_t> CausesFrom(std::int32_t point, std::vector<std::int32_t>& chain);
  // The least value at or above `from` that the cycle of `edges` lets its
  // first tail have, or a value past the bound.
  std::vector<std::int32_t> WithRelation(const std::vector<std::int32_t>& cycle, std::int32_t point) const;
  std::int64_t CycleFixpoint(const std::vector<std::int32_t>& edges, std::int64_t from);
  bool Fail(Failure failure, const std::vector<std::int32_t>& edges);

  const CalendarNetwork& network_;
  std::int64_t bound_;
  Direction direction_ = Direction::Earliest;
  std::vector<std::int64_t> values_;
  std::vector<std::int32_t> causes_;
  std::vector<std::int32_t> raises_;
  std::vector<std::int32_t> firstOut_;
  std::vector<std::int32_t> outEdges_;
  std::vector<std::uint32_t> walkStamps_;
  // The strongly connected components of the run's edges: each point's, and
  // their points, component by component in the order they were finished.
  std::vector<std::int32_t> componentOf_;
  std::vector<std::int32_t> componentPoints_;
  std::vector<std::int32_t> componentStarts_;
  std::uint32_t walkStamp_ = 0;
  std::int64_t evaluations_ = 0;
  std::int64_t budget_ = kEvaluationBudget;
  Failure failure_ = Failure::None;
  std::vector<std::int32_t> failureActivities_;
  std::vector<std::int32_t> failureRelations_;
};
