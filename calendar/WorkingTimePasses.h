// While one lives on a thread, the solve passes on that thread solve their
// networks in working time: each activity works the calendar its caller's
// table gives, and each relation counts its lag in a calendar of its own.
// The passes state their networks and read their values as always; only the
// manager they state them in changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calendar/WorkingTimeCalendar.h"

class ORXBaseUnknown;
class PassManagerScope;

// Which point of the first activity and of the second a relation joins.
enum class LinkPoints : std::uint8_t { StartToStart, StartToEnd, EndToStart, EndToEnd };

// The calendar of a relation's lag, and whether the relation is a record that
// holds a link turned round: stated from `to` to `from`, it is held as the
// link itself, its points swapped and its lag range negated, so that the lag
// counts forwards from the link's earlier point as the link says.
struct CalendarOfLag {
  std::int32_t calendar = 0;
  bool turnedRound = false;
};

class WorkingTimePasses {
 public:
  // The calendar (an index into the calendars, 0 being elapsed) of an
  // activity, given by its implementation object (GetImpl(0)); null for a
  // unit solver without one.
  using ActivityCalendars = std::function<std::int32_t(const ORXBaseUnknown* activity)>;
  // The lag calendar of a relation between points of two activities. Asked
  // only when `ownLagCalendars`: else every lag counts in the calendar of
  // the relation's later activity.
  using LagCalendars =
      std::function<CalendarOfLag(const ORXBaseUnknown* from, const ORXBaseUnknown* to, LinkPoints points)>;

  // `calendars` front must be elapsed.
  WorkingTimePasses(std::vector<const WorkingTimeCalendar*> calendars, ActivityCalendars activityCalendars,
                    LagCalendars lagCalendars, bool ownLagCalendars);
  ~WorkingTimePasses();
  WorkingTimePasses(const WorkingTimePasses&) = delete;
  WorkingTimePasses& operator=(const WorkingTimePasses&) = delete;

 private:
  std::unique_ptr<PassManagerScope> _scope;
};
