/*
 * Fills the time settings of a plan from its JSON model and gathers faults as a field path with a
 * message, going on after a fault where it can. ReadPlanTimeSettings hands the model to a
 * SettingsReader, which appends to the caller's fault list; success means that the list did not
 * grow. Calendars are read before the final check of the chosen calendar's name, because that
 * check searches them. Texts of dates and times go through ParseDateTime and ParseTimeOfDay, which
 * judge the form; whether the day exists is left to the callers.
 */
#include "PlanTimeSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using std::chrono::year_month_day;

// The `count` digits at `at` of `text` as a number, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
  // A sign, a blank or the end of the text gives -1, so a result of 0 or more means that all the
  // characters were digits. Callers ask for at most four, which cannot overflow.
  int value = 0;
  for (std::size_t index = at; index < at + count; ++index) {
    if (index >= text.size() || text[index] < '0' || text[index] > '9') return -1;
    value = value * 10 + (text[index] - '0');
  }
  return value;
}

// "HH:MM" from 00:00 to 24:00 as minutes of the day, or -1.
std::int32_t ParseTimeOfDay(const std::string& text) {
  // The fixed length keeps the positions below in range and demands leading zeros: "8:00" has four
  // characters and is refused.
  if (text.size() != 5 || text[2] != ':') return -1;
  const int hours = Digits(text, 0, 2);
  const int minutes = Digits(text, 3, 2);
  // 24:00 passes as the end of a day, 1440, while 24:01 does not. "08:30" gives 8 * 60 + 30 = 510.
  if (hours < 0 || minutes < 0 || minutes > 59 || hours > 24 || (hours == 24 && minutes != 0)) return -1;
  return hours * 60 + minutes;
}

// Keeps a reference to the caller's fault list, which must outlive the reader.
class SettingsReader {
 public:
  explicit SettingsReader(std::vector<CalendarError>& faults) : faults_(faults) {}

  // A member that is absent, or refused with a fault, leaves the value that `settings` came in
  // with, so the defaults are the caller's.
  void Read(const json& model, PlanTimeSettings& settings) {
    if (const auto found = model.find("calendars"); found != model.end()) ReadCalendars(*found, settings.calendars);
    if (const auto found = model.find("calendar"); found != model.end()) {
      if (!found->is_string()) {
        Fault("calendar", "must be the name of a calendar");
      } else {
        settings.calendar = found->get<std::string>();
      }
    }
    if (const auto found = model.find("start"); found != model.end()) ReadStart(*found, settings);
    if (const auto found = model.find("timeUnit"); found != model.end()) {
      // A value that is not a string becomes an empty text and ends in the same fault as an
      // unknown unit.
      const std::string unit = found->is_string() ? found->get<std::string>() : std::string();
      if (unit == "minutes") {
        settings.timeUnit = ModelTimeUnit::Minutes;
      } else if (unit == "hours") {
        settings.timeUnit = ModelTimeUnit::Hours;
      } else if (unit == "days") {
        settings.timeUnit = ModelTimeUnit::Days;
      } else {
        Fault("timeUnit", "must be \"minutes\", \"hours\" or \"days\"");
      }
    }
    if (const auto found = model.find("hoursPerDay"); found != model.end()) {
      // The negated comparison refuses NaN too, which is neither above 0 nor below it.
      if (!found->is_number() || !(found->get<double>() > 0.0) || found->get<double>() > 24.0) {
        Fault("hoursPerDay", "must be a number of hours above 0 and at most 24");
      } else {
        settings.hoursPerDay = found->get<double>();
      }
    }
    // "elapsed" needs no definition. The check also runs when the model names no calendar, so the
    // name already in the settings must be found as well.
    const bool known = settings.calendar == "elapsed" ||
                       std::any_of(settings.calendars.begin(), settings.calendars.end(),
                                   [&](const CalendarDefinition& c) { return c.name == settings.calendar; });
    if (!known) Fault("calendar", "names no calendar: " + settings.calendar);
  }

 private:
  void Fault(const std::string& field, const std::string& message) { faults_.push_back({field, message}); }

  void ReadStart(const json& value, PlanTimeSettings& settings) {
    year_month_day date{};
    std::int32_t minute = 0;
    bool hasTime = false;
    // The parser accepts 2027-02-30 and T24:00; date.ok() refuses the first and the limit of 1440
    // the second. The type is tested first because get<std::string>() throws on anything else.
    if (!value.is_string() || !ParseDateTime(value.get<std::string>(), date, minute, hasTime) || !date.ok() ||
        minute >= 1440) {
      Fault("start", "must be a date (2027-03-01) or a date and time (2027-03-01T08:00) of the calendar");
      return;
    }
    settings.startDay = std::chrono::sys_days{date};
    settings.startMinute = minute;
  }

  // Unknown keys of an object are faults.
  bool OnlyKeys(const json& object, const std::string& field, std::initializer_list<const char*> keys) {
    // Only a value that is no object gives false. An unknown key is a fault but still gives true,
    // so the known keys beside it are read and checked too.
    if (!object.is_object()) {
      Fault(field, "must be an object");
      return false;
    }
    for (const auto& item : object.items()) {
      if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return item.key() == key; })) {
        Fault(field + "." + item.key(), "is not a field of this object");
      }
    }
    return true;
  }

  // No value means that the list itself was malformed. An empty list is valid and gives a day
  // without intervals.
  std::optional<WorkingDay> ReadDay(const json& value, const std::string& field) {
    if (!value.is_array()) {
      Fault(field, "must be a list of intervals [\"08:00\", \"12:00\"]");
      return std::nullopt;
    }
    WorkingDay day;
    for (std::size_t index = 0; index < value.size(); ++index) {
      const json& pair = value[index];
      const std::string place = field + "[" + std::to_string(index) + "]";
      const bool texts = pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string();
      const std::int32_t from = texts ? ParseTimeOfDay(pair[0].get<std::string>()) : -1;
      const std::int32_t to = texts ? ParseTimeOfDay(pair[1].get<std::string>()) : -1;
      if (from < 0 || to < 0) {
        Fault(place, "must be two times of day [\"08:00\", \"12:00\"] from 00:00 to 24:00");
        continue;
      }
      // ["08:00", "12:00"] is stored as {480, 720}.
      day.push_back({from, to});
    }
    return day;
  }

  // Weekdays not named stay unset, which differs from a weekday given as [], set to no intervals.
  WeekDefinition ReadWeek(const json& value, const std::string& field) {
    WeekDefinition week;
    if (!OnlyKeys(value, field, {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})) return week;
    for (std::size_t weekday = 0; weekday < 7; ++weekday) {
      if (const auto found = value.find(kWeekdayKeys[weekday]); found != value.end()) {
        week.days[weekday] = ReadDay(*found, field + "." + kWeekdayKeys[weekday]);
      }
    }
    return week;
  }

  // A date of the calendar; for a recurring one, a month and day that some
  // year has.
  year_month_day ReadDate(const json& value, const std::string& field, bool everyYear = false) {
    year_month_day date{};
    std::int32_t minute = 0;
    bool hasTime = false;
    // A recurring date is tested in the leap year 2000, so 2027-02-29 passes for every year but
    // fails as a single date. 02-30 fails in both cases.
    if (!value.is_string() || !ParseDateTime(value.get<std::string>(), date, minute, hasTime) || hasTime) {
      Fault(field, "must be a date (2027-03-01)");
    } else if (!(everyYear ? (std::chrono::year{2000} / date.month() / date.day()).ok() : date.ok())) {
      Fault(field, "is not a date of the calendar");
    }
    // After a fault this may be no valid date; the caller learns of it only through the fault
    // list.
    return date;
  }

  void ReadCalendars(const json& value, std::vector<CalendarDefinition>& calendars) {
    if (!value.is_object()) {
      Fault("calendars", "must be an object of calendars by name");
      return;
    }
    // The json type keeps object keys sorted, so calendars arrive in order of name, not of the
    // document.
    for (const auto& item : value.items()) {
      const std::string field = "calendars." + item.key();
      CalendarDefinition calendar{item.key(), std::nullopt, {}, {}, {}};
      const json& body = item.value();
      if (!OnlyKeys(body, field, {"base", "week", "exceptions", "workWeeks"})) continue;
      if (const auto base = body.find("base"); base != body.end()) {
        if (base->is_string()) {
          // Kept as a name without a lookup, so a base may stand later in the list than the
          // calendar using it.
          calendar.base = base->get<std::string>();
        } else {
          Fault(field + ".base", "must be the name of a calendar");
        }
      }
      // Without a base, a weekday left out of the week does not work.
      if (!calendar.base) {
        for (auto& weekday : calendar.week.days) weekday = WorkingDay{};
      }
      if (const auto week = body.find("week"); week != body.end()) {
        const WeekDefinition own = ReadWeek(*week, field + ".week");
        for (std::size_t weekday = 0; weekday < 7; ++weekday) {
          // Copying only the days that are set keeps the non-working defaults above; assigning the
          // whole week would unset them.
          if (own.days[weekday]) calendar.week.days[weekday] = own.days[weekday];
        }
      }
      if (const auto exceptions = body.find("exceptions"); exceptions != body.end()) {
        ReadExceptions(*exceptions, field + ".exceptions", calendar.exceptions);
      }
      if (const auto workWeeks = body.find("workWeeks"); workWeeks != body.end()) {
        ReadWorkWeeks(*workWeeks, field + ".workWeeks", calendar.workWeeks);
      }
      // A calendar with faults inside is still added, so that choosing it by name does not raise a
      // second fault.
      calendars.push_back(std::move(calendar));
    }
  }

  void ReadExceptions(const json& value, const std::string& field, std::vector<ExceptionDefinition>& exceptions) {
    if (!value.is_array()) {
      Fault(field, "must be a list of exceptions");
      return;
    }
    for (std::size_t index = 0; index < value.size(); ++index) {
      const json& entry = value[index];
      const std::string place = field + "[" + std::to_string(index) + "]";
      if (!OnlyKeys(entry, place, {"date", "from", "to", "work", "every"})) continue;
      ExceptionDefinition exception;
      if (const auto every = entry.find("every"); every != entry.end()) {
        if (*every != "year") Fault(place + ".every", "must be \"year\"");
        exception.everyYear = true;
      }
      const bool single = entry.contains("date");
      // Equal sides mean both forms or neither: a date with a "to" is refused, and so is an entry
      // with none of the three. A lone "from" or "to" gets past this and is caught below.
      if (single == (entry.contains("from") || entry.contains("to"))) {
        Fault(place, "must have either a date or a from and a to");
        continue;
      }
      if (single) {
        // A single day is a range whose two ends are equal.
        exception.from = exception.to = ReadDate(entry["date"], place + ".date", exception.everyYear);
      } else if (!entry.contains("from") || !entry.contains("to")) {
        Fault(place, "must have both a from and a to");
        continue;
      } else {
        exception.from = ReadDate(entry["from"], place + ".from", exception.everyYear);
        exception.to = ReadDate(entry["to"], place + ".to", exception.everyYear);
      }
      if (const auto work = entry.find("work"); work != entry.end()) exception.work = ReadDay(*work, place + ".work");
      exceptions.push_back(std::move(exception));
    }
  }

  void ReadWorkWeeks(const json& value, const std::string& field, std::vector<WorkWeekDefinition>& workWeeks) {
    if (!value.is_array()) {
      Fault(field, "must be a list of work weeks");
      return;
    }
    for (std::size_t index = 0; index < value.size(); ++index) {
      const json& entry = value[index];
      const std::string place = field + "[" + std::to_string(index) + "]";
      if (!OnlyKeys(entry, place, {"from", "to", "week"})) continue;
      // Indexing a const json object with a missing key is undefined, so presence must be settled
      // before the reads below.
      if (!entry.contains("from") || !entry.contains("to") || !entry.contains("week")) {
        Fault(place, "must have a from, a to and a week");
        continue;
      }
      // Braces evaluate from left to right, so faults are listed in the order from, to, week.
      workWeeks.push_back({ReadDate(entry["from"], place + ".from"), ReadDate(entry["to"], place + ".to"),
                           ReadWeek(entry["week"], place + ".week")});
    }
  }

  std::vector<CalendarError>& faults_;
};

}  // namespace

// True means well-formed, not existing: month 13 passes, and callers must ask date.ok(). When it
// returns false, the outputs may already have been changed.
bool ParseDateTime(const std::string& text, year_month_day& date, std::int32_t& minute, bool& hasTime) {
  // Ten characters are a date and sixteen a date with "THH:MM"; this also keeps the indexing below
  // in range.
  if (text.size() != 10 && text.size() != 16) return false;
  if (text[4] != '-' || text[7] != '-') return false;
  const int years = Digits(text, 0, 4);
  const int months = Digits(text, 5, 2);
  const int days = Digits(text, 8, 2);
  if (years < 0 || months < 0 || days < 0) return false;
  date = std::chrono::year{years} / std::chrono::month{static_cast<unsigned>(months)} /
         std::chrono::day{static_cast<unsigned>(days)};
  hasTime = text.size() == 16;
  minute = 0;
  if (!hasTime) return true;
  if (text[10] != 'T') return false;
  minute = ParseTimeOfDay(text.substr(11));
  return minute >= 0;
}

// The list may already hold faults from earlier reading, so its growth is compared, not its
// emptiness. On false, the settings may be partly filled.
bool ReadPlanTimeSettings(const json& model, PlanTimeSettings& settings, std::vector<CalendarError>& faults) {
  const std::size_t before = faults.size();
  SettingsReader(faults).Read(model, settings);
  return faults.size() == before;
}
