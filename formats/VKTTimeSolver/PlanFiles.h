// Plans read from the files vkt-solve reads, and the reports it writes made
// from a Schedule. Faults throw vkt::Error with the tool's message, which
// names the file and the place.
#pragma once

#include <optional>
#include <string>

#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/Schedule.h"

namespace vkt {

// JSON (.json), PSPLIB (.sm) and ProGen/max (.sch).
enum class PlanFormat { Json, Psplib, ProgenMax };

// Table, CSV, JSON, the Gantt chart (SVG) and the interactive page (HTML).
enum class ReportFormat { Table, Csv, Json, Svg, Html };

// Reads the plan at `path`, in `format` or the one its extension names.
Plan ReadPlan(const std::string& path, std::optional<PlanFormat> format = std::nullopt);
// Reads a plan from `text`; messages name it `name`.
Plan ReadPlanText(const std::string& text, PlanFormat format, const std::string& name = "<text>");

// The report of `schedule` as vkt-solve writes it; the table and the CSV
// show the float columns with `floatColumns` (--float) or after a deadline.
std::string WriteReport(const Schedule& schedule, ReportFormat format, bool floatColumns = false);
// Writes that report to `path` the way vkt-solve writes its files: all or
// nothing, through a temporary file beside it.
void WriteReportFile(const Schedule& schedule, ReportFormat format, const std::string& path, bool floatColumns = false);

}  // namespace vkt
