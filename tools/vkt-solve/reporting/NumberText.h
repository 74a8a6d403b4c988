// Numbers as the output writes them: the shortest text that reads back as
// the identical double ("12", "0.1", "1e-05").
#pragma once

#include <optional>
#include <string>

std::string NumberText(double value);
// The text of `value` when it is a finite number, else `missing`.
std::string NumberTextOr(const std::optional<double>& value, const char* missing);
