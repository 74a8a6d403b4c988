// The model and results variants of a solve: where solved times are kept and
// what reaches the activities and the caller's table of result records.
#include "propagation/VKTSolveVariant.h"

#include "VKTTimeSolverResults.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTResultRecordCache.h"

void VKTSolveVariant::ResetAll(const ORXRawCollPV& solvers, int timeType) const {
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver != nullptr) Reset(*solver, timeType, solver->GetDuration(timeType));
  }
}

// The model start of the solver for the time type.
double VKTModelVariant::Start(VKTUnitTimeSolver& solver, int timeType) const { return solver.GetStartTime(timeType); }

// The model end of the solver for the time type.
double VKTModelVariant::End(VKTUnitTimeSolver& solver, int timeType) const { return solver.GetEndTime(timeType); }

// Start 0.0 and end `duration` in the model tables and in the activity.
void VKTModelVariant::Reset(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  Store(solver, timeType, 0.0, duration);
}

// Start 0.0 and `duration` in the activity, as Reset writes them.
void VKTModelVariant::ResetActivity(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  solver.SetActivityStartTime(timeType, 0.0);
  solver.SetActivityDuration(timeType, duration);
}

// Start 0.0 and end `duration` in the model tables, as Reset writes them.
void VKTModelVariant::ResetTables(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  solver.SetStartTime(timeType, 0.0);
  solver.SetEndTime(timeType, duration);
}

// Keeps start and end in the model tables and writes the start and the
// duration (end - start) into the activity.
void VKTModelVariant::Store(VKTUnitTimeSolver& solver, int timeType, double start, double end) const {
  solver.SetStartTime(timeType, start);
  solver.SetActivityStartTime(timeType, start);
  solver.SetEndTime(timeType, end);
  solver.SetActivityDuration(timeType, end - start);
}

// Writes the leaf's model start into its activity again.
void VKTModelVariant::StoreLeafStart(VKTUnitTimeSolver& solver, int timeType) const {
  solver.SetActivityStartTime(timeType, solver.GetStartTime(timeType));
}

// The customized start of the solver for the time type.
double VKTResultsVariant::Start(VKTUnitTimeSolver& solver, int timeType) const {
  return solver.GetCustomizedStartTime(timeType);
}

// The customized end of the solver for the time type.
double VKTResultsVariant::End(VKTUnitTimeSolver& solver, int timeType) const {
  return solver.GetCustomizedEndTime(timeType);
}

// Start 0.0 and end `duration` in the customized tables; the activity gets
// only its customized duration.
void VKTResultsVariant::Reset(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  solver.SetCustomizedStartTime(timeType, 0.0);
  solver.SetCustomizedEndTime(timeType, duration);
  solver.SetActivityCustomizedDuration(timeType, duration);
}

// The customized duration in the activity, as Reset writes it.
void VKTResultsVariant::ResetActivity(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  solver.SetActivityCustomizedDuration(timeType, duration);
}

// Start 0.0 and end `duration` in the customized tables, as Reset writes them.
void VKTResultsVariant::ResetTables(VKTUnitTimeSolver& solver, int timeType, double duration) const {
  solver.SetCustomizedStartTime(timeType, 0.0);
  solver.SetCustomizedEndTime(timeType, duration);
}

// Puts start and end into the activity's record and the customized tables,
// and the customized duration into the activity.
void VKTResultsVariant::Store(VKTUnitTimeSolver& solver, int timeType, double start, double end) const {
  StoreInRecord(Record(solver), solver, timeType, start, end);
}

void VKTResultsVariant::StoreInRecord(VKTTimeSolverResults* record, VKTUnitTimeSolver& solver, int timeType,
                                      double start, double end) const {
  if (record != nullptr) {
    record->SetStartTime(start);
    record->SetEndTime(end);
  }
  solver.SetCustomizedStartTime(timeType, start);
  solver.SetCustomizedEndTime(timeType, end);
  solver.SetActivityCustomizedDuration(timeType, end - start);
}

// Puts the leaf's customized start into its activity's record.
void VKTResultsVariant::StoreLeafStart(VKTUnitTimeSolver& solver, int timeType) const {
  if (VKTTimeSolverResults* record = Record(solver)) {
    record->SetStartTime(solver.GetCustomizedStartTime(timeType));
  }
}

// The record kept under the activity pointer of the solver's handle, created
// and inserted when the table has none. A solver without an activity has no
// key, so it gets no record (one made for it could never be stored or freed).
VKTTimeSolverResults* VKTResultsVariant::Record(VKTUnitTimeSolver& solver) const {
  if (_cache != nullptr) return _cache->Record(_results, solver);
  return VKTResultRecordCache::FindOrCreate(_results, solver);
}
