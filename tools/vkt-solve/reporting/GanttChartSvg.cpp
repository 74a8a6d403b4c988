#include "GanttChartSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "GanttTimeAxis.h"
#include "GanttXmlText.h"
#include "ReportTitle.h"
#include "TimeTypeLabel.h"

namespace {

constexpr double margin = 16.0;
constexpr double titleHeight = 30.0;
constexpr double bannerLineHeight = 16.0;
constexpr double axisHeight = 26.0;
constexpr double dateLineHeight = 12.0;
constexpr double rowHeight = 22.0;
constexpr double legendHeight = 36.0;
constexpr double timeAreaWidth = 900.0;
// Roughly the advance of one character of the 12 px sans-serif text.
constexpr double characterWidth = 7.0;
constexpr double indentPerLevel = 14.0;
constexpr std::size_t deepestIndentedLevel = 20;
constexpr std::size_t longestShownName = 48;
constexpr int mostTicks = 10;
// The horizontal stub with which an arrow leaves or enters a bar.
constexpr double arrowStub = 6.0;

constexpr std::string_view styleSheet =
    "text { fill: #1d2733; }\n"
    ".title { font-size: 15px; font-weight: bold; }\n"
    ".note, .tick { fill: #5a6673; font-size: 11px; }\n"
    ".banner text { fill: #7a1010; }\n"
    ".fake .name { font-style: italic; }\n"
    ".grid { stroke: #dde3ea; stroke-width: 1; }\n"
    ".task-bar { fill: #4a7fb5; }\n"
    ".fake .task-bar { fill: #b9cde2; stroke: #4a7fb5; stroke-dasharray: 3 2; }\n"
    ".summary-bar { fill: #27313c; }\n"
    ".collapsed-bar { fill: url(#collapsed-hatch); stroke: #2f4f6f; }\n"
    ".milestone-bar { fill: #d08a1e; stroke: #7a4f0c; }\n"
    ".relation { fill: none; stroke: #59636e; stroke-width: 1; }\n"
    ".critical .task-bar, .critical .milestone-bar { fill: #c0392b; stroke: #7a1010; }\n"
    ".critical .summary-bar { fill: #7a1010; }\n"
    ".critical .collapsed-bar { stroke: #c0392b; stroke-width: 2; }\n"
    ".relation.critical { stroke: #c0392b; stroke-width: 1.5; }\n"
    ".float-bar { fill: #9aa5b1; }\n";

constexpr std::string_view definitions =
    "<defs>\n"
    "<pattern id=\"collapsed-hatch\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#c9d6e3\"/>"
    "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#2f4f6f\" stroke-width=\"2\"/></pattern>\n"
    "<marker id=\"arrow-head\" viewBox=\"0 0 6 6\" refX=\"6\" refY=\"3\" markerWidth=\"6\" "
    "markerHeight=\"6\" orient=\"auto\"><path d=\"M0,0 L6,3 L0,6 z\" fill=\"#59636e\"/></marker>\n"
    "</defs>\n";

// A coordinate with two decimals: enough for a screen, short in the file.
std::string Coordinate(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A time as the tooltips show it.
std::string TimeText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12g", value == 0.0 ? 0.0 : value);
  return text;
}

// Where an activity lies in time.
struct TimeSpan {
  double start;
  double end;
};

// The span of the activity at `activity` in the first solved time type, when
// its start and end are finite numbers; a reversed pair is put in order.
std::optional<TimeSpan> SpanOf(const ScheduleReport& report, std::size_t activity) {
  if (report.timeTypes.empty()) return std::nullopt;
  const std::vector<ReportTimes>& times = report.timeTypes.front().times;
  if (activity >= times.size()) return std::nullopt;
  const ReportTimes& entry = times[activity];
  if (!entry.start || !entry.end) return std::nullopt;
  if (!std::isfinite(*entry.start) || !std::isfinite(*entry.end)) return std::nullopt;
  return TimeSpan{std::min(*entry.start, *entry.end), std::max(*entry.start, *entry.end)};
}

// The float figures of the activity at `activity` in the first solved time
// type, when it has them.
const ReportFloat* FloatOf(const ScheduleReport& report, std::size_t activity) {
  if (report.timeTypes.empty()) return nullptr;
  const std::vector<ReportTimes>& times = report.timeTypes.front().times;
  if (activity >= times.size() || !times[activity].slack) return nullptr;
  return &*times[activity].slack;
}

bool IsCritical(const ScheduleReport& report, std::size_t activity) {
  const ReportFloat* slack = FloatOf(report, activity);
  return slack != nullptr && slack->critical;
}

// Where the total float of an activity reaches, after its end, when it has a
// positive and finite one.
std::optional<double> FloatEndOf(const ScheduleReport& report, std::size_t activity, const TimeSpan& span) {
  const ReportFloat* slack = FloatOf(report, activity);
  if (slack == nullptr || !(slack->totalFloat > 0.0) || !std::isfinite(slack->totalFloat)) return std::nullopt;
  const double end = span.end + slack->totalFloat;
  if (!std::isfinite(end)) return std::nullopt;
  return end;
}

// The lines of the warning, each wrapped at spaces to about `width` characters.
std::vector<std::string> BannerLines(const std::string& warning, std::size_t width) {
  std::vector<std::string> lines;
  std::string_view remaining = warning;
  while (!remaining.empty()) {
    const std::size_t lineEnd = remaining.find('\n');
    std::string_view line = remaining.substr(0, lineEnd);
    remaining = lineEnd == std::string_view::npos ? std::string_view() : remaining.substr(lineEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string wrapped;
    while (!line.empty()) {
      const std::size_t wordEnd = line.find(' ');
      const std::string_view word = line.substr(0, wordEnd);
      line = wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);
      if (!wrapped.empty() && CountCharacters(wrapped) + 1 + CountCharacters(word) > width) {
        lines.push_back(std::move(wrapped));
        wrapped.clear();
      }
      if (!wrapped.empty()) wrapped += ' ';
      wrapped += word;
    }
    lines.push_back(std::move(wrapped));
  }
  return lines;
}

// The place of every part of the chart, fixed before anything is drawn.
struct ChartFrame {
  GanttTimeAxis axis;
  double timeLeft = 0.0;
  double width = 0.0;
  double bannerTop = 0.0;
  std::vector<std::string> bannerLines;
  double axisTop = 0.0;
  double rowsTop = 0.0;
  double legendTop = 0.0;
  double height = 0.0;

  // The x of `time`; halves keep the width finite for any finite axis.
  double X(double time) const {
    const double fraction = (time * 0.5 - axis.first * 0.5) / (axis.last * 0.5 - axis.first * 0.5);
    return timeLeft + std::clamp(fraction, 0.0, 1.0) * timeAreaWidth;
  }
  double RowTop(std::size_t row) const { return rowsTop + static_cast<double>(row) * rowHeight; }
  double RowMiddle(std::size_t row) const { return RowTop(row) + rowHeight / 2.0; }
};

// How far the name of `activity` is indented: by depth, up to a limit.
double IndentOf(const ReportActivity& activity) {
  return static_cast<double>(std::min(activity.depth, deepestIndentedLevel)) * indentPerLevel;
}

// The frame of the report's chart: a name column wide enough for the
// (shortened) names, an axis over every finite time, the banner's lines.
ChartFrame FrameOf(const ScheduleReport& report) {
  ChartFrame frame;
  double labelWidth = 120.0;
  std::optional<double> earliest, latest;
  for (std::size_t index = 0; index < report.activities.size(); ++index) {
    const ReportActivity& activity = report.activities[index];
    const double nameWidth =
        static_cast<double>(std::min(CountCharacters(activity.name), longestShownName) + 3) * characterWidth;
    labelWidth = std::max(labelWidth, IndentOf(activity) + nameWidth);
    if (const std::optional<TimeSpan> span = SpanOf(report, index)) {
      earliest = std::min(earliest.value_or(span->start), span->start);
      const double reach = FloatEndOf(report, index, *span).value_or(span->end);
      latest = std::max(latest.value_or(reach), reach);
    }
  }
  frame.axis = ChooseTimeAxis(earliest.value_or(0.0), latest.value_or(1.0), mostTicks);
  frame.timeLeft = margin + labelWidth;
  frame.width = frame.timeLeft + timeAreaWidth + margin * 2.0;

  const auto bannerWidth = static_cast<std::size_t>((frame.width - margin * 4.0) / characterWidth);
  if (!report.warning.empty()) frame.bannerLines = BannerLines(report.warning, bannerWidth);
  frame.bannerTop = titleHeight;
  const double bannerHeight =
      frame.bannerLines.empty()
          ? 0.0
          : static_cast<double>(frame.bannerLines.size()) * bannerLineHeight + 12.0 + margin / 2.0;
  frame.axisTop = frame.bannerTop + bannerHeight;
  // Dates take two lines: the day, and below it the time of day.
  frame.rowsTop = frame.axisTop + axisHeight + (report.calendar ? dateLineHeight : 0.0);
  frame.legendTop = frame.RowTop(report.activities.size()) + margin / 2.0;
  frame.height = frame.legendTop + legendHeight;
  return frame;
}

// The title of the chart, and a note when the relations are not drawn.
void AppendTitle(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  std::string title = ReportTitle(report);
  if (!report.timeTypes.empty()) {
    title += (title.empty() ? "" : " \xE2\x80\x94 ");
    title += TimeTypeLabel(report.timeTypes.front().timeType);
  }
  svg += "<text class=\"title\" x=\"" + Coordinate(margin) + "\" y=\"20\">" + EscapeXmlText(title) + "</text>\n";
  if (report.relations.size() <= ganttMostDrawnRelations) return;
  svg += "<text class=\"note\" x=\"" + Coordinate(frame.width - margin) + "\" y=\"20\" text-anchor=\"end\">" +
         std::to_string(report.relations.size()) + " relations not drawn (more than " +
         std::to_string(ganttMostDrawnRelations) + ")</text>\n";
}

// The warning of a failed solve in a box above the chart, one text per line.
void AppendBanner(const ChartFrame& frame, std::string& svg) {
  if (frame.bannerLines.empty()) return;
  const double boxHeight = static_cast<double>(frame.bannerLines.size()) * bannerLineHeight + 12.0;
  svg += "<g class=\"banner\"><rect x=\"" + Coordinate(margin) + "\" y=\"" + Coordinate(frame.bannerTop) +
         "\" width=\"" + Coordinate(frame.width - margin * 2.0) + "\" height=\"" + Coordinate(boxHeight) +
         "\" rx=\"3\" fill=\"#fdecec\" stroke=\"#c0392b\"/>\n";
  for (std::size_t line = 0; line < frame.bannerLines.size(); ++line) {
    const double baseline = frame.bannerTop + 6.0 + bannerLineHeight * static_cast<double>(line + 1) - 4.0;
    svg += "<text x=\"" + Coordinate(margin * 2.0) + "\" y=\"" + Coordinate(baseline) + "\">" +
           EscapeXmlText(frame.bannerLines[line]) + "</text>\n";
  }
  svg += "</g>\n";
}

// A light stripe behind every other row, so that a name can be followed to its bar.
void AppendStripes(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  svg += "<g class=\"stripes\" fill=\"#f4f6f8\">\n";
  for (std::size_t row = 1; row < report.activities.size(); row += 2) {
    svg += "<rect x=\"0\" y=\"" + Coordinate(frame.RowTop(row)) + "\" width=\"" + Coordinate(frame.width) +
           "\" height=\"" + Coordinate(rowHeight) + "\"/>\n";
  }
  svg += "</g>\n";
}

// The label of one tick: its number, or its date on one line and its time
// of day on the line below.
std::string TickLabel(const ScheduleReport& report, const ChartFrame& frame, double tick, const std::string& x) {
  const std::string baseline = Coordinate(frame.rowsTop - 8.0);
  const std::string opening = "<text class=\"tick\" x=\"" + x + "\" y=\"";
  const std::string anchor = "\" text-anchor=\"middle\">";
  if (!report.calendar) return opening + baseline + anchor + FormatTickLabel(tick, frame.axis.step) + "</text>\n";
  const std::string date = report.calendar->DateText(tick).value_or("-");
  const std::size_t timeOfDay = date.find('T');
  if (timeOfDay == std::string::npos) return opening + baseline + anchor + date + "</text>\n";
  return opening + Coordinate(frame.rowsTop - 8.0 - dateLineHeight) + anchor + date.substr(0, timeOfDay) + "</text>\n" +
         opening + baseline + anchor + date.substr(timeOfDay + 1) + "</text>\n";
}

// Tick labels above the rows and a grid line through them for every tick.
void AppendAxis(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  const std::string gridTop = Coordinate(frame.rowsTop - 4.0);
  const std::string gridBottom = Coordinate(frame.legendTop - margin / 2.0);
  svg += "<g class=\"axis\">\n";
  for (const double tick : frame.axis.ticks) {
    const std::string x = Coordinate(frame.X(tick));
    svg +=
        "<line class=\"grid\" x1=\"" + x + "\" y1=\"" + gridTop + "\" x2=\"" + x + "\" y2=\"" + gridBottom + "\"/>\n";
    svg += TickLabel(report, frame, tick, x);
  }
  svg += "</g>\n";
}

// The kind of bar an activity gets; a zero-length one is a milestone whatever else it is.
std::string_view BarKindOf(const ReportActivity& activity, const TimeSpan& span) {
  if (span.end == span.start) return "milestone";
  if (activity.hasChildren && !activity.expanded) return "collapsed";
  if (activity.hasChildren) return "summary";
  return "task";
}

// The bar of one activity in the row whose middle is at `middle`.
std::string BarOf(std::string_view kind, double left, double right, double middle) {
  const std::string top = Coordinate(middle - 6.0);
  if (kind == "milestone") {
    return "<polygon class=\"milestone-bar\" points=\"" + Coordinate(left) + "," + top + " " + Coordinate(left + 6.0) +
           "," + Coordinate(middle) + " " + Coordinate(left) + "," + Coordinate(middle + 6.0) + " " +
           Coordinate(left - 6.0) + "," + Coordinate(middle) + "\"/>";
  }
  const double width = std::max(right - left, 1.0);
  if (kind == "summary") {
    // A bracket: a thin bar whose ends point down at the children's span.
    const double cap = std::min(5.0, width / 2.0);
    const std::string barTop = Coordinate(middle - 5.0);
    const std::string barBottom = Coordinate(middle + 1.0);
    const std::string capBottom = Coordinate(middle + 5.0);
    return "<polygon class=\"summary-bar\" points=\"" + Coordinate(left) + "," + barTop + " " +
           Coordinate(left + width) + "," + barTop + " " + Coordinate(left + width) + "," + capBottom + " " +
           Coordinate(left + width - cap) + "," + barBottom + " " + Coordinate(left + cap) + "," + barBottom + " " +
           Coordinate(left) + "," + capBottom + "\"/>";
  }
  return "<rect class=\"" + std::string(kind) + "-bar\" x=\"" + Coordinate(left) + "\" y=\"" + top + "\" width=\"" +
         Coordinate(width) + "\" height=\"12\" rx=\"2\"/>";
}

// The thin bar of an activity's total float, from its end onward.
std::string FloatBarOf(double left, double right, double middle) {
  return "<rect class=\"float-bar\" x=\"" + Coordinate(left) + "\" y=\"" + Coordinate(middle + 3.0) + "\" width=\"" +
         Coordinate(std::max(right - left, 1.0)) + "\" height=\"3\"/>";
}

// One group per activity: its name indented by depth (collapsed ones
// marked), its bar, and a tooltip with its times.
void AppendRows(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    const ReportActivity& activity = report.activities[row];
    const std::optional<TimeSpan> span = SpanOf(report, row);
    const std::string_view kind = span ? BarKindOf(activity, *span) : std::string_view("untimed");
    const bool collapsed = activity.hasChildren && !activity.expanded;
    const ReportFloat* slack = FloatOf(report, row);

    svg += "<g class=\"row " + std::string(kind) + (activity.fake ? " fake" : "") + (collapsed ? " collapsed" : "") +
           (IsCritical(report, row) ? " critical" : "") + "\" data-id=\"" + EscapeXmlText(activity.id) + "\">";
    std::string tooltip = activity.name + " (" + activity.id + ")";
    tooltip += span ? ": " + TimeText(span->start) + " \xE2\x80\x93 " + TimeText(span->end) : ": no time";
    if (span && report.calendar) {
      tooltip += " (" + report.calendar->DateTextOr(span->start, "-") + " \xE2\x80\x93 " +
                 report.calendar->DateTextOr(span->end, "-") + ")";
    }
    if (collapsed) tooltip += ", collapsed";
    if (slack != nullptr) {
      tooltip += ", late " + TimeText(slack->lateStart) + " \xE2\x80\x93 " + TimeText(slack->lateEnd) +
                 ", total float " + TimeText(slack->totalFloat);
      if (slack->critical) tooltip += ", critical";
    }
    svg += "<title>" + EscapeXmlText(tooltip) + "</title>";
    std::string label = collapsed ? "\xE2\x96\xB8 " : activity.hasChildren ? "\xE2\x96\xBE " : "";
    label += ShortenText(activity.name, longestShownName);
    svg += "<text class=\"name\" x=\"" + Coordinate(margin + IndentOf(activity)) + "\" y=\"" +
           Coordinate(frame.RowMiddle(row) + 4.0) + "\">" + EscapeXmlText(label) + "</text>";
    if (span) svg += BarOf(kind, frame.X(span->start), frame.X(span->end), frame.RowMiddle(row));
    if (const std::optional<double> floatEnd = span ? FloatEndOf(report, row, *span) : std::nullopt) {
      svg += FloatBarOf(frame.X(span->end), frame.X(*floatEnd), frame.RowMiddle(row));
    }
    svg += "</g>\n";
  }
}

// The word for a relation kind, as the command line spells it.
std::string_view RelationKindName(ReportRelationKind kind) {
  switch (kind) {
    case ReportRelationKind::Precedence:
      return "precedence";
    case ReportRelationKind::StartStart:
      return "start-start";
    case ReportRelationKind::EndEnd:
      return "end-end";
    case ReportRelationKind::Delay:
      return "delay";
  }
  return "precedence";
}

// The elbow path of one relation: out of the predecessor's end (its start
// for a start-start link), into the successor's start (its end for an
// end-end link), through the gap above or below the successor's row when the
// successor's point lies behind the predecessor's.
std::string RelationPath(const ChartFrame& frame, const ReportRelation& relation, const TimeSpan& from,
                         const TimeSpan& to) {
  const bool leavesFromStart = relation.kind == ReportRelationKind::StartStart;
  const bool entersAtEnd = relation.kind == ReportRelationKind::EndEnd;
  const double fromX = frame.X(leavesFromStart ? from.start : from.end);
  const double toX = frame.X(entersAtEnd ? to.end : to.start);
  const double fromY = frame.RowMiddle(relation.from);
  const double toY = frame.RowMiddle(relation.to);
  const double turnX = leavesFromStart ? fromX - arrowStub : fromX + arrowStub;
  const double entryX = entersAtEnd ? toX + arrowStub : toX - arrowStub;

  std::string path = "M" + Coordinate(fromX) + "," + Coordinate(fromY) + " H" + Coordinate(turnX);
  const bool direct = entersAtEnd ? turnX >= entryX : turnX <= entryX;
  if (!direct) {
    const double gapY = relation.to > relation.from ? toY - rowHeight / 2.0 : toY + rowHeight / 2.0;
    path += " V" + Coordinate(gapY) + " H" + Coordinate(entryX);
  }
  return path + " V" + Coordinate(toY) + " H" + Coordinate(toX);
}

// The relations as thin arrows, when there are few enough to stay legible;
// relations of an activity without times, or of one to itself, are left out.
void AppendRelations(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  if (report.relations.size() > ganttMostDrawnRelations) return;
  svg += "<g class=\"relations\">\n";
  for (const ReportRelation& relation : report.relations) {
    if (relation.from == relation.to) continue;
    if (relation.from >= report.activities.size() || relation.to >= report.activities.size()) continue;
    const std::optional<TimeSpan> from = SpanOf(report, relation.from);
    const std::optional<TimeSpan> to = SpanOf(report, relation.to);
    if (!from || !to) continue;

    const ReportActivity& predecessor = report.activities[relation.from];
    const ReportActivity& successor = report.activities[relation.to];
    std::string tooltip =
        predecessor.name + " \xE2\x86\x92 " + successor.name + ": " + std::string(RelationKindName(relation.kind));
    if (relation.kind != ReportRelationKind::Precedence) tooltip += ", delay " + TimeText(relation.delay);
    const bool critical = IsCritical(report, relation.from) && IsCritical(report, relation.to);
    svg += "<path class=\"relation " + std::string(RelationKindName(relation.kind)) + (critical ? " critical" : "") +
           "\" data-from=\"" + EscapeXmlText(predecessor.id) + "\" data-to=\"" + EscapeXmlText(successor.id) +
           "\" d=\"" + RelationPath(frame, relation, *from, *to) + "\" marker-end=\"url(#arrow-head)\"><title>" +
           EscapeXmlText(tooltip) + "</title></path>\n";
  }
  svg += "</g>\n";
}

// A line below the rows that shows each kind of bar with its meaning, and
// the critical bar and the float bar when the report has float figures.
void AppendLegend(const ScheduleReport& report, const ChartFrame& frame, std::string& svg) {
  const double middle = frame.legendTop + legendHeight / 2.0;
  const std::string textY = Coordinate(middle + 4.0);
  double x = margin;
  svg += "<g class=\"legend\">\n";
  const struct {
    std::string_view kind;
    std::string_view text;
  } entries[] = {{"task", "activity"},
                 {"summary", "activity with children"},
                 {"collapsed", "collapsed activity"},
                 {"milestone", "zero-length activity"}};
  for (const auto& entry : entries) {
    const double left = entry.kind == "milestone" ? x + 6.0 : x;
    svg += BarOf(entry.kind, left, left + 28.0, middle) + "\n";
    svg += "<text class=\"note\" x=\"" + Coordinate(x + 36.0) + "\" y=\"" + textY + "\">" + std::string(entry.text) +
           "</text>\n";
    x += 44.0 + static_cast<double>(entry.text.size()) * 6.5;
  }
  const bool hasFloat = !report.timeTypes.empty() &&
                        std::any_of(report.timeTypes.front().times.begin(), report.timeTypes.front().times.end(),
                                    [](const ReportTimes& times) { return times.slack.has_value(); });
  if (hasFloat) {
    svg += "<g class=\"critical\">" + BarOf("task", x, x + 28.0, middle) + "</g>\n";
    svg += "<text class=\"note\" x=\"" + Coordinate(x + 36.0) + "\" y=\"" + textY + "\">critical</text>\n";
    x += 44.0 + 8.0 * 6.5;
    svg += FloatBarOf(x, x + 28.0, middle - 3.0) + "\n";
    svg += "<text class=\"note\" x=\"" + Coordinate(x + 36.0) + "\" y=\"" + textY + "\">total float</text>\n";
  }
  svg += "</g>\n";
}

}  // namespace

std::string RenderGanttChart(const ScheduleReport& report) {
  const ChartFrame frame = FrameOf(report);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(frame.width) + "\" height=\"" +
         Coordinate(frame.height) + "\" viewBox=\"0 0 " + Coordinate(frame.width) + " " + Coordinate(frame.height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<style>\n" + std::string(styleSheet) + "</style>\n";
  svg += definitions;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  AppendTitle(report, frame, svg);
  AppendBanner(frame, svg);
  AppendStripes(report, frame, svg);
  AppendAxis(report, frame, svg);
  AppendRows(report, frame, svg);
  AppendRelations(report, frame, svg);
  AppendLegend(report, frame, svg);
  svg += "</svg>\n";
  return svg;
}
