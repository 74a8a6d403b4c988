// The late dates, float and critical mark of one report row as texts, in the
// order the writers show them.
#pragma once

#include <string>

#include "NumberText.h"
#include "ScheduleReport.h"

struct FloatTexts {
  std::string lateStart;
  std::string lateEnd;
  std::string totalFloat;
  std::string freeFloat;
  std::string critical;
};

// Numbers as NumberText writes them in `form`, `missing` for a figure the
// row lacks, and `critical` or `notCritical` for the mark.
FloatTexts FloatTextsOf(const ReportTimes& times, const char* missing, const char* critical, const char* notCritical,
                        NumberForm form = NumberForm::Exact);
