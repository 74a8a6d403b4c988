#include "FloatTexts.h"

#include "NumberText.h"

FloatTexts FloatTextsOf(const ReportTimes& times, const char* missing, const char* critical,
                        const char* notCritical) {
  if (!times.slack) return {missing, missing, missing, missing, missing};
  const ReportFloat& slack = *times.slack;
  return {NumberTextOr(slack.lateStart, missing), NumberTextOr(slack.lateEnd, missing),
          NumberTextOr(slack.totalFloat, missing), NumberTextOr(slack.freeFloat, missing),
          slack.critical ? critical : notCritical};
}
