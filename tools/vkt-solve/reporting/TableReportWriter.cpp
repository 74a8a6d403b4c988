#include <algorithm>

#include "NumberText.h"
#include "ReportWriters.h"

namespace {

// Rows deeper than this are indented as deep as this, with their depth
// written before the name, so that a very deep tree keeps short lines.
constexpr std::size_t deepestIndentation = 40;

// The number of characters (UTF-8 code points) of `text`.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (char character : text) {
    if ((static_cast<unsigned char>(character) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// End minus start, or "-" when either is missing.
std::string DurationCell(const ReportTimes& times) {
  if (!times.start || !times.end) return "-";
  return NumberTextOr(*times.end - *times.start, "-");
}

// The name of a row, indented by its depth.
std::string NameCell(const ReportActivity& activity) {
  const std::size_t indentation = std::min(activity.depth, deepestIndentation);
  std::string cell(2 * indentation, ' ');
  if (activity.depth > deepestIndentation) cell += "(depth " + std::to_string(activity.depth) + ") ";
  return cell + activity.name;
}

// `text` followed by blanks up to `width` characters.
std::string PadRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

// `text` preceded by blanks up to `width` characters.
std::string PadLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, DisplayWidth(text)), ' ') + text;
}

// One block: a title line, a header and one aligned row per activity.
void WriteBlock(const ScheduleReport& report, const ReportTimeType& solved, std::string& text) {
  struct Row {
    std::string name, start, end, duration, startDate, endDate;
  };
  const std::optional<ScheduleCalendar>& calendar = report.calendar;
  std::vector<Row> rows{{"activity", "start", "end", "duration", "start date", "end date"}};
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    const ReportTimes& times = solved.times[row];
    rows.push_back({NameCell(report.activities[row]), NumberTextOr(times.start, "-"),
                    NumberTextOr(times.end, "-"), DurationCell(times),
                    calendar ? calendar->DateTextOr(times.start, "-") : "",
                    calendar ? calendar->DateTextOr(times.end, "-") : ""});
  }
  std::size_t nameWidth = 0, startWidth = 0, endWidth = 0, durationWidth = 0, dateWidth = 0;
  for (const Row& row : rows) {
    nameWidth = std::max(nameWidth, DisplayWidth(row.name));
    startWidth = std::max(startWidth, DisplayWidth(row.start));
    endWidth = std::max(endWidth, DisplayWidth(row.end));
    durationWidth = std::max(durationWidth, DisplayWidth(row.duration));
    dateWidth = std::max({dateWidth, DisplayWidth(row.startDate), DisplayWidth(row.endDate)});
  }
  text += "Time type " + std::to_string(solved.timeType) + "\n";
  for (const Row& row : rows) {
    text += PadRight(row.name, nameWidth) + "  " + PadLeft(row.start, startWidth) + "  " +
            PadLeft(row.end, endWidth) + "  " + PadLeft(row.duration, durationWidth);
    if (calendar) text += "  " + PadRight(row.startDate, dateWidth) + "  " + row.endDate;
    text += "\n";
  }
}

}  // namespace

std::string WriteScheduleTable(const ScheduleReport& report) {
  std::string text;
  for (const ReportTimeType& solved : report.timeTypes) {
    if (!text.empty()) text += "\n";
    WriteBlock(report, solved, text);
  }
  if (!report.warning.empty()) text += "\nWarning: " + report.warning + "\n";
  return text;
}
