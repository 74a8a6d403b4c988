// The checks of one calendar definition on its own: intervals inside the
// day that neither run backwards nor overlap, dates that exist, ranges that
// do not end before they begin, dated exceptions and work weeks that do not
// overlap each other. Each fault is reported with the field that holds it,
// named as the model writes it ("calendars.office.week.mon[1]").
#pragma once

#include <string>
#include <vector>

#include "calendar/CalendarDefinition.h"

struct CalendarError {
  std::string field;
  std::string message;
};

// The keys of the weekdays, Monday first.
inline constexpr const char* kWeekdayKeys[7] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// Appends the faults of `definition` to `errors`; true when it has none.
bool CheckCalendarDefinition(const CalendarDefinition& definition, std::vector<CalendarError>& errors);
