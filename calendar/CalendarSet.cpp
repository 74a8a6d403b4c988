/*
 * Turns calendar definitions into working calendars counted in minutes from one plan's start.
 * Resolve checks the definitions, Resolver merges each with the rules of its base, and Lay paints
 * the merged rules over a window of days and turns the painted stretches into spans. Rules are
 * painted in the order they were merged and later paint covers earlier, so that order decides
 * which rule wins. Merged rules point into the definitions, which must stay in place until Lay has
 * run.
 */
#include "calendar/CalendarSet.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// A calendar's rules with its base's laid under them, in the order they
// are laid.
struct Rules {
  std::array<WorkingDay, 7> week;
  std::vector<const WorkWeekDefinition*> workWeeks;
  std::vector<const ExceptionDefinition*> exceptions;
};

Rules ElapsedRules() {
  Rules rules;
  rules.week.fill(WorkingDay{{0, 1440}});
  return rules;
}

// The days of the window, each with the pattern laid on it last: a map from
// the first day of each stretch to its pattern.
class DayPainting {
 public:
  DayPainting(sys_days first, sys_days end) : end_(end) { stretches_[first] = 0; }

  // Lays `pattern` on the days from `from` up to but not including `to`, clipped to the window; an
  // empty range changes nothing. With stretches {0: 0} and an end of 100, painting 10 to 20 with 1
  // gives {0: 0, 10: 1, 20: 0}.
  void Paint(sys_days from, sys_days to, std::int32_t pattern) {
    from = std::max(from, stretches_.begin()->first);
    to = std::min(to, end_);
    if (from >= to) return;
    // The pattern in force on day `to` must be read before the erase, since the stretch that
    // carries it may start inside the painted range.
    const std::int32_t after = std::prev(stretches_.upper_bound(to))->second;
    stretches_.erase(stretches_.lower_bound(from), stretches_.lower_bound(to));
    stretches_[from] = pattern;
    if (to < end_) stretches_.emplace(to, after);
  }

  const std::map<sys_days, std::int32_t>& Stretches() const { return stretches_; }

 private:
  sys_days end_;
  std::map<sys_days, std::int32_t> stretches_;
};

// The date of a recurring month and day in `inYear`: February 29 of a
// common year reads as March 1 at the start of a range and February 28 at
// its end.
sys_days InYear(const year_month_day& date, year inYear, bool rangeStart) {
  const year_month_day placed = inYear / date.month() / date.day();
  if (placed.ok()) return sys_days{placed};
  return rangeStart ? sys_days{inYear / std::chrono::March / 1} : sys_days{inYear / std::chrono::February / 28};
}

class Resolver {
 public:
  Resolver(const std::vector<CalendarDefinition>& definitions, std::vector<CalendarError>& errors)
      : definitions_(definitions), errors_(errors), rules_(definitions.size()), state_(definitions.size(), 0) {
    for (std::size_t index = 0; index < definitions.size(); ++index) byName_.emplace(definitions[index].name, index);
  }

  // The rules of the definition at `index`, or null when it or a base has a
  // fault (reported once, at the calendar that names the missing or cyclic
  // base).
  const Rules* RulesOf(std::size_t index, std::vector<std::size_t>& path) {
    if (state_[index] == 2) return rules_[index] ? &*rules_[index] : nullptr;
    const CalendarDefinition& definition = definitions_[index];
    // Meeting a calendar still in state 1 means its own chain of bases leads back to it. The path
    // from its place onward gives the message: for A based on B and B on A it reads A -> B -> A.
    if (state_[index] == 1) {
      std::string through;
      for (auto place = std::find(path.begin(), path.end(), index); place != path.end(); ++place) {
        through += definitions_[*place].name + " -> ";
      }
      errors_.push_back(
          {"calendars." + definition.name + ".base", "derives from itself through " + through + definition.name});
      return nullptr;
    }
    state_[index] = 1;
    path.push_back(index);
    std::optional<Rules> rules = OwnRules(definition, path);
    path.pop_back();
    state_[index] = 2;
    rules_[index] = std::move(rules);
    return rules_[index] ? &*rules_[index] : nullptr;
  }

 private:
  std::optional<Rules> OwnRules(const CalendarDefinition& definition, std::vector<std::size_t>& path) {
    Rules rules;
    if (definition.base) {
      if (*definition.base == "elapsed") {
        rules = ElapsedRules();
      } else {
        const auto base = byName_.find(*definition.base);
        if (base == byName_.end()) {
          errors_.push_back({"calendars." + definition.name + ".base", "names no calendar: " + *definition.base});
          return std::nullopt;
        }
        const Rules* baseRules = RulesOf(base->second, path);
        if (baseRules == nullptr) return std::nullopt;
        rules = *baseRules;
      }
    }
    for (std::size_t weekday = 0; weekday < 7; ++weekday) {
      if (definition.week.days[weekday]) rules.week[weekday] = *definition.week.days[weekday];
    }
    for (const WorkWeekDefinition& workWeek : definition.workWeeks) rules.workWeeks.push_back(&workWeek);
    // Two passes put the recurring exceptions before the dated ones, so a dated one wins on a
    // shared day. The base's exceptions already stand in the list, so these cover them whatever
    // their kind.
    for (bool everyYear : {true, false}) {
      for (const ExceptionDefinition& exception : definition.exceptions) {
        if (exception.everyYear == everyYear) rules.exceptions.push_back(&exception);
      }
    }
    return rules;
  }

  const std::vector<CalendarDefinition>& definitions_;
  std::vector<CalendarError>& errors_;
  std::unordered_map<std::string, std::size_t> byName_;
  // Sized in the constructor and not resized after, so the pointers RulesOf hands out stay valid
  // while other calendars are resolved.
  std::vector<std::optional<Rules>> rules_;
  // 0 not met, 1 being resolved, 2 resolved.
  std::vector<char> state_;
};

// The calendar of `rules` over the window [first, end) of days.
std::unique_ptr<WorkingTimeCalendar> Lay(const std::string& name, const Rules& rules, sys_days first, sys_days end,
                                         sys_days startDay, std::int32_t startMinute) {
  // Index 0 is the plain week, which DayPainting lays over the whole window at the start.
  std::vector<WorkingWeek> patterns{WorkingWeek(rules.week)};
  DayPainting painting(first, end);
  for (const WorkWeekDefinition* workWeek : rules.workWeeks) {
    // Days the work week leaves unset come from the plain week, not from an earlier work week
    // under it, so where two overlap the later one replaces the earlier whole.
    std::array<WorkingDay, 7> weekDays = rules.week;
    for (std::size_t weekday = 0; weekday < 7; ++weekday) {
      if (workWeek->week.days[weekday]) weekDays[weekday] = *workWeek->week.days[weekday];
    }
    patterns.emplace_back(weekDays);
    painting.Paint(sys_days{workWeek->from}, sys_days{workWeek->to} + days{1},
                   static_cast<std::int32_t>(patterns.size()) - 1);
  }
  std::int32_t idle = -1;
  for (const ExceptionDefinition* exception : rules.exceptions) {
    std::int32_t pattern = idle;
    if (!exception->work || exception->work->empty()) {
      if (idle < 0) {
        patterns.emplace_back(std::array<WorkingDay, 7>{});
        idle = static_cast<std::int32_t>(patterns.size()) - 1;
      }
      pattern = idle;
    } else {
      std::array<WorkingDay, 7> everyDay;
      everyDay.fill(*exception->work);
      patterns.emplace_back(everyDay);
      pattern = static_cast<std::int32_t>(patterns.size()) - 1;
    }
    if (!exception->everyYear) {
      painting.Paint(sys_days{exception->from}, sys_days{exception->to} + days{1}, pattern);
      continue;
    }
    // Only months and days count for a recurring range; an end before its start, such as December
    // 24 to January 2, runs into the next year.
    const bool overYearEnd =
        exception->to.month() < exception->from.month() ||
        (exception->to.month() == exception->from.month() && exception->to.day() < exception->from.day());
    // Starting a year early lets a range that began in the December before the window reach its
    // first January; Paint cuts off what lies outside.
    for (year each = year_month_day{first}.year() - std::chrono::years{1}; each <= year_month_day{end}.year(); ++each) {
      const year last = overYearEnd ? each + std::chrono::years{1} : each;
      painting.Paint(InYear(exception->from, each, true), InYear(exception->to, last, false) + days{1}, pattern);
    }
  }

  const auto instantOf = [&](sys_days day) {
    // Minutes from the plan's start: with a start at 480, the start day's midnight is -480 and the
    // next one 960.
    return static_cast<std::int64_t>((day - startDay).count()) * 1440 - startMinute;
  };
  std::vector<WorkingTimeCalendar::Span> spans;
  for (const auto& [day, pattern] : painting.Stretches()) {
    if (!spans.empty() && spans.back().week == pattern) continue;
    spans.push_back({instantOf(day), pattern});
  }
  const std::int64_t originMinute = static_cast<std::int64_t>(startDay.time_since_epoch().count()) * 1440 + startMinute;
  return std::make_unique<WorkingTimeCalendar>(name, std::move(patterns), std::move(spans), originMinute,
                                               instantOf(end));
}

}  // namespace

std::optional<CalendarSet> CalendarSet::Resolve(const std::vector<CalendarDefinition>& definitions, sys_days startDay,
                                                std::int32_t startMinute, std::vector<CalendarError>& errors) {
  // The caller's list may already hold errors, so only growth past this count is a failure.
  const std::size_t before = errors.size();
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t index = 0; index < definitions.size(); ++index) {
    CheckCalendarDefinition(definitions[index], errors);
    if (!seen.emplace(definitions[index].name, index).second) {
      errors.push_back({"calendars." + definitions[index].name, "is defined twice"});
    }
  }
  if (errors.size() != before) return std::nullopt;

  const year startYear = year_month_day{startDay}.year();
  const sys_days first{(startYear - std::chrono::years{101}) / std::chrono::January / 1};
  const sys_days end{(startYear + std::chrono::years{102}) / std::chrono::January / 1};
  const auto instantOf = [&](sys_days day) {
    return static_cast<std::int64_t>((day - startDay).count()) * 1440 - startMinute;
  };
  const std::int64_t originMinute = static_cast<std::int64_t>(startDay.time_since_epoch().count()) * 1440 + startMinute;

  CalendarSet set;
  // The elapsed calendar takes place 0, where Elapsed and Find expect it; the indexes kept in
  // byName_ count it too.
  set.calendars_.push_back(std::make_unique<WorkingTimeCalendar>(
      WorkingTimeCalendar::Elapsed(originMinute, instantOf(first), instantOf(end))));
  Resolver resolver(definitions, errors);
  for (std::size_t index = 0; index < definitions.size(); ++index) {
    std::vector<std::size_t> path;
    const Rules* rules = resolver.RulesOf(index, path);
    // A faulty calendar is passed over so that the others' faults are found too; the check after
    // the loop drops the whole set.
    if (rules == nullptr) continue;
    set.byName_.emplace(definitions[index].name, set.calendars_.size());
    set.calendars_.push_back(Lay(definitions[index].name, *rules, first, end, startDay, startMinute));
  }
  if (errors.size() != before) return std::nullopt;
  return set;
}

const WorkingTimeCalendar* CalendarSet::Find(std::string_view name) const {
  if (name == "elapsed") return calendars_.front().get();
  const auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : calendars_[found->second].get();
}
