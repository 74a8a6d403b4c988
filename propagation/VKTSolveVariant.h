// Where a solve keeps its times. The model variant keeps them in the unit
// solvers' model tables and writes starts and durations into the activities;
// the results variant keeps them in the customized tables, fills result
// records of the caller's table, and writes only customized durations into
// the activities. The passes, the alignment and the spreading of collapsed
// activities are written once, against this interface.
#pragma once

#include "ORXHashObject.h"
#include "ORXRawCollPV.h"

class VKTUnitTimeSolver;
class VKTTimeSolverResults;
class VKTResultRecordCache;

class VKTSolveVariant {
 public:
  virtual ~VKTSolveVariant() = default;

  virtual double Start(VKTUnitTimeSolver& solver, int timeType) const = 0;
  virtual double End(VKTUnitTimeSolver& solver, int timeType) const = 0;
  // Before a pass: start 0.0, end `duration`.
  virtual void Reset(VKTUnitTimeSolver& solver, int timeType, double duration) const = 0;
  // What a reset writes into the solver's activity, without the solver's
  // own tables.
  virtual void ResetActivity(VKTUnitTimeSolver& solver, int timeType, double duration) const = 0;
  // What a reset writes into the solver's own tables, without the activity.
  virtual void ResetTables(VKTUnitTimeSolver& solver, int timeType, double duration) const = 0;
  // Reset of every unit solver of the list to its own duration.
  void ResetAll(const ORXRawCollPV& solvers, int timeType) const;
  // A solved or placed start and end, with end - start as the duration.
  virtual void Store(VKTUnitTimeSolver& solver, int timeType, double start, double end) const = 0;
  // A leaf's start, written again by the alignment.
  virtual void StoreLeafStart(VKTUnitTimeSolver& solver, int timeType) const = 0;
  // The caller's table of result records; null for a solve into the activities.
  virtual ORXHashObject* ResultsTable() const { return nullptr; }
};

class VKTModelVariant final : public VKTSolveVariant {
 public:
  double Start(VKTUnitTimeSolver& solver, int timeType) const override;
  double End(VKTUnitTimeSolver& solver, int timeType) const override;
  void Reset(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void ResetActivity(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void ResetTables(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void Store(VKTUnitTimeSolver& solver, int timeType, double start, double end) const override;
  void StoreLeafStart(VKTUnitTimeSolver& solver, int timeType) const override;
};

class VKTResultsVariant final : public VKTSolveVariant {
 public:
  explicit VKTResultsVariant(ORXHashObject& results) : _results(results) {}
  // Finds the records through `cache`, which must outlive the variant.
  VKTResultsVariant(ORXHashObject& results, VKTResultRecordCache& cache) : _results(results), _cache(&cache) {}

  double Start(VKTUnitTimeSolver& solver, int timeType) const override;
  double End(VKTUnitTimeSolver& solver, int timeType) const override;
  void Reset(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void ResetActivity(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void ResetTables(VKTUnitTimeSolver& solver, int timeType, double duration) const override;
  void Store(VKTUnitTimeSolver& solver, int timeType, double start, double end) const override;
  void StoreLeafStart(VKTUnitTimeSolver& solver, int timeType) const override;
  ORXHashObject* ResultsTable() const override { return &_results; }

  // Store into `record`, the solver's record found beforehand (null for a
  // solver without an activity).
  void StoreInRecord(VKTTimeSolverResults* record, VKTUnitTimeSolver& solver, int timeType, double start,
                     double end) const;
  // The record of the solver's activity, found in the table or created and
  // inserted; null for a solver without an activity.
  VKTTimeSolverResults* Record(VKTUnitTimeSolver& solver) const;

 private:
  ORXHashObject& _results;
  VKTResultRecordCache* _cache = nullptr;
};
