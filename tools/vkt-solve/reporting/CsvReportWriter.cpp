#include "ControlEscapes.h"
#include "FloatTexts.h"
#include "NumberText.h"
#include "ReportWriters.h"

namespace {

// A field with its control characters escaped (line breaks too, so that a
// record stays on one line), quoted when it holds a comma or a quote.
std::string Field(const std::string& raw) {
  const std::string text = EscapeControlCharacters(raw);
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

}  // namespace

std::string WriteScheduleCsv(const ScheduleReport& report) {
  std::string text = "time_type,id,name,start,end";
  if (report.calendar) text += ",start_date,end_date";
  text += report.floatColumns ? ",late_start,late_end,total_float,free_float,critical\n" : "\n";
  for (const ReportTimeType& solved : report.timeTypes) {
    const std::string timeType = std::to_string(solved.timeType);
    for (std::size_t row = 0; row < report.activities.size(); ++row) {
      const ReportActivity& activity = report.activities[row];
      const ReportTimes& times = solved.times[row];
      text += timeType + "," + Field(activity.id) + "," + Field(activity.name) + "," +
              NumberTextOr(times.start, "", NumberForm::Resolution) + "," + NumberTextOr(times.end, "", NumberForm::Resolution);
      if (report.calendar) {
        text += "," + report.calendar->DateTextOr(times.start, "") + "," +
                report.calendar->DateTextOr(times.end, "");
      }
      if (report.floatColumns) {
        const FloatTexts slack = FloatTextsOf(times, "", "true", "false", NumberForm::Resolution);
        text += "," + slack.lateStart + "," + slack.lateEnd + "," + slack.totalFloat + "," +
                slack.freeFloat + "," + slack.critical;
      }
      text += "\n";
    }
  }
  return text;
}
