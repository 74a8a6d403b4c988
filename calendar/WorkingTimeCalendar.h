// A calendar's working time as a function of time: W(t), the working
// minutes before the instant t, where an instant is a whole minute counted
// from the plan's start. The time line is cut into spans of days, each
// working the week of one pattern (the calendar's week, a work week, or an
// exception's intervals every day); the spans carry the working minutes
// before them, so that t -> W(t) and back are binary searches over the spans
// and then over the runs of one week, whole weeks taken by arithmetic.
//
// A calendar covers a window of years around the plan's start, set when it
// is resolved; W is 0 before the window and its total after it. Instants
// that no work in the window reaches read as AfterWindow() (or
// BeforeWindow() counting backwards).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/WorkingWeek.h"

class WorkingTimeCalendar {
 public:
  // A span of the time line from instant `from` to the next span's, working
  // the week `week`.
  struct Span {
    std::int64_t from;
    std::int32_t week;
  };

  // `originMinute` is the plan's start in minutes since 1970-01-01 00:00;
  // the spans are in order and the first begins at `windowStart`, the last
  // ends at `windowEnd` (instants of the plan).
  WorkingTimeCalendar(std::string name, std::vector<WorkingWeek> weeks, std::vector<Span> spans,
                      std::int64_t originMinute, std::int64_t windowEnd);
  // The calendar that works all the time, over the same window.
  static WorkingTimeCalendar Elapsed(std::int64_t originMinute, std::int64_t windowStart, std::int64_t windowEnd);

  const std::string& Name() const { return name_; }
  bool IsElapsed() const { return elapsed_; }
  std::int64_t WindowStart() const { return spans_.front().from; }
  std::int64_t WindowEnd() const { return windowEnd_; }
  std::int64_t BeforeWindow() const { return WindowStart() - 1; }
  std::int64_t AfterWindow() const { return windowEnd_ + 1; }
  // The working minutes of the whole window.
  std::int64_t TotalWork() const { return totalWork_; }

  // W(t): the working minutes from the window's start to the instant t.
  std::int64_t WorkBefore(std::int64_t instant) const;
  // The working minutes from `from` to `to` (negative when `to` is earlier).
  std::int64_t WorkBetween(std::int64_t from, std::int64_t to) const { return WorkBefore(to) - WorkBefore(from); }
  // The least instant t with W(t) >= work: the end of the working minute
  // that brings the work there; the window's start for work <= 0.
  std::int64_t EarliestWith(std::int64_t work) const;
  // The greatest instant t with W(t) <= work: the start of the next working
  // minute after that work.
  std::int64_t LatestWith(std::int64_t work) const;

  // Whether the minute that begins at `instant` works.
  bool Works(std::int64_t instant) const;
  // The end of the run of working minutes that holds the working minute
  // `instant`, or an earlier instant where two spans meet.
  std::int64_t RunEnd(std::int64_t instant) const;
  // The start of that run, or a later instant where two spans meet.
  std::int64_t RunStart(std::int64_t instant) const;
  // The first working minute at or after `instant`.
  std::int64_t NextWorkingInstant(std::int64_t instant) const { return LatestWith(WorkBefore(instant)); }
  // The last working minute at or before `instant`.
  std::int64_t PreviousWorkingInstant(std::int64_t instant) const;

 private:
  // The index of the span that holds `instant` (clamped to the window).
  std::size_t SpanAt(std::int64_t instant) const;
  // Whole weeks and the minute of the week of an instant.
  std::int64_t WeekWork(const WorkingWeek& week, std::int64_t instant) const;

  std::string name_;
  std::vector<WorkingWeek> weeks_;
  std::vector<Span> spans_;
  // The working minutes before each span, and the total after the last.
  std::vector<std::int64_t> workBefore_;
  std::int64_t originMinute_ = 0;
  std::int64_t windowEnd_ = 0;
  std::int64_t totalWork_ = 0;
  bool elapsed_ = false;
};
