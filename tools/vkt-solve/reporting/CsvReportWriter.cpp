#include "ControlEscapes.h"
#include "DateColumns.h"
#include "NumberText.h"
#include "ReportWriters.h"

namespace {

// Whether `raw` is a plain decimal number (sign, digits, point, exponent),
// which a spreadsheet reads as that number and never as a formula.
bool IsDecimalNumber(const std::string& raw) {
  std::size_t at = 0;
  const auto digits = [&raw, &at] {
    const std::size_t first = at;
    while (at < raw.size() && raw[at] >= '0' && raw[at] <= '9') ++at;
    return at - first;
  };
  if (at < raw.size() && (raw[at] == '+' || raw[at] == '-')) ++at;
  std::size_t mantissa = digits();
  if (at < raw.size() && raw[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < raw.size() && (raw[at] == 'e' || raw[at] == 'E')) {
    ++at;
    if (at < raw.size() && (raw[at] == '+' || raw[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == raw.size();
}

// Whether a spreadsheet would take `raw` for a formula: it begins with one
// of the characters that start one, and is not simply a number.
bool ReadsAsFormula(const std::string& raw) {
  if (raw.empty()) return false;
  switch (raw.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return !IsDecimalNumber(raw);
    default:
      return false;
  }
}

// Whether `raw` goes into a field as it is: printable ASCII without a comma
// or a quote, which neither escaping nor quoting would change.
bool IsPlainField(const std::string& raw) {
  for (const char character : raw) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x20 || byte >= 0x7F || byte == ',' || byte == '"') return false;
  }
  return true;
}

// Appends a text field with its control characters escaped (line breaks
// too, so that a record stays on one line), quoted when it holds a comma or
// a quote; a text that a spreadsheet would run as a formula gets a leading
// apostrophe, unless the text is to stay raw.
void AppendField(std::string& text, const std::string& raw, CsvText mode) {
  const bool guarded = mode == CsvText::Guarded && ReadsAsFormula(raw);
  if (!guarded && IsPlainField(raw)) {
    text += raw;
    return;
  }
  const std::string escaped = (guarded ? "'" : "") + EscapeControlCharacters(raw);
  if (escaped.find_first_of(",\"") == std::string::npos) {
    text += escaped;
    return;
  }
  text += '"';
  for (const char character : escaped) {
    if (character == '"') text += '"';
    text += character;
  }
  text += '"';
}

// Appends the float columns of one row; all empty when the row has none.
void AppendFloatColumns(std::string& text, const ReportTimes& times) {
  if (!times.slack) {
    text += ",,,,,";
    return;
  }
  const ReportFloat& slack = *times.slack;
  for (const std::optional<double> figure :
       {std::optional<double>(slack.lateStart), std::optional<double>(slack.lateEnd),
        std::optional<double>(slack.totalFloat), slack.freeFloat}) {
    text += ',';
    AppendNumberTextOr(text, figure, "", NumberForm::Resolution);
  }
  text += slack.critical ? ",true" : ",false";
}

// A generous guess of the text's length, so that it is allocated once.
std::size_t EstimatedLength(const ScheduleReport& report) {
  std::size_t rowLength = 48;
  if (report.calendar) rowLength += 48;
  if (report.floatColumns) rowLength += 96;
  std::size_t namesLength = 0;
  for (const ReportActivity& activity : report.activities) namesLength += activity.id.size() + activity.name.size();
  return 128 + report.timeTypes.size() * (namesLength + report.activities.size() * rowLength);
}

}  // namespace

std::string WriteScheduleCsv(const ScheduleReport& report, CsvText mode) {
  std::string text;
  text.reserve(EstimatedLength(report));
  text += "time_type,id,name,start,end";
  if (report.calendar) text += ",start_date,end_date";
  text += report.floatColumns ? ",late_start,late_end,total_float,free_float,critical\n" : "\n";
  const std::optional<DateColumns> dates =
      report.calendar ? std::optional<DateColumns>(std::in_place, report, *report.calendar) : std::nullopt;
  for (const ReportTimeType& solved : report.timeTypes) {
    const std::string timeType = std::to_string(solved.timeType) + ",";
    for (std::size_t row = 0; row < report.activities.size(); ++row) {
      const ReportActivity& activity = report.activities[row];
      const ReportTimes& times = solved.times[row];
      text += timeType;
      AppendField(text, activity.id, mode);
      text += ',';
      AppendField(text, activity.name, mode);
      text += ',';
      AppendNumberTextOr(text, times.start, "", NumberForm::Resolution);
      text += ',';
      AppendNumberTextOr(text, times.end, "", NumberForm::Resolution);
      if (dates) {
        text += ',';
        text += dates->StartText(times, "");
        text += ',';
        text += dates->EndText(times, "");
      }
      if (report.floatColumns) AppendFloatColumns(text, times);
      text += '\n';
    }
  }
  return text;
}
