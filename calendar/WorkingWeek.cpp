/*
 * Turns seven days of intervals into sorted, disjoint runs and answers queries by binary search
 * over them. The constructor merges first and sums afterwards, and the lookups depend on that
 * order of runs.
 */
#include "calendar/WorkingWeek.h"

#include <algorithm>

WorkingWeek::WorkingWeek(const std::array<WorkingDay, 7>& days) {
  std::vector<Run> intervals;
  for (std::size_t day = 0; day < days.size(); ++day) {
    const std::int64_t dayStart = static_cast<std::int64_t>(day) * kDayMinutes;
    for (const WorkingInterval& interval : days[day]) {
      intervals.push_back({dayStart + interval.from, dayStart + interval.to, 0});
    }
  }
  std::sort(intervals.begin(), intervals.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
  for (const Run& interval : intervals) {
    if (interval.from >= interval.to) continue;
    // Touching counts as joined: Monday 1320 to 1440 and Tuesday 1440 to 1800 become one run, 1320
    // to 1800. Sunday's end is never joined to Monday's start.
    if (!runs_.empty() && runs_.back().to >= interval.from) {
      runs_.back().to = std::max(runs_.back().to, interval.to);
      continue;
    }
    runs_.push_back(interval);
  }
  for (Run& run : runs_) {
    run.workBefore = total_;
    total_ += run.to - run.from;
  }
}

std::ptrdiff_t WorkingWeek::LastRunFrom(std::int64_t minute) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), minute,
                                      [](std::int64_t value, const Run& run) { return value < run.from; });
  return (after - runs_.begin()) - 1;
}

std::int64_t WorkingWeek::WorkBefore(std::int64_t minute) const {
  const std::ptrdiff_t index = LastRunFrom(minute);
  if (index < 0) return 0;
  const Run& run = runs_[static_cast<std::size_t>(index)];
  // The min covers a minute in the gap after a run: with a run 480 to 960, minute 1000 counts 480.
  return run.workBefore + std::min(minute, run.to) - run.from;
}

std::int64_t WorkingWeek::EarliestReaching(std::int64_t work) const {
  // The first run whose end reaches the work.
  const auto run = std::lower_bound(runs_.begin(), runs_.end(), work, [](const Run& candidate, std::int64_t value) {
    return candidate.workBefore + (candidate.to - candidate.from) < value;
  });
  // Work that exactly fills a run stops at its end: with runs 480 to 720 and 780 to 1020, work 240
  // gives 720 and 241 gives 781. Work above the total would find no run.
  return run->from + (work - run->workBefore);
}

bool WorkingWeek::Works(std::int64_t minute) const {
  const std::ptrdiff_t index = LastRunFrom(minute);
  return index >= 0 && minute < runs_[static_cast<std::size_t>(index)].to;
}

std::int64_t WorkingWeek::RunEnd(std::int64_t minute) const {
  // Needs a working minute, as ensured by asking Works first; before the first run LastRunFrom
  // gives -1, which is no index.
  return runs_[static_cast<std::size_t>(LastRunFrom(minute))].to;
}

std::int64_t WorkingWeek::RunStart(std::int64_t minute) const {
  return runs_[static_cast<std::size_t>(LastRunFrom(minute))].from;
}
