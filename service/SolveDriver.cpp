// The solve drivers: the choice of the time types to solve and the loop that
// runs one pass per time type, shared by the model and the results solves.
#include <new>

#include "ORXEnvironment.h"
#include "ORXSysPreferenceRepository.h"
#include "VKTTimeSolverModule.h"
#include "service/VKTTimeSolverService.h"

namespace {

// The displayed type used when neither the caller nor the preference gives one.
constexpr int DefaultDisplayedType = 4;

// True for the displayed types 1 to 7.
bool IsDisplayedType(int type) { return type >= 1 && type <= 7; }

// The displayed type of the preference "TimeDisplayed" of the Gantt chart
// preferences, or the default when there is no such repository or key.
int PreferredDisplayedType() {
  int displayedType = DefaultDisplayedType;
  const ORXSysPreferenceRepository* repository =
      ORXSysPreferenceRepository::GetPreferenceRepository("VKTGanttChartPreferences");
  if (repository != nullptr) repository->ReadPreference("TimeDisplayed", displayedType, 1);
  return displayedType;
}

// The single time type solved for a displayed type, or 0 when it selects none.
int SolvedTypeOfDisplayedType(int displayedType) {
  switch (displayedType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
      return 11;
    case 5:
      return 12;
    case 7:
      return 14;
    default:
      return 0;
  }
}

}  // namespace

// Chooses the time types of the next solve: 1 to 14, or the one type that the
// displayed type selects (the caller's when it is 1 to 7, else the
// preference's, read anew at every solve). A displayed type outside 1 to 7
// selects none: the range is then empty and marked as not set.
void VKTTimeSolverService::SetupPassRange() {
  _typeStep = 1;
  if (_displayedTypeOnly != 1) {
    _firstType = 1;
    _lastType = 14;
    _passRangeSet = true;
    return;
  }
  _typeStep = 7;
  const int displayedType = IsDisplayedType(_displayedType) ? _displayedType : PreferredDisplayedType();
  const int solvedType = SolvedTypeOfDisplayedType(displayedType);
  _passRangeSet = solvedType != 0;
  _firstType = _passRangeSet ? solvedType : 0;
  _lastType = _passRangeSet ? solvedType : -1;
}

// The shape of both solves: empties the warning, runs `runPass` for each time
// type of the range and stops at the first failure, which leaves the pass's
// own delay-mode or out-of-range warning or else the endless-loop text; then
// dumps the results when asked to. Memory that runs out, whether a pass meets
// it as std::bad_alloc or as an answer, fails the solve at that pass with the
// out-of-memory warning. Without a root or without a selected time type
// nothing happens and the warning stays as it was.
template <class RunPassForType>
void VKTTimeSolverService::RunDriver(ORXUnicodeString& warning, RunPassForType runPass) {
  if (_rootSolver == nullptr) return;
  _ranOutOfMemory = _treeIncomplete;
  try {
    SetupPassRange();
    if (!_passRangeSet) return;
    warning = ORXUnicodeString();
    // The passes of this run share what does not depend on the time type.
    if (!_ranOutOfMemory) _passShape = std::make_unique<PassShape>();
    for (int timeType = _firstType; timeType <= _lastType && !_ranOutOfMemory; timeType += _typeStep) {
      const HRESULT result = runPass(timeType, warning);
      if (SUCCEEDED(result) || _ranOutOfMemory) continue;
      if (!_pass->reportedDelayMode && !_pass->refusedValueReported) warning = VKTInfiniteLoopWarningText();
      break;
    }
  } catch (const std::bad_alloc&) {
    _ranOutOfMemory = true;
  }
  _passShape.reset();
  if (_ranOutOfMemory) RecoverFromOutOfMemory(warning);
  if (ORXGetEnv("TARVEK_Dump_Result_Solver") != nullptr) DumpResults();
}

// A pass that stopped half way took its own state with it, but may have left
// a kept network that no longer matches; an expansion it left alive stays in
// the tree, which is then no longer the one built.
void VKTTimeSolverService::RecoverFromOutOfMemory(ORXUnicodeString& warning) {
  if (_kept != nullptr) _kept->Clear();
  if (_liveExpansions > 0) _treeIncomplete = true;
  _liveExpansions = 0;
  warning = VKTOutOfMemoryWarningText();
}

// Solves every time type of the pass range into the unit solvers and the activities.
void VKTTimeSolverService::FullSolve(ORXUnicodeString& warning) {
  RunDriver(warning, [this](int timeType, ORXUnicodeString& passWarning) { return SolvePass(timeType, passWarning); });
}

// Solves every time type of the pass range into the caller's results table;
// the time type argument is not read: the pass range decides.
void VKTTimeSolverService::FullSolve(const int& /*timeType*/, ORXHashObject& results, ORXUnicodeString& warning) {
  FullSolve(results, warning, PassObserver());
}

// The results solve that calls `afterPass`, when there is one, after each
// pass that succeeded, while the records hold the times of its time type.
void VKTTimeSolverService::FullSolve(ORXHashObject& results, ORXUnicodeString& warning, const PassObserver& afterPass) {
  RunDriver(warning, [this, &results, &afterPass](int timeType, ORXUnicodeString& passWarning) {
    const HRESULT status = SolvePassToResults(timeType, results, passWarning);
    if (SUCCEEDED(status) && afterPass) afterPass(timeType);
    return status;
  });
}
