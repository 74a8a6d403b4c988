// The output writers on a report made by hand: quoting and escaping, absent
// times, numbers that read back to the identical double, alignment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ReportWriters.h"

namespace {

// A root with a child whose name needs quoting, a fake under the child and
// a row without times; two time types.
ScheduleReport SmallReport() {
  ScheduleReport report;
  report.warning = "first line\nsecond \"line\"";
  report.activities = {
      {"P", "Plan", 0, ReportActivity::noParent, true, true, false},
      {"A", "Dig, \"deep\"", 1, 0, true, true, false},
      {"fake-1", "fake-1", 2, 1, false, true, true},
      {"Z", "Zürich ✓", 1, 0, false, false, false},
  };
  const double awkward = 0.1 + 0.2;
  report.timeTypes = {
      {11, {{0.0, 12.5}, {awkward, 1e-5}, {-0.0, 1e300}, {std::nullopt, std::nullopt}}},
      {12, {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}, {7.0, 8.0}}},
  };
  return report;
}

TEST(ReportWriters, JsonReadsBackToTheIdenticalValues) {
  const ScheduleReport report = SmallReport();
  const nlohmann::json document = nlohmann::json::parse(WriteScheduleJson(report));
  EXPECT_EQ(document["warning"], report.warning);
  ASSERT_EQ(document["timeTypes"].size(), 2u);
  const nlohmann::json& first = document["timeTypes"][0];
  EXPECT_EQ(first["timeType"], 11);
  ASSERT_EQ(first["activities"].size(), 4u);
  EXPECT_EQ(first["activities"][1]["name"], "Dig, \"deep\"");
  EXPECT_EQ(first["activities"][1]["start"].get<double>(), 0.1 + 0.2);
  EXPECT_EQ(first["activities"][1]["end"].get<double>(), 1e-5);
  EXPECT_EQ(first["activities"][2]["end"].get<double>(), 1e300);
  EXPECT_EQ(first["activities"][2]["parent"], "A") << "a fake names its parent";
  EXPECT_FALSE(first["activities"][1].contains("parent"));
  EXPECT_TRUE(first["activities"][3]["start"].is_null());
  EXPECT_EQ(first["activities"][3]["name"], "Zürich ✓");
  EXPECT_EQ(document["timeTypes"][1]["activities"][3]["end"], 8.0);
}

TEST(ReportWriters, CsvQuotesWhatNeedsItAndLeavesAbsentTimesEmpty) {
  const std::string csv = WriteScheduleCsv(SmallReport());
  std::istringstream lines(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "time_type,id,name,start,end");
  EXPECT_EQ(rows[1], "11,P,Plan,0,12.5");
  EXPECT_EQ(rows[2], "11,A,\"Dig, \"\"deep\"\"\",0.30000000000000004,1e-05");
  EXPECT_EQ(rows[3], "11,fake-1,fake-1,-0,1e+300");
  EXPECT_EQ(rows[4], "11,Z,Zürich ✓,,");
  EXPECT_EQ(rows[8], "12,Z,Zürich ✓,7,8");
  EXPECT_EQ(std::strtod("0.30000000000000004", nullptr), 0.1 + 0.2);
}

TEST(ReportWriters, TableAlignsColumnsAndIndentsByDepth) {
  ScheduleReport report = SmallReport();
  report.timeTypes.resize(1);
  const std::string expected = R"(Time type 11
activity                     start     end              duration
Plan                             0    12.5                  12.5
  Dig, "deep"  0.30000000000000004   1e-05  -0.29999000000000003
    fake-1                      -0  1e+300                1e+300
  Zürich ✓                       -       -                     -

Warning: first line
second "line"
)";
  EXPECT_EQ(WriteScheduleTable(report), expected);
}

TEST(ReportWriters, DateColumnsFollowTheStartDateInCsvAndTable) {
  ScheduleReport report = SmallReport();
  report.timeTypes.resize(1);
  report.warning.clear();
  report.calendar = ScheduleCalendar::FromStartDate("2027-03-01", ScheduleTimeUnit::Days);
  std::istringstream lines(WriteScheduleCsv(report));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "time_type,id,name,start,end,start_date,end_date");
  EXPECT_EQ(rows[1], "11,P,Plan,0,12.5,2027-03-01,2027-03-13T12:00");
  // 0.3 of a day is 07:12; 1e-5 of a day is under a second
  EXPECT_EQ(rows[2], "11,A,\"Dig, \"\"deep\"\"\",0.30000000000000004,1e-05,2027-03-01T07:12,2027-03-01");
  EXPECT_EQ(rows[3], "11,fake-1,fake-1,-0,1e+300,2027-03-01,") << "no date so far away";
  EXPECT_EQ(rows[4], "11,Z,Zürich ✓,,,,");

  const std::string expected = R"(Time type 11
activity                     start     end              duration        start date          end date
Plan                             0    12.5                  12.5        2027-03-01  2027-03-13T12:00
  Dig, "deep"  0.30000000000000004   1e-05  -0.29999000000000003  2027-03-01T07:12        2027-03-01
    fake-1                      -0  1e+300                1e+300        2027-03-01                 -
  Zürich ✓                       -       -                     -                 -                 -
)";
  EXPECT_EQ(WriteScheduleTable(report), expected);
}

TEST(ReportWriters, TableKeepsLinesShortForVeryDeepRows) {
  ScheduleReport report;
  report.activities = {{"deep", "deep", 5000, ReportActivity::noParent, false, true, false}};
  report.timeTypes = {{11, {{1.0, 2.0}}}};
  const std::string table = WriteScheduleTable(report);
  EXPECT_NE(table.find("(depth 5000) deep"), std::string::npos) << table;
  EXPECT_LT(table.size(), 300u);
}

}  // namespace
