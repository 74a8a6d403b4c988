#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Beyond this magnitude a double has no seven decimals to show.
constexpr double largestWithDecimals = 1e15;

// The shortest text that parses back to `value`.
std::string ShortestText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}

// `value` rounded to seven decimals, without trailing zeros, "-0" as "0".
std::string SevenDecimalsText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7f", value);
  std::string rounded(text);
  rounded.erase(rounded.find_last_not_of('0') + 1);
  if (rounded.back() == '.') rounded.pop_back();
  if (rounded == "-0") return "0";
  return rounded;
}

}  // namespace

std::string NumberText(double value, NumberForm form) {
  if (form == NumberForm::Exact || !std::isfinite(value) || std::fabs(value) >= largestWithDecimals) {
    return ShortestText(value);
  }
  return SevenDecimalsText(value);
}

std::string NumberTextOr(const std::optional<double>& value, const char* missing, NumberForm form) {
  if (!value || !std::isfinite(*value)) return missing;
  return NumberText(*value, form);
}
