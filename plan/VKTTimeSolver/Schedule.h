// The result of a solve as plain values: one row per activity in depth-first
// pre-order (the root first), and per solved time type the early and late
// dates, float and the critical mark of each row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "VKTTimeSolver/Plan.h"

namespace vkt {

struct ScheduledActivity {
  std::string id;
  std::string name;
  // The row of the parent; absent for the root.
  std::optional<std::size_t> parent;
  std::size_t depth = 0;
  bool hasChildren = false;
  bool expanded = true;
  // A placeholder added by a what-if edit ("fake-N").
  bool fake = false;
};

// The figures of one row; absent where the solve gave none.
struct ActivityTimes {
  std::optional<double> earlyStart;
  std::optional<double> earlyEnd;
  std::optional<double> lateStart;
  std::optional<double> lateEnd;
  std::optional<double> totalFloat;
  std::optional<double> freeFloat;
  std::optional<bool> critical;
};

// The figures of one time type as columns over the rows; NaN where absent,
// critical 0 where absent.
struct TimeColumns {
  TimeType timeType = TimeType::Type11;
  std::vector<double> earlyStart;
  std::vector<double> earlyEnd;
  std::vector<double> lateStart;
  std::vector<double> lateEnd;
  std::vector<double> totalFloat;
  std::vector<double> freeFloat;
  std::vector<std::uint8_t> critical;
};

// Time 0 of a dated plan, in minutes since 1970-01-01T00:00, and the minutes in one time step.
struct ScheduleOrigin {
  std::int64_t originMinutes = 0;
  int minutesPerUnit = 1440;
};

class Schedule {
 public:
  const std::vector<ScheduledActivity>& Activities() const { return _activities; }
  // The row of the activity `id` (or of a fake's label); throws when there is none.
  std::size_t Row(const std::string& id) const;
  // The solved time types, ascending.
  std::vector<TimeType> TimeTypes() const;
  // The columns of `timeType`; throws when it was not solved.
  const TimeColumns& Columns(TimeType timeType) const;
  // The figures of one row in `timeType`.
  ActivityTimes Times(TimeType timeType, std::size_t row) const;
  ActivityTimes Times(TimeType timeType, const std::string& id) const { return Times(timeType, Row(id)); }

  // Empty after a clean solve; else the solve's warning text.
  const std::string& Warning() const { return _warning; }
  // Whether a pass failed, so that some times were not computed.
  bool Failed() const { return _failed; }
  // The activities of the endless loop that made the solve fail, in order.
  const std::vector<std::string>& LoopActivities() const { return _loopActivities; }
  // What the solve or the edits did that the user should hear of.
  const std::vector<std::string>& Notes() const { return _notes; }
  // The origin of the dates when the plan has a start date.
  const std::optional<ScheduleOrigin>& Origin() const { return _origin; }

 private:
  friend struct ScheduleAccess;
  std::vector<ScheduledActivity> _activities;
  std::unordered_map<std::string, std::size_t> _rows;
  std::vector<TimeColumns> _columns;
  std::string _warning;
  bool _failed = false;
  std::vector<std::string> _loopActivities;
  std::vector<std::string> _notes;
  std::optional<ScheduleOrigin> _origin;
  // What the report writers read (<VKTTimeSolver/PlanFiles.h>).
  std::shared_ptr<const void> _report;
};

}  // namespace vkt
