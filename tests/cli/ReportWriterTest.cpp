// The output writers on a report made by hand: quoting and escaping, absent
// times, numbers that read back to the identical double, alignment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ControlEscapes.h"
#include "NumberText.h"
#include "ReportWriters.h"

namespace {

// A root with a child whose name needs quoting, a fake under the child and
// a row without times; two time types.
ScheduleReport SmallReport() {
  // The four activities are in tree order, each after its parent. The fourth value of an entry is
  // the parent's index in this list: A and Z point to 0 (Plan), the fake to 1 (A).
  ScheduleReport report;
  report.warning = "first line\nsecond \"line\"";
  report.activities = {
      {"P", "Plan", 0, ReportActivity::noParent, true, true, false},
      {"A", "Dig, \"deep\"", 1, 0, true, true, false},
      {"fake-1", "fake-1", 2, 1, false, true, true},
      {"Z", "Zürich ✓", 1, 0, false, false, false},
  };
  // The sum is the double 0.30000000000000004, not the one nearest 0.3, so a writer that rounds
  // and one that keeps every digit give different text for it.
  const double awkward = 0.1 + 0.2;
  // Times are matched to activities by position, so both lists need four entries in the order
  // above. Reordering the activities means reordering these too.
  report.timeTypes = {
      {11, {{0.0, 12.5}, {awkward, 1e-5}, {-0.0, 1e300}, {std::nullopt, std::nullopt}}},
      {12, {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}, {7.0, 8.0}}},
  };
  return report;
}

// Parsing the output with an independent JSON library checks syntax, escaping and values together.
// The doubles are compared with plain equality, since the text must lead back to the same bits,
// not to a near value.
TEST(ReportWriters, JsonReadsBackToTheIdenticalValues) {
  const ScheduleReport report = SmallReport();
  const nlohmann::json document = nlohmann::json::parse(WriteScheduleJson(report));
  EXPECT_EQ(document["warning"], report.warning);
  ASSERT_EQ(document["timeTypes"].size(), 2u);
  const nlohmann::json& first = document["timeTypes"][0];
  EXPECT_EQ(first["timeType"], 11);
  // ASSERT rather than EXPECT: the indexing below relies on these sizes, so the test must stop
  // here if they are wrong.
  ASSERT_EQ(first["activities"].size(), 4u);
  EXPECT_EQ(first["activities"][1]["name"], "Dig, \"deep\"");
  EXPECT_EQ(first["activities"][1]["start"].get<double>(), 0.1 + 0.2);
  EXPECT_EQ(first["activities"][1]["end"].get<double>(), 1e-5);
  EXPECT_EQ(first["activities"][2]["end"].get<double>(), 1e300);
  EXPECT_EQ(first["activities"][2]["parent"], "A") << "a fake names its parent";
  // A has a parent too (index 0), yet its object has no such key; of these two rows it is the fake
  // that carries it.
  EXPECT_FALSE(first["activities"][1].contains("parent"));
  // An absent time is written as an explicit null, so the key is still there to read.
  EXPECT_TRUE(first["activities"][3]["start"].is_null());
  EXPECT_EQ(first["activities"][3]["name"], "Zürich ✓");
  EXPECT_EQ(document["timeTypes"][1]["activities"][3]["end"], 8.0);
}

TEST(ReportWriters, CsvQuotesWhatNeedsItAndLeavesAbsentTimesEmpty) {
  const std::string csv = WriteScheduleCsv(SmallReport());
  std::istringstream lines(csv);
  std::vector<std::string> rows;
  // Splitting at line breaks gives one record per row because no name here holds one. A final line
  // break adds no empty row.
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // One header plus two time types with four activities each. The report's warning, itself two
  // lines long, would raise the count if it were written to the CSV.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "time_type,id,name,start,end");
  EXPECT_EQ(rows[1], "11,P,Plan,0,12.5");
  // The comma and the quotes in the name force the quoting, and each inner quote is doubled. The
  // times are rounded here: 0.30000000000000004 becomes 0.3.
  EXPECT_EQ(rows[2], "11,A,\"Dig, \"\"deep\"\"\",0.3,0.00001");
  // The start is -0.0 in the report and loses its sign.
  EXPECT_EQ(rows[3], "11,fake-1,fake-1,0,1e+300");
  EXPECT_EQ(rows[4], "11,Z,Zürich ✓,,");
  EXPECT_EQ(rows[8], "12,Z,Zürich ✓,7,8");
}

// A text cell that a spreadsheet would run as a formula is shown behind an
// apostrophe, inside the quotes when it needs them; a number, and a
// character that starts a formula anywhere but first, stay as they are.
TEST(ReportWriters, CsvGuardsTextThatASpreadsheetWouldRunAsAFormula) {
  // The name is the input, followed by the cell expected by default and the cell expected with
  // CsvText::Raw. Raw leaves out the apostrophe but still quotes and escapes.
  struct Case {
    std::string name;
    const char* guarded;
    const char* raw;
  };
  // A sign at the front is harmless when the whole text is a number: -1.5, +2e-3, -.5 and -7. stay
  // bare, while the incomplete -, -1e and +. get the apostrophe. A leading tab or carriage return
  // is guarded as well, although it is written out as an escape.
  const Case cases[] = {
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "=cmd|' /C calc'!A0"},
      {"+SUM(A1:A9)", "'+SUM(A1:A9)", "+SUM(A1:A9)"},
      {"-2+3", "'-2+3", "-2+3"},
      {"@SUM(1)", "'@SUM(1)", "@SUM(1)"},
      {"\t=1", "'\\x09=1", "\\x09=1"},
      {"\r=1", "'\\x0D=1", "\\x0D=1"},
      {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"", "\"=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {"-", "'-", "-"},
      {"-1e", "'-1e", "-1e"},
      {"+.", "'+.", "+."},
      {"-1.5", "-1.5", "-1.5"},
      {"+2e-3", "+2e-3", "+2e-3"},
      {"-.5", "-.5", "-.5"},
      {"-7.", "-7.", "-7."},
      {"a=b", "a=b", "a=b"},
      {" =1", " =1", " =1"},
      {"", "", ""},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.guarded);
    ScheduleReport report;
    // The same text serves as id and name, so both columns are checked for the guard.
    report.activities = {{example.name, example.name, 0, ReportActivity::noParent, false, true, false}};
    // The start of -1 shows that a negative time in a number column gets no apostrophe.
    report.timeTypes = {{11, {{-1.0, 2.0}}}};
    const std::string header = "time_type,id,name,start,end\n11,";
    EXPECT_EQ(WriteScheduleCsv(report), header + example.guarded + "," + example.guarded + ",-1,2\n");
    EXPECT_EQ(WriteScheduleCsv(report, CsvText::Raw), header + example.raw + "," + example.raw + ",-1,2\n");
  }
}

TEST(ReportWriters, TableAlignsColumnsAndIndentsByDepth) {
  ScheduleReport report = SmallReport();
  // Dropping time type 12 leaves a single table to compare as a whole.
  report.timeTypes.resize(1);
  report.timeTypeChosen = true;
  // Padding must count characters, not bytes: "Zürich ✓" is 8 characters in 11 bytes of UTF-8, and
  // its dashes still line up. Duration is end minus start and may be negative, as 0.00001 - 0.3 =
  // -0.29999. The warning follows a blank line and keeps its own line break.
  const std::string expected = R"(Time type 11 (displayed type 4)
activity       start      end  duration
Plan               0     12.5      12.5
  Dig, "deep"    0.3  0.00001  -0.29999
    fake-1         0   1e+300    1e+300
  Zürich ✓         -        -         -

Warning: first line
second "line"
)";
  EXPECT_EQ(WriteScheduleTable(report), expected);
}

// The table and the CSV show times at the network's resolution of 1e-7; JSON
// keeps the shortest text that reads back to the same double.
TEST(ReportWriters, NumbersAtTheResolutionOrExact) {
  struct Case {
    double value;
    const char* resolution;
    const char* exact;
  };
  // At the resolution, seven decimals are kept and trailing zeros dropped: 2.6e-7 rounds up to
  // 0.0000003, 4e-8 is under half a step and becomes 0, and a negative value that rounds to zero
  // loses its sign. From 1e15 on the exponent form takes over. Large values show the digits of the
  // stored double: near 1e15 neighbours are 0.125 apart, so 999999999999999.9 is held as .875.
  const Case cases[] = {
      {44.0, "44", "44"},
      {44.00000000000001, "44", "44.00000000000001"},
      {0.1 + 0.2, "0.3", "0.30000000000000004"},
      {1e-5, "0.00001", "1e-05"},
      {2.6e-7, "0.0000003", "2.6e-07"},
      {1.23456789, "1.2345679", "1.23456789"},
      {4e-8, "0", "4e-08"},
      {-0.0, "0", "-0"},
      {-3.25, "-3.25", "-3.25"},
      {-7.0, "-7", "-7"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {-1e-9, "0", "-1e-09"},
      {922337203685.4775807, "922337203685.4775391", "922337203685.4775"},
      {1e300, "1e+300", "1e+300"},
      // An exact tie at the eighth decimal goes to the even digit, as printf rounds.
      {0.00390625, "0.0039062", "0.00390625"},
      {5e-324, "0", "5e-324"},
      {999999999999999.9, "999999999999999.875", "999999999999999.9"},
      {1e15, "1e+15", "1e+15"},
      {1e21, "1e+21", "1e+21"},
  };
  for (const Case& number : cases) {
    EXPECT_EQ(NumberText(number.value, NumberForm::Resolution), number.resolution) << number.exact;
    EXPECT_EQ(NumberText(number.value), number.exact);
    // Equality treats -0.0 and 0.0 as the same, so the sign of negative zero is covered by the
    // text comparison above, not by this one.
    EXPECT_EQ(std::strtod(NumberText(number.value).c_str(), nullptr), number.value) << number.exact;
  }
  EXPECT_EQ(NumberTextOr(std::nullopt, "-", NumberForm::Resolution), "-");
  // Infinity takes the fallback just as an absent value does; JSON has no literal for it.
  EXPECT_EQ(NumberTextOr(std::numeric_limits<double>::infinity(), "null"), "null");
}

TEST(ReportWriters, ControlCharactersAreEscaped) {
  struct Case {
    // A std::string, because one case holds a NUL byte. That case passes its length of 7, without
    // which the text would end at "nul".
    std::string text;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain Zürich ✓ 😀", "plain Zürich ✓ 😀"},
      {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"tab\there\r\nnext", "tab\\x09here\\x0D\\x0Anext"},
      {"del\x7f", "del\\x7F"},
      {"c1 \xc2\x9b"
       "2J \xc2\x85",
       "c1 \\u009B2J \\u0085"},
      {"nbsp\xc2\xa0"
       "kept",
       "nbsp\xc2\xa0"
       "kept"},
      {"stray \x9b"
       " byte \xff \xc3",
       "stray \\x9B byte \\xFF \\xC3"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
  };
  for (const Case& example : cases)
    EXPECT_EQ(EscapeControlCharacters(example.text), example.escaped) << example.escaped;
  // Keep spares the line feed alone; the escape character after it is still replaced.
  EXPECT_EQ(EscapeControlCharacters("one\ntwo\x1b", LineBreaks::Keep), "one\ntwo\\x1B");

  // One report with control characters in id, name and warning goes through all three writers,
  // which treat them differently.
  ScheduleReport report;
  report.activities = {{"a\nb", "Bad\x1b]0;title\x07, \"x\"\r\nrow", 0, ReportActivity::noParent, false, true, false}};
  report.timeTypes = {{11, {{1.0, 2.0}}}};
  report.warning = "loop: \x1b[2J\nA";
  const std::string csv = WriteScheduleCsv(report);
  // The id needs no quotes, since its line feed has become plain text by then. The name is quoted
  // for its comma and quotes.
  EXPECT_EQ(csv, "time_type,id,name,start,end\n11,a\\x0Ab,\"Bad\\x1B]0;title\\x07, \"\"x\"\"\\x0D\\x0Arow\",1,2\n")
      << "one record per line, quoted as RFC 4180 asks";
  const std::string table = WriteScheduleTable(report);
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_NE(table.find("Bad\\x1B]0;title\\x07"), std::string::npos) << table;
  // The warning in the table keeps its line break, unlike the names, but loses its other control
  // characters.
  EXPECT_NE(table.find("Warning: loop: \\x1B[2J\nA"), std::string::npos) << table;
  const nlohmann::json document = nlohmann::json::parse(WriteScheduleJson(report));
  EXPECT_EQ(document["timeTypes"][0]["activities"][0]["name"], report.activities[0].name)
      << "JSON keeps the name exactly, escaped its own way";
}

// The title names the time type only when the user chose one; without a
// choice it names the model.
TEST(ReportWriters, TableTitleNamesTheTimeTypeOnlyWhenChosen) {
  ScheduleReport report = SmallReport();
  report.warning.clear();
  report.modelName = "plan.json";
  const std::string unchosen = WriteScheduleTable(report);
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means the
  // table begins with this text.
  EXPECT_EQ(unchosen.rfind("Schedule of plan.json\nactivity", 0), 0u) << unchosen;
  // The first letter is left out so that both "Time type" and "time type" would be found.
  EXPECT_EQ(unchosen.find("ime type"), std::string::npos) << unchosen;
  report.timeTypeChosen = true;
  const std::string chosen = WriteScheduleTable(report);
  EXPECT_EQ(chosen.rfind("Time type 11 (displayed type 4)\nactivity", 0), 0u) << chosen;
  // Each time type gets a table with its own title, set apart by a blank line.
  EXPECT_NE(chosen.find("\n\nTime type 12 (displayed type 5)\nactivity"), std::string::npos) << chosen;
}

// One time of day (12.5 days) puts both date columns in date and time, so
// that nothing is rounded to a day.
TEST(ReportWriters, DateColumnsShowTimesOfDayWhenATimeHasOne) {
  ScheduleReport report = SmallReport();
  report.timeTypes.resize(1);
  report.warning.clear();
  // Setting a calendar is what adds the two date columns. Day 0 is midnight of 2027-03-01, so 12.5
  // is noon on 2027-03-13.
  report.calendar = ScheduleCalendar::FromStartDate("2027-03-01", ScheduleTimeUnit::Days);
  std::istringstream lines(WriteScheduleCsv(report));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "time_type,id,name,start,end,start_date,end_date");
  EXPECT_EQ(rows[1], "11,P,Plan,0,12.5,2027-03-01T00:00,2027-03-13T12:00");
  // 0.3 of a day is 07:12; 1e-5 of a day is under a second
  EXPECT_EQ(rows[2], "11,A,\"Dig, \"\"deep\"\"\",0.3,0.00001,2027-03-01T07:12,2027-03-01T00:00");
  EXPECT_EQ(rows[3], "11,fake-1,fake-1,0,1e+300,2027-03-01T00:00,") << "no date so far away";
  // Four empty fields: both times and both dates.
  EXPECT_EQ(rows[4], "11,Z,Zürich ✓,,,,");

  // Without a model name the title is the bare word. A date that can't be given shows as a dash
  // even where the number itself is present, as for 1e+300.
  const std::string expected = R"(Schedule
activity       start      end  duration        start date          end date
Plan               0     12.5      12.5  2027-03-01T00:00  2027-03-13T12:00
  Dig, "deep"    0.3  0.00001  -0.29999  2027-03-01T07:12  2027-03-01T00:00
    fake-1         0   1e+300    1e+300  2027-03-01T00:00                 -
  Zürich ✓         -        -         -                 -                 -
)";
  EXPECT_EQ(WriteScheduleTable(report), expected);
}

// In days with every time on a midnight the columns show days, and a finish
// shows the last day of work: 2027-03-08 is a Monday, a plan of 5 days ends
// at midnight after Friday 2027-03-12.
TEST(ReportWriters, DateColumnsInDaysShowTheLastDayOfWork) {
  ScheduleReport report;
  report.activities = {
      {"P", "Plan", 0, ReportActivity::noParent, true, true, false},
      {"A", "Dig", 1, 0, false, true, false},
      {"M", "Done", 1, 0, false, true, false},
      {"Z", "Skip", 1, 0, false, true, false},
  };
  // 2.00001 days is under a second past midnight. It counts as that midnight, so it neither brings
  // times of day into the columns nor moves the last day of work from 03-09 to 03-10. Done starts
  // and ends at 5: with no duration there is no day of work to step back to, and both its dates
  // stay 03-13.
  report.timeTypes = {{11, {{0.0, 5.0}, {0.0, 2.00001}, {5.0, 5.0}, {std::nullopt, std::nullopt}}},
                      {12, {{0.0, 24.0}, {23.0, 24.0}, {-1.0, -1.0}, {7.0, 7.0}}}};
  // Each entry sets a new calendar on the same report, so the differences between the expected
  // rows come from the start and the unit alone.
  const struct {
    const char* start;
    ScheduleTimeUnit unit;
    std::vector<const char*> rows;
  } cases[] = {
      {"2027-03-08",
       ScheduleTimeUnit::Days,
       {"11,P,Plan,0,5,2027-03-08,2027-03-12", "11,A,Dig,0,2.00001,2027-03-08,2027-03-09",
        "11,M,Done,5,5,2027-03-13,2027-03-13", "11,Z,Skip,,,,", "12,P,Plan,0,24,2027-03-08,2027-03-31",
        "12,A,Dig,23,24,2027-03-31,2027-03-31", "12,M,Done,-1,-1,2027-03-07,2027-03-07",
        "12,Z,Skip,7,7,2027-03-15,2027-03-15"}},
      // the same whole days from a start at 08:00 keep their time of day
      {"2027-03-08T08:00",
       ScheduleTimeUnit::Days,
       {"11,P,Plan,0,5,2027-03-08T08:00,2027-03-13T08:00", "11,A,Dig,0,2.00001,2027-03-08T08:00,2027-03-10T08:00",
        "11,M,Done,5,5,2027-03-13T08:00,2027-03-13T08:00", "11,Z,Skip,,,,",
        "12,P,Plan,0,24,2027-03-08T08:00,2027-04-01T08:00", "12,A,Dig,23,24,2027-03-31T08:00,2027-04-01T08:00",
        "12,M,Done,-1,-1,2027-03-07T08:00,2027-03-07T08:00", "12,Z,Skip,7,7,2027-03-15T08:00,2027-03-15T08:00"}},
      // in hours, 24 is a time of day like any other
      {"2027-03-08",
       ScheduleTimeUnit::Hours,
       {"11,P,Plan,0,5,2027-03-08T00:00,2027-03-08T05:00", "11,A,Dig,0,2.00001,2027-03-08T00:00,2027-03-08T02:00",
        "11,M,Done,5,5,2027-03-08T05:00,2027-03-08T05:00", "11,Z,Skip,,,,",
        "12,P,Plan,0,24,2027-03-08T00:00,2027-03-09T00:00", "12,A,Dig,23,24,2027-03-08T23:00,2027-03-09T00:00",
        "12,M,Done,-1,-1,2027-03-07T23:00,2027-03-07T23:00", "12,Z,Skip,7,7,2027-03-08T07:00,2027-03-08T07:00"}},
  };
  for (const auto& entry : cases) {
    report.calendar = ScheduleCalendar::FromStartDate(entry.start, entry.unit);
    std::istringstream lines(WriteScheduleCsv(report));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    // The extra row is the header. Stopping on a mismatch keeps the loop below from indexing past
    // the end.
    ASSERT_EQ(rows.size(), entry.rows.size() + 1) << entry.start;
    for (std::size_t row = 0; row < entry.rows.size(); ++row) {
      EXPECT_EQ(rows[row + 1], entry.rows[row]) << entry.start;
    }
  }
  // The loop leaves the calendar in hours, so it has to be set again before the table is written.
  report.calendar = ScheduleCalendar::FromStartDate("2027-03-08", ScheduleTimeUnit::Days);
  report.timeTypes.resize(1);
  const std::string expected = R"(Schedule
activity  start      end  duration  start date    end date
Plan          0        5         5  2027-03-08  2027-03-12
  Dig         0  2.00001   2.00001  2027-03-08  2027-03-09
  Done        5        5         0  2027-03-13  2027-03-13
  Skip        -        -         -           -           -
)";
  EXPECT_EQ(WriteScheduleTable(report), expected);
}

// JSON gives the instant of every time as a date beside the number: a
// midnight as the day alone, any other time with its time of day.
TEST(ReportWriters, JsonCarriesTheDatesBesideTheNumbers) {
  ScheduleReport report;
  report.activities = {{"P", "Plan", 0, ReportActivity::noParent, true, true, false},
                       {"A", "Dig", 1, 0, false, true, false},
                       {"Z", "Skip", 1, 0, false, true, false}};
  // The late times are optional extras of a row. 1.375 days is one day and nine hours, which gives
  // 2027-03-09T09:00 below.
  ReportFloat slack;
  slack.lateStart = 1.0;
  slack.lateEnd = 1.375;
  report.timeTypes = {{11, {{0.0, 5.0, slack}, {0.5, 1.0, slack}, {std::nullopt, std::nullopt}}}};
  // Without a calendar the date keys are missing altogether; with one, a row without times has
  // them as null.
  const nlohmann::json undated = nlohmann::json::parse(WriteScheduleJson(report));
  EXPECT_FALSE(undated["timeTypes"][0]["activities"][0].contains("startDate"));
  EXPECT_FALSE(undated["timeTypes"][0]["activities"][0].contains("lateEndDate"));

  report.calendar = ScheduleCalendar::FromStartDate("2027-03-08T00:00", ScheduleTimeUnit::Days);
  const nlohmann::json document = nlohmann::json::parse(WriteScheduleJson(report));
  const nlohmann::json& rows = document["timeTypes"][0]["activities"];
  EXPECT_EQ(rows[0]["startDate"], "2027-03-08");
  // The end at 5 days is the midnight itself, 03-13, where the CSV and the table would show 03-12
  // as the last day of work. Each date also picks its own form, so the noon start in the next row
  // leaves this one a plain day.
  EXPECT_EQ(rows[0]["endDate"], "2027-03-13");
  EXPECT_EQ(rows[0]["lateStartDate"], "2027-03-09");
  EXPECT_EQ(rows[0]["lateEndDate"], "2027-03-09T09:00");
  EXPECT_EQ(rows[1]["startDate"], "2027-03-08T12:00");
  EXPECT_EQ(rows[1]["endDate"], "2027-03-09");
  EXPECT_EQ(rows[1]["start"], 0.5) << "the numbers stay";
  for (const char* field : {"startDate", "endDate", "lateStartDate", "lateEndDate"}) {
    EXPECT_TRUE(rows[2][field].is_null()) << field;
  }
  // The order of the keys has to be checked on the text, because nlohmann::json sorts the keys of
  // an object when it parses.
  const std::string text = WriteScheduleJson(report);
  EXPECT_NE(text.find("\"end\": 5, \"startDate\": \"2027-03-08\", \"endDate\": \"2027-03-13\", \"lateStart\": 1, "
                      "\"lateEnd\": 1.375, \"lateStartDate\""),
            std::string::npos)
      << text;
}

TEST(ReportWriters, TableKeepsLinesShortForVeryDeepRows) {
  ScheduleReport report;
  // Two spaces per level would put 10,000 blanks before this name and widen the whole column. A
  // depth this large is written as a number instead, which keeps the entire table under 300 bytes.
  report.activities = {{"deep", "deep", 5000, ReportActivity::noParent, false, true, false}};
  report.timeTypes = {{11, {{1.0, 2.0}}}};
  const std::string table = WriteScheduleTable(report);
  EXPECT_NE(table.find("(depth 5000) deep"), std::string::npos) << table;
  EXPECT_LT(table.size(), 300u);
}

}  // namespace
