// The title that a chart or a page gives a schedule.
#pragma once

#include <string>

#include "ScheduleReport.h"

// The title the user gave; else the root activity's name; else the model
// file's name without its folders.
std::string ReportTitle(const ScheduleReport& report);
