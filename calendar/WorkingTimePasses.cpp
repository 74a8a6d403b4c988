/*
 * Supplies the solve passes with a CalendarVeltManager and adapts the caller's tables to it: the
 * manager asks by position, the tables answer by activity.
 */
#include "calendar/WorkingTimePasses.h"

#include <cmath>
#include <utility>

#include "calendar/CalendarVeltManager.h"
#include "propagation/PassManagerScope.h"

WorkingTimePasses::WorkingTimePasses(std::vector<const WorkingTimeCalendar*> calendars,
                                     ActivityCalendars activityCalendars, LagCalendars lagCalendars,
                                     bool ownLagCalendars) {
  _scope = std::make_unique<PassManagerScope>(
      [calendars = std::move(calendars), activityCalendars = std::move(activityCalendars),
       lagCalendars = std::move(lagCalendars),
       ownLagCalendars](PassManagerScope::ActivityAt activityAt, double valuesPerUnit) -> ORXVeltManager* {
        // Each position's calendar, found once: the manager asks for every
        // variable's before any relation's.
        auto known = std::make_shared<std::vector<std::int32_t>>();
        // The table is shared because this function is copied, into the manager and into lagAt;
        // all copies then fill the same one. -1 marks a position not asked yet.
        const auto calendarAt = [activityAt, activityCalendars, known](int position) {
          const auto place = static_cast<std::size_t>(position);
          if (place >= known->size()) known->resize(place + 1, -1);
          std::int32_t& calendar = (*known)[place];
          if (calendar < 0) calendar = activityCalendars(activityAt(position));
          return calendar;
        };
        const auto lagAt = [activityAt, lagCalendars, ownLagCalendars, calendarAt](int from, int to,
                                                                                   unsigned char code) {
          // Without lag calendars of its own, a relation takes the calendar of its `to` position,
          // and lagCalendars is never called.
          if (!ownLagCalendars) return CalendarOfLag{calendarAt(to), false};
          return lagCalendars(activityAt(from), activityAt(to), LinkPointsOfCode(code));
        };
        return new CalendarVeltManager(calendars, calendarAt, lagAt,
                                       static_cast<std::int64_t>(std::llround(valuesPerUnit)));
      });
}

// Defined here, where PassManagerScope is complete, since the unique_ptr must be able to delete
// it.
WorkingTimePasses::~WorkingTimePasses() = default;
