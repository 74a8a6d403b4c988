/*
 * Formats a double the same way in every locale.
 */
#include "NumberText.h"

#include <charconv>

std::string NumberText(double value) {
  // At most 24 are needed, as for -2.2250738585072014e-308.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}
