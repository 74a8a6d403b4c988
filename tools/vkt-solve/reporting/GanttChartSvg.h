// The Gantt chart of a schedule as an SVG document.
#pragma once

#include <cstddef>
#include <string>

#include "ScheduleReport.h"

// Above this many relations the chart draws no arrows: they would hide the bars.
inline constexpr std::size_t ganttMostDrawnRelations = 200;

// The SVG text of the chart of the report's first solved time type: one row
// per activity in the report's order with its name, a bar from start to end
// (a summary bar for an activity with children, a hatched bar for a
// collapsed one, a diamond for a zero-length one), a time axis, the
// relations as elbow arrows when there are few enough, and the warning as a
// banner. Every text is escaped, so the document is well-formed XML.
std::string RenderGanttChart(const ScheduleReport& report);
