// The plan's time settings in a JSON model: the calendars it defines, the
// plan's calendar, its start as a date and time, the unit of its durations
// and lags, and the working hours of a day. Read from the model's top-level
// object, apart from the activities; each fault names its field as the model
// writes it ("calendars.office.week.mon[1]").
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "calendar/CalendarDefinitionCheck.h"

enum class ModelTimeUnit { Minutes, Hours, Days };

struct PlanTimeSettings {
  std::vector<CalendarDefinition> calendars;
  // The calendar of every activity that names none.
  std::string calendar = "elapsed";
  std::optional<std::chrono::sys_days> startDay;
  std::int32_t startMinute = 0;
  ModelTimeUnit timeUnit = ModelTimeUnit::Days;
  double hoursPerDay = 8.0;
};

// The top-level fields that hold time settings.
inline constexpr const char* kPlanTimeFields[] = {"calendars", "calendar", "start", "timeUnit", "hoursPerDay"};

// Reads the time settings of the model object `model` into `settings`;
// appends the faults to `faults` and answers whether there were none.
bool ReadPlanTimeSettings(const nlohmann::json& model, PlanTimeSettings& settings, std::vector<CalendarError>& faults);

// The minutes of one unit of the model's durations and lags on a calendar: a
// day is `hoursPerDay` working hours on every named calendar and 24 hours on
// elapsed.
inline double MinutesPerUnit(const PlanTimeSettings& settings, bool elapsedCalendar) {
  switch (settings.timeUnit) {
    case ModelTimeUnit::Minutes:
      return 1.0;
    case ModelTimeUnit::Hours:
      return 60.0;
    case ModelTimeUnit::Days:
      break;
  }
  return elapsedCalendar ? 1440.0 : settings.hoursPerDay * 60.0;
}

// "2027-03-01" or "2027-03-01T08:00": the day and the minute of the day, or
// none when the text has neither form (the day may not exist; the caller
// checks it).
bool ParseDateTime(const std::string& text, std::chrono::year_month_day& date, std::int32_t& minute, bool& hasTime);
