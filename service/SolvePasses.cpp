// The solve passes: for one time type, the unit-solver tree becomes a Velt
// network (one task or instant per unit solver), which is propagated and read
// back into the unit solvers and the activities or the caller's results table.
// Also the breadth-first walk shared by passes, linking, dump and local solves.
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ORXSysPreferenceRepository.h"
#include "ORXVeltManager.h"
#include "VKTTimeSolverModule.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/VKTSolveVariant.h"
#include "service/SolverListPrefetch.h"
#include "service/VKTTimeSolverService.h"

namespace {

// The name of the solver's activity; empty for a solver without one.
std::string ActivityName(VKTUnitTimeSolver& solver) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  if (activity.IsNull()) return std::string();
  return activity->GetName().Text();
}

}  // namespace

// The decimal text of a position, as "%d" writes it.
ORXUnicodeString VKTTimeSolverService::PositionName(int position) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, position);
  return ORXUnicodeString(std::string(digits, written.ptr));
}

namespace {

// Names the solver after its position ("1" for the first) and declares it:
// a task, or an instant for a leaf shorter than the instant threshold (NaN
// included). `duration` is asked for a leaf only.
template <class Duration>
void DeclareSolver(ORXVeltManager& manager, VKTUnitTimeSolver& solver, int position,
                   Duration duration) {
  solver.SetZeroDuration(0);
  const ORXUnicodeString name = VKTTimeSolverService::PositionName(position);
  const ORXRawCollPV* children = ChildrenOf(solver);
  const bool hasChildren = children != nullptr && children->Size() > 0;
  if (hasChildren || duration() >= VKTTimeSolverService::InstantThreshold) {
    manager.DeclareTask(name.ConvertToChar());
  } else {
    manager.DeclareInstant(name.ConvertToChar());
    solver.SetZeroDuration(1);
  }
  solver.SetName(name);
}

}  // namespace

// Names each solver after its position and declares it.
void VKTTimeSolverService::DeclareSolvers(ORXVeltManager& manager, const ORXRawCollPV& solvers,
                                          int timeType) {
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    DeclareSolver(manager, *solver, position, [&] { return solver->GetDuration(timeType); });
  }
}

// The reset of every solver to start 0.0 and its own duration, and its
// declaration, in one walk of the list that reads each duration once.
void VKTTimeSolverService::ResetAndDeclareSolvers(ORXVeltManager& manager,
                                                  const ORXRawCollPV& solvers, int timeType,
                                                  const VKTSolveVariant& variant) {
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    const double duration = solver->GetDuration(timeType);
    variant.Reset(*solver, timeType, duration);
    DeclareSolver(manager, *solver, position, [duration] { return duration; });
  }
}

// Reads every solver's solved start and end back and stores them.
void VKTTimeSolverService::ReadBackSolvers(const ORXVeltManager& manager,
                                           const ORXRawCollPV& solvers, int timeType,
                                           const VKTSolveVariant& variant) const {
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    const char* name = solver->Name().ConvertToChar();
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (solver->IsZeroDuration()) {
      manager.GetInstantValue(name, start);
      end = start;
    } else {
      manager.GetTaskValue(name, ORXVeltTaskStart, start);
      manager.GetTaskValue(name, ORXVeltTaskEnd, end);
    }
    variant.Store(*solver, timeType, FromVeltValue(start), FromVeltValue(end));
  }
}

namespace {

// The solver whose position an error item's text names, or null when the
// text is not a position of the list.
VKTUnitTimeSolver* SolverNamedBy(const ORXVeltErrorItem& item, const ORXRawCollPV& solvers) {
  int position = 0;
  if (FAILED(ORXUnicodeString(item.text).ConvertToNum(position))) return nullptr;
  if (position < 1 || position > solvers.Size()) return nullptr;
  return SolverAt(solvers, position);
}

// The trace line naming, in order, the activities of the points that an
// error record lists; repeats of one activity in a row (its start and end,
// or the loop closing on the first) are named once. Empty when the record
// names no unit solver.
std::string LoopTraceLine(const ORXVeltError& error, const ORXRawCollPV& solvers) {
  std::vector<VKTUnitTimeSolver*> loop;
  for (const ORXVeltErrorItem& item : error.items) {
    VKTUnitTimeSolver* solver = SolverNamedBy(item, solvers);
    if (solver == nullptr) continue;
    if (!loop.empty() && loop.back() == solver) continue;
    loop.push_back(solver);
  }
  if (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
  if (loop.empty()) return std::string();
  std::string line = "Endless loop through activities: ";
  for (std::size_t index = 0; index < loop.size(); ++index) {
    if (index > 0) line += " -> ";
    line += ActivityName(*loop[index]);
  }
  return line;
}

}  // namespace

// Solves one time type into the model tables and the activities.
HRESULT VKTTimeSolverService::SolvePass(int timeType, ORXUnicodeString& warning) {
  return RunPass(timeType, VKTModelVariant(), warning);
}

// Solves one time type into the customized tables and the results table.
HRESULT VKTTimeSolverService::SolvePassToResults(int timeType, ORXHashObject& results,
                                                 ORXUnicodeString& warning) {
  return RunPass(timeType, VKTResultsVariant(results), warning);
}

// One pass: the network of the time type is stated, propagated, and then
// its values are applied, or the failure is explained. Answers E_FAIL when
// the manager finds no solution.
HRESULT VKTTimeSolverService::RunPass(int timeType, const VKTSolveVariant& variant,
                                      ORXUnicodeString& warning) {
  if (_kept != nullptr) return RunKeptPass(timeType, variant, warning);
  // A delay-mode or out-of-range report counts only for the pass that makes it.
  _passReportedDelayMode = false;
  _passRefusedValue = false;
  PassNetwork network;
  if (!StatePassNetwork(timeType, variant, network)) return S_OK;
  // A value that does not fit in the network fails the pass before any
  // propagation, as a failed one: the reset is what the activities keep.
  if (_refusedValue) {
    _passRefusedValue = true;
    ReportRefusedValue(warning);
    return E_FAIL;
  }
  if (!PropagatePassNetwork(network)) {
    ReportFailure(*network.manager, network.solvers, warning);
    return E_FAIL;
  }
  ApplyPassResults(network, timeType, variant);
  ReportAfterSolvedPass(warning);
  return S_OK;
}

// The solved part stands, but the caller hears of what was left out, and of
// a value that a local solve of a collapsed activity could not state.
void VKTTimeSolverService::ReportAfterSolvedPass(ORXUnicodeString& warning) {
  if (_solversLeftOut > 0) ReportSolversLeftOut(warning);
  if (_refusedValue) {
    _passRefusedValue = true;
    ReportRefusedValue(warning);
  }
}

// Collects the unit solvers (root first), marks them as this network's,
// resets their times, declares them and states hierarchy and relations,
// noting the first value that does not fit. False, with nothing stated,
// when no manager could be created.
bool VKTTimeSolverService::StatePassNetwork(int timeType, const VKTSolveVariant& variant,
                                            PassNetwork& network) {
  _refusedValue.reset();
  _solversLeftOut = 0;
  network.manager.reset(ORXVeltManager::Create(0, 4, false));
  network.solvers.RemoveAll();
  if (_rootSolver != nullptr) CollectSolvers(_rootSolver, network.solvers);
  if (network.manager == nullptr) return false;
  network.solvers.InsertAt(1, _rootSolver);
  ORXVeltManager& manager = *network.manager;
  const ORXRawCollPV& solvers = network.solvers;
  // Every solver is a variable; most carry about one relation.
  manager.Reserve(solvers.Size(), solvers.Size());

  // Only the solvers of this list belong to the network; the constraint
  // builders leave out every solver that carries another mark.
  MarkNewNetwork(solvers);

  // Start 0.0 and each solver's own duration before anything is solved,
  // and each solver's name and instant flag anew.
  ResetAndDeclareSolvers(manager, solvers, timeType, variant);
  AddHierarchyConstraints(&manager, timeType, _rootSolver, nullptr);
  AddPrecedenceConstraints(&manager, &network.solvers);
  return true;
}

// Propagates the stated network; true when the manager found values.
bool VKTTimeSolverService::PropagatePassNetwork(PassNetwork& network) {
  network.manager->Propagate(1, 0, 0, false);
  int status = 0;
  if (FAILED(network.manager->GetSolveStatus(status))) status = -1;
  return status == 0;
}

// Reads the solved values back, aligns parents on their children and
// spreads the collapsed activities.
void VKTTimeSolverService::ApplyPassResults(ORXVeltManager& manager, const ORXRawCollPV& solvers,
                                            int timeType, const VKTSolveVariant& variant) {
  ReadBackSolvers(manager, solvers, timeType, variant);
  AlignAndSpread(solvers, timeType, variant);
}

// After the read-back: aligns parents on their children and spreads the
// collapsed activities.
void VKTTimeSolverService::AlignAndSpread(const ORXRawCollPV& solvers, int timeType,
                                          const VKTSolveVariant& variant) {
  AlignStart(_rootSolver, timeType, variant);
  for (int position = 1; position <= solvers.Size(); ++position) {
    PrefetchAhead(solvers, position);
    SpreadCollapsed(SolverAt(solvers, position), timeType, variant);
  }
}

// Puts the explanation of a failed propagation into `warning`: for a cycle
// through the upper end of a bounded lag, the unsolvable-delay-mode text and
// the names of the relation's two activities; for any other failure an empty
// warning and a trace line that names the activities of the loop.
void VKTTimeSolverService::ReportFailure(ORXVeltManager& manager, ORXRawCollPV& solvers,
                                         ORXUnicodeString& warning) {
  warning = ORXUnicodeString();
  const std::vector<ORXVeltError>& errors = manager.GetErrors();
  if (errors.empty()) return;
  const ORXVeltError& first = errors.front();

  if (first.message != ORXVeltIncoherentMessage) {
    const std::string line = LoopTraceLine(first, solvers);
    if (!line.empty()) VKTTrace(line.c_str());
    return;
  }

  _delayModeWarned = true;
  _passReportedDelayMode = true;
  ORXUnicodeString text = VKTUnsolvableDelayModeWarningText();
  // Items 2 and 3 name the relation's from and to variables. A record that
  // does not name two unit solvers still gives the text, without names.
  VKTUnitTimeSolver* from = first.items.size() >= 3 ? SolverNamedBy(first.items[1], solvers) : nullptr;
  VKTUnitTimeSolver* to = first.items.size() >= 3 ? SolverNamedBy(first.items[2], solvers) : nullptr;
  if (from != nullptr && to != nullptr) {
    for (VKTUnitTimeSolver* named : {from, to}) {
      text += ORXUnicodeString("\n");
      text += ORXUnicodeString(ActivityName(*named));
    }
  }
  warning = text;
}

// The preference MaxUnitSolvers of VKTTimeSolverPreferences when it is a
// positive integer, else the default.
int VKTTimeSolverService::MaximumUnitSolvers() {
  const ORXSysPreferenceRepository* repository =
      ORXSysPreferenceRepository::GetPreferenceRepository("VKTTimeSolverPreferences");
  int maximum = DefaultMaximumUnitSolvers;
  if (repository == nullptr || FAILED(repository->ReadPreference("MaxUnitSolvers", maximum, 1))) {
    return DefaultMaximumUnitSolvers;
  }
  return maximum > 0 ? maximum : DefaultMaximumUnitSolvers;
}

// Breadth first below `start` (left out), each children list in its order,
// at most MaximumUnitSolvers(). A walk that the limit cuts short is traced,
// and the walk goes on without collecting to count the unit solvers left out.
void VKTTimeSolverService::CollectSolvers(VKTUnitTimeSolver* start, ORXRawCollPV& list) {
  if (start == nullptr) return;
  const int maximum = MaximumUnitSolvers();
  std::vector<VKTUnitTimeSolver*> queue;
  if (const ORXRawCollPV* children = ChildrenOf(*start)) {
    for (void* child : *children) queue.push_back(static_cast<VKTUnitTimeSolver*>(child));
  }
  int collected = 0;
  int leftOut = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    VKTUnitTimeSolver* solver = queue[head];
    if (solver == nullptr) continue;
    if (const ORXRawCollPV* children = ChildrenOf(*solver)) {
      for (void* child : *children) queue.push_back(static_cast<VKTUnitTimeSolver*>(child));
    }
    if (collected < maximum) {
      list.Append(solver);
      ++collected;
    } else {
      ++leftOut;
    }
  }
  if (leftOut == 0) return;
  VKTTrace("Unit solvers left out of the network beyond the first ", maximum);
  _solversLeftOut += leftOut;
}

// The left-out text, then a line with the number of unit solvers left out.
void VKTTimeSolverService::ReportSolversLeftOut(ORXUnicodeString& warning) const {
  ORXUnicodeString count;
  count.BuildFromNum(_solversLeftOut, "%d");
  warning = VKTSolversLeftOutWarningText();
  warning += ORXUnicodeString("\n");
  warning += count;
}

// time * scale, truncated toward zero, when the result lies in the signed
// 64-bit range; not a number and infinities never do.
bool VKTTimeSolverService::ToVeltValue(double time, std::int64_t& value) const {
  const double scaled = std::trunc(time * _veltScale);
  // -2^63 and 2^63 are exact doubles; NaN fails both comparisons.
  constexpr double lowest = -0x1p63;
  constexpr double beyondHighest = 0x1p63;
  if (!(scaled >= lowest && scaled < beyondHighest)) return false;
  value = static_cast<std::int64_t>(scaled);
  return true;
}

// ToVeltValue, remembering the first value of the network that does not fit
// together with the name of its activity.
bool VKTTimeSolverService::StateVeltValue(double time, VKTUnitTimeSolver& owner,
                                          std::int64_t& value) {
  if (ToVeltValue(time, value)) return true;
  ++_refusedValueCount;
  if (!_refusedValue) {
    _refusedValue = RefusedValue{ActivityName(owner), time};
  }
  return false;
}

// The time of a Velt value: truncated toward zero to a multiple of the
// rounding, then divided by the scale (steps of 1e-5 with the defaults). The
// truncation is done on the integer, so that it is exact over the whole
// 64-bit range.
double VKTTimeSolverService::FromVeltValue(std::int64_t value) const {
  const std::int64_t rounding = _veltRounding > 0 ? _veltRounding : 1;
  const std::int64_t truncated = value / rounding * rounding;
  return static_cast<double>(truncated) / _veltScale;
}

// The out-of-range text, then a line with the activity's name and a line
// with the value as it was given.
void VKTTimeSolverService::ReportRefusedValue(ORXUnicodeString& warning) const {
  ORXUnicodeString text = VKTValueOutOfRangeWarningText();
  if (_refusedValue) {
    // Plain digits while they stay short, the exponent form beyond.
    const double time = _refusedValue->time;
    char digits[128];
    const std::to_chars_result written =
        std::fabs(time) < 1e16
            ? std::to_chars(digits, digits + sizeof digits, time, std::chars_format::fixed)
            : std::to_chars(digits, digits + sizeof digits, time);
    text += ORXUnicodeString("\n");
    text += ORXUnicodeString(_refusedValue->activityName);
    text += ORXUnicodeString("\n");
    text += ORXUnicodeString(std::string(digits, written.ptr));
  }
  warning = text;
}

// A new network mark; 0 stays for solvers that no network has declared.
std::uint64_t VKTTimeSolverService::NextNetworkMark() {
  static std::atomic<std::uint64_t> lastMark{0};
  return ++lastMark;
}

// Makes a new network mark the current one and gives it to every solver of the list.
void VKTTimeSolverService::MarkNewNetwork(const ORXRawCollPV& solvers) {
  _currentNetworkMark = NextNetworkMark();
  for (void* entry : solvers) {
    if (entry != nullptr) static_cast<VKTUnitTimeSolver*>(entry)->SetNetworkMark(_currentNetworkMark);
  }
}
