// The time axis of the Gantt chart: a range that covers the schedule and
// ticks at a readable step of 1, 2 or 5 times a power of ten.
#pragma once

#include <string>
#include <vector>

struct GanttTimeAxis {
  double first = 0.0;  // the left end of the axis, a tick
  double last = 1.0;   // the right end, a tick, always above `first`
  double step = 1.0;
  std::vector<double> ticks;  // from `first` to `last`, ascending
};

// The axis over the times `earliest` to `latest`, with at most about
// `maximumTicks` steps (2 at least). A range of zero width, reversed bounds
// and values that are not finite still give a usable axis.
GanttTimeAxis ChooseTimeAxis(double earliest, double latest, int maximumTicks);

// The text of the tick `value` on an axis of step `step`: as many decimals
// as the step needs, exponent notation for very large or very small values.
std::string FormatTickLabel(double value, double step);
