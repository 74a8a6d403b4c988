// Writes an output file whole or not at all: the text goes to a temporary
// file in the same directory, which then takes the file's name.
#pragma once

#include <string>

// Writes `text` to `path`; false with `error` set when it cannot, in which
// case `path` is left as it was.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error);
