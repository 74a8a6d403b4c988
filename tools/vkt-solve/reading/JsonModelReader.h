// Reads a project model written in JSON: { "timeDisplayed": D, "root": ACTIVITY }
// where an activity carries its id, name, durations, lower bound, initial
// start, expansion, children, relations and raw query answers.
#pragma once

#include <string>

#include "ModelDescription.h"

// Reads the JSON model in `text` into `model`. On a fault answers false and
// sets `error` to a message that starts with `fileName` and then gives the
// line and column (syntax) or the JSON path (content) of the fault.
bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model,
                   std::string& error);
