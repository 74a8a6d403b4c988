// Reads a plan in the project XML interchange format (MSPDI): the project's
// start, its tasks in outline order with their durations, and the
// predecessor links with their types and lags. What the schedule does not
// use is counted in one note; what it cannot compute exactly is refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ModelDescription.h"
#include "MspdiCalendarReader.h"

// The working time that the document gives, beside the model: its calendars,
// the project's calendar and each task's own (names, empty for none).
struct MspdiPlanCalendars {
  MspdiCalendars calendars;
  std::string projectCalendar;
  // (task UID, calendar name) of each task that names a calendar.
  std::vector<std::pair<std::string, std::string>> taskCalendars;
};

// Reads the MSPDI document `text` into `model`; false with `error` naming
// `fileName`, the line and the task (UID and name) of the first fault.
bool ReadMspdiModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error);
// The same, with the document's calendars.
bool ReadMspdiPlan(const std::string& text, const std::string& fileName, ModelDescription& model,
                   MspdiPlanCalendars& calendars, std::string& error);

// True when `text` opens like an XML document (after a byte-order mark and
// blanks), which no other model format does.
bool LooksLikeXml(const std::string& text);
