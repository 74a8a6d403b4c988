/*
 * Writes the schedule as one JSON object by appending to a single string, without building a
 * document tree. HtmlReportData puts down the title, options, risk figures and calendar, then has
 * the activities, the relations and the time types appended in turn. The columns of a group run
 * parallel, so entry n of each describes the same row. Commas between members are placed by hand,
 * and the finished text passes once through the escaping for script elements.
 */
#include "HtmlReportData.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "FloatTexts.h"
#include "NumberText.h"
#include "ReportTitle.h"

namespace {

// Bits of an activity's "flags".
constexpr int collapsedFlag = 1;
constexpr int fakeFlag = 2;
constexpr int loopFlag = 4;

// `text` as a JSON string, with invalid UTF-8 replaced rather than refused.
std::string Quoted(const std::string& text) {
  // Compact, on one line, with non-ASCII characters left as UTF-8. The library's default handler
  // would throw on a malformed byte, so a single bad name would stop the whole report.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends `"key":[v0,v1,...]` with each value written by `write`.
template <typename Write>
void AppendColumn(std::string& text, const char* key, std::size_t count, Write write) {
  text += '"';
  text += key;
  text += "\":[";
  for (std::size_t index = 0; index < count; ++index) {
    if (index > 0) text += ',';
    // `write` must append exactly one JSON value to the same string, null included, or the later
    // entries no longer line up with their rows.
    write(index);
  }
  text += ']';
}

// Every character that could end the script element early, or start a
// comment in it, written as a JSON escape; they only occur inside strings.
std::string ForScriptElement(const std::string& json) {
  std::string safe;
  safe.reserve(json.size());
  for (std::size_t index = 0; index < json.size(); ++index) {
    const char character = json[index];
    if (character == '<') {
      safe += "\\u003c";
    } else if (character == '>') {
      safe += "\\u003e";
    } else if (character == '&') {
      safe += "\\u0026";
    } else if (json.compare(index, 3, "\xE2\x80\xA8") == 0 || json.compare(index, 3, "\xE2\x80\xA9") == 0) {
      // The line and paragraph separators end a line in older scripts.
      safe += json[index + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // The loop's own increment passes the third byte of the separator.
      index += 2;
    } else {
      safe += character;
    }
  }
  return safe;
}

int RelationKindCode(ReportRelationKind kind) {
  switch (kind) {
    case ReportRelationKind::StartStart:
      return 1;
    case ReportRelationKind::EndEnd:
      return 2;
    case ReportRelationKind::Delay:
      return 3;
    case ReportRelationKind::Precedence:
      break;
  }
  // Precedence and any value not listed above share code 0.
  return 0;
}

void AppendActivities(const ScheduleReport& report, std::string& text) {
  const std::unordered_set<std::string> loopNames(report.loopActivities.begin(), report.loopActivities.end());
  const std::vector<ReportActivity>& activities = report.activities;
  text += "\"activities\":{";
  AppendColumn(text, "id", activities.size(), [&](std::size_t row) { text += Quoted(activities[row].id); });
  text += ',';
  AppendColumn(text, "name", activities.size(), [&](std::size_t row) { text += Quoted(activities[row].name); });
  text += ',';
  AppendColumn(text, "parent", activities.size(), [&](std::size_t row) {
    const std::size_t parent = activities[row].parent;
    // -1 is free to mean no parent because row numbers start at 0.
    text += parent == ReportActivity::noParent ? "-1" : std::to_string(parent);
  });
  text += ',';
  AppendColumn(text, "flags", activities.size(), [&](std::size_t row) {
    const ReportActivity& activity = activities[row];
    // The bits add up: a collapsed activity whose name is in a loop gets 1 + 4 = 5, or 7 when it
    // is fake as well. A childless activity does not count as collapsed, whatever its `expanded`
    // says.
    int flags = 0;
    if (activity.hasChildren && !activity.expanded) flags |= collapsedFlag;
    if (activity.fake) flags |= fakeFlag;
    // The loop line names activities by name, so every activity of a
    // loop name is marked.
    if (loopNames.count(activity.name) != 0) flags |= loopFlag;
    text += std::to_string(flags);
  });
  text += '}';
}

void AppendRelations(const ScheduleReport& report, std::string& text) {
  const std::vector<ReportRelation>& relations = report.relations;
  text += "\"relations\":{";
  AppendColumn(text, "from", relations.size(),
               [&](std::size_t index) { text += std::to_string(relations[index].from); });
  text += ',';
  AppendColumn(text, "to", relations.size(), [&](std::size_t index) { text += std::to_string(relations[index].to); });
  text += ',';
  AppendColumn(text, "kind", relations.size(),
               [&](std::size_t index) { text += std::to_string(RelationKindCode(relations[index].kind)); });
  text += ',';
  AppendColumn(text, "delay", relations.size(),
               [&](std::size_t index) { text += NumberTextOr(relations[index].delay, "null"); });
  text += ',';
  AppendColumn(text, "mode", relations.size(), [&](std::size_t index) {
    const std::optional<int> mode = relations[index].mode;
    // null keeps a relation without a mode apart from one whose mode is 0.
    text += mode ? std::to_string(*mode) : "null";
  });
  text += '}';
}

// The columns of the late dates and float, null where an activity has none;
// left out when no activity of the type has them.
void AppendFloatColumns(std::size_t count, const ReportTimeType& solved, std::string& text) {
  // The texts are gathered before anything is written, since whether the columns appear at all is
  // known only after the last row.
  std::vector<FloatTexts> figures;
  figures.reserve(count);
  bool any = false;
  for (std::size_t row = 0; row < count; ++row) {
    // Rows past the end of `times` read this empty record; being static, it can be bound by
    // reference like the stored ones.
    static const ReportTimes untimed;
    const ReportTimes& times = row < solved.times.size() ? solved.times[row] : untimed;
    any = any || times.slack.has_value();
    figures.push_back(FloatTextsOf(times, "null", "true", "false"));
  }
  if (!any) return;
  const auto column = [&](const char* key, std::string FloatTexts::*field) {
    // The comma comes first here, so leaving the columns out leaves no dangling comma after "end".
    text += ',';
    AppendColumn(text, key, count, [&](std::size_t row) { text += figures[row].*field; });
  };
  column("lateStart", &FloatTexts::lateStart);
  column("lateEnd", &FloatTexts::lateEnd);
  column("totalFloat", &FloatTexts::totalFloat);
  column("freeFloat", &FloatTexts::freeFloat);
  column("critical", &FloatTexts::critical);
}

// One time type: its start and end columns, null where there is no time,
// and its float columns when it has them.
void AppendTimeType(const ScheduleReport& report, const ReportTimeType& solved, std::string& text) {
  const std::size_t count = report.activities.size();
  const auto timeOf = [&](std::size_t row, std::optional<double> ReportTimes::*field) {
    // A `times` shorter than the activity list is padded with null: 5 activities and 3 times give
    // two null entries at the end.
    return row < solved.times.size() ? solved.times[row].*field : std::nullopt;
  };
  text += "{\"timeType\":" + std::to_string(solved.timeType) + ',';
  AppendColumn(text, "start", count,
               [&](std::size_t row) { text += NumberTextOr(timeOf(row, &ReportTimes::start), "null"); });
  text += ',';
  AppendColumn(text, "end", count,
               [&](std::size_t row) { text += NumberTextOr(timeOf(row, &ReportTimes::end), "null"); });
  AppendFloatColumns(count, solved, text);
  text += '}';
}

}  // namespace

std::string HtmlReportData(const ScheduleReport& report, const HtmlReportOptions& options,
                           const std::string& riskData) {
  std::string text = "{\"title\":" + Quoted(ReportTitle(report)) + ",\"warning\":" + Quoted(report.warning);
  text += ",\"statusTime\":" + NumberTextOr(options.statusTime, "null");
  text += ",\"deadline\":" + NumberTextOr(options.deadline, "null");
  text += std::string(",\"paper\":") + (options.paper == PaperSize::Letter ? "\"letter\"" : "\"a4\"");
  // The risk text goes in as it is, neither parsed nor quoted, so text that is not valid JSON
  // would spoil the whole object.
  text += ",\"risk\":" + (riskData.empty() ? std::string("null") : riskData);
  text += ",\"calendar\":";
  if (report.calendar) {
    text += "{\"originMinutes\":" + std::to_string(report.calendar->OriginMinutes()) +
            ",\"minutesPerUnit\":" + std::to_string(report.calendar->MinutesPerUnit()) + '}';
  } else {
    text += "null";
  }
  text += ',';
  AppendActivities(report, text);
  text += ',';
  AppendRelations(report, text);
  text += ",\"timeTypes\":[";
  for (std::size_t type = 0; type < report.timeTypes.size(); ++type) {
    if (type > 0) text += ',';
    AppendTimeType(report, report.timeTypes[type], text);
  }
  text += "]}";
  // Runs last, over everything, so the strings inside `riskData` are covered too. JSON's own
  // punctuation holds none of the escaped characters and passes unchanged.
  return ForScriptElement(text);
}
