/*
 * Checks one definition piece by piece and appends a message for what it finds, carrying on after
 * a fault so that one call can report several. Weeks, exceptions and work weeks share the same
 * interval check, and the field name grows as the checks descend. Ranges whose dates pass are
 * collected with their place in the list and compared for overlap once the list is through. The
 * base calendar's name is not looked at here.
 */
#include "calendar/CalendarDefinitionCheck.h"

#include <algorithm>
#include <numeric>

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

std::string Indexed(const std::string& field, std::size_t index) { return field + "[" + std::to_string(index) + "]"; }

void CheckDay(const WorkingDay& intervals, const std::string& field, std::vector<CalendarError>& errors) {
  for (std::size_t index = 0; index < intervals.size(); ++index) {
    const WorkingInterval& interval = intervals[index];
    if (interval.from < 0 || interval.to > 1440) {
      errors.push_back({Indexed(field, index), "lies outside the day (00:00 to 24:00)"});
    } else if (interval.from >= interval.to) {
      errors.push_back({Indexed(field, index), interval.from == interval.to ? "is empty" : "ends before it begins"});
    }
  }
  // Indices are sorted, not intervals, because a message must name the place in the model's list.
  // Comparing neighbours is enough to tell whether well-formed intervals overlap: one that reaches
  // past any later start also reaches past the start next to its own.
  std::vector<std::size_t> order(intervals.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return intervals[a].from < intervals[b].from; });
  for (std::size_t place = 1; place < order.size(); ++place) {
    const WorkingInterval& earlier = intervals[order[place - 1]];
    const WorkingInterval& later = intervals[order[place]];
    // Empty and backward intervals were reported above and are left out. The comparison is strict
    // because `to` is excluded: 480-720 and 720-900 merely touch, while 480-720 and 700-900
    // overlap.
    if (earlier.from < earlier.to && later.from < later.to && earlier.to > later.from) {
      errors.push_back({Indexed(field, order[place]), "overlaps " + Indexed(field, order[place - 1])});
    }
  }
}

void CheckWeek(const WeekDefinition& week, const std::string& field, std::vector<CalendarError>& errors) {
  for (std::size_t weekday = 0; weekday < week.days.size(); ++weekday) {
    if (week.days[weekday]) CheckDay(*week.days[weekday], field + "." + kWeekdayKeys[weekday], errors);
  }
}

// A recurring date needs only a month and day that some year has.
bool Exists(const year_month_day& date, bool everyYear) {
  if (!everyYear) return date.ok();
  // 2000 is a leap year, so 29 February passes and 30 February does not; the date's own year plays
  // no part.
  return (year{2000} / date.month() / date.day()).ok();
}

// Checks a range's two dates; true when both exist and, for a dated range,
// it does not end before it begins.
bool CheckRange(const year_month_day& from, const year_month_day& to, bool everyYear, const std::string& field,
                std::vector<CalendarError>& errors) {
  bool fine = true;
  if (!Exists(from, everyYear)) {
    errors.push_back({field + ".from", "is not a date of the calendar"});
    fine = false;
  }
  if (!Exists(to, everyYear)) {
    errors.push_back({field + ".to", "is not a date of the calendar"});
    fine = false;
  }
  // Both dates must exist before they become day counts. A recurring range skips this test, so 24
  // December to 2 January is accepted.
  if (fine && !everyYear && sys_days{to} < sys_days{from}) {
    errors.push_back({field + ".to", "lies before its from"});
    fine = false;
  }
  return fine;
}

// Reports each range of `ranges` (indices into the list named `field`) that
// overlaps an earlier one.
void CheckNoOverlap(std::vector<std::pair<std::size_t, std::pair<sys_days, sys_days>>> ranges, const std::string& field,
                    std::vector<CalendarError>& errors) {
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
  for (std::size_t place = 1; place < ranges.size(); ++place) {
    // Both ends belong to a range, hence <=: one ending on 5 January overlaps one starting that
    // day.
    if (ranges[place].second.first <= ranges[place - 1].second.second) {
      errors.push_back({Indexed(field, ranges[place].first), "overlaps " + Indexed(field, ranges[place - 1].first)});
    }
  }
}

}  // namespace

bool CheckCalendarDefinition(const CalendarDefinition& definition, std::vector<CalendarError>& errors) {
  const std::size_t before = errors.size();
  const std::string field = "calendars." + definition.name;
  if (definition.name == "elapsed") errors.push_back({field, "is the name of the built-in calendar"});
  CheckWeek(definition.week, field + ".week", errors);

  std::vector<std::pair<std::size_t, std::pair<sys_days, sys_days>>> dated;
  for (std::size_t index = 0; index < definition.exceptions.size(); ++index) {
    const ExceptionDefinition& exception = definition.exceptions[index];
    const std::string place = Indexed(field + ".exceptions", index);
    // Done before the dates, since a bad date skips the rest of the loop body.
    if (exception.work) CheckDay(*exception.work, place + ".work", errors);
    if (!CheckRange(exception.from, exception.to, exception.everyYear, place, errors)) continue;
    // The index goes along because recurring and faulty entries are left out, which shifts the
    // places in `dated`.
    if (!exception.everyYear) dated.push_back({index, {sys_days{exception.from}, sys_days{exception.to}}});
  }
  CheckNoOverlap(dated, field + ".exceptions", errors);

  std::vector<std::pair<std::size_t, std::pair<sys_days, sys_days>>> weeks;
  for (std::size_t index = 0; index < definition.workWeeks.size(); ++index) {
    const WorkWeekDefinition& workWeek = definition.workWeeks[index];
    const std::string place = Indexed(field + ".workWeeks", index);
    CheckWeek(workWeek.week, place + ".week", errors);
    if (CheckRange(workWeek.from, workWeek.to, false, place, errors)) {
      weeks.push_back({index, {sys_days{workWeek.from}, sys_days{workWeek.to}}});
    }
  }
  CheckNoOverlap(weeks, field + ".workWeeks", errors);
  // Measured against the size on entry, so faults already in the list do not fail this calendar.
  return errors.size() == before;
}
