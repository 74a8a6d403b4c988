/*
 * Settles one date form for the whole report in the constructor, which StartText and EndText then
 * follow for every row; a single time with a time of day switches both columns to date and time.
 * The calendar is held by reference and must outlive the object.
 */
#include "DateColumns.h"

DateColumns::DateColumns(const ScheduleReport& report, const ScheduleCalendar& calendar)
    : _calendar(calendar), _daysOnly(calendar.Unit() == ScheduleTimeUnit::Days) {
  if (!_daysOnly) return;
  for (const ReportTimeType& solved : report.timeTypes) {
    for (const ReportTimes& times : solved.times) {
      for (const std::optional<double>& time : {times.start, times.end}) {
        if (!time || !_calendar.HasTimeOfDay(*time)) continue;
        _daysOnly = false;
        return;
      }
    }
  }
}

std::string DateColumns::StartText(const ReportTimes& times, const char* missing) const {
  if (!times.start) return missing;
  const std::optional<std::string> text =
      _daysOnly ? _calendar.DayText(*times.start) : _calendar.DateAndTimeText(*times.start);
  return text.value_or(missing);
}

std::string DateColumns::EndText(const ReportTimes& times, const char* missing) const {
  if (!times.end) return missing;
  if (!_daysOnly) return _calendar.DateAndTimeText(*times.end).value_or(missing);
  // Start and end on the same day (to the minute, as written) take no time.
  const bool takesTime = !times.start || _calendar.DayText(*times.start) != _calendar.DayText(*times.end);
  // With start 0 and end 2, the finish is the midnight that opens the third day, so the second is
  // shown.
  return _calendar.DayText(*times.end, takesTime ? 1 : 0).value_or(missing);
}
