#include "GanttTimeAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

namespace {

// Below this width relative to the values, a range cannot be divided into
// distinct ticks in double precision and is widened instead.
constexpr double smallestRelativeSpan = 1e-9;

// The smallest step of the form 1, 2 or 5 times a power of ten that is at
// least `roughStep`; `roughStep` itself when that step is not representable.
double ReadableStep(double roughStep) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(roughStep)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    const double step = factor * magnitude;
    if (step >= roughStep && std::isfinite(step)) return step;
  }
  return roughStep;
}

// [value - delta, value + delta] around a range too narrow to divide, with
// the side that would overflow left at `value`.
std::pair<double, double> WidenAround(double value) {
  const double delta = std::max(1.0, std::fabs(value) * 0.5);
  double lower = value - delta;
  double upper = value + delta;
  if (!std::isfinite(lower)) lower = value;
  if (!std::isfinite(upper)) upper = value;
  return {lower, upper};
}

}  // namespace

GanttTimeAxis ChooseTimeAxis(double earliest, double latest, int maximumTicks) {
  if (!std::isfinite(earliest) || !std::isfinite(latest)) {
    earliest = 0.0;
    latest = 1.0;
  }
  if (latest < earliest) std::swap(earliest, latest);
  maximumTicks = std::max(maximumTicks, 2);

  // Halves keep the width finite even for bounds near the largest double.
  const double largest = std::max(std::fabs(earliest), std::fabs(latest));
  double halfSpan = latest * 0.5 - earliest * 0.5;
  if (halfSpan * 2.0 <= largest * smallestRelativeSpan || halfSpan == 0.0) {
    std::tie(earliest, latest) = WidenAround(earliest * 0.5 + latest * 0.5);
    halfSpan = latest * 0.5 - earliest * 0.5;
  }

  GanttTimeAxis axis;
  axis.step = ReadableStep(halfSpan / maximumTicks * 2.0);
  // Tick indices stay within maximumTicks / smallestRelativeSpan, so they
  // are exact in a double and their difference is the number of steps.
  const double lowerIndex = std::floor(earliest / axis.step);
  const double upperIndex = std::max(std::ceil(latest / axis.step), lowerIndex + 1.0);
  axis.first = lowerIndex * axis.step;
  axis.last = upperIndex * axis.step;
  // Near the largest double the outer ticks overflow: the axis then ends at the bounds.
  if (!std::isfinite(axis.first)) axis.first = earliest;
  if (!std::isfinite(axis.last)) axis.last = latest;
  for (double index = lowerIndex; index <= upperIndex; index += 1.0) {
    const double tick = index * axis.step;
    if (!std::isfinite(tick) || (!axis.ticks.empty() && tick <= axis.ticks.back())) continue;
    axis.ticks.push_back(tick);
  }
  return axis;
}

std::string FormatTickLabel(double value, double step) {
  if (value == 0.0) value = 0.0;  // no "-0"
  char text[64];
  const bool plain = std::fabs(value) < 1e9 && step >= 1e-6 && std::isfinite(step);
  if (plain) {
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }
  double digits = 1.0;
  if (value != 0.0 && std::isfinite(value) && step > 0.0 && std::isfinite(step)) {
    digits = std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(step)) + 1.0;
  }
  std::snprintf(text, sizeof text, "%.*g", static_cast<int>(std::clamp(digits, 1.0, 17.0)), value);
  return text;
}
