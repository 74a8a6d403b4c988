// Time types of timed activities. The types t and t + 7 (t = 1 to 7) reach
// the same activity operations, with the flag 1 for t and 0 for t + 7.
#pragma once

enum VKTITimedActivityTimeType : int {
  VKTTimeTypeUnset = 0,
  VKTTimeType1 = 1,
  VKTTimeType2,
  VKTTimeType3,
  VKTTimeType4,
  VKTTimeType5,
  VKTTimeType6,
  VKTTimeType7,
  VKTTimeType8,
  VKTTimeType9,
  VKTTimeType10,
  VKTTimeType11,
  VKTTimeType12,
  VKTTimeType13,
  VKTTimeType14,
};

inline constexpr int VKTFirstTimeType = 1;
inline constexpr int VKTLastTimeType = 14;
