/*
 * Folds types above 7 back by 7: 11 gives 4, 7 stays 7.
 */
#include "TimeTypeLabel.h"

std::string TimeTypeLabel(int timeType) {
  const int displayedType = timeType > 7 ? timeType - 7 : timeType;
  return "time type " + std::to_string(timeType) + " (displayed type " + std::to_string(displayedType) + ")";
}
