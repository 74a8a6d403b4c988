#include "DateColumns.h"

DateColumns::DateColumns(const ScheduleReport& report, const ScheduleCalendar& calendar)
    : _calendar(calendar), _daysOnly(calendar.Unit() == ScheduleTimeUnit::Days) {
  for (const ReportTimeType& solved : report.timeTypes) {
    for (const ReportTimes& times : solved.times) {
      for (const std::optional<double>& time : {times.start, times.end}) {
        // A time without a date shows none in either form.
        if (!_daysOnly) return;
        if (time && _calendar.DateText(*time) && !_calendar.FallsOnMidnight(*time)) _daysOnly = false;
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
  // To the minute, as the dates are written.
  const bool takesTime = !times.start || _calendar.DayText(*times.start) != _calendar.DayText(*times.end);
  return _calendar.DayText(*times.end, takesTime ? 1 : 0).value_or(missing);
}
