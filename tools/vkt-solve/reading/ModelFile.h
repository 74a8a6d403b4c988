// Finds the format of a model file and reads it with the matching reader.
#pragma once

#include <istream>
#include <string>

#include "ModelDescription.h"
#include "RiskModel.h"

enum class ModelFormat { Json, Psplib, ProgenMax, Mspdi, TaskListCsv };

// The format named "json", "sm", "sch", "xml" (or "mspdi") or "csv"; false
// for any other name.
bool ModelFormatFromName(const std::string& name, ModelFormat& format);
// The format that the extension of `path` names, in any letter case.
bool ModelFormatFromExtension(const std::string& path, ModelFormat& format);

// The format that the content of the file at `path` shows: MSPDI for an
// XML document; false when the file cannot be read or shows no format.
bool ModelFormatFromContent(const std::string& path, ModelFormat& format);

// The name that messages and reports give the model at `path`: the path, or
// "<stdin>" for "-".
std::string ModelDisplayName(const std::string& path);

// Reads the model at `path` in `format`; the path "-" reads `standardInput`.
// On a fault answers false with `error` naming the file and the place. The
// risk inputs of a JSON model are checked when it gives them, and read into
// `risk` when it is given.
bool ReadModelFile(const std::string& path, ModelFormat format, std::istream& standardInput, ModelDescription& model,
                   std::string& error, RiskModel* risk = nullptr);
