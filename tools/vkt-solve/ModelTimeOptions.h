// The model's own start and time unit beside --start-date and --time-unit:
// the options win, with a note, and a model that gives a start dates the
// schedule as --start-date would.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModelDescription.h"

// Sets `options.calendar` from the model's start and unit where the command
// line gives none, and appends to `notes` what the options override. False
// with `error` when the model's start cannot label dates.
bool ApplyModelTime(const ModelDescription& model, SolveOptions& options, std::vector<std::string>& notes,
                    std::string& error);

// Whether an activity or a lag of the model counts in a calendar other than
// elapsed.
bool UsesWorkingTime(const ModelDescription& model);
