// One write into a reference activity, as its write log keeps it: which
// setter was called, for which time group and flag, with which value.
#pragma once

enum class ActivityWriteOperation {
  SetStartTime,
  SetDuration,
  SetCustomizedStartTime,
  SetCustomizedDuration,
};

// The setter's name as it appears on VKTITimedActivity, e.g. "SetDuration".
const char* ActivityWriteOperationName(ActivityWriteOperation operation);

struct ActivityWriteRecord {
  ActivityWriteOperation operation;
  int group;
  // The flag as the caller gave it, before it selects one of the two sets.
  int flag;
  double value;

  friend bool operator==(const ActivityWriteRecord&, const ActivityWriteRecord&) = default;
};
