// Which time types a run solves and the arguments that ask the library for
// them: FullSolve(root, warnings, displayedTypeOnly, displayedType).
#pragma once

#include <optional>
#include <vector>

#include "CommandLine.h"

struct SolveSettings {
  unsigned char displayedTypeOnly = 1;
  int displayedType = 0;
  // The time types the library solves with these arguments, ascending.
  std::vector<int> timeTypes;
  // Whether the run computes late dates and float, and their horizon when it
  // is not the earliest end.
  bool computeFloat = false;
  std::optional<double> deadline;
  // Whether the report lists the relations: only the chart and the page
  // draw them.
  bool describeRelations = false;
  // Whether a failed solve explains the constraints of its cycle in the
  // model's plain numbers; not in working time, whose lags are no sums.
  bool explainConflicts = true;
};

// The settings of the command line: one time type by default (chosen by the
// preference "TimeDisplayed" when the model gives it, else displayed type
// 4), the one of --displayed D, or 1 to 14 with --all-types.
SolveSettings ChooseSolveSettings(const SolveOptions& options, std::optional<int> timeDisplayedPreference);

// The time type solved for a displayed type: 12 for 5, 14 for 7, else 11.
int TimeTypeOfDisplayedType(int displayedType);
