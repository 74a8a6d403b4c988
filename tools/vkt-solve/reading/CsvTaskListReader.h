// Reads a task list as a spreadsheet keeps it: a header row naming the
// columns, one task a row, durations with units, predecessors in the common
// notation ("3FS+2d; 5SS"), RFC 4180 quoting, comma or semicolon separators.
#pragma once

#include <string>

#include "ModelDescription.h"

// Reads the CSV task list `text` into `model`; false with `error` naming
// `fileName`, the row and the column of the first fault.
bool ReadCsvTaskList(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error);
