// The text writers of a schedule report. Each answers the whole text, which
// the caller prints or writes to a file; a chart writer stands beside them
// (GanttChart.h).
#pragma once

#include <string>

#include "ScheduleReport.h"

// Whether the table ends with the warning: a table on standard output leaves
// it to the messages, so that it is printed once.
enum class TableWarning { Shown, Left };

// One block per time type: activities indented by depth, with start, end and
// duration in aligned columns, then the warning when there is one and it is shown.
std::string WriteScheduleTable(const ScheduleReport& report, TableWarning warning = TableWarning::Shown);

// How the CSV writes an id or a name that a spreadsheet would run as a
// formula (one beginning with =, +, -, @, a tab or a carriage return, and
// not simply a number): behind a leading apostrophe, or as it is.
enum class CsvText { Guarded, Raw };

// time_type,id,name,start,end with one row per activity and time type.
std::string WriteScheduleCsv(const ScheduleReport& report, CsvText mode = CsvText::Guarded);
// { "warning": ..., "timeTypes": [ { "timeType": t, "activities": [...] } ] }
std::string WriteScheduleJson(const ScheduleReport& report);
