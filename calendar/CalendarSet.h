// The calendars of a plan, resolved from their definitions over a window of
// years around the plan's start: from January 1 of 101 years before the
// start's year to the end of the 101st year after it, which holds every
// schedule within the propagation's 100-year bound. Recurring exceptions are
// laid out for each year of the window once, at resolution.
//
// A derived calendar takes its base's rules and puts its own over them: its
// weekdays replace the base's, its work weeks come after the base's, its
// exceptions after the base's. Over one day the last rule laid wins, in this
// order: the week, the work weeks, the recurring exceptions, the dated ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar/CalendarDefinition.h"
#include "calendar/CalendarDefinitionCheck.h"
#include "calendar/WorkingTimeCalendar.h"

class CalendarSet {
 public:
  // The calendars of `definitions` for a plan that starts on `startDay` at
  // `startMinute` minutes after midnight, or none with the faults appended
  // to `errors`.
  static std::optional<CalendarSet> Resolve(const std::vector<CalendarDefinition>& definitions,
                                            std::chrono::sys_days startDay, std::int32_t startMinute,
                                            std::vector<CalendarError>& errors);

  const WorkingTimeCalendar& Elapsed() const { return *calendars_.front(); }
  // The calendar of that name ("elapsed" included), or null.
  const WorkingTimeCalendar* Find(std::string_view name) const;

 private:
  CalendarSet() = default;
  std::vector<std::unique_ptr<WorkingTimeCalendar>> calendars_;
  std::unordered_map<std::string, std::size_t> byName_;
};
