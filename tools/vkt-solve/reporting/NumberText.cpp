#include "NumberText.h"

#include <charconv>
#include <cmath>

std::string NumberText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}

std::string NumberTextOr(const std::optional<double>& value, const char* missing) {
  if (!value || !std::isfinite(*value)) return missing;
  return NumberText(*value);
}
