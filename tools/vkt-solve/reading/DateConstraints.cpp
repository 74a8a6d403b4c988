/*
 * Names the kinds of date constraint, turns their dates into times counted from the plan's start,
 * and narrows a range of start and end times by them. ResolveConstraintDates fills in the `time`
 * of constraints given as dates; NarrowBoundRange takes such a time as a plain number.
 */
#include "DateConstraints.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t minutesPerDay = 1440;

}  // namespace

// The kind's value is the index, so the names must stay in the order of the enumerators.
const char* DateConstraintField(DateConstraintKind kind) {
  constexpr const char* fields[] = {"startNoEarlierThan", "startNoLaterThan", "finishNoEarlierThan",
                                    "finishNoLaterThan",  "mustStartOn",      "mustFinishOn"};
  return fields[static_cast<int>(kind)];
}

bool BoundsFinish(DateConstraintKind kind) {
  return kind == DateConstraintKind::FinishNoEarlierThan || kind == DateConstraintKind::FinishNoLaterThan ||
         kind == DateConstraintKind::MustFinishOn;
}

bool IsConstraintDate(const std::string& text) {
  return ScheduleCalendar::FromStartDate(text, ScheduleTimeUnit::Minutes).has_value();
}

// Constraints without a date keep the time they have. The first fault ends the loop, with the
// times before it already set.
bool ResolveConstraintDates(ModelDescription& model, const std::optional<ScheduleCalendar>& calendar,
                            const std::string& fileName, std::string& error) {
  for (ModelDateConstraint& constraint : model.dateConstraints) {
    if (constraint.date.empty()) continue;
    if (!calendar) {
      error = fileName + ": " + constraint.path + ": the date " + constraint.date +
              " needs the plan's start date (\"start\" or --start-date), or give the time as a number";
      return false;
    }
    // The result is used unchecked, so each date must be one that FromStartDate can read.
    std::int64_t minutes = ScheduleCalendar::FromStartDate(constraint.date, calendar->Unit())->OriginMinutes();
    // A finish date is the last day of work, as the reports show one.
    if (BoundsFinish(constraint.kind) && constraint.date.size() == 10) minutes += minutesPerDay;
    // A finish date equal to the plan's start gives 1440 minutes here, not 0; at 60 minutes a unit
    // that is time 24.
    const std::int64_t sinceStart = minutes - calendar->OriginMinutes();
    if (sinceStart < 0) {
      error = fileName + ": " + constraint.path + ": the date " + constraint.date + " lies before the plan's start";
      return false;
    }
    constraint.time = static_cast<double>(sinceStart) / calendar->MinutesPerUnit();
  }
  return true;
}

// Bounds only ever tighten, so the order of constraints does not matter: earliest starts of 3 and
// 5 leave 5. Contradictory ones leave an earliest time above the latest.
void NarrowBoundRange(VKTTimeBoundRange& range, DateConstraintKind kind, double time) {
  switch (kind) {
    case DateConstraintKind::StartNoEarlierThan:
      range.earliestStart = std::max(range.earliestStart, time);
      return;
    case DateConstraintKind::StartNoLaterThan:
      range.latestStart = std::min(range.latestStart, time);
      return;
    case DateConstraintKind::FinishNoEarlierThan:
      range.earliestEnd = std::max(range.earliestEnd, time);
      return;
    case DateConstraintKind::FinishNoLaterThan:
      range.latestEnd = std::min(range.latestEnd, time);
      return;
    case DateConstraintKind::MustStartOn:
      NarrowBoundRange(range, DateConstraintKind::StartNoEarlierThan, time);
      NarrowBoundRange(range, DateConstraintKind::StartNoLaterThan, time);
      return;
    case DateConstraintKind::MustFinishOn:
      NarrowBoundRange(range, DateConstraintKind::FinishNoEarlierThan, time);
      NarrowBoundRange(range, DateConstraintKind::FinishNoLaterThan, time);
      return;
  }
}

// A summary that spans its tasks meets these two exactly when each task does; the other kinds do
// not carry over to every task.
bool HoldsOnSummary(DateConstraintKind kind) {
  return kind == DateConstraintKind::StartNoEarlierThan || kind == DateConstraintKind::FinishNoLaterThan;
}
