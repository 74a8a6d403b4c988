/*
 * Turns schedule times into calendar dates by counting whole minutes since 1970-01-01T00:00.
 * FromStartDate parses the start text into an origin minute. The date methods pass a time through
 * RoundedMinutes, which adds it to the origin and refuses what falls outside the supported years,
 * and then hand the minute to FormatMinutes. FormatMinutes makes no range check of its own, so a
 * minute must have been checked before it gets there.
 */
#include "ScheduleCalendar.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// Minutes since 1970-01-01T00:00 of midnight on the given date.
std::int64_t MidnightMinutes(const std::chrono::year_month_day& date) {
  return static_cast<std::int64_t>(std::chrono::sys_days(date).time_since_epoch().count()) * minutesPerDay;
}

const std::int64_t earliestMinutes = MidnightMinutes(std::chrono::year(1) / std::chrono::January / 1);
const std::int64_t latestMinutes =
    MidnightMinutes(std::chrono::year(9999) / std::chrono::December / 31) + minutesPerDay - 1;

// The number written by `count` decimal digits of `text` at `position`.
std::optional<int> Digits(const std::string& text, std::size_t position, std::size_t count) {
  // The caller makes sure that `position + count` lies within `text`. Signs and blanks are
  // refused, so "+1" is not a number here.
  int value = 0;
  for (std::size_t index = position; index < position + count; ++index) {
    if (text[index] < '0' || text[index] > '9') return std::nullopt;
    value = value * 10 + (text[index] - '0');
  }
  return value;
}

}  // namespace

std::optional<ScheduleCalendar> ScheduleCalendar::FromStartDate(const std::string& start, ScheduleTimeUnit unit) {
  // The length is settled first, which makes every fixed index below valid: 10 characters for a
  // date alone, 16 with a time of day.
  if (start.size() != 10 && start.size() != 16) return std::nullopt;
  if (start[4] != '-' || start[7] != '-') return std::nullopt;
  const std::optional<int> year = Digits(start, 0, 4);
  const std::optional<int> month = Digits(start, 5, 2);
  const std::optional<int> day = Digits(start, 8, 2);
  if (!year || !month || !day || *year < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // Two digits also admit month 13 or day 30 of February; this refuses them, so 2023-02-29 fails
  // and 2024-02-29 passes.
  if (!date.ok()) return std::nullopt;
  // A date without a time of day starts at midnight.
  int minuteOfDay = 0;
  if (start.size() == 16) {
    if (start[10] != 'T' || start[13] != ':') return std::nullopt;
    const std::optional<int> hour = Digits(start, 11, 2);
    const std::optional<int> minute = Digits(start, 14, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    minuteOfDay = *hour * 60 + *minute;
  }
  return ScheduleCalendar(MidnightMinutes(date) + minuteOfDay, unit);
}

int ScheduleCalendar::MinutesPerUnit() const {
  switch (_unit) {
    case ScheduleTimeUnit::Hours:
      return 60;
    case ScheduleTimeUnit::Minutes:
      return 1;
    case ScheduleTimeUnit::Days:
      break;
  }
  return static_cast<int>(minutesPerDay);
}

std::optional<std::int64_t> ScheduleCalendar::RoundedMinutes(double time) const {
  // In hours, time 1.5 lies 90 minutes after the origin. The sum stays a double until it is known
  // to fit.
  const double minutes = static_cast<double>(_originMinutes) + time * MinutesPerUnit();
  // The range check comes first so that the rounding below cannot overflow.
  if (!std::isfinite(minutes)) return std::nullopt;
  // The bounds are half a minute wider than the range because of the rounding: half a minute
  // before the earliest minute still rounds up into it, while half a minute after the latest would
  // round up out of it, hence the >= there.
  if (minutes < static_cast<double>(earliestMinutes) - 0.5) return std::nullopt;
  if (minutes >= static_cast<double>(latestMinutes) + 0.5) return std::nullopt;
  // Halves go to the later minute, as in the page's scripts.
  const auto rounded = static_cast<std::int64_t>(std::floor(minutes + 0.5));
  if (rounded < earliestMinutes || rounded > latestMinutes) return std::nullopt;
  return rounded;
}

std::string ScheduleCalendar::FormatMinutes(std::int64_t minutes, bool withTime) {
  std::int64_t days = minutes / minutesPerDay;
  std::int64_t minuteOfDay = minutes % minutesPerDay;
  // Division truncates toward zero, so minutes before 1970 leave a negative remainder. Minute -1
  // gives day 0 and remainder -1, which becomes day -1 and minute 1439: 1969-12-31T23:59.
  if (minuteOfDay < 0) {
    minuteOfDay += minutesPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(static_cast<int>(days)))};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  std::string dateText = text;
  if (!withTime) return dateText;
  // The buffer can be used again, as `dateText` already holds its own copy of the date.
  std::snprintf(text, sizeof text, "T%02d:%02d", static_cast<int>(minuteOfDay / 60),
                static_cast<int>(minuteOfDay % 60));
  return dateText + text;
}

std::optional<std::string> ScheduleCalendar::DateText(double time) const {
  const std::optional<std::int64_t> minutes = RoundedMinutes(time);
  if (!minutes) return std::nullopt;
  return FormatMinutes(*minutes, !IsMidnight(*minutes));
}

std::optional<std::string> ScheduleCalendar::DateAndTimeText(double time) const {
  const std::optional<std::int64_t> minutes = RoundedMinutes(time);
  if (!minutes) return std::nullopt;
  return FormatMinutes(*minutes, true);
}

std::optional<std::string> ScheduleCalendar::DayText(double time, int daysBefore) const {
  const std::optional<std::int64_t> minutes = RoundedMinutes(time);
  if (!minutes) return std::nullopt;
  // The time is rounded before the shift, so 23:59:40 counts as the next day. With `daysBefore`
  // not negative, the shift can leave the range only at its early end.
  const std::int64_t shifted = *minutes - daysBefore * minutesPerDay;
  if (shifted < earliestMinutes) return std::nullopt;
  return FormatMinutes(shifted, false);
}

bool ScheduleCalendar::HasTimeOfDay(double time) const {
  const std::optional<std::int64_t> minutes = RoundedMinutes(time);
  return minutes && !IsMidnight(*minutes);
}

bool ScheduleCalendar::IsMidnight(std::int64_t minutes) {
  // Adding a day before the second remainder makes it non-negative for minutes before 1970 as
  // well: -1 gives 1439, -1440 gives 0.
  return (minutes % minutesPerDay + minutesPerDay) % minutesPerDay == 0;
}

std::string ScheduleCalendar::DateTextOr(const std::optional<double>& time, const char* missing) const {
  if (!time) return missing;
  return DateText(*time).value_or(missing);
}

std::optional<ScheduleTimeUnit> ScheduleTimeUnitFromName(const std::string& name) {
  if (name == "days") return ScheduleTimeUnit::Days;
  if (name == "hours") return ScheduleTimeUnit::Hours;
  if (name == "minutes") return ScheduleTimeUnit::Minutes;
  return std::nullopt;
}
