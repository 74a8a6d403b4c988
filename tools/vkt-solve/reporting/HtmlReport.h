// The interactive report of a schedule: one self-contained HTML page that a
// browser opens from the disk, with the Gantt chart of every solved time
// type, the activity tree, links, details and search.
#pragma once

#include <string>

#include "ScheduleReport.h"

// The page of `report`, its data embedded.
std::string RenderHtmlReport(const ScheduleReport& report);

// Writes the page of `report` to `path`; false with `error` set when the
// file cannot be written.
bool WriteHtmlReport(const ScheduleReport& report, const std::string& path, std::string& error);
