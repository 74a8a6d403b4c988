// One week of working time, Monday 00:00 to the next Monday 00:00, as runs
// of working minutes with their prefix sums: the working minutes before any
// minute of the week, and the least minute before which a given amount of
// work lies, each by a binary search over the runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calendar/CalendarDefinition.h"

class WorkingWeek {
 public:
  static constexpr std::int64_t kDayMinutes = 1440;
  static constexpr std::int64_t kMinutes = 7 * kDayMinutes;

  // The week of `days` (Monday first), whose intervals are checked already:
  // inside the day and not overlapping. Intervals that touch, also over
  // midnight, make one run.
  explicit WorkingWeek(const std::array<WorkingDay, 7>& days);

  // The working minutes of the whole week.
  std::int64_t Total() const { return total_; }
  // The working minutes in [0, minute), for a minute in [0, kMinutes].
  std::int64_t WorkBefore(std::int64_t minute) const;
  // The least minute m of (0, kMinutes] with WorkBefore(m) >= work, for a
  // work in (0, Total()].
  std::int64_t EarliestReaching(std::int64_t work) const;
  // Whether the minute [minute, minute + 1) works, for a minute in [0, kMinutes).
  bool Works(std::int64_t minute) const;
  // The end and the start of the run that holds the working minute `minute`.
  std::int64_t RunEnd(std::int64_t minute) const;
  std::int64_t RunStart(std::int64_t minute) const;

 private:
  struct Run {
    std::int64_t from;
    std::int64_t to;
    std::int64_t workBefore;
  };
  // The index of the last run that begins at or before `minute`, or -1.
  std::ptrdiff_t LastRunFrom(std::int64_t minute) const;

  std::vector<Run> runs_;
  std::int64_t total_ = 0;
};
