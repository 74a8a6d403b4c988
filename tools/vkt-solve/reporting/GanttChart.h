// The Gantt chart of a schedule report as an SVG picture of its first solved
// time type.
#pragma once

#include <string>

#include "ScheduleReport.h"

// Writes the chart of `report` to `path`; false with `error` set when the
// file cannot be written.
bool WriteGanttChart(const ScheduleReport& report, const std::string& path, std::string& error);
