// The Gantt chart of a schedule report: one row per activity with the right
// kind of bar at the right place, readable ticks, elbow arrows by relation
// kind, the warning banner, and a well-formed document whatever the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GanttChart.h"
#include "GanttChartSvg.h"
#include "SolveCommand.h"
#include "gantt/SvgDocument.h"
#include "platform/TemporaryDirectory.h"
#include "support/FileText.h"

namespace {

// States a report in a few lines: activities in pre-order, each with its
// depth and its times in one solved time type; parents follow from depths.
class ReportBuilder {
 public:
  // The single time type is added up front because Activity and Float write through
  // `timeTypes.front()`, which needs an element to exist.
  ReportBuilder() { _report.timeTypes.push_back({11, {}}); }

  // Appends one row and its times together, so `activities[i]` and `times[i]` of the time type
  // describe the same activity. An absent start or end stays an empty optional and stands for an
  // unsolved time.
  ReportBuilder& Activity(std::string id, std::size_t depth, std::optional<double> start, std::optional<double> end) {
    ReportActivity activity;
    // The id doubles as the default name. The copy has to come before the move on the next line,
    // which may leave `id` empty.
    activity.name = id;
    activity.id = std::move(id);
    activity.depth = depth;
    // Walks back to the nearest earlier row that is one level up. With house 0, shell 1, roof 2,
    // walls 2, the search for walls passes roof at depth 2 and stops at shell, index 1. Depth 0
    // skips the loop, and testing before the decrement keeps the unsigned index from wrapping
    // below zero. When no row matches, `parent` keeps its default.
    for (std::size_t index = _report.activities.size(); depth > 0 && index-- > 0;) {
      if (_report.activities[index].depth != depth - 1) continue;
      activity.parent = index;
      _report.activities[index].hasChildren = true;
      break;
    }
    _report.activities.push_back(std::move(activity));
    _report.timeTypes.front().times.push_back({start, end});
    return *this;
  }
  // Changes the last activity, like Collapsed and Float, so an Activity call must come first:
  // `back()` on an empty vector is undefined.
  ReportBuilder& Name(std::string name) {
    _report.activities.back().name = std::move(name);
    return *this;
  }
  // Only clears the flag. Rows added below this one stay in the report, and it is up to the chart
  // how it draws the folded parent.
  ReportBuilder& Collapsed() {
    _report.activities.back().expanded = false;
    return *this;
  }
  // Total float and critical mark of the last activity.
  ReportBuilder& Float(double totalFloat, bool critical) {
    // A row without a Float call leaves `slack` as it was pushed, which is how a test states an
    // activity whose float is not known.
    ReportFloat slack;
    slack.totalFloat = totalFloat;
    slack.critical = critical;
    _report.timeTypes.front().times.back().slack = slack;
    return *this;
  }
  // `from` and `to` are row indexes in the order of the Activity calls, starting at 0. They are
  // not checked here, so a test can name a row that does not exist.
  ReportBuilder& Relation(std::size_t from, std::size_t to, ReportRelationKind kind = ReportRelationKind::Precedence) {
    _report.relations.push_back({from, to, kind, 0.0, 0});
    return *this;
  }
  ReportBuilder& Warning(std::string warning) {
    _report.warning = std::move(warning);
    return *this;
  }
  // Returns a copy, so a builder can go on after Build: the banner test builds once without a
  // warning, adds one and builds again.
  ScheduleReport Build() const { return _report; }

 private:
  ScheduleReport _report;
};

// The chart of `report`, parsed; fails the test when it is not well-formed.
SvgDocument Chart(const ScheduleReport& report) {
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
  // void. The caller therefore gets the document even after a parse error.
  SvgDocument document = ParseSvg(RenderGanttChart(report));
  EXPECT_EQ(document.error, "");
  return document;
}

// The pointer refers into `document` and is good only as long as that document lives. It is null
// when no row has the id, and the first match wins if two rows share one.
const SvgElement* RowOf(const SvgDocument& document, const std::string& id) {
  for (const SvgElement* row : document.All("g", "row")) {
    if (row->Attribute("data-id") == id) return row;
  }
  return nullptr;
}

// The shape that draws the row's bar: the one child that is neither its
// tooltip nor its name.
const SvgElement* BarOf(const SvgDocument& document, const SvgElement& row) {
  // Children are indexes into `document.elements`, not pointers. Null means the row has no shape,
  // which is what the tests expect of a row without usable times.
  for (const std::size_t child : row.children) {
    const SvgElement& element = document.elements[child];
    if (element.name != "title" && element.name != "text") return &element;
  }
  return nullptr;
}

// The x of the tick labelled `label`.
double TickX(const SvgDocument& document, const std::string& label) {
  // The first match counts, so this suits axes with plain numbers. On a date axis the same date
  // stands under several ticks.
  for (const SvgElement* tick : document.All("text", "tick")) {
    if (tick->text == label) return std::stod(tick->Attribute("x"));
  }
  // A non-fatal failure fits a function that returns a value. The NaN then fails each EXPECT_NEAR
  // it reaches, since a comparison with NaN is false, so a missing tick cannot pass as a position.
  ADD_FAILURE() << "no tick labelled " << label;
  return std::numeric_limits<double>::quiet_NaN();
}

// The x coordinates of a polygon's points, or of a path's M and H steps, in order.
std::vector<double> XCoordinates(const std::string& geometry) {
  std::vector<double> xs;
  std::istringstream stream(geometry);
  std::string token;
  // Tokens are split at blanks. "M10,20 H30 V40 H50" gives 10, 30, 50: the M step loses its letter
  // and its y, the H steps lose their letter, and the V step is skipped because it leaves x
  // unchanged. A polygon's "10,20 30,40" gives 10, 30.
  while (stream >> token) {
    if (token[0] == 'V') continue;
    if (token[0] == 'M' || token[0] == 'H') token.erase(0, 1);
    xs.push_back(std::stod(token.substr(0, token.find(','))));
  }
  return xs;
}

TEST(GanttChart, HasOneRowPerActivityInReportOrderWithItsNameIndentedByDepth) {
  const ScheduleReport report = ReportBuilder()
                                    .Activity("house", 0, 0.0, 9.0)
                                    .Activity("shell", 1, 0.0, 9.0)
                                    .Activity("roof", 2, 0.0, 4.0)
                                    .Name("Roof & <gutters>")
                                    .Activity("walls", 2, 4.0, 9.0)
                                    .Activity("handover", 1, 9.0, 9.0)
                                    .Build();
  const SvgDocument document = Chart(report);

  const std::vector<const SvgElement*> rows = document.All("g", "row");
  // Fatal, because the loop below uses the row index to read `report.activities`, which has five
  // entries.
  ASSERT_EQ(rows.size(), 5u);
  std::vector<double> nameX;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    EXPECT_EQ(rows[index]->Attribute("data-id"), report.activities[index].id);
    const SvgElement* name = document.Child(*rows[index], "text");
    ASSERT_NE(name, nullptr);
    nameX.push_back(std::stod(name->Attribute("x")));
  }
  // The parser gives back the unescaped text, so equality shows that `&` and `<` were escaped
  // exactly once. Roof has no children and thus no marker before its name.
  EXPECT_EQ(document.Child(*rows[2], "text")->text, "Roof & <gutters>");
  // Shell has children and is expanded, so an open marker and a blank precede its name.
  EXPECT_EQ(document.Child(*rows[1], "text")->text, "\xE2\x96\xBE shell");
  // Depths run 0, 1, 2, 2, 1. Deeper rows must start further right, and rows of equal depth at
  // exactly the same x, even with another subtree in between as for shell and handover.
  EXPECT_LT(nameX[0], nameX[1]);
  EXPECT_LT(nameX[1], nameX[2]);
  EXPECT_EQ(nameX[2], nameX[3]);
  EXPECT_EQ(nameX[1], nameX[4]);
}

TEST(GanttChart, DrawsTheKindOfBarThatEachActivityNeeds) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const ScheduleReport report = ReportBuilder()
                                    .Activity("root", 0, 0.0, 8.0)
                                    .Activity("leaf", 1, 0.0, 3.0)
                                    .Activity("milestone", 1, 3.0, 3.0)
                                    .Activity("phase", 1, 3.0, 8.0)
                                    .Activity("phase-work", 2, 3.0, 8.0)
                                    .Activity("folded", 1, 1.0, 5.0)
                                    .Collapsed()
                                    .Activity("folded-work", 2, 1.0, 5.0)
                                    .Activity("empty-phase", 1, 4.0, 4.0)
                                    .Activity("empty-phase-gate", 2, 4.0, 4.0)
                                    .Activity("unsolved", 1, std::nullopt, std::nullopt)
                                    .Activity("half-solved", 1, 2.0, std::nullopt)
                                    .Activity("not-a-number", 1, notANumber, 2.0)
                                    .Build();
  const SvgDocument document = Chart(report);

  // The cases that are easy to confuse: a folded parent is "collapsed" rather than "summary", a
  // parent that starts and ends at 4 is a "milestone" despite its child, and one missing or NaN
  // time is enough to make a row "untimed".
  const struct {
    const char* id;
    const char* rowClass;
    const char* barElement;  // empty: no bar at all
    const char* barClass;
  } cases[] = {
      {"leaf", "task", "rect", "task-bar"},
      {"milestone", "milestone", "polygon", "milestone-bar"},
      {"phase", "summary", "polygon", "summary-bar"},
      {"folded", "collapsed", "rect", "collapsed-bar"},
      {"empty-phase", "milestone", "polygon", "milestone-bar"},
      {"unsolved", "untimed", "", ""},
      {"half-solved", "untimed", "", ""},
      {"not-a-number", "untimed", "", ""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.id);
    const SvgElement* row = RowOf(document, testCase.id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->HasClass(testCase.rowClass)) << row->Attribute("class");
    const SvgElement* bar = BarOf(document, *row);
    // An empty element name asks for a row without a shape. The `continue` is needed because the
    // assertion after it would end the whole test on the null pointer.
    if (testCase.barElement[0] == '\0') {
      EXPECT_EQ(bar, nullptr);
      continue;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->name, testCase.barElement);
    // The bar's class must match as a whole, while the row is tested with HasClass because it can
    // carry further classes, such as "critical".
    EXPECT_EQ(bar->Attribute("class"), testCase.barClass);
  }
  const SvgElement* folded = RowOf(document, "folded");
  // A collapsed row has a different marker from the expanded one, and its tooltip says so in
  // words.
  EXPECT_EQ(document.Child(*folded, "text")->text, "\xE2\x96\xB8 folded");
  EXPECT_NE(document.Child(*folded, "title")->text.find("collapsed"), std::string::npos);
}

// Critical rows and the links between two of them are marked; a positive
// total float is a thin bar from the activity's end for that long.
TEST(GanttChart, MarksTheCriticalPathAndDrawsTotalFloat) {
  // Covers each float case: zero, positive (side, 4), negative (late, -1) and none given
  // (unknown). Late is critical through its mark although its float is not zero.
  const ScheduleReport report = ReportBuilder()
                                    .Activity("project", 0, 0.0, 10.0)
                                    .Float(0.0, true)
                                    .Activity("first", 1, 0.0, 4.0)
                                    .Float(0.0, true)
                                    .Activity("second", 1, 4.0, 10.0)
                                    .Float(0.0, true)
                                    .Activity("side", 1, 4.0, 6.0)
                                    .Float(4.0, false)
                                    .Activity("late", 1, 2.0, 5.0)
                                    .Float(-1.0, true)
                                    .Activity("unknown", 1, 1.0, 3.0)
                                    .Relation(1, 2)
                                    .Relation(1, 3)
                                    .Build();
  const SvgDocument document = Chart(report);

  for (const char* id : {"project", "first", "second", "late"}) {
    EXPECT_TRUE(RowOf(document, id)->HasClass("critical")) << id;
  }
  for (const char* id : {"side", "unknown"}) {
    EXPECT_FALSE(RowOf(document, id)->HasClass("critical")) << id;
  }
  // Relies on the paths following the order of the report's relations: first to second joins two
  // critical rows, first to side only one.
  const std::vector<const SvgElement*> relations = document.All("path", "relation");
  ASSERT_EQ(relations.size(), 2u);
  EXPECT_TRUE(relations[0]->HasClass("critical"));
  EXPECT_FALSE(relations[1]->HasClass("critical"));

  std::vector<const SvgElement*> barsInRows;
  for (const SvgElement* bar : document.All("rect", "float-bar")) {
    // Only a float bar whose parent is a row counts; a rect of the same class elsewhere in the
    // drawing is left out.
    if (document.elements[bar->parent].HasClass("row")) barsInRows.push_back(bar);
  }
  ASSERT_EQ(barsInRows.size(), 1u) << "only a positive float gets a bar";
  EXPECT_EQ(document.elements[barsInRows[0]->parent].Attribute("data-id"), "side");
  // The width of one time unit, taken from the chart's own ticks so that the test does not depend
  // on margins or scale.
  const double unit = (TickX(document, "10") - TickX(document, "0")) / 10.0;
  // Side ends at 6 with a float of 4, so its float bar starts at 6 and is 4 units wide, reaching
  // 10.
  EXPECT_NEAR(std::stod(barsInRows[0]->Attribute("x")), TickX(document, "0") + 6.0 * unit, 0.01);
  EXPECT_NEAR(std::stod(barsInRows[0]->Attribute("width")), 4.0 * unit, 0.02);
}

TEST(GanttChart, PlacesBarsOnTheTimeAxis) {
  const ScheduleReport report = ReportBuilder()
                                    .Activity("project", 0, 0.0, 10.0)
                                    .Activity("work", 1, 2.0, 7.0)
                                    .Activity("gate", 1, 5.0, 5.0)
                                    .Activity("rest", 1, 7.0, 10.0)
                                    .Build();
  const SvgDocument document = Chart(report);

  std::vector<std::string> labels;
  for (const SvgElement* tick : document.All("text", "tick")) labels.push_back(tick->text);
  // A span of 0 to 10 gets a tick at each unit, both ends included. The other tests that look up
  // ticks "0" and "10" depend on this choice of step.
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

  const SvgElement* work = BarOf(document, *RowOf(document, "work"));
  const double left = std::stod(work->Attribute("x"));
  EXPECT_NEAR(left, TickX(document, "2"), 0.01);
  EXPECT_NEAR(left + std::stod(work->Attribute("width")), TickX(document, "7"), 0.01);

  const std::vector<double> diamond = XCoordinates(BarOf(document, *RowOf(document, "gate"))->Attribute("points"));
  // The first point of the diamond is its top or bottom corner, which lies on the instant itself;
  // the side corners lie left and right of it.
  EXPECT_NEAR(diamond.front(), TickX(document, "5"), 0.01);

  const std::vector<double> bracket = XCoordinates(BarOf(document, *RowOf(document, "project"))->Attribute("points"));
  // The first two points of the summary shape are its outer left and right ends, so their order in
  // `points` matters here.
  EXPECT_NEAR(bracket[0], TickX(document, "0"), 0.01);
  EXPECT_NEAR(bracket[1], TickX(document, "10"), 0.01);
}

TEST(GanttChart, LabelsTheTicksWithDatesFromTheStartDate) {
  ScheduleReport report = ReportBuilder().Activity("work", 0, 0.0, 4.0).Build();
  // Four hours from 22:00 run past midnight to 02:00 the next day, so the labels must change date
  // partway.
  report.calendar = ScheduleCalendar::FromStartDate("2027-03-01T22:00", ScheduleTimeUnit::Hours);
  const SvgDocument document = Chart(report);

  // Ticks every half hour; the day above the time of day, which midnight leaves out.
  std::vector<std::string> labels;
  std::vector<double> baselines;
  for (const SvgElement* tick : document.All("text", "tick")) {
    labels.push_back(tick->text);
    baselines.push_back(std::stod(tick->Attribute("y")));
  }
  // Nine ticks from 22:00 to 02:00, with two texts each except midnight, which has only its date:
  // 8 * 2 + 1 = 17 labels. Index 8 is the one at midnight.
  EXPECT_EQ(labels, (std::vector<std::string>{"2027-03-01", "22:00", "2027-03-01", "22:30", "2027-03-01", "23:00",
                                              "2027-03-01", "23:30", "2027-03-02", "2027-03-02", "00:30", "2027-03-02",
                                              "01:00", "2027-03-02", "01:30", "2027-03-02", "02:00"}));
  ASSERT_EQ(baselines.size(), labels.size());
  // y grows downwards in SVG, so the smaller baseline is the upper line, here the date above its
  // time.
  EXPECT_LT(baselines[0], baselines[1]);
  EXPECT_EQ(baselines[8], baselines[1]) << "a date alone stands on the lower line";
  const SvgElement* row = RowOf(document, "work");
  // The tooltip is expected as the first child of the row.
  EXPECT_NE(document.elements[row->children[0]].text.find("(2027-03-01T22:00 \xE2\x80\x93 2027-03-02T02:00)"),
            std::string::npos)
      << "the tooltip gives the dates";
}

TEST(GanttChart, DrawsEachRelationFromAndToThePointsOfItsKind) {
  // Predecessor P at [2, 6]; the successor S before it, overlapping it, or after it.
  const struct {
    ReportRelationKind kind;
    bool leavesFromStart;
    bool entersAtEnd;
  } kinds[] = {
      {ReportRelationKind::Precedence, false, false},
      {ReportRelationKind::StartStart, true, false},
      {ReportRelationKind::EndEnd, false, true},
      {ReportRelationKind::Delay, false, false},
  };
  // The spans lie after P, overlapping it and before it. An arrow must run forwards, turn back
  // within the overlap, or go back past its origin, and still end on the right point each time.
  const double successorSpans[][2] = {{8.0, 10.0}, {3.0, 9.0}, {0.0, 1.0}};
  for (const auto& kind : kinds) {
    for (const auto& successor : successorSpans) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind.kind) << ", successor at " << successor[0]
                                      << ".." << successor[1]);
      // R spans 0 to 10 and contains each successor, so the bars of all cases fall within the same
      // range of time.
      const ScheduleReport report = ReportBuilder()
                                        .Activity("R", 0, 0.0, 10.0)
                                        .Activity("P", 1, 2.0, 6.0)
                                        .Activity("S", 1, successor[0], successor[1])
                                        .Relation(1, 2, kind.kind)
                                        .Build();
      const SvgDocument document = Chart(report);
      const std::vector<const SvgElement*> arrows = document.All("path", "relation");
      ASSERT_EQ(arrows.size(), 1u);
      EXPECT_EQ(arrows[0]->Attribute("data-from"), "P");
      EXPECT_EQ(arrows[0]->Attribute("data-to"), "S");
      EXPECT_EQ(arrows[0]->Attribute("marker-end"), "url(#arrow-head)");

      const SvgElement* from = BarOf(document, *RowOf(document, "P"));
      const SvgElement* to = BarOf(document, *RowOf(document, "S"));
      const double fromLeft = std::stod(from->Attribute("x"));
      const double toLeft = std::stod(to->Attribute("x"));
      // A precedence leaves P at 6, its right edge, and a start-start relation at 2, its left
      // edge. P and S both have a length, so their bars are rects with an `x` and a `width`.
      const double fromPoint = kind.leavesFromStart ? fromLeft : fromLeft + std::stod(from->Attribute("width"));
      const double toPoint = kind.entersAtEnd ? toLeft + std::stod(to->Attribute("width")) : toLeft;

      const std::vector<double> xs = XCoordinates(arrows[0]->Attribute("d"));
      // An elbow has at least its origin, the x of a vertical run and its end. The check also
      // guards the `size() - 2` index below.
      ASSERT_GE(xs.size(), 3u);
      EXPECT_NEAR(xs.front(), fromPoint, 0.01);
      EXPECT_NEAR(xs.back(), toPoint, 0.01);
      // The head meets a start from the left and an end from the right.
      if (kind.entersAtEnd) {
        // The last but one x is where the final horizontal run begins, so comparing it with the
        // end gives the direction of the arrow head.
        EXPECT_GT(xs[xs.size() - 2], xs.back());
      } else {
        EXPECT_LT(xs[xs.size() - 2], xs.back());
      }
    }
  }
}

TEST(GanttChart, DrawsRelationsOnlyWhileTheyStayLegible) {
  // Tests the limit itself, which must still be drawn, and one more, which must not.
  for (const std::size_t count : {ganttMostDrawnRelations, ganttMostDrawnRelations + 1}) {
    ReportBuilder builder;
    builder.Activity("R", 0, 0.0, 4.0).Activity("A", 1, 0.0, 2.0).Activity("B", 1, 2.0, 4.0);
    // The same relation is repeated on purpose: duplicates are not merged, and each counts towards
    // the limit.
    for (std::size_t relation = 0; relation < count; ++relation) builder.Relation(1, 2);
    const SvgDocument document = Chart(builder.Build());

    const bool drawn = count <= ganttMostDrawnRelations;
    // All or nothing: one relation too many removes every arrow, not just the surplus.
    EXPECT_EQ(document.All("path", "relation").size(), drawn ? count : 0u);
    const std::vector<const SvgElement*> notes = document.All("text", "note");
    const bool noted = std::any_of(notes.begin(), notes.end(), [&](const SvgElement* note) {
      // The 200 is written out in the expected text, so a change to `ganttMostDrawnRelations` has
      // to be made here as well.
      return note->text == std::to_string(count) + " relations not drawn (more than 200)";
    });
    EXPECT_EQ(noted, !drawn) << count;
  }
}

TEST(GanttChart, LeavesOutRelationsThatCannotBeDrawn) {
  // Rows are 0 to 3, so index 9 is out of range. The one good relation comes last, which shows
  // that the bad ones are skipped without ending the drawing.
  const ScheduleReport report = ReportBuilder()
                                    .Activity("R", 0, 0.0, 4.0)
                                    .Activity("A", 1, 0.0, 2.0)
                                    .Activity("B", 1, std::nullopt, std::nullopt)
                                    .Activity("C", 1, 2.0, 4.0)
                                    .Relation(1, 1)  // to itself
                                    .Relation(1, 2)  // to an activity without times
                                    .Relation(2, 3)  // from one
                                    .Relation(1, 9)  // to a row that does not exist
                                    .Relation(1, 3)
                                    .Build();
  const SvgDocument document = Chart(report);
  const std::vector<const SvgElement*> arrows = document.All("path", "relation");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->Attribute("data-to"), "C");
}

// The lines of the banner, or nothing when the chart has none.
std::vector<std::string> BannerLines(const SvgDocument& document) {
  std::vector<std::string> lines;
  for (const SvgElement* banner : document.All("g", "banner")) {
    for (const std::size_t child : banner->children) {
      // Each text element is one line as drawn, so a long warning that was wrapped gives several
      // entries. Other children of the banner are passed over.
      if (document.elements[child].name == "text") lines.push_back(document.elements[child].text);
    }
  }
  return lines;
}

TEST(GanttChart, ShowsTheWarningOfAFailedSolveAsABanner) {
  ReportBuilder builder;
  builder.Activity("R", 0, 0.0, 4.0).Activity("A", 1, 0.0, 4.0);
  EXPECT_TRUE(BannerLines(Chart(builder.Build())).empty());

  const std::vector<std::string> lines =
      BannerLines(Chart(builder.Warning("No schedule: a loop.\r\nEndless loop through activities: A -> B").Build()));
  EXPECT_EQ(lines, (std::vector<std::string>{"No schedule: a loop.", "Endless loop through activities: A -> B"}));

  std::string longLine;
  // 80 words of ten letters with 79 blanks make 879 characters, too long for a single banner line.
  for (int word = 0; word < 80; ++word) longLine += (word == 0 ? "" : " ") + std::string("precedence");
  const std::vector<std::string> wrapped = BannerLines(Chart(builder.Warning(longLine).Build()));
  ASSERT_GT(wrapped.size(), 1u);
  std::string joined;
  // Joining the lines with one blank must restore the warning, so wrapping may break only at
  // blanks and may not lose, repeat or split a word.
  for (const std::string& line : wrapped) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, longLine);
}

TEST(GanttChart, StaysWellFormedWhateverTheTextsHold) {
  // The trailing "&amp;" is plain text here: it must come back as those five characters and not as
  // a single "&".
  const std::string markup = "A & B <c> \"d\" 'e' ]]> &amp;";
  // The explicit length carries the text past the embedded nul, where construction from a plain
  // literal would stop after 13 characters. The 22 includes the literal's closing nul.
  const std::string controls = std::string("tab\there, nul\0, bell\x07", 22);
  // Three ways to break UTF-8: a lead byte without its continuation, bytes that never occur in it,
  // and an encoded surrogate.
  const std::string brokenUtf8 = "caf\xC3 \xFF\xFE \xED\xA0\x80";
  // The literal is split after "\xA7" because a hex escape takes in all hex digits that follow,
  // and "ade" consists of nothing else.
  const std::string unicode =
      "Fa\xC3\xA7"
      "ade \xE5\xB7\xA5\xE7\xA8\x8B \xF0\x9F\x8F\xA0";
  const std::string longName(500, 'x');

  ReportBuilder builder;
  builder.Activity(markup, 0, 0.0, 3.0)
      .Name(markup)
      .Activity(controls, 1, 0.0, 1.0)
      .Name(controls)
      .Activity(brokenUtf8, 1, 1.0, 2.0)
      .Name(brokenUtf8)
      .Activity(unicode, 1, 2.0, 3.0)
      .Name(unicode)
      .Activity("long", 1, 0.0, 3.0)
      .Name(longName)
      .Relation(1, 2)
      .Relation(2, 3)
      .Warning(markup + "\n" + controls + "\n" + brokenUtf8);
  ScheduleReport report = builder.Build();
  // The model name is a further text that reaches the chart, and it gets markup and broken bytes
  // at once.
  report.modelName = markup + brokenUtf8;
  const SvgDocument document = Chart(report);
  ASSERT_FALSE(document.elements.empty());

  // Ids of valid text must survive unchanged in `data-id`. The rows with control characters or
  // broken bytes are not looked up, since their text cannot be kept as it is in XML.
  EXPECT_NE(RowOf(document, markup), nullptr);
  EXPECT_NE(RowOf(document, unicode), nullptr);
  EXPECT_EQ(document.Child(*RowOf(document, unicode), "text")->text, unicode);
  EXPECT_EQ(document.Child(*RowOf(document, markup), "text")->text, "\xE2\x96\xBE " + markup);
  // A long name is shortened on the row and kept whole in its tooltip.
  const SvgElement* longRow = RowOf(document, "long");
  EXPECT_LT(document.Child(*longRow, "text")->text.size(), 100u);
  EXPECT_NE(document.Child(*longRow, "title")->text.find(longName), std::string::npos);

  // A report without activities or time types is still a picture.
  EXPECT_EQ(ParseSvg(RenderGanttChart(ScheduleReport())).error, "");
}

TEST(GanttChart, KeepsEveryCoordinateFiniteWhateverTheTimes) {
  const double largest = std::numeric_limits<double>::max();
  const double infinity = std::numeric_limits<double>::infinity();
  // In turn: a span that overflows to infinity when subtracted, no length at the far end, an
  // infinite start, an end before its start, a tiny step on a huge offset, and a span close to
  // zero. B at 0 to 1 adds an ordinary bar beside each.
  const double times[][2] = {{-largest, largest}, {largest, largest}, {-infinity, 1.0},
                             {5.0, -3.0},         {1e15, 1e15 + 0.5}, {-1e-300, 1e-300}};
  for (const auto& pair : times) {
    SCOPED_TRACE(testing::Message() << pair[0] << ".." << pair[1]);
    const ScheduleReport report = ReportBuilder()
                                      .Activity("R", 0, pair[0], pair[1])
                                      .Activity("A", 1, pair[0], pair[1])
                                      .Activity("B", 1, 0.0, 1.0)
                                      .Relation(1, 2)
                                      .Relation(2, 1, ReportRelationKind::EndEnd)
                                      .Build();
    const SvgDocument document = Chart(report);
    ASSERT_FALSE(document.elements.empty());
    for (const SvgElement& element : document.elements) {
      for (const char* key : {"x", "y", "width", "height", "x1", "x2", "y1", "y2", "points", "d"}) {
        const std::string& value = element.Attribute(key);
        // Searched as text because `points` and `d` hold many numbers, and one non-finite number
        // anywhere prints as "nan" or "inf".
        EXPECT_EQ(value.find("nan"), std::string::npos) << element.name << " " << key << "=" << value;
        EXPECT_EQ(value.find("inf"), std::string::npos) << element.name << " " << key << "=" << value;
      }
    }
  }
}

TEST(WriteGanttChart, WritesTheChartOrNamesThePathItCannotWrite) {
  const TemporaryDirectory directory("gantt");
  const ScheduleReport report = ReportBuilder().Activity("R", 0, 0.0, 1.0).Build();
  std::string error;

  const std::string path = (directory.Path() / "chart.svg").string();
  ASSERT_TRUE(WriteGanttChart(report, path, error)) << error;
  // The file must hold exactly what RenderGanttChart returns, which also requires that two
  // renderings of one report are identical.
  EXPECT_EQ(ReadFile(path), RenderGanttChart(report));

  // The "missing" directory is never created, so the write must fail rather than make the
  // directory itself.
  const std::string unreachable = (directory.Path() / "missing" / "chart.svg").string();
  EXPECT_FALSE(WriteGanttChart(report, unreachable, error));
  // `rfind` with position 0 can only match at the start, so this tests that the message begins
  // with the path.
  EXPECT_EQ(error.rfind(unreachable + ": ", 0), 0u) << error;
}

// The chart that vkt-solve writes for `arguments` and `model`, with its exit status.
SvgDocument ChartOfCommand(std::vector<std::string> arguments, const std::string& model, int& status) {
  const TemporaryDirectory directory("gantt-command");
  const std::string chart = (directory.Path() / "chart.svg").string();
  // The option and its path go in front of the caller's arguments, and the "-" goes last so that
  // the model is read from `input`.
  arguments.insert(arguments.begin(), {"--gantt", chart});
  arguments.push_back("-");
  std::istringstream input(model);
  std::ostringstream output, messages;
  status = RunSolveCommand(arguments, input, output, messages);
  // The chart is read back while `directory` is still in scope.
  return ParseSvg(ReadFile(chart));
}

TEST(GanttChartOfCommand, ShowsTheExampleWithEveryKindOfBarAndRelation) {
  int status = -1;
  const SvgDocument document =
      ChartOfCommand({}, ReadFile(std::filesystem::path(VKT_EXAMPLES_DIR) / "house.json"), status);
  ASSERT_EQ(document.error, "");
  EXPECT_EQ(status, exitScheduled);
  // The exact counts, 21 rows and one collapsed, belong to house.json and change with it; the
  // lower bounds leave room for more milestones and summaries.
  EXPECT_EQ(document.All("g", "row").size(), 21u);
  EXPECT_TRUE(BannerLines(document).empty());
  EXPECT_EQ(document.All("g", "collapsed").size(), 1u);
  EXPECT_GE(document.All("g", "milestone").size(), 2u);
  EXPECT_GE(document.All("g", "summary").size(), 3u);
  for (const char* kind : {"precedence", "start-start", "end-end", "delay"}) {
    EXPECT_FALSE(document.All("path", kind).empty()) << kind;
  }
}

TEST(GanttChartOfCommand, StillDrawsAFailedSolveWithItsWarning) {
  // A and B each wait for the other, so no schedule exists. The command must still write a chart
  // with all three rows and report a warning status.
  const std::string loop = R"({ "root": { "id": "P", "children": [
      { "id": "A", "duration": 2, "predecessors": ["B"] },
      { "id": "B", "duration": 3, "predecessors": ["A"] } ] } })";
  int status = -1;
  const SvgDocument document = ChartOfCommand({}, loop, status);
  ASSERT_EQ(document.error, "");
  EXPECT_EQ(status, exitWarning);
  EXPECT_EQ(document.All("g", "row").size(), 3u);
  const std::vector<std::string> lines = BannerLines(document);
  ASSERT_FALSE(lines.empty());
  // A cycle has no natural first activity, so either order of the two names is accepted.
  const bool namesTheCycle = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("A -> B") != std::string::npos || line.find("B -> A") != std::string::npos;
  });
  EXPECT_TRUE(namesTheCycle);
}

}  // namespace
