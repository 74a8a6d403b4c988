// One solve run: the root unit solver of an activity tree, the table from
// activity to unit solver, the fake activities made while editing, and the
// run's configuration (time types to solve, scaling of times into Velt
// values). It builds the unit-solver tree, links it along the precedences,
// and drives one solve pass per time type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXHashObject.h"
#include "ORXListPtrORXBaseUnknown.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXRawColl.h"
#include "ORXRawCollPV.h"
#include "ORXUnicodeString.h"
#include "ORXVeltManager.h"
#include "VKTITimedActivity.h"
#include "propagation/PassShape.h"
#include "propagation/PassSolverTable.h"
#include "service/PassState.h"
#include "service/VKTKeptPassNetworks.h"

class VKTUnitTimeSolver;
class VKTSolveVariant;
class VKTResultsVariant;

class VKTTimeSolverService : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTTimeSolverService)

 public:
  // At most this many unit solvers below a start take part in a walk, unless
  // the preference MaxUnitSolvers of VKTTimeSolverPreferences gives another
  // positive number.
  static constexpr int DefaultMaximumUnitSolvers = 100000;
  // A leaf shorter than this is solved as an instant.
  static constexpr double InstantThreshold = 1e-7;

  VKTTimeSolverService(VKTUnitTimeSolver* rootSolver, const unsigned char& displayedTypeOnly);

  void SetDisplayedType(const int& displayedType);

  // Tree building and editing.
  void BuildSolverTree(VKTUnitTimeSolver* parent);
  void FindSolver(const VKTITimedActivity_var& activity, VKTUnitTimeSolver*& solver);
  HRESULT AddChild(const VKTITimedActivity_var& child, const VKTITimedActivity_var& parent);
  HRESULT AddFakeChild(const VKTITimedActivity_var& parent, const double& duration,
                       VKTITimedActivity_var& fakeActivity);

  // Drivers: one pass per time type of the pass range.
  void FullSolve(ORXUnicodeString& warning);
  void FullSolve(const int& timeType, ORXHashObject& results, ORXUnicodeString& warning);
  // Called after each pass of a results solve that succeeded, with its time type.
  using PassObserver = std::function<void(int)>;
  void FullSolve(ORXHashObject& results, ORXUnicodeString& warning, const PassObserver& afterPass);
  void SetupPassRange();

  // Keeps the Velt network of every time type from solve to solve, so that
  // the edits told below change it and the next pass propagates only what
  // they move. For the editable network, whose tree outlives its solves.
  void KeepPassNetworks();
  // Edits of the tree's shape (or its linking) drop the kept networks; a
  // changed duration or changed relations between two unit solvers change them.
  void NoteShapeEdit();
  void NoteDurationEdit(VKTUnitTimeSolver* solver);
  void NoteRelationEdit(VKTUnitTimeSolver* a, VKTUnitTimeSolver* b);
  bool HoldsKeptNetwork(int timeType) const { return _kept != nullptr && _kept->Holds(timeType); }

  // Passes.
  HRESULT SolvePass(int timeType, ORXUnicodeString& warning);
  HRESULT SolvePassToResults(int timeType, ORXHashObject& results, ORXUnicodeString& warning);
  // The network of one pass: its unit solvers, the root at position 1 and
  // the rest breadth first, the manager they are declared to, and what the
  // pass read of each solver as it declared it.
  struct PassNetwork {
    std::unique_ptr<ORXVeltManager> manager;
    ORXRawCollPV solvers;
    PassSolverTable table;
  };
  // The stages of a pass. StatePassNetwork collects, resets, declares and
  // constrains (false when no manager could be created); PropagatePassNetwork
  // answers whether the manager found values; ApplyPassResults reads them
  // back, aligns and spreads.
  bool StatePassNetwork(int timeType, const VKTSolveVariant& variant, PassNetwork& network);
  bool PropagatePassNetwork(PassNetwork& network);
  void ApplyPassResults(const PassNetwork& network, int timeType, const VKTSolveVariant& variant);
  // The unit solvers below `start`, breadth first, `start` left out, at most
  // MaximumUnitSolvers() of them; the number of those left out is added to
  // the count of the current pass.
  void CollectSolvers(VKTUnitTimeSolver* start, ORXRawCollPV& list);
  // Explains a failed propagation of the network of `solvers` in `warning`.
  void ReportFailure(ORXVeltManager& manager, ORXRawCollPV& solvers, ORXUnicodeString& warning);
  // States into `manager`, beside the passes, what a pass of `timeType`
  // states: the unit solvers collected from the root (root first, into
  // `solvers`), marked and declared, the hierarchy, then the relations, with
  // `beforeRelations` (when given) called between the last two. False when a
  // value did not fit and was left out.
  bool StateStandaloneNetwork(int timeType, ORXVeltManager& manager, ORXRawCollPV& solvers,
                              const std::function<void()>& beforeRelations);
  void DumpResults();

  // Linking along the activities' precedences.
  void LinkSolvers();
  void LinkSolverList(ORXRawCollPV* solvers);
  void LinkActivityList(ORXHashObject& solverTable, int kind, VKTUnitTimeSolver* node,
                        const ORXListValORXBaseUnknown_var& activities, ORXRawColldouble& delays, ORXRawCollint& modes);

  // The Velt constraint network.
  void AddHierarchyConstraints(ORXVeltManager* manager, int timeType, VKTUnitTimeSolver* solver,
                               VKTUnitTimeSolver* parent);
  void AddPrecedenceConstraints(ORXVeltManager* manager, ORXRawCollPV* solvers);
  void AddSiblingPrecedenceConstraints(ORXVeltManager* manager, ORXRawCollPV* solvers);

  // Write-back and alignment of parents on their children.
  void AlignStartOnChildren(VKTUnitTimeSolver* solver, const int& timeType);
  void AlignStartOnChildrenToResults(VKTUnitTimeSolver* solver, const int& timeType, ORXHashObject& results);

  // Collapsed activities: the local solve of a subtree, and the expansion
  // and spreading of its children over the collapsed activity's span.
  HRESULT SolveSubTreeNetwork(VKTUnitTimeSolver* top, int timeType);
  void SolveCollapsedSubTree(VKTUnitTimeSolver* solver, const int& timeType);
  void SolveCollapsedSubTreeToResults(VKTUnitTimeSolver* solver, const int& timeType, ORXHashObject& results);
  static int CompareSolverStart(const void* a, const void* b);
  // The unit solvers of the expansions being spread: they live only until
  // their collapsed activity is spread, so an edit must not reach them.
  bool IsExpansionSolver(const VKTUnitTimeSolver* solver) const { return _expansionSolvers.contains(solver); }
  void NoteExpansionSolvers(const std::vector<VKTUnitTimeSolver*>& solvers);
  void ForgetExpansionSolvers(const std::vector<VKTUnitTimeSolver*>& solvers);

  // A time as a Velt value (scaled, truncated toward zero); false, with
  // `value` left as it was, when the scaled time does not fit in 64 bits
  // (not a number and infinities included).
  bool ToVeltValue(double time, std::int64_t& value) const;
  // ToVeltValue for a value that the network states for `owner`: a value
  // that does not fit is remembered, the first one of the network, so that
  // the pass fails and names it.
  bool StateVeltValue(double time, VKTUnitTimeSolver& owner, std::int64_t& value);
  // A Velt value as a time: truncated toward zero to a multiple of the
  // rounding, then divided by the scale (steps of 1e-5 with the defaults). The
  // truncation is done on the integer, so that it is exact over the whole
  // 64-bit range. Inline, as the read-backs call it twice per solver.
  double FromVeltValue(std::int64_t value) const { return static_cast<double>(TruncatedVeltValue(value)) / _veltScale; }
  // The step that read-back truncates Velt values to, at least 1.
  std::int64_t GetVeltRounding() const { return _veltRounding > 0 ? _veltRounding : 1; }
  // FromVeltValue of values[0..count) into times[0..count).
  void FromVeltValues(const std::int64_t* values, double* times, std::int32_t count) const;

  // Read access for the module's own callers and tests.
  VKTUnitTimeSolver* GetRootSolver() const { return _rootSolver; }
  ORXHashObject& GetSolverTable() { return _solverTable; }
  unsigned char GetDisplayedTypeOnly() const { return _displayedTypeOnly; }
  int GetDisplayedType() const { return _displayedType; }
  bool HasPassRange() const { return _passRangeSet; }
  int GetFirstType() const { return _firstType; }
  int GetLastType() const { return _lastType; }
  int GetTypeStep() const { return _typeStep; }
  bool GetDelayModeWarned() const { return _delayModeWarned; }
  bool GetPassReportedDelayMode() const { return _pass->reportedDelayMode; }
  bool GetPassRefusedValue() const { return _pass->refusedValueReported; }
  int GetSolversLeftOut() const { return _pass->solversLeftOut; }
  bool GetRanOutOfMemory() const { return _ranOutOfMemory; }
  // Bracket the life of a collapsed activity's expansion, so that memory
  // that runs out in between is known to leave unit solvers of it behind.
  void BeginExpansion() { ++_liveExpansions; }
  void EndExpansion() { --_liveExpansions; }
  int GetFakeNodeCount() const { return _fakeNodes.Size(); }

 protected:
  ~VKTTimeSolverService() override;

 private:
  static int MaximumUnitSolvers();
  // Names each unit solver of `solvers` after its position and declares it:
  // a task, or an instant for a leaf shorter than the instant threshold. The
  // solvers carry the current network mark (see MarkNewNetwork).
  void DeclareSolvers(ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType);
  // Makes a new network mark current and gives it to every unit solver of `solvers`.
  void MarkNewNetwork(const ORXRawCollPV& solvers);
  // Memory that ran out during the current solve: the driver then ends the
  // solve as failed with the out-of-memory warning. For the places that
  // meet the failure as an answer rather than as std::bad_alloc.
  void NoteOutOfMemory() { _ranOutOfMemory = true; }
  // The stages of a pass and of a kept pass that no caller reaches.
  // The relations a kept network states from `successor` as things stand;
  // false when a delay does not fit in 64 bits.
  bool KeptRelationsOf(VKTUnitTimeSolver& successor, std::vector<VKTKeptPassNetworks::Relation>& relations) const;
  bool KeepsPassNetworks() const { return _kept != nullptr; }
  void ApplyPassResults(ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType,
                        const VKTSolveVariant& variant);
  void AlignAndSpread(const ORXRawCollPV& solvers, int timeType, const VKTSolveVariant& variant);
  // A pass over the kept network of the time type, or over a new one that is
  // then kept; the failures of a kept network are explained by a new one.
  // `interrupted` is set when an edit was told during the pass.
  HRESULT RunKeptPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning, bool& interrupted);
  HRESULT KeptPassOf(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning);
  bool DroppedAfterPass();
  HRESULT StateAndKeepPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning);
  void NoteInputs(VKTKeptPassNetworks::Network& network, const ORXRawCollPV& solvers, int timeType);
  bool RestateKeptSolvers(const VKTKeptPassNetworks::Network& network, int timeType, const VKTSolveVariant& variant,
                          bool resultsPass);
  void ApplyKeptResults(const VKTKeptPassNetworks::Network& network, int timeType, const VKTSolveVariant& variant);
  void ApplyKeptResultsToRecords(VKTKeptPassNetworks::Network& network, int timeType, ORXHashObject& results);
  void SpreadKeptCollapsed(int timeType, const VKTSolveVariant& variant);
  // What a solved pass tells the caller: unit solvers left out, a value refused.
  void ReportAfterSolvedPass(ORXUnicodeString& warning);
  void NoteLeftOut(int leftOut, int maximum);
  void ReportTimesOutOfRange(const ORXVeltError& error, const ORXRawCollPV& solvers, ORXUnicodeString& warning);
  // What the table holds of a solver whatever the time type.
  static bool NoteSolverShape(VKTUnitTimeSolver& solver, bool top, PassSolver& entry, std::int32_t& nextChild);
  // StatePassNetwork over the shape that an earlier pass of the driver's run took.
  void StateShapedPassNetwork(int timeType, const VKTSolveVariant& variant, PassNetwork& network);
  static void ClipChildRanges(PassSolverTable& table);
  // Reads every unit solver's solved start and end back and stores them.
  void ReadBackSolvers(const ORXVeltManager& manager, const ORXRawCollPV& solvers, int timeType,
                       const VKTSolveVariant& variant) const;
  // The same constraints for the whole tree of a pass, from its table.
  void AddHierarchyConstraints(ORXVeltManager& manager, const ORXRawCollPV& solvers, const PassSolverTable& table);
  // The recorded relations of a pass's solvers, noted in `taking` when given;
  // and the relations a shape noted, stated again in the same order.
  void AddPassRelations(ORXVeltManager& manager, const ORXRawCollPV& solvers, PassShape* taking);
  void StateShapeRelations(ORXVeltManager& manager, const PassShape& shape);
  // A Velt value truncated toward zero to a multiple of the rounding; the
  // usual rounding is a constant, whose division is a multiplication.
  std::int64_t TruncatedVeltValue(std::int64_t value) const {
    constexpr std::int64_t usualRounding = 100;
    const std::int64_t rounding = _veltRounding > 0 ? _veltRounding : 1;
    return rounding == usualRounding ? value / usualRounding * usualRounding : value / rounding * rounding;
  }
  // The shared shape of the two drivers and of the two passes.
  template <class RunPassForType>
  void RunDriver(ORXUnicodeString& warning, RunPassForType runPass);
  HRESULT RunPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning);
  HRESULT RunFreshPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning);
  template <class Pass>
  HRESULT WithKeptNetworksLent(bool& interrupted, Pass&& pass);
#if VKT_EXPENSIVE_CHECKS
  // With the expensive checks: a kept pass checked against a fresh one.
  HRESULT RunCheckedKeptPass(int timeType, const VKTSolveVariant& variant, ORXUnicodeString& warning);
#endif
  void AlignStart(VKTUnitTimeSolver* solver, int timeType, const VKTSolveVariant& variant);
  // What the hierarchy states of one unit solver (see AddHierarchyConstraints).
  struct HierarchyPlace;
  void StateHierarchyPlace(ORXVeltManager& manager, const HierarchyPlace& place);
  void StateBoundRange(ORXVeltManager& manager, const HierarchyPlace& place);
  bool StateBoundSides(double earliest, double latest, VKTUnitTimeSolver& owner, ORXVeltValueInterval& range);
  void SpreadCollapsed(VKTUnitTimeSolver* solver, int timeType, const VKTSolveVariant& variant);
  // A number for a new network, unique in the process.
  static std::uint64_t NextNetworkMark();
  // After memory ran out: forgets what the interrupted pass left half made
  // and puts the out-of-memory warning into `warning`.
  void RecoverFromOutOfMemory(ORXUnicodeString& warning);
  // Puts the out-of-range warning for the refused value into `warning`.
  void ReportRefusedValue(ORXUnicodeString& warning) const;
  // Puts the warning for the unit solvers left out by the walks into `warning`.
  void ReportSolversLeftOut(ORXUnicodeString& warning) const;

  unsigned char _displayedTypeOnly;
  VKTUnitTimeSolver* _rootSolver;
  ORXHashObject _solverTable;
  ORXListPtrORXBaseUnknown _fakeNodes;
  int _displayedType = -1;
  int _firstType = 0;
  int _lastType = -1;
  int _typeStep = 1;
  double _veltScale = 1e7;
  std::int64_t _veltRounding = 100;
  bool _delayModeWarned = false;
  // True once SetupPassRange selected a range.
  bool _passRangeSet = false;
  // Between passes: the reports of the pass that ran last, and the state of
  // networks built outside passes.
  PassState _betweenPasses;
  // The state of the running pass, or _betweenPasses.
  PassState* _pass = &_betweenPasses;
  // True when memory ran out during the current solve.
  bool _ranOutOfMemory = false;
  // The expansions of collapsed activities alive at this moment.
  int _liveExpansions = 0;
  // True once memory ran out while an expansion was alive: the tree may keep
  // unit solvers of it, and every later solve fails for want of memory.
  bool _treeIncomplete = false;
  // How many values the networks of this service could not state, so that a
  // local solve can tell whether its own network met one.
  int _refusedValueCount = 0;
  // The mark of the network that the current pass builds.
  std::uint64_t _currentNetworkMark = 0;
  // The networks kept between solves, when KeepPassNetworks asked for them.
  std::unique_ptr<VKTKeptPassNetworks> _kept;
  // See IsExpansionSolver.
  std::unordered_set<const VKTUnitTimeSolver*> _expansionSolvers;
  // While the driver runs: what its passes share, once the first took it.
  std::unique_ptr<PassShape> _passShape;
};
