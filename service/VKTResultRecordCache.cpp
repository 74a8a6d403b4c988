/*
 * Remembers for each list position its unit solver and that solver's result record, so that a
 * repeated request need not search the results table. The entries are tied to one table and its
 * stamp, which is taken again after lookups that may have inserted. Prepare fills every position
 * that has a solver, while BeginFilling leaves them empty for LookUp to fill on demand.
 */
#include "service/VKTResultRecordCache.h"

#include <new>

#include "VKTTimeSolverResults.h"
#include "network/UnitSolverLists.h"

// Records are keyed by activity, so solvers of one activity share a record, and a solver without
// an activity gets null.
VKTTimeSolverResults* VKTResultRecordCache::FindOrCreate(ORXHashObject& table, VKTUnitTimeSolver& solver) {
  const void* key = solver.GetActivity().Get();
  if (key == nullptr) return nullptr;
  auto* record = static_cast<VKTTimeSolverResults*>(table.Get(key));
  if (record != nullptr) return record;
  record = new VKTTimeSolverResults();
  try {
    table.Insert(key, record);
  } catch (const std::bad_alloc&) {
    // The table did not take the record, so it is released here before the exception goes on.
    record->Release();
    throw;
  }
  return record;
}

void VKTResultRecordCache::Prepare(ORXHashObject& table, const ORXRawCollPV& solvers) {
  if (Holds(table) && _entries.size() == static_cast<std::size_t>(solvers.Size()) + 1) return;
  BeginFilling(table, solvers.Size());
  for (int position = 1; position <= solvers.Size(); ++position) {
    VKTUnitTimeSolver* solver = SolverAt(solvers, position);
    if (solver == nullptr) continue;
    _entries[static_cast<std::size_t>(position)] = Entry{solver, FindOrCreate(table, *solver)};
  }
  // The records found may have been inserted just now.
  _stamp = table.Stamp();
}

void VKTResultRecordCache::BeginFilling(ORXHashObject& table, int count) {
  const auto entries = static_cast<std::size_t>(count) + 1;
  if (Holds(table) && _entries.size() == entries) return;
  _entries.assign(entries, Entry());
  _table = &table;
  _stamp = table.Stamp();
}

void VKTResultRecordCache::Clear() {
  _table = nullptr;
  _stamp = 0;
  _entries.clear();
}

VKTTimeSolverResults* VKTResultRecordCache::Record(ORXHashObject& table, VKTUnitTimeSolver& solver) {
  return RecordAt(table, solver.NamedPosition(), solver);
}

VKTTimeSolverResults* VKTResultRecordCache::LookUp(ORXHashObject& table, int position, VKTUnitTimeSolver& solver) {
  // Asked before FindOrCreate, whose insertion can change the table's stamp and make a current
  // cache look outdated.
  const bool held = Holds(table);
  Entry* entry = nullptr;
  if (held && position > 0 && static_cast<std::size_t>(position) < _entries.size()) {
    entry = &_entries[static_cast<std::size_t>(position)];
    if (entry->solver == &solver) return entry->record;
  }
  VKTTimeSolverResults* record = FindOrCreate(table, solver);
  // Taking the new stamp here would make outdated entries pass for current ones.
  if (!held) return record;
  _stamp = table.Stamp();
  // An entry that names another solver is left alone; this solver's record then comes from the
  // table each time.
  if (entry != nullptr && entry->solver == nullptr) *entry = Entry{&solver, record};
  return record;
}
