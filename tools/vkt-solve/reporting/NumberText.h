// Numbers as the output writes them: exactly, as the shortest text that
// reads back as the identical double ("12", "0.1", "1e-05"), or at the
// solver network's resolution of 1e-7, which hides the rounding noise of
// sums such as 44.00000000000001.
#pragma once

#include <optional>
#include <string>

enum class NumberForm {
  // The shortest text that parses back to the same double (JSON).
  Exact,
  // At most seven decimals, trailing zeros dropped (table and CSV).
  Resolution,
};

std::string NumberText(double value, NumberForm form = NumberForm::Exact);
// The text of `value` when it is a finite number, else `missing`.
std::string NumberTextOr(const std::optional<double>& value, const char* missing, NumberForm form = NumberForm::Exact);
// The same texts appended to `text`, for writers of many numbers.
void AppendNumberText(std::string& text, double value, NumberForm form = NumberForm::Exact);
void AppendNumberTextOr(std::string& text, const std::optional<double>& value, const char* missing,
                        NumberForm form = NumberForm::Exact);
