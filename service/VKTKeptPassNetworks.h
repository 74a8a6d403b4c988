// The Velt networks of the passes of an editable network, kept from solve to
// solve, one per time type, so that an edit changes them instead of stating
// them again. All of them share one list of unit solvers (the shape of the
// tree is the same for every time type) and one record of the relations
// stated from each successor, numbered in the order they were stated; the
// networks of all time types are therefore kept together or dropped together.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ORXHugePageAllocator.h"
#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"
#include "VKTTimeBoundRange.h"
#include "propagation/ParentAlignment.h"
#include "propagation/PassReadBack.h"
#include "propagation/PassSolverTable.h"
#include "service/VKTResultRecordCache.h"

class VKTITimedActivity;
class VKTUnitTimeSolver;

// The lists of a successor whose relations a network states, in the order
// it states them.
enum class VKTRelationList : std::uint8_t { Predecessors, DelayPredecessors, StartStartLinks, EndEndLinks };
inline constexpr VKTRelationList VKTRelationListOrder[] = {
    VKTRelationList::Predecessors, VKTRelationList::DelayPredecessors, VKTRelationList::StartStartLinks,
    VKTRelationList::EndEndLinks};

class VKTKeptPassNetworks {
 public:
  // One relation as a network states it, from the successor's side.
  struct Relation {
    std::uint8_t list;  // which list of the successor holds the predecessor
    VKTUnitTimeSolver* predecessor;
    std::int32_t ordinal;  // its place among the relations between solvers
    ORXVeltValueInterval lag;
    unsigned char code;
  };

  // The network of one time type.
  struct Network {
    std::unique_ptr<ORXVeltManager> manager;
    // Per position of the shared list (from 1), whether it is an instant,
    // and the duration and lower bound it was stated with.
    std::vector<std::uint8_t> instants;
    std::vector<double> durations;
    std::vector<double> lowerBounds;
    // The positions whose activities had a bound range, in ascending order,
    // with that range.
    std::vector<std::pair<std::int32_t, VKTTimeBoundRange>> boundRanges;
    // Per position, the place of its variable in declaration order, and the
    // number of variables declared.
    std::vector<std::int32_t> declared;
    std::int32_t declaredCount = 0;
    // The relations that the hierarchy stated before the others.
    std::int32_t hierarchyRelations = 0;
    // The solved times of each declared place, converted when the manager
    // named its values as changed (see RefreshDeclaredTimes); in huge pages,
    // which a large network fills with few page faults.
    std::vector<double, ORXHugePageAllocator<double>> declaredStarts;
    std::vector<double, ORXHugePageAllocator<double>> declaredEnds;
    // The list the manager hands its changed places in, kept so that its
    // storage goes back and forth with the manager's instead of anew.
    std::vector<std::int32_t> changedPlaces;
  };

  // Where the children of a position lie in the list (it is breadth first):
  // the `childCount` positions from `firstChild` on, in their order; and
  // whether the solver has a children list, and one that is not empty.
  struct Place {
    std::int32_t firstChild = 0;
    std::int32_t childCount = 0;
    bool hasChildList = false;
    bool hasChildren = false;
  };

  // A parent of the list and the run of positions that holds its children.
  using ParentPlace = ListedParent;

  using SolvedTimes = PassTimes;

  bool Holds(int timeType) const { return Find(timeType) != nullptr; }
  Network* Find(int timeType) const;
  bool Empty() const;
  // Drops every network and what they share.
  void Clear();

  // The list of unit solvers, root first; set by the first network kept.
  const ORXRawCollPV& Solvers() const { return _solvers; }
  // The activity of each position's solver (null for none), from 1: a unit
  // solver keeps its activity for life, so walks that only write into the
  // activities need not visit the solvers.
  const std::vector<VKTITimedActivity*>& Activities() const { return _activities; }
  // The position of a unit solver in the list, or 0 when it is not in it.
  int PositionOf(const VKTUnitTimeSolver* solver) const;
  int SolversLeftOut() const { return _solversLeftOut; }
  int MaximumCollected() const { return _maximumCollected; }

  // Keeps `network` for the time type. The first network kept gives the
  // shared list and relations; a later one must have stated the same.
  // `mark` is the network mark its statement gave every solver of the list.
  void Keep(int timeType, std::unique_ptr<Network> network, const ORXRawCollPV& solvers, const PassSolverTable& table,
            int solversLeftOut, int maximumCollected, std::uint64_t mark);
  // The network mark of the list's solvers in a kept pass. The list stays the
  // same while networks are kept, so no solver outside it can hold the mark
  // and a kept pass need not draw a new one.
  std::uint64_t Mark() const { return _mark; }
  // The place of each position, from 1; empty when the statement's table did
  // not cover the list.
  const std::vector<Place>& Places() const { return _places; }
  // Per position, from 1, whether its activity was collapsed when the list
  // was stated: a collapsed activity is a leaf, an expanded one spans its
  // children, so a change is one of the network's shape.
  const std::vector<std::uint8_t>& CollapsedAtStatement() const { return _collapsedAtStatement; }
  // The parents reached from the root through Places(), in post-order with
  // children in their order, as the alignment visits them; found when first
  // asked.
  const std::vector<ParentPlace>& ParentsInPostOrder();
  // Whether two positions of the list hold solvers of one activity, which
  // then share one result record; found when first asked.
  bool SharesActivities();

  // The relation record, filled while the first network is stated.
  std::vector<Relation>& RelationsOf(VKTUnitTimeSolver* successor) { return _relations[successor]; }
  bool RecordsRelations() const { return _solvers.Size() == 0; }
  void BeginStatement() { _statedOrdinals = 0; }
  std::int32_t NextOrdinal() { return _statedOrdinals++; }
  std::int32_t StatedOrdinals() const { return _statedOrdinals; }
  // An ordinal for a relation added by an edit, the same in every network.
  std::int32_t AddedOrdinal() { return _nextOrdinal++; }
  // The relations between solvers that a fresh statement must give.
  std::int32_t RecordedOrdinals() const { return _nextOrdinal; }
  // The result records of the list's unit solvers in the last results table.
  VKTResultRecordCache& Records() { return _records; }
  // Scratch of the current pass: the positions whose activity was collapsed
  // when it began, and the declared starts the alignment replaced by aligned
  // ones, as (place, refreshed start), to be put back after it.
  std::vector<std::int32_t>& CollapsedPositions() { return _collapsed; }
  std::vector<std::pair<std::size_t, double>>& ReplacedStarts() { return _replacedStarts; }
  // While a pass walks the networks they are lent to it: an edit told
  // meanwhile leaves them to the pass and has them dropped when it ends.
  void Lend() { _lent = true; }
  bool Lent() const { return _lent; }
  void DropWhenReturned() { _dropWhenReturned = true; }
  // Ends the loan; answers whether the networks were dropped for an edit.
  bool Return() {
    _lent = false;
    if (!_dropWhenReturned) return false;
    _dropWhenReturned = false;
    Clear();
    return true;
  }
  // Edits told between passes. A new duration of the solver at `position`
  // changes its length in every network (a leaf's: `hasChildList` and not
  // `hasChildren`); `toVelt` scales a time as the statement did. New
  // relations of `a` and `b` are stated against those of `currentOf`.
  // Whatever a network cannot take drops them all.
  using ToVeltValue = std::function<bool(double, std::int64_t&)>;
  using CurrentRelations = std::function<bool(VKTUnitTimeSolver&, std::vector<Relation>&)>;
  void TakeDuration(VKTUnitTimeSolver& solver, int position, bool hasChildList, bool hasChildren,
                    const ToVeltValue& toVelt);
  void TakeRelations(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b, const CurrentRelations& currentOf);
  // States `length` (in Velt values) as the length of the leaf task at
  // `position` in `network`, for its next propagation; false when the
  // manager refuses it.
  static bool ChangeLength(Network& network, int position, std::int64_t length);
  // Whether an edit reached the networks since they were stated.
  bool Edited() const { return _edited; }
  void MarkEdited() { _edited = true; }

  template <typename Visit>
  void ForEachNetwork(Visit&& visit) {
    for (std::unique_ptr<Network>& network : _networks) {
      if (network != nullptr) visit(*network);
    }
  }

 private:
  bool HoldsAnActivityTwice() const;

  std::array<std::unique_ptr<Network>, 15> _networks;
  ORXRawCollPV _solvers;
  std::unordered_map<const VKTUnitTimeSolver*, int> _positions;
  std::vector<VKTITimedActivity*> _activities;
  std::vector<Place> _places;
  std::vector<std::uint8_t> _collapsedAtStatement;
  std::vector<ParentPlace> _parents;
  std::vector<std::int32_t> _collapsed;
  std::vector<std::pair<std::size_t, double>> _replacedStarts;
  // 0 not known yet, 1 no activity twice, 2 some activity twice.
  std::uint8_t _sharedActivities = 0;
  std::unordered_map<VKTUnitTimeSolver*, std::vector<Relation>> _relations;
  VKTResultRecordCache _records;
  std::int32_t _statedOrdinals = 0;
  std::int32_t _nextOrdinal = 0;
  int _solversLeftOut = 0;
  int _maximumCollected = 0;
  std::uint64_t _mark = 0;
  bool _edited = false;
  bool _lent = false;
  bool _dropWhenReturned = false;
};
