/*
 * Collects the calendars of an MSPDI document while its elements open and close, then turns them
 * into the plan's calendar definitions. Opening an element appends an empty record with its line,
 * closing one stores its text in the record opened last, so the calls must come in document order.
 * Finish then builds one definition per calendar, links base calendars once all names are known,
 * and has CalendarSet check the whole. Each builder remembers which element a field came from, so
 * that a fault found in a definition can be told in terms of the document.
 */
#include "MspdiCalendarReader.h"

#include <charconv>
#include <optional>
#include <set>

#include "calendar/CalendarSet.h"

using namespace std::chrono;

namespace {

// Compares the whole path: a longer path that merely begins with these names does not match.
bool Is(const std::vector<std::string>& path, std::initializer_list<const char*> names) {
  if (path.size() != names.size()) return false;
  std::size_t at = 0;
  for (const char* name : names) {
    if (path[at++] != name) return false;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole text has to be the number: "08" gives 8, while "+5", "5 " and a value too big for an
// int give none. A minus sign is accepted.
std::optional<int> Integer(const std::string& text) {
  int value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Minutes after midnight of "HH:MM:SS" or "HH:MM"; "24:00" is the end of the day.
std::optional<std::int32_t> TimeOfDay(const std::string& text) {
  // The length is checked first, so that the fixed positions below exist. Seconds must be 00, as
  // times are kept in whole minutes: "17:30:00" gives 17 * 60 + 30 = 1050.
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  if (text[2] != ':' || (text.size() == 8 && (text[5] != ':' || text.substr(6) != "00"))) return std::nullopt;
  const auto hours = Integer(text.substr(0, 2));
  const auto minutes = Integer(text.substr(3, 2));
  // Hour 24 is taken with minute 0 only, so "24:00" gives 1440 and "24:01" is refused.
  if (!hours || !minutes || *minutes > 59 || *hours > 24 || (*hours == 24 && *minutes != 0)) return std::nullopt;
  return *hours * 60 + *minutes;
}

// The day of "YYYY-MM-DD" or of "YYYY-MM-DDTHH:MM:SS".
std::optional<year_month_day> Date(const std::string& text) {
  // Whatever follows the T is not looked at: "2027-03-09T17:00:00" gives 9 March 2027.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || (text.size() > 10 && text[10] != 'T')) {
    return std::nullopt;
  }
  const auto y = Integer(text.substr(0, 4));
  const auto m = Integer(text.substr(5, 2));
  const auto d = Integer(text.substr(8, 2));
  if (!y || !m || !d) return std::nullopt;
  const year_month_day day{year{*y}, month{static_cast<unsigned>(*m)}, std::chrono::day{static_cast<unsigned>(*d)}};
  // Refuses days that the calendar does not have, such as 30 February.
  if (!day.ok()) return std::nullopt;
  return day;
}

// Where a field of a definition was written, in the document's words.
struct Place {
  std::size_t line = 0;
  std::string words;
};

// Builds the definition of one calendar, remembering where each of its
// fields was written so that the checks' faults can name the element.
class CalendarBuilder {
 public:
  // The calendar and the file name are held by reference and the counter by pointer, so all three
  // must outlive the builder. The counter is shared by the builders of a document.
  CalendarBuilder(const MspdiCalendarReader::Calendar& calendar, const std::string& name, const std::string& fileName,
                  year_month_day windowFirst, year_month_day windowLast, std::size_t& laidOut)
      : _calendar(calendar),
        _fileName(fileName),
        _label("calendar UID " + calendar.uid + " \"" + name + "\": "),
        _first(windowFirst),
        _last(windowLast),
        _laidOut(&laidOut) {
    _definition.name = name;
    // The empty key stands for the calendar itself. Find falls back on it, so this entry must be
    // there before any fault is described.
    _places[""] = {calendar.line, ""};
  }

  bool Build(std::string& error) {
    // Reading the week may already lay out exceptions, from week days of DayType 0; they come
    // before those of the exceptions list in the definition.
    if (!ReadWeek(_calendar.weekDays, _definition.week, "week", "WeekDay", true, error)) return false;
    for (std::size_t index = 0; index < _calendar.exceptions.size(); ++index) {
      if (!ReadException(_calendar.exceptions[index], index, error)) return false;
    }
    for (std::size_t index = 0; index < _calendar.workWeeks.size(); ++index) {
      const MspdiCalendarReader::WorkWeek& workWeek = _calendar.workWeeks[index];
      WorkWeekDefinition definition;
      const std::string words = "WorkWeek " + std::to_string(index + 1);
      // Fields count from 0 as in the definition, words from 1 as for a reader: "workWeeks[0]" is
      // "WorkWeek 1".
      const std::string field = "workWeeks[" + std::to_string(_definition.workWeeks.size()) + "]";
      // Noted before the days are read, so that a fault on the work week as a whole finds its
      // element.
      _places[field] = {workWeek.line, words};
      if (!ReadRange(workWeek.fromDate, workWeek.toDate, workWeek.line, words, definition.from, definition.to, error) ||
          !ReadWeek(workWeek.days, definition.week, field + ".week", words + " WeekDay", false, error)) {
        return false;
      }
      _definition.workWeeks.push_back(std::move(definition));
    }
    return true;
  }

  // Open to change, because the base calendar is filled in after Build.
  CalendarDefinition& Definition() { return _definition; }

  // The fault `fault` of the checks in the document's words.
  std::string Describe(const CalendarError& fault) const {
    // The checks name a field from the top of the plan. For a calendar "Site" the field
    // "calendars.Site.exceptions[2].to" is cut to "exceptions[2].to", which is how `_places` names
    // it.
    const std::string prefix = "calendars." + _definition.name;
    // The minimum keeps substr from throwing on a field shorter than the prefix.
    std::string field = fault.field.substr(std::min(fault.field.size(), prefix.size()));
    if (!field.empty() && field[0] == '.') field.erase(0, 1);
    const Place& place = Find(field);
    std::string message = fault.message;
    // The message may itself name another field of this calendar. That name, up to the next space
    // or the end of the message, is replaced by the words of its element.
    const std::size_t named = message.find(prefix + ".");
    if (named != std::string::npos) {
      const std::size_t end = message.find(' ', named);
      const std::string other = message.substr(named + prefix.size() + 1, end - named - prefix.size() - 1);
      message.replace(named, other.size() + prefix.size() + 1, Find(other).words);
    }
    std::string what = place.words;
    // A range's ends have no place of their own; Find answers with the exception or work week
    // around them, and the element's name is added here.
    if (field.size() > 3 && field.compare(field.size() - 3, 3, ".to") == 0) what += " ToDate";
    if (field.size() > 5 && field.compare(field.size() - 5, 5, ".from") == 0) what += " FromDate";
    return _fileName + ":" + std::to_string(place.line) + ": " + _label + (what.empty() ? "" : what + " ") + message;
  }

 private:
  // Answers with the place of the nearest enclosing field that has one: "exceptions[3].work[0]" is
  // tried first, then "exceptions[3].work", then "exceptions[3]". The loop ends at the empty key
  // at the latest.
  const Place& Find(const std::string& field) const {
    std::string key = field;
    while (true) {
      const auto found = _places.find(key);
      if (found != _places.end()) return found->second;
      const std::size_t cut = key.find_last_of(".[");
      key = cut == std::string::npos ? "" : key.substr(0, cut);
    }
  }

  // Always answers false, so that a caller can set the error and leave in one statement.
  bool Fail(std::size_t line, const std::string& text, std::string& error) const {
    error = _fileName + ":" + std::to_string(line) + ": " + _label + text;
    return false;
  }

  // The working times of `day`, or none when it does not work.
  bool ReadDay(const MspdiCalendarReader::Day& day, const std::string& field, const std::string& words,
               WorkingDay& intervals, std::string& error) {
    // Three cases matter: told to work, told not to, and not told. A day that lists times without
    // DayWorking is taken as working.
    std::optional<bool> working;
    if (!day.dayWorking.empty()) {
      const auto flag = Integer(day.dayWorking);
      if (!flag || (*flag != 0 && *flag != 1)) return Fail(day.line, words + " DayWorking is not 0 or 1", error);
      working = *flag == 1;
    }
    // True only for an explicit 0; a missing DayWorking does not compare equal to false.
    if (working == false) {
      if (!day.times.empty())
        return Fail(day.line, words + " does not work (DayWorking 0) yet lists working times", error);
      // `intervals` stays empty, which the callers take as a day without work.
      return true;
    }
    if (day.times.empty()) {
      if (!working) return Fail(day.line, words + " has neither DayWorking nor WorkingTimes", error);
      return Fail(day.line, words + " works (DayWorking 1) but lists no working times", error);
    }
    for (std::size_t index = 0; index < day.times.size(); ++index) {
      const MspdiCalendarReader::Time& time = day.times[index];
      const std::string timeWords = words + " WorkingTime " + std::to_string(index + 1);
      const auto from = TimeOfDay(time.from);
      auto to = TimeOfDay(time.to);
      if (!from || !to) {
        return Fail(
            time.line,
            timeWords + " holds \"" + time.from + "\" to \"" + time.to + "\", not times of day in whole minutes",
            error);
      }
      // Midnight as an end is the end of the same day: 22:00 to 00:00 becomes 1320 to 1440, and
      // 00:00 to 00:00 the whole day.
      if (*to == 0) to = 1440;  // a working time that ends at midnight
      // The index fits the interval pushed next, as every time read adds exactly one and
      // `intervals` comes in empty.
      _places[field + "[" + std::to_string(index) + "]"] = {time.line, timeWords};
      intervals.push_back({*from, *to});
    }
    return true;
  }

  bool ReadWeek(const std::vector<MspdiCalendarReader::Day>& days, WeekDefinition& week, const std::string& field,
                const std::string& words, bool exceptionsAllowed, std::string& error) {
    static const char* const names[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (const MspdiCalendarReader::Day& day : days) {
      const auto type = Integer(day.dayType);
      if (!type || *type < 0 || *type > 7) {
        return Fail(day.line, words + " DayType \"" + day.dayType + "\" is not one of 0 to 7", error);
      }
      if (*type == 0) {
        if (!exceptionsAllowed) return Fail(day.line, words + " DayType 0 (an exception) inside a work week", error);
        // Just the day is filled in. The empty Type and Period fall back to 1 and 1, which makes
        // it a plain range of dates.
        MspdiCalendarReader::Exception exception;
        exception.day = day;
        // These exceptions have a count of their own, so that a message numbers them apart from
        // the elements of the exceptions list.
        if (!ReadException(exception, _exceptionCount++, error, "WeekDay exception")) return false;
        continue;
      }
      // The definition's week begins on Monday: DayType 1 gives 6 % 7 = 6, Sunday; 2 gives 7 % 7 =
      // 0, Monday; 7 gives 12 % 7 = 5, Saturday.
      const std::size_t weekday = static_cast<std::size_t>((*type + 5) % 7);  // DayType 1 is Sunday
      const std::string dayWords = words + " " + names[weekday];
      if (week.days[weekday]) return Fail(day.line, dayWords + " is given twice", error);
      const std::string dayField = field + "." + kWeekdayKeys[weekday];
      _places[dayField] = {day.line, dayWords};
      WorkingDay intervals;
      if (!ReadDay(day, dayField, dayWords, intervals, error)) return false;
      // Set even when the list is empty: a day given as not working differs from a day that the
      // document leaves out, which stays unset.
      week.days[weekday] = std::move(intervals);
    }
    return true;
  }

  bool ReadRange(const std::string& fromText, const std::string& toText, std::size_t line, const std::string& words,
                 year_month_day& from, year_month_day& to, std::string& error) const {
    const auto first = Date(fromText);
    const auto last = Date(toText);
    // Only the form of the dates is checked; a range that runs backwards passes.
    if (!first || !last) {
      return Fail(line, words + " TimePeriod holds \"" + fromText + "\" to \"" + toText + "\", not two dates", error);
    }
    from = *first;
    to = *last;
    return true;
  }

  // The days that the exceptions of a document may be laid out as, so that
  // recurrences cannot grow a plan without bound.
  static constexpr std::size_t kMostLaidOutDays = 1'000'000;

  bool ReadException(const MspdiCalendarReader::Exception& exception, std::size_t index, std::string& error,
                     const std::string& kind = "Exception") {
    if (!LayException(exception, index, error, kind)) return false;
    // Tested after the exception is laid out. One exception adds at most the days of the window,
    // some 74,000 in 203 years, so the total cannot run far past the limit. The count covers all
    // calendars of the document, and an unbroken daily range counts once.
    if (*_laidOut > kMostLaidOutDays) {
      return Fail(exception.day.line,
                  kind + " " + std::to_string(index + 1) + ": the exceptions recur on more than " +
                      std::to_string(kMostLaidOutDays) + " days in all, more than a plan's calendars hold",
                  error);
    }
    return true;
  }

  // Lays out one exception as the dated exceptions of the days it covers:
  // the whole range for a daily one, its days of the week, month or year
  // otherwise, within the window of years that calendars are resolved over.
  bool LayException(const MspdiCalendarReader::Exception& exception, std::size_t index, std::string& error,
                    const std::string& kind) {
    const std::string words = kind + " " + std::to_string(index + 1);
    year_month_day from, to;
    if (!ReadRange(exception.day.fromDate, exception.day.toDate, exception.day.line, words, from, to, error)) {
      return false;
    }
    ExceptionDefinition base;
    WorkingDay intervals;
    // The index that the first laid out day will get. The working times are noted under that day
    // alone; faults in the later days fall back on the exception's own place.
    const std::string field = "exceptions[" + std::to_string(_definition.exceptions.size()) + "]";
    if (!ReadDay(exception.day, field + ".work", words, intervals, error)) return false;
    // Without working times `work` stays unset, and the exception is time off.
    if (!intervals.empty()) base.work = intervals;

    // Reads an optional number. An empty text gives the fallback without a range check, so a
    // fallback outside the range can stand for "not given"; none means that `error` has been set.
    const auto number = [&](const std::string& text, const char* element, int fallback, int least,
                            int most) -> std::optional<int> {
      if (text.empty()) return fallback;
      const auto value = Integer(text);
      if (!value || *value < least || *value > most) {
        Fail(exception.day.line, words + " " + element + " \"" + text + "\" is out of range", error);
        return std::nullopt;
      }
      return *value;
    };
    const auto type = number(exception.type, "Type", 1, 1, 9);
    const auto period = number(exception.period, "Period", 1, 1, 100000);
    if (!type || !period) return false;
    // Must come before the recurrences: their loops would run zero times over such a range and
    // drop the exception without a word.
    if (sys_days{to} < sys_days{from}) {
      // Left to the checks, which say that the range runs backwards.
      Add(base, from, to, exception.day.line, words);
      return true;
    }
    // Recurrences are laid out only where the exception's range and the window overlap; without an
    // overlap `first` lies after `last` and nothing is added.
    const sys_days first = std::max(sys_days{from}, sys_days{_first});
    const sys_days last = std::min(sys_days{to}, sys_days{_last});
    switch (*type) {
      case 1:
        // An unbroken range stays one entry with its own dates, not cut to the window.
        if (*period == 1) {
          Add(base, from, to, exception.day.line, words);
        } else {
          // Counts from the range's own start and not from `first`, which would shift the rhythm:
          // from 1 March with period 3 the days are 1, 4 and 7 March, wherever the window begins.
          for (sys_days day = sys_days{from}; day <= last; day += days{*period}) {
            if (day >= first) Add(base, day, day, exception.day.line, words);
          }
        }
        return true;
      case 2:
      case 4: {
        // Yearly on a day of a month, or every `period` months on a day.
        const auto monthDay = number(exception.monthDay, "MonthDay", 0, 1, 31);
        const auto monthIndex = number(exception.month, "Month", 0, 0, 11);
        if (!monthDay || !monthIndex) return false;
        // A missing Month would otherwise pass as 0 and mean January, and a missing MonthDay would
        // match no day at all.
        if (exception.monthDay.empty() || (*type == 2 && exception.month.empty())) {
          return Fail(exception.day.line,
                      words + " recurs on a day of the month but names no " +
                          (exception.monthDay.empty() ? "MonthDay" : "Month"),
                      error);
        }
        // Both kinds step in months: yearly with period 2 gives 24, monthly with period 2 gives 2.
        const int step = *type == 2 ? 12 * *period : *period;
        // Month counts from 0 in the document and from 1 in the library, hence the + 1. The yearly
        // cursor may start before the range, as with a February date in a range from March; the
        // test against `first` drops that day.
        year_month cursor =
            *type == 2 ? from.year() / month{static_cast<unsigned>(*monthIndex + 1)} : from.year() / from.month();
        // Tests the first of the month, which exists in every month, while the wanted day may not.
        for (; sys_days{cursor / 1} <= last; cursor += months{step}) {
          const year_month_day day = cursor / std::chrono::day{static_cast<unsigned>(*monthDay)};
          // Months without the day are skipped, not moved to their last day: day 31 gives nothing
          // in April. ok() is asked first, since converting a missing day would run over into the
          // next month.
          if (day.ok() && sys_days{day} >= first && sys_days{day} <= last)
            Add(base, day, day, exception.day.line, words);
        }
        return true;
      }
      case 6: {
        if (*period != 1) {
          return Fail(exception.day.line,
                      words + " recurs every " + std::to_string(*period) +
                          " weeks, which depends on the first day of the week; only weekly exceptions are read",
                      error);
        }
        const auto mask = number(exception.daysOfWeek, "DaysOfWeek", 0, 1, 127);
        if (!mask) return false;
        // The days do not depend on where the count begins, so this loop can start at the window.
        for (sys_days day = first; day <= last; day += days{1}) {
          // Bit 0 is Sunday and bit 6 Saturday: a mask of 62, binary 0111110, gives Monday to
          // Friday.
          if (*mask & (1 << weekday{day}.c_encoding())) Add(base, day, day, exception.day.line, words);
        }
        return true;
      }
      default:
        // Refused rather than passed over, as the plan would otherwise count these days as usual
        // ones.
        return Fail(exception.day.line,
                    words + " recurs by " + (*type == 3 || *type == 5 ? "position in the month" : "a count of days") +
                        " (Type " + std::to_string(*type) + "), which is not read; give its dates as exceptions",
                    error);
    }
  }

  void Add(const ExceptionDefinition& base, year_month_day from, year_month_day to, std::size_t line,
           const std::string& words) {
    // Noted before the push, while the size is still the index that the new exception gets. All
    // days laid out from one element point back to its line.
    _places["exceptions[" + std::to_string(_definition.exceptions.size()) + "]"] = {line, words};
    ++*_laidOut;
    ExceptionDefinition exception = base;
    exception.from = from;
    exception.to = to;
    _definition.exceptions.push_back(std::move(exception));
  }

  const MspdiCalendarReader::Calendar& _calendar;
  const std::string& _fileName;
  std::string _label;
  year_month_day _first;
  year_month_day _last;
  std::size_t _exceptionCount = 0;
  std::size_t* _laidOut;
  CalendarDefinition _definition;
  std::map<std::string, Place> _places;
};

}  // namespace

// The day that the element at `path` belongs to, which is the last one opened in its list; null
// outside a day, for instance for a work week's own TimePeriod. The pointer holds until the next
// day is added to that list, so the callers use it at once.
MspdiCalendarReader::Day* MspdiCalendarReader::CurrentDay(const std::vector<std::string>& path) {
  if (_calendars.empty() || path.size() < 3) return nullptr;
  Calendar& calendar = _calendars.back();
  if (path[1] == "WeekDays" && path[2] == "WeekDay" && !calendar.weekDays.empty()) return &calendar.weekDays.back();
  if (path[1] == "Exceptions" && path[2] == "Exception" && !calendar.exceptions.empty()) {
    return &calendar.exceptions.back().day;
  }
  if (path[1] == "WorkWeeks" && path[2] == "WorkWeek" && !calendar.workWeeks.empty() && path.size() >= 4) {
    WorkWeek& workWeek = calendar.workWeeks.back();
    // The published schema puts a work week's WeekDay right under it; files
    // also write them inside WeekDays.
    if ((path[3] == "WeekDay" || (path[3] == "WeekDays" && path.size() >= 5 && path[4] == "WeekDay")) &&
        !workWeek.days.empty()) {
      return &workWeek.days.back();
    }
  }
  return nullptr;
}

void MspdiCalendarReader::Open(const std::vector<std::string>& path, std::size_t line) {
  if (Is(path, {"Calendar"})) {
    _calendars.push_back({});
    _calendars.back().line = line;
    return;
  }
  // Nothing to fill in before the first calendar has opened.
  if (_calendars.empty()) return;
  Calendar& calendar = _calendars.back();
  if (Is(path, {"Calendar", "WeekDays", "WeekDay"})) {
    calendar.weekDays.push_back({});
    calendar.weekDays.back().line = line;
  } else if (Is(path, {"Calendar", "Exceptions", "Exception"})) {
    calendar.exceptions.push_back({});
    calendar.exceptions.back().day.line = line;
  } else if (Is(path, {"Calendar", "WorkWeeks", "WorkWeek"})) {
    calendar.workWeeks.push_back({});
    calendar.workWeeks.back().line = line;
  } else if (Is(path, {"Calendar", "WorkWeeks", "WorkWeek", "WeekDay"}) ||
             Is(path, {"Calendar", "WorkWeeks", "WorkWeek", "WeekDays", "WeekDay"})) {
    // The work week of this path was opened just before, as elements nest, so there is a last one.
    calendar.workWeeks.back().days.push_back({});
    calendar.workWeeks.back().days.back().line = line;
  } else if (path.size() >= 2 && path[path.size() - 2] == "WorkingTimes" && path.back() == "WorkingTime") {
    // A working time outside any known day is passed over.
    if (Day* day = CurrentDay(path)) {
      day->times.push_back({});
      day->times.back().line = line;
    }
  }
}

void MspdiCalendarReader::Close(const std::vector<std::string>& path, const std::string& rawText) {
  if (_calendars.empty() || path.size() < 2) return;
  // Values are taken without surrounding blanks; the calendar's name alone keeps its text as
  // written.
  const std::string text = Trimmed(rawText);
  Calendar& calendar = _calendars.back();
  const std::string& name = path.back();
  // Direct fields of the calendar. The names of the lists are known and not counted as ignored,
  // since their content is read through the longer paths.
  if (path.size() == 2) {
    if (name == "UID")
      calendar.uid = text;
    else if (name == "Name")
      calendar.name = rawText;
    else if (name == "BaseCalendarUID")
      calendar.baseUid = text;
    else if (name != "IsBaseCalendar" && name != "WeekDays" && name != "Exceptions" && name != "WorkWeeks")
      ++_ignored["calendar fields"];
    return;
  }
  // A work week's dates have to be caught here, because CurrentDay finds the days inside the week
  // but not the week itself.
  if (path[1] == "WorkWeeks" && path.size() >= 3 && path[2] == "WorkWeek" && !calendar.workWeeks.empty()) {
    WorkWeek& workWeek = calendar.workWeeks.back();
    if (Is(path, {"Calendar", "WorkWeeks", "WorkWeek", "TimePeriod", "FromDate"})) {
      workWeek.fromDate = text;
      return;
    }
    if (Is(path, {"Calendar", "WorkWeeks", "WorkWeek", "TimePeriod", "ToDate"})) {
      workWeek.toDate = text;
      return;
    }
  }
  Day* day = CurrentDay(path);
  if (day == nullptr) return;
  // Common to the days of the week, of work weeks and of exceptions.
  if (name == "DayType")
    day->dayType = text;
  else if (name == "DayWorking")
    day->dayWorking = text;
  else if (name == "FromDate" && path[path.size() - 2] == "TimePeriod")
    day->fromDate = text;
  else if (name == "ToDate" && path[path.size() - 2] == "TimePeriod")
    day->toDate = text;
  else if (name == "FromTime" && !day->times.empty())
    day->times.back().from = text;
  else if (name == "ToTime" && !day->times.empty())
    day->times.back().to = text;
  else if (path[1] == "Exceptions" && path.size() == 4) {
    // There is a last exception, since CurrentDay has just found its day. The path length limits
    // this to its direct children. Occurrences are left uncounted among the ignored fields; a
    // recurrence ends at the range's ToDate.
    Exception& exception = calendar.exceptions.back();
    if (name == "Type")
      exception.type = text;
    else if (name == "Period")
      exception.period = text;
    else if (name == "DaysOfWeek")
      exception.daysOfWeek = text;
    else if (name == "Month")
      exception.month = text;
    else if (name == "MonthDay")
      exception.monthDay = text;
    else if (name != "TimePeriod" && name != "WorkingTimes" && name != "Name" && name != "Occurrences" &&
             name != "EnteredByOccurrences")
      ++_ignored["calendar fields"];
  }
}

bool MspdiCalendarReader::Finish(sys_days startDay, MspdiCalendars& calendars, std::string& error,
                                 std::map<std::string, std::size_t>& ignored) {
  // Adds to the caller's counts, which may already hold fields ignored elsewhere.
  for (const auto& [kind, count] : _ignored) ignored[kind] += count;
  const year startYear = year_month_day{startDay}.year();
  // For a start in 2027 the window runs from 1 January 1926 to 31 December 2128.
  const year_month_day windowFirst = (startYear - years{101}) / January / 1;
  const year_month_day windowLast = (startYear + years{101}) / December / 31;

  std::vector<CalendarBuilder> builders;
  std::set<std::string> names;
  // One counter for all builders, declared here so that it outlives their use of it.
  std::size_t laidOut = 0;
  for (const Calendar& calendar : _calendars) {
    const auto fail = [&](const std::string& text) {
      error = _fileName + ":" + std::to_string(calendar.line) + ": calendar UID " + calendar.uid + " \"" +
              calendar.name + "\": " + text;
      return false;
    };
    if (!Integer(calendar.uid)) return fail("the UID \"" + calendar.uid + "\" is not an integer");
    // A calendar without a name is called after its UID, and that made-up name must be unique like
    // any other.
    const std::string name = calendar.name.empty() ? "calendar UID " + calendar.uid : calendar.name;
    if (!calendars.nameOfUid.emplace(calendar.uid, name).second) return fail("a second calendar of this UID");
    if (!names.insert(name).second) {
      return fail("a second calendar of this name; the plan names calendars by name");
    }
    if (name == "elapsed") return fail("the name \"elapsed\" is the plan's calendar of all hours");
    builders.emplace_back(calendar, name, _fileName, windowFirst, windowLast, laidOut);
    if (!builders.back().Build(error)) return false;
  }
  // A second pass, as a calendar may name a base that comes later in the document. Builders and
  // calendars share their indexes, one builder having been added for each calendar.
  for (std::size_t index = 0; index < _calendars.size(); ++index) {
    const Calendar& calendar = _calendars[index];
    // No BaseCalendarUID, or -1, means that the calendar stands on its own.
    if (calendar.baseUid.empty() || calendar.baseUid == "-1") continue;
    const auto base = calendars.nameOfUid.find(calendar.baseUid);
    if (base == calendars.nameOfUid.end()) {
      error = _fileName + ":" + std::to_string(calendar.line) + ": calendar UID " + calendar.uid + " \"" +
              calendar.name + "\": BaseCalendarUID " + calendar.baseUid + " names no calendar";
      return false;
    }
    builders[index].Definition().base = base->second;
  }
  // Copied after the bases are set and in document order, so that a definition and its builder
  // have the same index in the search below.
  for (CalendarBuilder& builder : builders) calendars.definitions.push_back(builder.Definition());

  std::vector<CalendarError> faults;
  // Called for its checks; the resolved calendars are not kept. Of several faults the first is
  // reported.
  if (!CalendarSet::Resolve(calendars.definitions, startDay, 0, faults) && !faults.empty()) {
    // The calendar of the fault: the longest name that its field starts with.
    const std::string& field = faults.front().field;
    std::size_t owner = builders.size();
    // Names may hold dots: with calendars "Site" and "Site.Night" the field
    // "calendars.Site.Night.week" begins with both prefixes, and the longer one is the owner.
    std::size_t longest = 0;
    for (std::size_t index = 0; index < builders.size(); ++index) {
      const std::string prefix = "calendars." + calendars.definitions[index].name;
      const bool owns = field == prefix || field.rfind(prefix + ".", 0) == 0;
      if (owns && prefix.size() > longest) {
        owner = index;
        longest = prefix.size();
      }
    }
    // A fault that fits no calendar is passed on in the checks' own words, without a line.
    error = owner < builders.size() ? builders[owner].Describe(faults.front())
                                    : _fileName + ": " + field + " " + faults.front().message;
    return false;
  }
  return true;
}
