// What a solve pass reads of each of its unit solvers, gathered in list order
// by the walk that resets and declares them, so that the later loops of the
// pass read these contiguous entries instead of the scattered solvers and
// activities. The solver itself is the one at the same place of the pass's
// list; an empty place of the list has an entry of the defaults.
#pragma once

#include <cstdint>
#include <vector>

struct PassSolver {
  // The solver's own duration for the pass's time type.
  double duration = 0.0;
  // Its activity's lower bound; 0.0 without an activity.
  double lowerBound = 0.0;
  // Its children that the list holds are the entries from this position on,
  // in their order (the list is breadth first).
  std::int32_t firstChild = 0;
  std::int32_t childCount = 0;
  // A children list, and one that is not empty (whatever the list holds of it).
  bool hasChildList = false;
  bool hasChildren = false;
  // Declared as an instant.
  bool instant = false;
  // Its activity was collapsed when the pass began.
  bool collapsed = false;
  // Its activity has a bound range, which the statement reads from it.
  bool hasBoundRange = false;
};

// Entry `position - 1` belongs to the solver at that position of the list.
using PassSolverTable = std::vector<PassSolver>;
