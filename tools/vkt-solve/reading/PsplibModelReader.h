// Reads a single-mode project of the PSPLIB benchmark format (".sm"): a root
// "project" with one leaf per job, ids "1" to "N", names "job N", the
// precedences of the successor lists and the durations of the requests
// block. Resources are not read.
#pragma once

#include <string>

#include "ModelDescription.h"

// Reads the project in `text` into `model`. On a fault answers false and sets
// `error` to a message that starts with "fileName:line:".
bool ReadPsplibModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error);
