// Finds the format of a model file and reads it with the matching reader.
#pragma once

#include <istream>
#include <string>

#include "ModelDescription.h"
#include "RiskModel.h"

enum class ModelFormat { Json, Psplib, ProgenMax };

// The format named "json", "sm" or "sch"; false for any other name.
bool ModelFormatFromName(const std::string& name, ModelFormat& format);
// The format that the extension of `path` names, in any letter case.
bool ModelFormatFromExtension(const std::string& path, ModelFormat& format);

// The name that messages and reports give the model at `path`: the path, or
// "<stdin>" for "-".
std::string ModelDisplayName(const std::string& path);

// Reads the model at `path` in `format`; the path "-" reads `standardInput`.
// On a fault answers false with `error` naming the file and the place. The
// risk inputs of a JSON model are checked when it gives them, and read into
// `risk` when it is given.
bool ReadModelFile(const std::string& path, ModelFormat format, std::istream& standardInput,
                   ModelDescription& model, std::string& error, RiskModel* risk = nullptr);
