// The two ways the scheduler asks the library for a schedule.
#pragma once

#include <string>
#include <vector>

#include "LibraryTraceCapture.h"
#include "ScheduleReport.h"
#include "ScheduleTree.h"
#include "SolveSettings.h"
#include "VKTScheduleFloat.h"
#include "WhatIfEdit.h"

// Solves the tree above the root with VKTModelTimeSolver, which writes the
// times into the activities, and fills the report with the start and
// duration that each activity then stores for every solved time type. The
// warning is completed with the loop that `trace` heard of. The float's
// network, when one is needed, is linked before the solve writes any start.
void SolveIntoActivities(ScheduleTree& tree, const SolveSettings& settings, const LibraryTraceCapture& trace,
                         ScheduleReport& report);

// Builds and links the editable network of the root, applies `edits` in
// order, and solves it into result records, so that the model is left as it
// was; fills the report from the records (fake activities included). Answers
// false with `error` naming the edit when one is refused.
bool SolveWhatIf(ScheduleTree& tree, const std::vector<WhatIfEdit>& edits, const SolveSettings& settings,
                 const LibraryTraceCapture& trace, ScheduleReport& report, std::string& error);

// Fills the late dates and float of every solved type from `figures`, when
// the settings ask for them: in order, up to the first type whose network
// has no solution, and only for rows that have times. `order` gives the tree
// node of each report row.
void ReadFloatFigures(VKTScheduleFloat& figures, const ScheduleTree& tree, const std::vector<std::size_t>& order,
                      const SolveSettings& settings, ScheduleReport& report);
