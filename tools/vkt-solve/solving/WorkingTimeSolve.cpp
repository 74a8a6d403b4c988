/*
 * Turns a model's durations, lags and bounds into whole minutes, each counted in its calendar, so
 * that a schedule can be solved in working time, and turns the solved times back into the plan's
 * units. Prepare refuses what it cannot handle, then rewrites the model in place and records the
 * calendar numbers of activities and lags. Scope ties those numbers to the activity objects of one
 * schedule tree and hands the passes two lookups that answer from them. ConvertReport comes last,
 * on times still in minutes. The model's activity positions are the shared key throughout, so
 * their order must not change between the steps.
 */
#include "WorkingTimeSolve.h"

#include <algorithm>
#include <cmath>

#include "NumberText.h"

namespace {

bool IsElapsed(const std::string& calendar) { return calendar == "elapsed"; }

}  // namespace

// A model that gives time settings but names "elapsed" everywhere still answers false. One
// activity or lag with another calendar is enough for true.
bool UsesWorkingTime(const ModelDescription& model) {
  const ModelTimeSettings& time = model.time;
  if (!time.given) return false;
  return !IsElapsed(time.plan.calendar) ||
         std::any_of(time.activityCalendars.begin(), time.activityCalendars.end(),
                     [](const auto& entry) { return !IsElapsed(entry.second); }) ||
         std::any_of(time.lagCalendars.begin(), time.lagCalendars.end(),
                     [](const ModelLagCalendar& lag) { return !IsElapsed(lag.calendar); });
}

// A calendar's number is its position in `_calendars`: the size before the insertion is the next
// free position, so the map and the vector must only grow together. A name seen before keeps its
// number and adds nothing.
std::int32_t WorkingTimeSolve::NumberOf(const std::string& calendar) {
  const auto [known, added] = _calendarNumbers.emplace(calendar, static_cast<std::int32_t>(_calendars.size()));
  if (added) _calendars.push_back(_set.Find(calendar));
  return known->second;
}

// Every refusal returns before the first value is converted, so a null result leaves `model` and
// `notes` untouched and sets only `error`. On success the model holds minutes; preparing it a
// second time would scale them again.
std::unique_ptr<WorkingTimeSolve> WorkingTimeSolve::Prepare(ModelDescription& model, std::vector<std::string>& notes,
                                                            std::string& error) {
  const PlanTimeSettings& plan = model.time.plan;
  const auto refuse = [&](const std::string& text) {
    error = text + " is not scheduled in working time yet; leave it out or give only the calendar \"elapsed\"";
    return nullptr;
  };
  for (const ModelActivity& activity : model.activities) {
    if (!activity.expanded && !activity.children.empty())
      return refuse("the collapsed activity \"" + activity.id + "\"");
  }
  if (!model.lateActivities.empty()) {
    return refuse("the placement as late as possible of \"" + model.activities[model.lateActivities.front()].id + "\"");
  }
  if (!model.deadlines.empty()) {
    return refuse("the deadline of \"" + model.activities[model.deadlines.front().first].id + "\"");
  }
  if (!plan.startDay) {
    error = "a plan with working-time calendars needs a start: give \"start\" or --start-date";
    return nullptr;
  }
  std::vector<CalendarError> faults;
  std::optional<CalendarSet> set = CalendarSet::Resolve(plan.calendars, *plan.startDay, plan.startMinute, faults);
  if (!set) {
    error = faults.empty() ? "the calendars cannot be resolved" : faults.front().field + ": " + faults.front().message;
    return nullptr;
  }
  std::unique_ptr<WorkingTimeSolve> solve(new WorkingTimeSolve(std::move(*set), plan));
  // Taken first so that "elapsed" gets number 0, which Scope and ConvertReport use for whatever is
  // no activity of the model.
  solve->NumberOf("elapsed");
  const std::size_t count = model.activities.size();
  solve->_activityCalendars.resize(count);

  // Each value in minutes of its calendar, rounded to the nearest minute;
  // the first that was not whole is named once.
  bool noted = false;
  // With a unit of 60 minutes, 1.5 becomes 90 without a note, while 0.33 gives 19.8, becomes 20
  // and is noted. `noted` is shared by all calls, so only the first such value adds a note.
  const auto minutes = [&](double value, bool elapsed, const std::string& place) {
    const double exact = value * MinutesPerUnit(plan, elapsed);
    const double rounded = std::round(exact);
    // The tolerance grows with the value, so that floating-point error in a long duration is not
    // reported as a fraction: 0.01 at 10000 minutes, and never below 1e-6.
    if (!noted && std::abs(exact - rounded) > 1e-6 * std::max(1.0, std::abs(exact))) {
      noted = true;
      notes.push_back(place + " is not a whole number of minutes (" + NumberText(exact) +
                      "): it and any others are rounded to the nearest minute");
    }
    return rounded;
  };
  const ModelTimeSettings& time = model.time;
  // The lag calendars by record: owner, family, variant, entry.
  using RecordKey = std::tuple<std::size_t, PrecedenceFamily, int, std::size_t>;
  std::map<RecordKey, std::string> lagCalendars;
  for (const ModelLagCalendar& lag : time.lagCalendars) {
    // Should two entries name the same record, the later one wins.
    lagCalendars[{lag.owner, lag.family, lag.variant, lag.entry}] = lag.calendar;
  }
  const auto lagCalendarOf = [&](const RecordKey& key) -> const std::string* {
    const auto found = lagCalendars.find(key);
    return found == lagCalendars.end() ? nullptr : &found->second;
  };
  for (std::size_t index = 0; index < count; ++index) {
    ModelActivity& activity = model.activities[index];
    const std::string& calendar = time.CalendarOf(index);
    solve->_activityCalendars[index] = solve->NumberOf(calendar);
    const bool elapsed = IsElapsed(calendar);
    activity.duration = minutes(activity.duration, elapsed, "the duration of \"" + activity.id + "\"");
    activity.durationType5 = minutes(activity.durationType5, elapsed, "the durationType5 of \"" + activity.id + "\"");
    activity.durationType7 = minutes(activity.durationType7, elapsed, "the durationType7 of \"" + activity.id + "\"");
    // Bounds and starts are points on the time axis, not amounts of work, so they count elapsed
    // minutes whatever the activity's calendar is.
    activity.lowerBound = minutes(activity.lowerBound, true, "the lowerBound of \"" + activity.id + "\"");
    activity.start = minutes(activity.start, true, "the start of \"" + activity.id + "\"");
    for (const ModelQuery& query : activity.queries) {
      const std::span<ModelRelatedActivity> entries = model.EntriesToChange(query);
      for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        const std::string* own = lagCalendarOf({index, query.family, query.variant, entry});
        // A lag without a calendar of its own is measured in that of the activity holding the
        // record; LagCalendar falls back the same way, so the converted value and the solve agree.
        const std::string& lag = own != nullptr ? *own : calendar;
        entries[entry].delay =
            minutes(entries[entry].delay, IsElapsed(lag),
                    "a lag of \"" + activity.id + "\" to \"" + model.activities[entries[entry].activity].id + "\"");
        const LagKind kind = query.family == PrecedenceFamily::StartStart ? LagKind::StartToStart
                             : query.family == PrecedenceFamily::EndEnd   ? LagKind::EndToEnd
                                                                          : LagKind::EndToStart;
        // Keyed by holder, then the related activity. Only lags with their own calendar are
        // stored, since the fallback covers the others.
        if (own != nullptr) solve->_lags[{index, entries[entry].activity, kind}].calendar = solve->NumberOf(lag);
      }
    }
  }
  // A maximum is converted in the same calendar as the lag of its record, so that the two stay
  // comparable.
  for (ModelLagMaximum& maximum : model.lagMaxima) {
    const std::string* own = lagCalendarOf({maximum.owner, maximum.family, maximum.variant, maximum.entry});
    const std::string& lag = own != nullptr ? *own : time.CalendarOf(maximum.owner);
    maximum.maximum =
        minutes(maximum.maximum, IsElapsed(lag), "a maxLag of \"" + model.activities[maximum.owner].id + "\"");
  }
  // Runs after the loop that fills `_lags`, because it keeps a calendar found there and otherwise
  // takes the holder's. The entry is stored in either case, to carry the `true` mark.
  for (const auto& [holder, named] : model.startFinishRecords) {
    const LagKey key{holder, named, LagKind::EndToStart};
    const auto found = solve->_lags.find(key);
    CalendarOfLag lag{found != solve->_lags.end() ? found->second.calendar : solve->_activityCalendars[holder], true};
    solve->_lags[key] = lag;
  }
  return solve;
}

// The record belongs to the later activity, hence the key begins with `to`.
CalendarOfLag WorkingTimeSolve::LagCalendar(std::size_t from, std::size_t to, LinkPoints points) const {
  const LagKind kind = points == LinkPoints::StartToStart ? LagKind::StartToStart
                       : points == LinkPoints::EndToEnd   ? LagKind::EndToEnd
                                                          : LagKind::EndToStart;
  // Start-to-end has no kind of its own and would come out as EndToStart above; without this test
  // it could pick up the calendar of an end-to-start lag between the same two.
  if (points != LinkPoints::StartToEnd) {
    const auto found = _lags.find({to, from, kind});
    if (found != _lags.end()) return found->second;
  }
  return {_activityCalendars[to], false};
}

std::optional<std::size_t> WorkingTimeSolve::IndexOf(const ORXBaseUnknown* activity) const {
  const auto found = _indexOfActivity.find(activity);
  if (found == _indexOfActivity.end()) return std::nullopt;
  return found->second;
}

// The lookups capture `this` and read the index when called, so this object must outlive their
// use, and a further call for another tree redirects them to that tree.
std::unique_ptr<WorkingTimePasses> WorkingTimeSolve::Scope(const ScheduleTree& tree) {
  _indexOfActivity.clear();
  // Covers the model's activities only; nodes that edits add behind them stay unknown to IndexOf.
  for (std::size_t index = 0; index < _activityCalendars.size(); ++index) {
    _indexOfActivity.emplace(tree.Handle(index)->GetImpl(0), index);
  }
  // A unit solver of no model activity works elapsed time.
  const auto activityCalendar = [this](const ORXBaseUnknown* activity) {
    const std::optional<std::size_t> index = IndexOf(activity);
    return index ? _activityCalendars[*index] : 0;
  };
  const auto lagCalendar = [this](const ORXBaseUnknown* from, const ORXBaseUnknown* to, LinkPoints points) {
    const std::optional<std::size_t> fromIndex = IndexOf(from);
    const std::optional<std::size_t> toIndex = IndexOf(to);
    if (!fromIndex || !toIndex) return CalendarOfLag{};
    return LagCalendar(*fromIndex, *toIndex, points);
  };
  return std::make_unique<WorkingTimePasses>(_calendars, activityCalendar, lagCalendar, !_lags.empty());
}

// Expects times in minutes and divides them in place, so it may run only once on a report.
void WorkingTimeSolve::ConvertReport(ScheduleReport& report) const {
  const double elapsedMinutes = MinutesPerUnit(_plan, true);
  for (ReportTimeType& type : report.timeTypes) {
    for (std::size_t row = 0; row < type.times.size(); ++row) {
      ReportTimes& times = type.times[row];
      // The report's rows are the model's activities in their order.
      const std::int32_t number = row < _activityCalendars.size() ? _activityCalendars[row] : 0;
      const WorkingTimeCalendar& calendar = *_calendars[static_cast<std::size_t>(number)];
      const double unit = MinutesPerUnit(_plan, calendar.IsElapsed());
      // Has to come before the divisions of start and end below, because WorkBetween counts from
      // minutes.
      if (times.slack && times.start && times.end) {
        // Float counts the working minutes between the early and the late
        // points in the activity's own calendar.
        ReportFloat& slack = *times.slack;
        const auto work = [&](double from, double to) {
          return static_cast<double>(calendar.WorkBetween(static_cast<std::int64_t>(std::llround(from)),
                                                          static_cast<std::int64_t>(std::llround(to))));
        };
        // The smaller of the two distances counts: 120 working minutes between the starts and 60
        // between the ends give 60, which is a total float of 1 if the unit is 60 minutes.
        const double total = std::min(work(*times.start, slack.lateStart), work(*times.end, slack.lateEnd));
        // Float is an amount of work and is divided by the unit of the activity's calendar; the
        // late points are times and take the elapsed unit.
        slack.totalFloat = total / unit;
        slack.freeFloat.reset();
        slack.critical = total <= 0.0;
        slack.lateStart /= elapsedMinutes;
        slack.lateEnd /= elapsedMinutes;
      }
      if (times.start) *times.start /= elapsedMinutes;
      if (times.end) *times.end /= elapsedMinutes;
    }
  }
}
