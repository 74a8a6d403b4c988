// The functions of time that a lag counted in a calendar makes. A lag of d
// working minutes places an instant x at Shift(x, d): for d > 0 the end of
// the d-th working minute after x, for d < 0 the start of the |d|-th working
// minute before x, x itself for d = 0; in the calendar elapsed, x + d. Each
// is non-decreasing in x, so a constraint y >= Shift(x, d) and its maximum
// counterpart y <= Shift(x, d) are monotone; the other functions here are
// their reverses, for the maximum lags and for the latest schedule.
//
// A value comes with its reach: how many minutes x can grow while the value
// grows by as much (0 when that is not known); for the functions of the
// latest schedule, how many minutes x can fall while the value falls by as
// much. The propagation uses it to pass over the stretch where a cycle only
// creeps.
#pragma once

#include <cstdint>

#include "calendar/WorkingTimeCalendar.h"

struct LagValue {
  std::int64_t value;
  std::int64_t reach;
};

namespace lag_functions {

inline constexpr std::int64_t kUnlimitedReach = std::int64_t{1} << 60;

// Shift(x, d).
LagValue Shift(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag);
// The least y with Shift(y, d) >= x: how early the origin of a lag of at
// most d may lie for the lag to reach x.
LagValue LeastShiftedTo(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag);
// The first working instant at or after x.
LagValue NextWorking(const WorkingTimeCalendar& calendar, std::int64_t instant);

// For the latest schedule, with the reach downwards:
// the greatest y with Shift(y, d) <= x,
LagValue GreatestShiftedTo(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag);
// Shift(x, d) itself,
LagValue ShiftFalling(const WorkingTimeCalendar& calendar, std::int64_t instant, std::int64_t lag);
// and the last working instant at or before x.
LagValue PreviousWorking(const WorkingTimeCalendar& calendar, std::int64_t instant);

}  // namespace lag_functions
