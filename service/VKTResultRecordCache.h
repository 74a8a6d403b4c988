// The result record of each unit solver of a kept list, by its position, so
// that a solve into the same table finds them without a lookup each. What it
// holds is valid while the table is the one it was read from and its stamp is
// the one it had then: the caller may replace, remove or add records, or
// hand in another table, and the cache is then read anew.
#pragma once

#include <cstdint>
#include <vector>

#include "ORXCompiler.h"
#include "ORXHashObject.h"
#include "ORXRawCollPV.h"

class VKTUnitTimeSolver;
class VKTTimeSolverResults;

class VKTResultRecordCache {
 public:
  // The record under the solver's activity in `table`, created and inserted
  // when the table has none; null for a solver without an activity.
  static VKTTimeSolverResults* FindOrCreate(ORXHashObject& table, VKTUnitTimeSolver& solver);

  // Makes the cache hold the record of every unit solver of `solvers` in
  // `table`, reading them again unless it holds them already for this table
  // unchanged.
  void Prepare(ORXHashObject& table, const ORXRawCollPV& solvers);
  void Clear();
  // Makes the cache hold `table` with no record yet for a list of `count`
  // unit solvers, unless it holds this table unchanged for such a list
  // already: the lookups that follow fill it.
  void BeginFilling(ORXHashObject& table, int count);

  // FindOrCreate, answered from the cache when it holds the solver for this
  // table unchanged. A record it inserts keeps the cache valid, since a new
  // key leaves every record held where it was; one it finds or inserts for a
  // position that holds none yet is kept there.
  VKTTimeSolverResults* Record(ORXHashObject& table, VKTUnitTimeSolver& solver);
  // The same for a solver said to be at `position` of the list, which is
  // checked rather than read from its name.
  VKTTimeSolverResults* RecordAt(ORXHashObject& table, int position, VKTUnitTimeSolver& solver) {
    if (Holds(table) && position > 0 && static_cast<std::size_t>(position) < _entries.size()) {
      const Entry& entry = _entries[static_cast<std::size_t>(position)];
      if (entry.solver == &solver) return entry.record;
    }
    return LookUp(table, position, solver);
  }
  // Asks the processor for the record held at `position`, if any. Forced
  // inline: a call that only prefetches counts as doing nothing and is
  // dropped.
  ORX_ALWAYS_INLINE void PrefetchAt(int position) const {
    if (position > 0 && static_cast<std::size_t>(position) < _entries.size()) {
      ORX_PREFETCH(_entries[static_cast<std::size_t>(position)].record);
    }
  }

 private:
  struct Entry {
    const VKTUnitTimeSolver* solver = nullptr;
    VKTTimeSolverResults* record = nullptr;
  };

  bool Holds(const ORXHashObject& table) const { return _table == &table && _stamp == table.Stamp(); }
  // RecordAt for a position the cache does not answer.
  VKTTimeSolverResults* LookUp(ORXHashObject& table, int position, VKTUnitTimeSolver& solver);

  const ORXHashObject* _table = nullptr;
  std::uint64_t _stamp = 0;
  // By position, from 1; entry 0 stays empty.
  std::vector<Entry> _entries;
};
