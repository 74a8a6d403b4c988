// Reads a project model written in JSON: { "timeDisplayed": D, "root": ACTIVITY }
// where an activity carries its id, name, durations, lower bound, initial
// start, expansion, children, relations and raw query answers.
#pragma once

#include <string>

#include "ModelDescription.h"

// Reads the JSON model in `text` into `model`. On a fault answers false and
// sets `error` to a message that starts with `fileName` and then gives the
// line and column (syntax) or the JSON path (content) of the fault.
bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error);

// Where the events of the text come from: the tool's own scanner, with the
// JSON library reading the text again whenever the scanner cannot (any
// fault, for one); or the library alone. Both give the same model and the
// same message for every text.
enum class JsonEventSource { ScannerFirst, LibraryOnly };

bool ReadJsonModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error,
                   JsonEventSource source);
