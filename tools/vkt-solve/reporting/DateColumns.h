// The start and end date columns of the table and the CSV. Both columns take
// one form for the whole report: days only when the unit is days and every
// start and end falls on a midnight, a finish then showing as the day before
// (the last day of work); date and time of day otherwise, so that no time is
// rounded away.
#pragma once

#include <optional>
#include <string>

#include "ScheduleReport.h"

class DateColumns {
 public:
  // The form that the times of `report` allow under `calendar`.
  DateColumns(const ScheduleReport& report, const ScheduleCalendar& calendar);

  // The start date of `times`, or `missing` when it has none.
  std::string StartText(const ReportTimes& times, const char* missing) const;
  // The finish date of `times`, or `missing` when it has none: in days, the
  // day before a finish at midnight, except for an activity that takes no
  // time, which finishes on the day it starts.
  std::string EndText(const ReportTimes& times, const char* missing) const;

 private:
  const ScheduleCalendar& _calendar;
  bool _daysOnly;
};
