// Reads a project with minimal and maximal time lags in the ProGen/max format
// (".sch"): a root "project" with one leaf per job, ids "0" to "n+1", names
// "job N"; each arc i -> j with lag l becomes a start-start entry of j on i
// with delay l and mode 0 (a negative lag is a maximal lag from j to i).
// Resources are not read.
#pragma once

#include <string>

#include "ModelDescription.h"

// Reads the project in `text` into `model`. On a fault answers false and sets
// `error` to a message that starts with "fileName:line:".
bool ReadProgenMaxModel(const std::string& text, const std::string& fileName, ModelDescription& model,
                        std::string& error);
