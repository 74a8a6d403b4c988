// How a time type reaches the activity: time group and flag.
#pragma once

// The time group of the activity operations for `timeType`, and the flag
// passed with them. Answers false for a time type outside 1 to 14.
inline bool VKTTimeGroupOf(int timeType, int& group, int& flag) {
  if (timeType < 1 || timeType > 14) return false;
  const int base = timeType > 7 ? timeType - 7 : timeType;
  flag = timeType > 7 ? 0 : 1;
  group = base == 5 ? 4 : base == 7 ? 5 : 3;
  return true;
}
