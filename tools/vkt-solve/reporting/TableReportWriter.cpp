#include <algorithm>
#include <vector>

#include "ControlEscapes.h"
#include "DateColumns.h"
#include "FloatTexts.h"
#include "NumberText.h"
#include "ReportWriters.h"
#include "TimeTypeLabel.h"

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
  return NumberTextOr(*times.end - *times.start, "-", NumberForm::Resolution);
}

// The name of a row, indented by its depth.
std::string NameCell(const ReportActivity& activity) {
  const std::size_t indentation = std::min(activity.depth, deepestIndentation);
  std::string cell(2 * indentation, ' ');
  if (activity.depth > deepestIndentation) cell += "(depth " + std::to_string(activity.depth) + ") ";
  return cell + EscapeControlCharacters(activity.name);
}

// `text` followed by blanks up to `width` characters.
std::string PadRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

// `text` preceded by blanks up to `width` characters.
std::string PadLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, DisplayWidth(text)), ' ') + text;
}

// "Time type 11 (displayed type 4)" when the user chose the time type, else
// "Schedule of MODEL".
std::string BlockTitle(const ScheduleReport& report, const ReportTimeType& solved) {
  if (!report.timeTypeChosen) {
    return report.modelName.empty() ? "Schedule" : "Schedule of " + EscapeControlCharacters(report.modelName);
  }
  std::string title = TimeTypeLabel(solved.timeType);
  title[0] = 'T';
  return title;
}

// One block: a title line, a header and one aligned row per activity; with
// a calendar, the start and end dates after the duration; with float
// columns, late start, late end, total and free float and the critical mark.
void WriteBlock(const ScheduleReport& report, const ReportTimeType& solved, const std::optional<DateColumns>& dates,
                std::string& text) {
  using Row = std::vector<std::string>;
  std::vector<Row> rows{{"activity", "start", "end", "duration"}};
  if (dates) rows[0].insert(rows[0].end(), {"start date", "end date"});
  if (report.floatColumns) {
    for (const char* title : {"late start", "late end", "total float", "free float", "critical"}) {
      rows[0].push_back(title);
    }
  }
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    const ReportTimes& times = solved.times[row];
    rows.push_back({NameCell(report.activities[row]), NumberTextOr(times.start, "-", NumberForm::Resolution),
                    NumberTextOr(times.end, "-", NumberForm::Resolution), DurationCell(times)});
    if (dates) rows.back().insert(rows.back().end(), {dates->StartText(times, "-"), dates->EndText(times, "-")});
    if (!report.floatColumns) continue;
    const FloatTexts slack = FloatTextsOf(times, "-", "yes", "no", NumberForm::Resolution);
    rows.back().insert(rows.back().end(),
                       {slack.lateStart, slack.lateEnd, slack.totalFloat, slack.freeFloat, slack.critical});
  }
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const Row& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    }
  }
  text += BlockTitle(report, solved) + "\n";
  for (const Row& row : rows) {
    std::string line = PadRight(row[0], widths[0]);
    for (std::size_t column = 1; column < row.size(); ++column) line += "  " + PadLeft(row[column], widths[column]);
    text += line + "\n";
  }
}

}  // namespace

std::string WriteScheduleTable(const ScheduleReport& report, TableWarning warning) {
  std::string text;
  const std::optional<DateColumns> dates =
      report.calendar ? std::optional<DateColumns>(std::in_place, report, *report.calendar) : std::nullopt;
  for (const ReportTimeType& solved : report.timeTypes) {
    if (!text.empty()) text += "\n";
    WriteBlock(report, solved, dates, text);
  }
  if (warning == TableWarning::Shown && !report.warning.empty()) {
    text += "\nWarning: " + EscapeControlCharacters(report.warning, LineBreaks::Keep) + "\n";
  }
  return text;
}
