// Dates of schedule times: time 0 is a given date and time of day, and one
// time unit is a day, an hour or a minute. Elapsed time only: every day
// counts, and there are no time zones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class ScheduleTimeUnit { Days, Hours, Minutes };

class ScheduleCalendar {
 public:
  // The calendar whose time 0 is `start`, "YYYY-MM-DD" or
  // "YYYY-MM-DDTHH:MM" (years 0001 to 9999); nothing when `start` is not
  // such a date.
  static std::optional<ScheduleCalendar> FromStartDate(const std::string& start, ScheduleTimeUnit unit);

  // The date of `time` to the nearest minute (halves to the later one):
  // "YYYY-MM-DD" at midnight,
  // "YYYY-MM-DDTHH:MM" otherwise; nothing when `time` is not finite or its
  // date lies outside the years 0001 to 9999.
  std::optional<std::string> DateText(double time) const;
  // The same date, always with its time of day: "YYYY-MM-DDTHH:MM".
  std::optional<std::string> DateAndTimeText(double time) const;
  // The day of `time` to the nearest minute, `daysBefore` days earlier:
  // "YYYY-MM-DD"; nothing when that day has no date.
  std::optional<std::string> DayText(double time, int daysBefore = 0) const;
  // Whether `time`, to the nearest minute, has a date and is not a midnight.
  bool HasTimeOfDay(double time) const;
  // The date text of `time`, or `missing` when it has none.
  std::string DateTextOr(const std::optional<double>& time, const char* missing) const;

  // Time 0 in minutes since 1970-01-01T00:00 (negative before).
  std::int64_t OriginMinutes() const { return _originMinutes; }
  // The minutes in one time unit: 1440, 60 or 1.
  int MinutesPerUnit() const;
  ScheduleTimeUnit Unit() const { return _unit; }

 private:
  ScheduleCalendar(std::int64_t originMinutes, ScheduleTimeUnit unit) : _originMinutes(originMinutes), _unit(unit) {}

  // `time` in minutes since 1970-01-01T00:00, to the nearest minute (halves
  // to the later one); nothing outside the years 0001 to 9999.
  std::optional<std::int64_t> RoundedMinutes(double time) const;
  // "YYYY-MM-DD", with "THH:MM" when `withTime`.
  static std::string FormatMinutes(std::int64_t minutes, bool withTime);
  static bool IsMidnight(std::int64_t minutes);

  std::int64_t _originMinutes;
  ScheduleTimeUnit _unit;
};

// The unit named "days", "hours" or "minutes".
std::optional<ScheduleTimeUnit> ScheduleTimeUnitFromName(const std::string& name);
