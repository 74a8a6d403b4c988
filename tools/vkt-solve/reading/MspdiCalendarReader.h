// Reads the calendars of a project XML interchange (MSPDI) document into
// working-time calendar definitions: each calendar's week, its exceptions
// (recurring ones laid out as the dates they cover), its work weeks and its
// base calendar. The document's parser hands over the elements below
// <Calendars> as they open and close.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "calendar/CalendarDefinition.h"

// The calendars of a document, named as the plan names them: a calendar's
// name is its Name (or "calendar UID n" when it has none).
struct MspdiCalendars {
  std::vector<CalendarDefinition> definitions;
  // The name of each calendar by its UID.
  std::map<std::string, std::string> nameOfUid;
};

class MspdiCalendarReader {
 public:
  explicit MspdiCalendarReader(const std::string& fileName) : _fileName(fileName) {}

  // `path` is the element path below <Calendars> ("Calendar", "WeekDays",
  // ...) of the element that opens on `line`, or that closes holding `text`.
  void Open(const std::vector<std::string>& path, std::size_t line);
  void Close(const std::vector<std::string>& path, const std::string& text);

  // The definitions of the calendars read, checked over the calendar window
  // of a plan starting on `startDay`; false with `error` naming the file, the
  // line and the calendar (UID and name) of the first fault. `ignored`
  // counts the calendar fields that carry nothing for a schedule.
  bool Finish(std::chrono::sys_days startDay, MspdiCalendars& calendars, std::string& error,
              std::map<std::string, std::size_t>& ignored);

  struct Time {
    std::size_t line = 0;
    std::string from;
    std::string to;
  };
  // A WeekDay, or the day part of an Exception: which day, whether it works,
  // its working times, and its dates when it is an exception.
  struct Day {
    std::size_t line = 0;
    std::string dayType;
    std::string dayWorking;
    std::vector<Time> times;
    std::string fromDate;
    std::string toDate;
  };
  struct Exception {
    Day day;
    std::string type;
    std::string period;
    std::string daysOfWeek;
    std::string month;
    std::string monthDay;
  };
  struct WorkWeek {
    std::size_t line = 0;
    std::string fromDate;
    std::string toDate;
    std::vector<Day> days;
  };
  struct Calendar {
    std::size_t line = 0;
    std::string uid;
    std::string name;
    std::string baseUid;
    std::vector<Day> weekDays;
    std::vector<Exception> exceptions;
    std::vector<WorkWeek> workWeeks;
  };

 private:
  Day* CurrentDay(const std::vector<std::string>& path);

  const std::string& _fileName;
  std::vector<Calendar> _calendars;
  std::map<std::string, std::size_t> _ignored;
};
