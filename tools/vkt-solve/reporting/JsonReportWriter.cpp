/*
 * Turns a solved schedule into one indented JSON text by appending to a single string: the warning
 * first, then for each time type a list that repeats every activity row. Times are looked up by
 * the activity's row, so each time type must hold one entry per activity. Missing numbers and
 * dates come out as null, so the keys stay in place.
 */
#include <nlohmann/json.hpp>

#include "FloatTexts.h"
#include "NumberText.h"
#include "ReportWriters.h"

namespace {

// `text` as a JSON string, with invalid UTF-8 replaced rather than refused.
std::string Quoted(const std::string& text) {
  // The default error handler would throw on invalid UTF-8; replace puts U+FFFD there instead. The
  // false keeps non-ASCII letters as they are rather than as escapes.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The date of `time` as a JSON string, null when it has none.
std::string DateValue(const ScheduleCalendar& calendar, const std::optional<double>& time) {
  if (!time) return "null";
  // A time for which the calendar has no date gives null too, like a missing time.
  const std::optional<std::string> date = calendar.DateText(*time);
  return date ? "\"" + *date + "\"" : "null";
}

// One activity row: {"id", "name", ["parent" for fakes,] "start", "end",
// ["startDate", "endDate",] "lateStart", "lateEnd", ["lateStartDate",
// "lateEndDate",] "totalFloat", "freeFloat", "critical"}, the dates with a
// calendar only.
void WriteActivity(const ScheduleReport& report, std::size_t row, const ReportTimes& times, std::string& text) {
  const ReportActivity& activity = report.activities[row];
  text += "        {\"id\": " + Quoted(activity.id) + ", \"name\": " + Quoted(activity.name);
  if (activity.fake && activity.parent != ReportActivity::noParent) {
    text += ", \"parent\": " + Quoted(report.activities[activity.parent].id);
  }
  // NumberTextOr writes its exact form by default, so 0.1 reads back as the same double; infinite
  // and NaN times become null, as JSON has no numbers for them.
  text += ", \"start\": " + NumberTextOr(times.start, "null") + ", \"end\": " + NumberTextOr(times.end, "null");
  const std::optional<ScheduleCalendar>& calendar = report.calendar;
  if (calendar) {
    text +=
        ", \"startDate\": " + DateValue(*calendar, times.start) + ", \"endDate\": " + DateValue(*calendar, times.end);
  }
  const FloatTexts slack = FloatTextsOf(times, "null", "true", "false");
  text += ", \"lateStart\": " + slack.lateStart + ", \"lateEnd\": " + slack.lateEnd;
  if (calendar) {
    const std::optional<ReportFloat>& figures = times.slack;
    text +=
        ", \"lateStartDate\": " +
        DateValue(*calendar, figures ? std::optional<double>(figures->lateStart) : std::nullopt) +
        ", \"lateEndDate\": " + DateValue(*calendar, figures ? std::optional<double>(figures->lateEnd) : std::nullopt);
  }
  text += ", \"totalFloat\": " + slack.totalFloat + ", \"freeFloat\": " + slack.freeFloat +
          ", \"critical\": " + slack.critical + "}";
}

}  // namespace

std::string WriteScheduleJson(const ScheduleReport& report) {
  std::string text = "{\n  \"warning\": " + Quoted(report.warning) + ",\n  \"timeTypes\": [";
  for (std::size_t type = 0; type < report.timeTypes.size(); ++type) {
    const ReportTimeType& solved = report.timeTypes[type];
    // The separator goes before each item, so no comma trails the last one.
    text += type == 0 ? "\n" : ",\n";
    text += "    {\n      \"timeType\": " + std::to_string(solved.timeType) + ",\n      \"activities\": [";
    for (std::size_t row = 0; row < report.activities.size(); ++row) {
      text += row == 0 ? "\n" : ",\n";
      WriteActivity(report, row, solved.times[row], text);
    }
    text += report.activities.empty() ? "]\n    }" : "\n      ]\n    }";
  }
  text += report.timeTypes.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}
