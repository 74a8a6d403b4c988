// The model's own start and time unit beside --start-date and --time-unit:
// the options win, with a note, and a model that gives a start dates the
// schedule as --start-date would.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModelDescription.h"

// Sets `options.calendar` from the model's start and unit where the command
// line gives none, and appends to `notes` what the options override; the
// model keeps the start and unit that hold, for a solve in working time.
// False with `error` when the start cannot label dates.
bool ApplyModelTime(ModelDescription& model, SolveOptions& options, std::vector<std::string>& notes,
                    std::string& error);

// False with `error` when the options ask a model in working time for what
// its solve does not do yet.
bool CheckWorkingTimeOptions(const ModelDescription& model, const SolveOptions& options, std::string& error);
