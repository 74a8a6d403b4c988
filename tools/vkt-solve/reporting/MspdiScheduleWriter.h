// Writes a schedule as an MSPDI document: the tasks in outline order with
// their computed dates, early and late dates, slack and critical mark, and
// the links with their types and lags. Time units are days of a calendar
// that works around the clock, so that the dates mean what the schedule's
// times do.
#pragma once

#include <string>

#include "ModelDescription.h"
#include "ScheduleReport.h"

// Refuses a model with relations that MSPDI links cannot say: a maximum or
// exact lag, or a query in the solver's terms other than those that links
// make. False with `error` naming the activity.
bool CheckMspdiLinks(const ModelDescription& model, std::string& error);

// The document of the first solved time type of `report`, whose calendar
// counts days and whose relations and float are listed. False with `error`
// for a lag that is not a whole number of tenths of a minute.
bool WriteScheduleMspdi(const ScheduleReport& report, std::string& text, std::string& error);
