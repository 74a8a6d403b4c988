#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Beyond this magnitude a double has no seven decimals to show.
constexpr double largestWithDecimals = 1e15;

// Room for the longest text either form writes: a shortest round trip such
// as "-2.2250738585072014e-308", or fifteen digits, a sign and seven decimals.
constexpr std::size_t numberTextRoom = 32;

// The shortest text that parses back to `value`; answers its end.
char* WriteShortest(char* first, char* last, double value) {
  const auto [end, error] = std::to_chars(first, last, value);
  if (error == std::errc()) return end;
  *first = '0';
  return first + 1;
}

// `value` rounded to seven decimals as printf's "%.7f" rounds it, without
// trailing zeros, "-0" as "0"; answers its end.
char* WriteSevenDecimals(char* first, char* last, double value) {
  // Whole numbers, most times of a schedule, need no rounding; -0 gives 0.
  if (value == std::trunc(value)) return std::to_chars(first, last, static_cast<long long>(value)).ptr;
  auto [end, error] = std::to_chars(first, last, value, std::chars_format::fixed, 7);
  if (error != std::errc()) return WriteShortest(first, last, value);
  // The text always holds a point, which stops the trimming.
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - first == 2 && first[0] == '-' && first[1] == '0') {
    first[0] = '0';
    return first + 1;
  }
  return end;
}

char* WriteNumber(char* first, char* last, double value, NumberForm form) {
  if (form == NumberForm::Exact || !std::isfinite(value) || std::fabs(value) >= largestWithDecimals) {
    return WriteShortest(first, last, value);
  }
  return WriteSevenDecimals(first, last, value);
}

}  // namespace

void AppendNumberText(std::string& text, double value, NumberForm form) {
  char buffer[numberTextRoom];
  text.append(buffer, WriteNumber(buffer, buffer + sizeof buffer, value, form));
}

void AppendNumberTextOr(std::string& text, const std::optional<double>& value, const char* missing, NumberForm form) {
  if (!value || !std::isfinite(*value)) {
    text += missing;
    return;
  }
  AppendNumberText(text, *value, form);
}

std::string NumberText(double value, NumberForm form) {
  std::string text;
  AppendNumberText(text, value, form);
  return text;
}

std::string NumberTextOr(const std::optional<double>& value, const char* missing, NumberForm form) {
  std::string text;
  AppendNumberTextOr(text, value, missing, form);
  return text;
}
