// The Velt constraint manager: computes the earliest consistent value of every
// time point, the least solution of the difference constraints, exactly in
// 64-bit integer arithmetic. ORXVeltManager::Create returns one.
//
// Variables. DeclareTask and DeclareInstant take any text as a name, the empty
// one included. A null name, or one already declared (as either kind), is
// refused with E_INVALIDARG and the first declaration stays. Every other call
// refuses a null or undeclared name, a variable of the wrong kind (AddChildTask,
// RestrictTask and GetTaskValue take tasks, RestrictInstant and GetInstantValue
// take instants; relations take both), a part other than 1, 2 or 3 and a
// relation code other than 4 to 7, with E_INVALIDARG and no effect. E_OUTOFMEMORY
// refuses a call past 2^30 points or edges, or when memory runs out.
//
// Constraints. A task's length is end - start; it lies in [0, unbounded) until
// the first RestrictTask of part 3 replaces that range, and in the intersection
// of the ranges given for it from then on. Restrictions of a start, an end or an
// instant intersect. A relation may join a variable to itself, and a task may
// be its own child (which adds nothing). `strict`, `strength` and `text` change
// nothing. Times are the symmetric range [-(2^63 - 1), 2^63 - 1]: a bound or lag
// given as INT64_MIN counts as -(2^63 - 1), and a maximum of INT64_MAX on a
// point restricts nothing.
//
// Propagate ignores its arguments and solves the whole network again. It returns
// E_FAIL, with status 1 and the records that VeltErrorReport.h lists, when a
// range given is empty (min > max; the first one given is reported), when the
// constraints cannot all hold, or when an earliest value would exceed
// 2^63 - 1; E_OUTOFMEMORY with an "Out of memory" record when memory runs out,
// and at every Propagate after a statement or change of the network was
// refused with E_OUTOFMEMORY, since the network then lacks what its caller
// stated.
// A value that would fall below -(2^63 - 1) is raised to it and propagated from
// there, so the values are the least ones within the range of times.
//
// Points that no lower bound reaches have no earliest value. Each of them that
// some upper bound or reached point bounds from above, through the constraints,
// takes the latest value those allow; the rest take the earliest values the
// constraints give them when each of them is at least 0. All constraints hold.
//
// Latest values (ORXVeltLatestValues): PropagateLatest solves the network
// again for the greatest values below a horizon, on the edges turned around
// (LatestTimeSolver.h). A Propagate, successful or not, discards them.
//
// Status: 0 after a successful Propagate, 1 after a failed one, 2 before the
// first. Changes (ChangeTemporalRelation, RemoveTemporalRelation,
// ChangeTaskLength, and relations or children added) after a successful
// Propagate that reached every point are taken in by the next one at a cost
// that follows what they move (IncrementalEarliestTimes.h); it finds the same
// values, and on a failure runs in full, so the records are those a network
// stated afresh in the same order would give. A relation index outside those
// added is refused with E_INVALIDARG. Values are those of the last Propagate: GetTaskValue (part 3 gives the
// length, clamped to the range of times) and GetInstantValue answer E_FAIL with 0
// when it failed, has not run, or did not know the variable. Declarations and
// constraints added later take effect at the next Propagate.
// TakeChangedDeclaredPlaces names the variables whose points the incremental
// Propagate calls since the last asking raised or lowered; any other
// Propagate makes it answer `all`.
#pragma once

#include <cstdint>
#include <vector>

#include "DifferenceGraph.h"
#include "EarliestTimeSolver.h"
#include "IncrementalEarliestTimes.h"
#include "LatestTimeSolver.h"
#include "ORXVeltLatestValues.h"
#include "ORXVeltLengthVariant.h"
#include "ORXVeltManager.h"
#include "VeltNetwork.h"

namespace velt {

class VeltPropagator final : public ORXVeltManager, public ORXVeltLatestValues, public ORXVeltLengthVariants {
 public:
  static constexpr int kStatusSolved = 0;
  static constexpr int kStatusFailed = 1;
  static constexpr int kStatusNotPropagated = 2;

  VeltPropagator() = default;

  HRESULT Reserve(int variables, int relations) override;
  HRESULT DeclareTask(const char* name) override;
  HRESULT DeclareInstant(const char* name) override;
  HRESULT AddChildTask(const char* parent, const char* child) override;
  HRESULT RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range, bool strict) override;
  HRESULT RestrictInstant(const char* name, const ORXVeltValueInterval& range) override;
  HRESULT AddTemporalRelation(const char* from, const char* to, unsigned char code, const ORXVeltValueInterval& lag,
                              int strength, const char* text) override;
  HRESULT Propagate(int mode, int depth, int options, bool incremental) override;
  HRESULT GetSolveStatus(int& status) const override;
  HRESULT GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const override;
  HRESULT GetInstantValue(const char* name, std::int64_t& value) const override;
  HRESULT GetDeclaredValues(std::int32_t declared, std::int64_t& start, std::int64_t& end) const override;
  HRESULT GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                std::int64_t* ends) const override;
  const std::vector<ORXVeltError>& GetErrors() const override;
  HRESULT TakeChangedDeclaredPlaces(std::vector<std::int32_t>& places, bool& all) override;
  HRESULT ChangeTemporalRelation(std::int32_t relation, const ORXVeltValueInterval& lag) override;
  HRESULT RemoveTemporalRelation(std::int32_t relation) override;
  HRESULT ChangeTaskLength(const char* name, const ORXVeltValueInterval& length) override;
  HRESULT DeclareTaskAt(int position) override;
  HRESULT DeclareInstantAt(int position) override;
  HRESULT AddChildTaskAt(int parent, int child) override;
  HRESULT RestrictTaskAt(int position, unsigned char part, const ORXVeltValueInterval& range, bool strict) override;
  HRESULT RestrictInstantAt(int position, const ORXVeltValueInterval& range) override;
  HRESULT AddTemporalRelationAt(int from, int to, unsigned char code, const ORXVeltValueInterval& lag, int strength,
                                const char* text) override;
  HRESULT GetTaskValueAt(int position, unsigned char part, std::int64_t& value) const override;
  HRESULT GetInstantValueAt(int position, std::int64_t& value) const override;

  HRESULT PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) override;
  HRESULT PropagateLatestWithin(const char* name, unsigned char part, std::int64_t horizon, const char* const* ends,
                                const std::int64_t* endBounds, int endCount) override;
  HRESULT GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const override;
  HRESULT GetLatestInstantValue(const char* name, std::int64_t& value) const override;
  HRESULT GetSlackToOthers(const char* name, std::int64_t& slack) const override;
  HRESULT GetSlackThrough(const char* name, const char* const* carriers, int carrierCount,
                          std::int64_t& slack) const override;

  // A copy of the network after a Propagate that solved it reaching every
  // point (VeltLengthVariant.h).
  ORXVeltLengthVariant* CreateLengthVariant() const override;

 private:
  HRESULT declare(const char* name, VeltNetwork::Kind kind);
  HRESULT declareAt(int position, VeltNetwork::Kind kind);
  // What a declaration answers, given the network's result.
  template <typename Declare>
  HRESULT declared(Declare&& declare);
  // The variable of `name` (or of the decimal of `position`) when it is
  // declared with `kind`, else -1.
  std::int32_t findVariable(const char* name, VeltNetwork::Kind kind) const;
  std::int32_t findVariableAt(int position, VeltNetwork::Kind kind) const;
  // The calls on variables already found (-1: none, refused).
  HRESULT addChildTask(std::int32_t parentTask, std::int32_t childTask);
  HRESULT restrictTask(std::int32_t task, unsigned char part, const ORXVeltValueInterval& range);
  HRESULT restrictInstant(std::int32_t instant, const ORXVeltValueInterval& range);
  HRESULT addTemporalRelation(std::int32_t fromVariable, std::int32_t toVariable, unsigned char code,
                              const ORXVeltValueInterval& lag);
  HRESULT taskValue(std::int32_t task, unsigned char part, std::int64_t& value) const;
  HRESULT instantValue(std::int32_t instant, std::int64_t& value) const;
  bool solve();
  // Answers `answer`, noting a statement that E_OUTOFMEMORY refused.
  HRESULT stated(HRESULT answer);
  // The failed Propagate for want of memory: no values, one "Out of memory"
  // record when there is room for it.
  HRESULT failForWantOfMemory();
  // Before a change of the network: lets the incremental solver take the
  // values of the last Propagate when it does not hold them yet; it updates
  // them in the solver's array, which only a full solve fills anew.
  void prepareChange();
  // The list a change of the network notes its edges in.
  std::vector<VeltNetwork::EdgeChange>& changeLog();
  // After a change the incremental solver cannot follow.
  void forgetKeptValues();
  bool propagateIncrementally();
  // Notes that any value may have changed since the last
  // TakeChangedDeclaredPlaces.
  void noteAllValuesChanged();
  // Makes graph_ hold every edge of the network, rebuilding it only when the
  // network grew since it was last built.
  void buildEarliestGraph();
  // Every point unset but for its lower bound.
  void initFromLowerBounds();
  bool computeEarliestValues();
  // The first point, in the order they got an upper bound, that the solver's
  // values put above it; -1 when there is none.
  std::int32_t firstPointAboveItsBound() const;
  bool placeUnreachedPoints();
  Time valueAt(std::int32_t point) const { return solvedValues()[point]; }
  // The values of the last successful Propagate, by point.
  const Time* solvedValues() const { return valuesInSolver_ ? solver_.values().data() : values_.data(); }
  // The latest value of `point` into `value`, or E_FAIL when it has none.
  HRESULT latestValueAt(std::int32_t point, std::int64_t& value) const;

  VeltNetwork network_;
  DifferenceGraph graph_;
  // The network size graph_ holds all edges of, or -1 points when it holds
  // something else. Points and edges are only ever appended, so an unchanged
  // size means an unchanged graph and Propagate can skip rebuilding it.
  std::int32_t earliestGraphPoints_ = -1;
  std::size_t earliestGraphEdges_ = 0;
  EarliestTimeSolver solver_{graph_};
  IncrementalEarliestTimes incremental_{network_};
  // Edge changes made while the incremental solver holds no values.
  std::vector<VeltNetwork::EdgeChange> discardedChanges_;
  // The values of the last successful Propagate: the solver's, or when points
  // had to be placed, values_.
  std::vector<Time> values_;
  bool valuesInSolver_ = false;
  std::int32_t solvedPointCount_ = 0;
  // True while the solver's values are those of the network as it stands,
  // apart from changes the incremental solver is told of.
  bool valuesMatchNetwork_ = false;
  int status_ = kStatusNotPropagated;
  // The points whose values the Propagate calls since the last
  // TakeChangedDeclaredPlaces may have changed, unless any may have.
  std::vector<std::int32_t> changedPoints_;
  bool allValuesChanged_ = true;
  LatestTimeSolver latest_;
  bool latestComputed_ = false;
  std::vector<ORXVeltError> errors_;
  // True once a statement or change was refused for want of memory.
  bool statementLost_ = false;
};

}  // namespace velt
