// The working time of a model: the plan's time settings (calendars, the
// plan's calendar, start, unit, hours per day), the calendar of each activity
// that names its own and the calendar of each relation record whose lag
// counts in another calendar than its owner's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "PlanTimeSettings.h"
#include "PrecedenceQuery.h"

// The calendar in which the lag of a record counts: the record made from
// entry `entry` (from 0) of the query of `family` and `variant` of activity
// `owner`, as for ModelLagMaximum.
struct ModelLagCalendar {
  std::size_t owner = 0;
  PrecedenceFamily family = PrecedenceFamily::DelayPredecessor;
  int variant = 1;
  std::size_t entry = 0;
  // A calendar's name or "elapsed".
  std::string calendar;
};

struct ModelTimeSettings {
  // Whether the model gives any time setting; without one, times are plain
  // numbers and the schedule is that of a model without calendars.
  bool given = false;
  PlanTimeSettings plan;
  // (activity, calendar name) for each activity that names its own
  // calendar, in ascending order of activity; the others work the plan's.
  std::vector<std::pair<std::size_t, std::string>> activityCalendars;
  // The records whose lag does not count in the calendar of their owner,
  // ordered by owner, family, variant and entry.
  std::vector<ModelLagCalendar> lagCalendars;

  // The calendar of activity `index`.
  const std::string& CalendarOf(std::size_t index) const {
    const auto found = std::lower_bound(activityCalendars.begin(), activityCalendars.end(), index,
                                        [](const auto& entry, std::size_t value) { return entry.first < value; });
    return found != activityCalendars.end() && found->first == index ? found->second : plan.calendar;
  }
};
