#include "GanttChart.h"

// Stand-in until the chart is drawn: writes nothing and reports success.
bool WriteGanttChart(const ScheduleReport&, const std::string&, std::string&) { return true; }
