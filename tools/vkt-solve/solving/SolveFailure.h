// Tells a failed solve from one that only left activities out, and which of
// the solved time types then hold computed times.
#pragma once

#include <string>
#include <vector>

#include "LibraryTraceCapture.h"
#include "ScheduleReport.h"
#include "ScheduleTree.h"
#include "VKTScheduleConflict.h"
#include "VKTScheduleFloat.h"

// True when the solve's `warning` says that a pass failed: its times were
// not computed, and the times of the activities are then what the failed
// pass reset them to. A warning that only counts the activities left out by
// the limit of unit solvers is no failure.
bool SolveFailed(const std::string& warning);

// True when the solve's `warning` says that it ran out of memory; the run
// then ends as for any other allocation failure, by std::bad_alloc.
bool SolveRanOutOfMemory(const std::string& warning);

// The first of `timeTypes` (ascending, in the order the passes ran them)
// whose times the solve did not compute: none (a type above 14) when it did
// not fail. The passes stop at the first failure; the failed type is the
// first whose network `network` finds inconsistent, or the first type when
// none is or there is no network.
int FirstUncomputedTimeType(const std::string& warning, const std::vector<int>& timeTypes, VKTScheduleFloat* network);

// Clears the times of the report's activities that a solve limited to
// `limit` unit solvers below the root left out: those after the first
// `limit` in breadth-first order of the network, which holds no children of
// collapsed activities (those follow their parent). Their times stay what
// the activities held before the solve, so they are not shown.
void ClearTimesLeftOut(ScheduleReport& report, std::size_t limit);

// After a failed solve whose first failed type is `timeType`: when
// `conflict` finds constraints of that type that contradict each other, the
// report's warning becomes the library's `warning` followed by the planner's
// message, which replaces the loop line, and the loop activities become the
// cycle's. `order` gives the tree node of each report row.
void ExplainConflict(VKTScheduleConflict& conflict, int timeType, const std::string& warning,
                     const LibraryTraceCapture& trace, const ScheduleTree& tree, const std::vector<std::size_t>& order,
                     ScheduleReport& report);
