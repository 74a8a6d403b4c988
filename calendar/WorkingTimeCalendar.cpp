/*
 * Converts between instants and amounts of working time over a window of spans, each repeating the
 * pattern of one week. The constructor sums the work before each span; WorkBefore adds the part of
 * the span up to the instant, and EarliestWith reverses this by finding the span, then the week,
 * then the minute. LatestWith and PreviousWorkingInstant build on EarliestWith, so the three agree
 * on where a working minute begins and ends.
 */
#include "calendar/WorkingTimeCalendar.h"

#include <algorithm>
#include <utility>

namespace {

// 1970-01-01 was a Thursday: the week of the epoch began three days before.
constexpr std::int64_t kEpochWeekOffset = 3 * WorkingWeek::kDayMinutes;

// Plain division truncates towards zero, which would put the minutes just before the reference
// Monday into week 0 with a negative minute of the week. Rounding down keeps that minute in [0,
// kMinutes): -1 falls in week -1 at minute 10079.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

WorkingTimeCalendar::WorkingTimeCalendar(std::string name, std::vector<WorkingWeek> weeks, std::vector<Span> spans,
                                         std::int64_t originMinute, std::int64_t windowEnd)
    : name_(std::move(name)),
      weeks_(std::move(weeks)),
      spans_(std::move(spans)),
      originMinute_(originMinute),
      windowEnd_(windowEnd) {
  workBefore_.reserve(spans_.size() + 1);
  for (std::size_t index = 0; index < spans_.size(); ++index) {
    workBefore_.push_back(totalWork_);
    const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[index].week)];
    const std::int64_t end = index + 1 < spans_.size() ? spans_[index + 1].from : windowEnd_;
    // Both counts start from the same Monday, so their difference is the span's work even when it
    // begins or ends in mid-week.
    totalWork_ += WeekWork(week, end) - WeekWork(week, spans_[index].from);
  }
  workBefore_.push_back(totalWork_);
}

WorkingTimeCalendar WorkingTimeCalendar::Elapsed(std::int64_t originMinute, std::int64_t windowStart,
                                                 std::int64_t windowEnd) {
  std::array<WorkingDay, 7> days;
  days.fill(WorkingDay{{0, static_cast<std::int32_t>(WorkingWeek::kDayMinutes)}});
  WorkingTimeCalendar calendar("elapsed", {WorkingWeek(days)}, {{windowStart, 0}}, originMinute, windowEnd);
  // Set after construction, which has already summed the window's minutes as its total; from here
  // on the queries skip the week lookups.
  calendar.elapsed_ = true;
  return calendar;
}

std::int64_t WorkingTimeCalendar::WeekWork(const WorkingWeek& week, std::int64_t instant) const {
  const std::int64_t shifted = originMinute_ + instant + kEpochWeekOffset;
  const std::int64_t weeks = FloorDivide(shifted, WorkingWeek::kMinutes);
  return weeks * week.Total() + week.WorkBefore(shifted - weeks * WorkingWeek::kMinutes);
}

std::size_t WorkingTimeCalendar::SpanAt(std::int64_t instant) const {
  const auto after = std::upper_bound(spans_.begin(), spans_.end(), instant,
                                      [](std::int64_t value, const Span& span) { return value < span.from; });
  // An instant before the first span gets index 0, so the result is a valid index as long as there
  // is one span.
  return after == spans_.begin() ? 0 : static_cast<std::size_t>(after - spans_.begin()) - 1;
}

std::int64_t WorkingTimeCalendar::WorkBefore(std::int64_t instant) const {
  const std::int64_t clamped = std::clamp(instant, WindowStart(), windowEnd_);
  if (elapsed_) return clamped - WindowStart();
  const std::size_t index = SpanAt(clamped);
  const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[index].week)];
  return workBefore_[index] + WeekWork(week, clamped) - WeekWork(week, spans_[index].from);
}

std::int64_t WorkingTimeCalendar::EarliestWith(std::int64_t work) const {
  if (work <= 0) return WindowStart();
  if (work > totalWork_) return AfterWindow();
  if (elapsed_) return WindowStart() + work;
  // The last span with less work before it: the work ends inside it.
  const auto after = std::upper_bound(workBefore_.begin(), workBefore_.end() - 1, work - 1);
  // Searching for work - 1 passes over spans that add nothing: with 0, 480, 480 before three
  // spans, work 481 picks the third, while 480 still ends in the first. The chosen span therefore
  // has work, and its week's total is not zero. The closing total is left out of the search as it
  // belongs to no span.
  const auto index = static_cast<std::size_t>(after - workBefore_.begin()) - 1;
  const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[index].week)];
  const std::int64_t target = work - workBefore_[index] + WeekWork(week, spans_[index].from);
  // The - 1 keeps a full week's work in its own week: with 2400 minutes a week, a target of 2400
  // gives week 0 and a remainder of 2400, inside the (0, Total()] that EarliestReaching needs,
  // where dividing 2400 itself would leave 0.
  const std::int64_t weeks = FloorDivide(target - 1, week.Total());
  const std::int64_t minuteOfWeek = week.EarliestReaching(target - weeks * week.Total());
  return weeks * WorkingWeek::kMinutes + minuteOfWeek - kEpochWeekOffset - originMinute_;
}

std::int64_t WorkingTimeCalendar::LatestWith(std::int64_t work) const {
  if (work < 0) return BeforeWindow();
  if (work >= totalWork_) return AfterWindow();
  // One more minute of work ends at EarliestWith(work + 1), so it starts one earlier. With days of
  // 08:00 to 16:00 from Monday, work 480 gives Tuesday 08:00 here, but Monday 16:00 from
  // EarliestWith.
  return EarliestWith(work + 1) - 1;
}

bool WorkingTimeCalendar::Works(std::int64_t instant) const {
  // Tested first because SpanAt would assign an instant outside the window to the first or last
  // span.
  if (instant < WindowStart() || instant >= windowEnd_) return false;
  if (elapsed_) return true;
  const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[SpanAt(instant)].week)];
  const std::int64_t shifted = originMinute_ + instant + kEpochWeekOffset;
  return week.Works(shifted - FloorDivide(shifted, WorkingWeek::kMinutes) * WorkingWeek::kMinutes);
}

std::int64_t WorkingTimeCalendar::RunEnd(std::int64_t instant) const {
  const std::size_t index = SpanAt(instant);
  const std::int64_t spanEnd = index + 1 < spans_.size() ? spans_[index + 1].from : windowEnd_;
  if (elapsed_) return spanEnd;
  const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[index].week)];
  const std::int64_t shifted = originMinute_ + instant + kEpochWeekOffset;
  const std::int64_t weekStart = FloorDivide(shifted, WorkingWeek::kMinutes) * WorkingWeek::kMinutes;
  // Cut at the span's end because the next span may work another week. A run also stops at Monday
  // 00:00, as the runs of a week do not join those of the next. The instant must be a working
  // minute.
  return std::min(spanEnd, instant + (week.RunEnd(shifted - weekStart) - (shifted - weekStart)));
}

std::int64_t WorkingTimeCalendar::RunStart(std::int64_t instant) const {
  const std::size_t index = SpanAt(instant);
  const std::int64_t spanStart = spans_[index].from;
  if (elapsed_) return spanStart;
  const WorkingWeek& week = weeks_[static_cast<std::size_t>(spans_[index].week)];
  const std::int64_t shifted = originMinute_ + instant + kEpochWeekOffset;
  const std::int64_t weekStart = FloorDivide(shifted, WorkingWeek::kMinutes) * WorkingWeek::kMinutes;
  return std::max(spanStart, instant - ((shifted - weekStart) - week.RunStart(shifted - weekStart)));
}

std::int64_t WorkingTimeCalendar::PreviousWorkingInstant(std::int64_t instant) const {
  if (Works(instant)) return instant;
  const std::int64_t work = WorkBefore(instant);
  if (work <= 0) return BeforeWindow();
  // At a non-working instant the work so far ended with the last working minute, so its end less
  // one is its start: at 17:00 after a day of 08:00 to 16:00 this gives 15:59.
  return EarliestWith(work) - 1;
}
