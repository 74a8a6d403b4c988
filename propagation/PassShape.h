// What every pass of one run of the driver shares, taken from its first pass:
// the list of unit solvers, their table (each pass writes its own durations
// and instant flags into it), the number left out, and the relations in the
// order they were stated. A pass changes neither the tree nor its relations
// (an expansion for spreading is undone within the pass), so all of it holds
// for every time type of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"
#include "propagation/PassSolverTable.h"

class VKTUnitTimeSolver;

struct PassShape {
  // A relation between the variables at two positions. A delay that could
  // not be stated has `from` 0, and `to` is its place in `refusals`.
  struct Relation {
    std::int32_t from;
    std::int32_t to;
    std::int64_t lagMin;
    std::int64_t lagMax;
    std::uint8_t code;
    bool hasMin;
    bool hasMax;
  };
  struct Refusal {
    VKTUnitTimeSolver* successor;
    double delay;
  };

  ORXRawCollPV solvers;
  PassSolverTable table;
  std::vector<Relation> relations;
  std::vector<Refusal> refusals;
  int solversLeftOut = 0;
  int maximum = 0;
  // Set once the first pass has filled it.
  bool taken = false;
  // While a pass holds the table.
  bool tableLent = false;
  // False when a relation named a variable other than by its position.
  bool usable = true;
  // Each pass's network takes the storage of the one before.
  std::optional<ORXVeltStorageScope> storage;
};
