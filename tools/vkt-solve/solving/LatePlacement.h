// Activities placed as late as possible: each moves later by as much as it
// can without moving any other activity, and is held there by a raised lower
// bound on its start, before the schedule is solved.
#pragma once

#include "ScheduleTree.h"

// Moves the model's activities that ask for it, for `timeType`: in sweeps,
// the latest early start first, each by its free float on the network of the
// float figures, computed under the plan's own earliest end and the
// activities' deadlines (not a deadline of the whole plan, which would let the
// last ones push the plan's end). The free float counts the activity's own
// links, maximum lags included, and those of its ancestors, and never exceeds
// the total float; so no other activity moves, nor the plan's end. Sweeps
// repeat while one moves, since a move can give an earlier one room. Nothing
// moves when the network has no solution: the solve then says why.
void PlaceLateActivities(ScheduleTree& tree, int timeType);
