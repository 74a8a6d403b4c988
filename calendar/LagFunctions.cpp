#include "calendar/LagFunctions.h"

#include <algorithm>

namespace lag_functions {

namespace {

// How far x and the value r can both move on while each stays inside its
// run of working minutes: x's run must hold x, and r's run the minute
// `valueMinute` (r - 1 for an end, r for a start) up to `valueLimit` past r.
std::int64_t RunReach(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t value,
                      std::int64_t valueMinute, std::int64_t valueSlack) {
  if (!calendar.Works(instant) || !calendar.Works(valueMinute)) return 0;
  return std::max<std::int64_t>(
      0, std::min(calendar.RunEnd(instant) - instant, calendar.RunEnd(valueMinute) - valueSlack - value));
}

// How far x and the value can both fall while the minutes they count stay
// working: x's last counted minute `instantMinute` and the value's minute
// `valueMinute` each keep to its run, x counting up to `counted`.
std::int64_t FallingReach(const WorkingTimeCalendar& calendar, std::int64_t instantMinute, std::int64_t counted,
                          std::int64_t valueMinute) {
  if (!calendar.Works(instantMinute) || !calendar.Works(valueMinute)) return 0;
  return std::min(counted - calendar.RunStart(instantMinute), valueMinute - calendar.RunStart(valueMinute));
}

}  // namespace

LagValue Shift(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag) {
  if (lag == 0) return {instant, kUnlimitedReach};
  if (calendar.IsElapsed()) return {instant + lag, kUnlimitedReach};
  const std::int64_t work = calendar.WorkBefore(instant) + lag;
  if (lag > 0) {
    const std::int64_t end = calendar.EarliestWith(work);
    if (end > calendar.WindowEnd()) return {end, 0};
    return {end, RunReach(calendar, instant, end, end - 1, 0)};
  }
  const std::int64_t start = calendar.LatestWith(work);
  if (start < calendar.WindowStart()) return {start, 0};
  return {start, RunReach(calendar, instant, start, start, 1)};
}

LagValue LeastShiftedTo(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag) {
  if (lag == 0) return {instant, kUnlimitedReach};
  if (calendar.IsElapsed()) return {instant - lag, kUnlimitedReach};
  // Shift(y, d) >= x holds when W(y) >= W(x - 1) - d + 1 for d > 0, and
  // when W(y) >= W(x) - d for d < 0.
  const std::int64_t from = lag > 0 ? instant - 1 : instant;
  const std::int64_t work = calendar.WorkBefore(from) - lag + (lag > 0 ? 1 : 0);
  const std::int64_t least = calendar.EarliestWith(work);
  if (work <= 0 || least > calendar.WindowEnd()) return {least, 0};
  return {least, RunReach(calendar, from, least, least - 1, 0)};
}

LagValue GreatestShiftedTo(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag) {
  if (lag == 0) return {instant, kUnlimitedReach};
  if (calendar.IsElapsed()) return {instant - lag, kUnlimitedReach};
  // Shift(y, d) <= x holds when W(y) <= W(x) - d for d > 0, and when
  // W(y) <= W(x + 1) - d - 1 for d < 0. The value is a working minute.
  const std::int64_t counted = lag > 0 ? instant : instant + 1;
  const std::int64_t greatest = calendar.LatestWith(calendar.WorkBefore(counted) - lag - (lag > 0 ? 0 : 1));
  if (greatest < calendar.WindowStart() || greatest > calendar.WindowEnd()) return {greatest, 0};
  return {greatest, FallingReach(calendar, counted - 1, counted, greatest)};
}

LagValue ShiftFalling(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag) {
  const LagValue shifted = Shift(calendar, instant, lag);
  if (lag == 0 || calendar.IsElapsed()) return shifted;
  if (shifted.value < calendar.WindowStart() || shifted.value > calendar.WindowEnd()) return {shifted.value, 0};
  // An end (d > 0) falls with the run of its last minute, a start with its own.
  const std::int64_t valueMinute = lag > 0 ? shifted.value - 1 : shifted.value;
  return {shifted.value, FallingReach(calendar, instant - 1, instant, valueMinute)};
}

LagValue PreviousWorking(const WorkingTimeCalendar& calendar, std::int64_t instant) {
  if (calendar.IsElapsed()) return {instant, kUnlimitedReach};
  if (!calendar.Works(instant)) return {calendar.PreviousWorkingInstant(instant), 0};
  return {instant, instant - calendar.RunStart(instant)};
}

LagValue NextWorking(const WorkingTimeCalendar& calendar, std::int64_t instant) {
  if (calendar.IsElapsed()) return {instant, kUnlimitedReach};
  if (!calendar.Works(instant)) return {calendar.NextWorkingInstant(instant), 0};
  return {instant, calendar.RunEnd(instant) - 1 - instant};
}

}  // namespace lag_functions
