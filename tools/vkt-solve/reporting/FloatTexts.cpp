/*
 * Turns one row's float figures into texts; a row without them gets `missing` in all five fields,
 * the critical mark included, rather than `notCritical`.
 */
#include "FloatTexts.h"

#include "NumberText.h"

FloatTexts FloatTextsOf(const ReportTimes& times, const char* missing, const char* critical, const char* notCritical,
                        NumberForm form) {
  if (!times.slack) return {missing, missing, missing, missing, missing};
  const ReportFloat& slack = *times.slack;
  return {NumberTextOr(slack.lateStart, missing, form), NumberTextOr(slack.lateEnd, missing, form),
          NumberTextOr(slack.totalFloat, missing, form), NumberTextOr(slack.freeFloat, missing, form),
          slack.critical ? critical : notCritical};
}
