// The HTML report as a file: one page with its style and scripts inside,
// and the schedule's data embedded so that no name can break out of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "GanttChartSvg.h"
#include "HtmlReport.h"
#include "HtmlReportData.h"
#include "ReportTitle.h"

namespace {

// A root with a collapsed group, a fake and a loop member; names that try
// to end the script element or open a comment; two time types, one of
// them without times for the fake.
ScheduleReport HostileReport() {
  // Relations, times and parents point to activities by their place in the vector below, so
  // inserting or reordering a row shifts what all of them mean.
  ScheduleReport report;
  report.modelName = "plan</script>.json";
  report.warning = "Endless loop through activities: A</script> -> B";
  // The loop is given by names, not ids: the row with id "a" counts as a member because its name
  // is "A</script>".
  report.loopActivities = {"A</script>", "B"};
  // Parents stand before their children: row 2 has parent 1, the group G, which has parent 0, the
  // root.
  report.activities = {
      {"P", "Plan <!-- & -->", 0, ReportActivity::noParent, true, true, false},
      {"G", "Group", 1, 0, true, false, false},
      {"a", "A</script>", 2, 1, false, true, false},
      {"b", "B", 1, 0, false, true, false},
      {"fake-1", "line\xE2\x80\xA8separator \xFF", 1, 0, false, true, true},
  };
  // The first relation leads from row 2 to row 3 and carries mode 1; the second, a delay to the
  // fake in row 4, has no mode.
  report.relations = {{2, 3, ReportRelationKind::StartStart, 2.5, 1},
                      {3, 4, ReportRelationKind::Delay, 3.0, std::nullopt}};
  // Each time type lists one start and end per activity, in the order of the rows. The empty last
  // pair of type 11 is the fake's, which has times only in type 12.
  report.timeTypes = {
      {11, {{0.0, 9.0}, {0.0, 4.0}, {0.0, 4.0}, {4.0, 9.0}, {std::nullopt, std::nullopt}}},
      {12, {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}, {1.0, 1.0}}},
  };
  report.calendar = ScheduleCalendar::FromStartDate("2027-03-01T08:00", ScheduleTimeUnit::Hours);
  return report;
}

TEST(HtmlReportData, HoldsNoCharacterThatEndsTheScriptAndReadsBackWhole) {
  const ScheduleReport report = HostileReport();
  const std::string text = HtmlReportData(report);
  // JSON's own syntax needs none of these three characters, so the whole text can be searched: any
  // hit would come from a string that was not escaped.
  EXPECT_EQ(text.find_first_of("<>&"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xE2\x80\xA8"), std::string::npos) << "the line separator is escaped";

  const nlohmann::json data = nlohmann::json::parse(text);
  EXPECT_EQ(data["title"], "Plan <!-- & -->") << "the root's name";
  // The path is searched in its escaped spelling. The raw one could not occur even if the path
  // were embedded, since the text holds no "<" or ">".
  EXPECT_EQ(text.find("plan\\u003c/script\\u003e.json"), std::string::npos) << "the model's path is not in the page";
  EXPECT_EQ(data["warning"], report.warning);
  EXPECT_EQ(data["statusTime"], nullptr);
  EXPECT_EQ(data["deadline"], nullptr);
  EXPECT_EQ(data["paper"], "a4");
  EXPECT_EQ(data["calendar"]["originMinutes"], report.calendar->OriginMinutes());
  EXPECT_EQ(data["calendar"]["minutesPerUnit"], 60);
  const nlohmann::json& activities = data["activities"];
  EXPECT_EQ(activities["id"], nlohmann::json({"P", "G", "a", "b", "fake-1"}));
  EXPECT_EQ(activities["name"][0], "Plan <!-- & -->");
  EXPECT_EQ(activities["name"][2], "A</script>");
  // The byte FF occurs in no valid UTF-8 text and comes back as U+FFFD, while the line separator,
  // escaped in the text, is restored by the parser.
  EXPECT_EQ(activities["name"][4], "line\xE2\x80\xA8separator \xEF\xBF\xBD") << "invalid UTF-8 is replaced";
  EXPECT_EQ(activities["parent"], nlohmann::json({-1, 0, 1, 0, 0}));
  // 1 collapsed, 2 fake, 4 in the loop (by name)
  EXPECT_EQ(activities["flags"], nlohmann::json({0, 1, 4, 4, 2}));

  const nlohmann::json& relations = data["relations"];
  EXPECT_EQ(relations["from"], nlohmann::json({2, 3}));
  EXPECT_EQ(relations["to"], nlohmann::json({3, 4}));
  EXPECT_EQ(relations["kind"], nlohmann::json({1, 3}));
  EXPECT_EQ(relations["delay"], nlohmann::json({2.5, 3.0}));
  EXPECT_EQ(relations["mode"], nlohmann::json({1, nullptr})) << "an edit's mode is not known";

  ASSERT_EQ(data["timeTypes"].size(), 2u);
  EXPECT_EQ(data["timeTypes"][0]["timeType"], 11);
  // Every column is an array indexed by activity row. A missing time is null rather than left out,
  // so the later rows keep their places.
  EXPECT_EQ(data["timeTypes"][0]["start"], nlohmann::json({0.0, 0.0, 0.0, 4.0, nullptr}));
  EXPECT_EQ(data["timeTypes"][1]["end"][4], 1.0);
  EXPECT_FALSE(data["timeTypes"][0].contains("totalFloat")) << "no float columns without figures";
}

// Figures are set on rows 2 and 3 only. The float columns must then appear for the whole type,
// with null in the three rows that have none.
TEST(HtmlReportData, GivesTheFloatColumnsOfATypeThatHasFigures) {
  ScheduleReport report = HostileReport();
  // The total and free float stay unset here: the page must show 0 for the first and null for the
  // second, as a summary has no free float to give.
  ReportFloat chain;
  chain.lateStart = 0.0;
  chain.lateEnd = 4.0;
  chain.critical = true;
  ReportFloat branch;
  branch.lateStart = 2.5;
  branch.lateEnd = 9.0;
  branch.totalFloat = 2.5;
  branch.freeFloat = 1.0;
  report.timeTypes[0].times[2].slack = chain;
  report.timeTypes[0].times[3].slack = branch;
  const nlohmann::json type = nlohmann::json::parse(HtmlReportData(report))["timeTypes"][0];
  EXPECT_EQ(type["lateStart"], nlohmann::json({nullptr, nullptr, 0.0, 2.5, nullptr}));
  EXPECT_EQ(type["lateEnd"], nlohmann::json({nullptr, nullptr, 4.0, 9.0, nullptr}));
  EXPECT_EQ(type["totalFloat"], nlohmann::json({nullptr, nullptr, 0.0, 2.5, nullptr}));
  EXPECT_EQ(type["freeFloat"], nlohmann::json({nullptr, nullptr, nullptr, 1.0, nullptr}));
  EXPECT_EQ(type["critical"], nlohmann::json({nullptr, nullptr, true, false, nullptr}));
}

TEST(HtmlReportData, CarriesTheStatusTimeDeadlineAndPaperOfThePage) {
  // The extra argument holds the status time, the deadline and the paper, in that order. Without
  // it the first test gets null, null and "a4".
  const nlohmann::json data = nlohmann::json::parse(HtmlReportData(HostileReport(), {2.5, 40.0, PaperSize::Letter}));
  EXPECT_EQ(data["statusTime"], 2.5);
  EXPECT_EQ(data["deadline"], 40.0);
  EXPECT_EQ(data["paper"], "letter");
}

// The title of the page and of the chart: the root's name, or the model
// file's name without the folders that lead to it.
TEST(ReportTitle, IsTheRootsNameElseTheFileNameWithoutItsFolders) {
  // With a root name the file name plays no part; with an empty one,
  // "/home/planner/plans/house.json" is cut to "house.json".
  const struct {
    const char* modelName;
    const char* rootName;
    const char* title;
  } cases[] = {
      {"/home/planner/plans/house.json", "Family house", "Family house"},
      {"/home/planner/plans/house.json", "", "house.json"},
      {"plans/j120/j12010_1.sm", "", "j12010_1.sm"},
      {"<stdin>", "", "<stdin>"},
  };
  for (const auto& entry : cases) {
    ScheduleReport report;
    report.modelName = entry.modelName;
    report.activities = {{"root", entry.rootName, 0, ReportActivity::noParent, false, true, false}};
    report.timeTypes = {{11, {{0.0, 1.0}}}};
    EXPECT_EQ(ReportTitle(report), entry.title) << entry.modelName;
    const std::string chart = RenderGanttChart(report);
    EXPECT_EQ(chart.find("/home/"), std::string::npos) << "no folder in the chart";
    // A title with "<" is left out of this check, because SVG text must escape that character and
    // the raw title would not be found.
    if (std::string(entry.title).find('<') == std::string::npos) {
      // The ">" of the tag must come directly before the title and a dash after it, so a folder
      // left in front of the file name would not match.
      EXPECT_NE(chart.find(std::string(">") + entry.title + " \xE2\x80\x94 "), std::string::npos) << chart;
    }
    EXPECT_EQ(nlohmann::json::parse(HtmlReportData(report))["title"], entry.title);
  }
  ScheduleReport empty;
  empty.modelName = "/tmp/empty.json";
  EXPECT_EQ(ReportTitle(empty), "empty.json") << "no root at all";
  // A title that was set explicitly is taken as it is, folders included; only the model's file
  // name is shortened.
  empty.title = "/tmp/empty.json, as asked";
  EXPECT_EQ(ReportTitle(empty), "/tmp/empty.json, as asked") << "the user's title wins";
}

TEST(HtmlReport, IsOnePageWithItsDataInItsOwnScriptElement) {
  const ScheduleReport report = HostileReport();
  const std::string page = RenderHtmlReport(report);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // page begins with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.find("vkt:"), std::string::npos) << "every marker is replaced";
  EXPECT_EQ(page.find(" src="), std::string::npos) << "nothing is loaded from elsewhere";
  EXPECT_EQ(page.find(" href="), std::string::npos);

  const std::string opening = "<script type=\"application/json\" id=\"schedule-data\">";
  const std::size_t begin = page.find(opening);
  // The test must stop here if the element is missing, since adding to npos would wrap around to a
  // meaningless position.
  ASSERT_NE(begin, std::string::npos);
  const std::size_t dataBegin = begin + opening.size();
  // The first closing tag after the opening one ends the data, just as a browser sees it. Were the
  // name "A</script>" embedded raw, the cut would come too early and the comparison below would
  // fail.
  const std::size_t dataEnd = page.find("</script>", dataBegin);
  EXPECT_EQ(page.substr(dataBegin, dataEnd - dataBegin), HtmlReportData(report));
  EXPECT_EQ(page.find(opening, dataEnd), std::string::npos) << "one data element";
  EXPECT_NE(page.find("<style>"), std::string::npos);
  EXPECT_NE(page.find("class GanttView"), std::string::npos) << "the scripts are inside";
}

}  // namespace
