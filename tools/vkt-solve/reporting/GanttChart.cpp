#include "GanttChart.h"

#include "GanttChartSvg.h"
#include "OutputFileSet.h"

// The chart is drawn whole first and then written in one go, so that a fault
// leaves no half-written picture behind.
bool WriteGanttChart(const ScheduleReport& report, const std::string& path, std::string& error) {
  return WriteFileWhole(path, RenderGanttChart(report), error);
}
