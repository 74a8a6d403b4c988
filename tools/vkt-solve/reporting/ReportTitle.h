// The title that a chart or a page gives a schedule.
#pragma once

#include <string>

#include "ScheduleReport.h"

// The root activity's name; the model file's name without its folders when
// the root has none (or there is no root).
std::string ReportTitle(const ScheduleReport& report);
