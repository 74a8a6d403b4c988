// What a solve leaves for a test to read: a start and an end, and the
// records of a results table, which belong to the table's user.
#pragma once

#include <ostream>

#include "ORXHashObject.h"
#include "VKTITimedActivity.h"
#include "VKTTimeSolverResults.h"

// A start and an end, as an activity or a result record holds them.
struct Span {
  double start = 0.0;
  double end = 0.0;
  friend bool operator==(const Span&, const Span&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Span& span) {
    return out << "[" << span.start << ", " << span.end << "]";
  }
};

// Releases every record of a results table and empties it.
inline void ReleaseResults(ORXHashObject& results) {
  results.ForEach([](const void*, void* value) { static_cast<VKTTimeSolverResults*>(value)->Release(); });
  results.RemoveAll();
}

// The record of an activity in a results table, or null.
inline VKTTimeSolverResults* ResultOf(const ORXHashObject& results, const VKTITimedActivity_var& activity) {
  return static_cast<VKTTimeSolverResults*>(results.Get(activity.Get()));
}

// The record of `activity` in a results table; [-1, -1] when there is none.
inline Span RecordSpanOf(const ORXHashObject& results, const VKTITimedActivity_var& activity) {
  const VKTTimeSolverResults* record = ResultOf(results, activity);
  if (record == nullptr) return {-1.0, -1.0};
  return {record->GetStartTime(), record->GetEndTime()};
}
