// Plans written by another scheduler (TaskJuggler, tests/data/taskjuggler):
// each export read and scheduled here gives every task the finish that the
// other tool computed, and the start wherever it placed one on working time;
// the calendars read from the export hold the work of every task.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliTestSupport.h"
#include "MspdiModelReader.h"
#include "ScheduleRun.h"
#include "calendar/CalendarSet.h"

namespace {

using namespace std::chrono;

// Minutes after midnight of 2027-03-01, the plans' start, of "2027-03-04 13:00".
long long Minutes(const std::string& text) {
  // The fields are cut at fixed positions, so the text must have exactly this layout; std::stoi
  // throws where no number stands. For the example above the result is 3 * 1440 + 13 * 60 + 0 =
  // 5100.
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  // The variable is itself named `day`, which hides the chrono type within its own initializer;
  // hence the full name std::chrono::day.
  const sys_days day{year{y} / month{m} / std::chrono::day{d}};
  const sys_days origin{year{2027} / March / 1};
  return (day - origin).count() * 1440LL + std::stoi(text.substr(11, 2)) * 60 + std::stoi(text.substr(14, 2));
}

std::string Unquoted(std::string cell) {
  // The length check keeps a cell holding a lone quote from making size() - 2 wrap around. Blanks
  // after the opening quote are dropped next, so "  Weld" in quotes becomes Weld and matches the
  // plain name in the schedule.
  if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
  const std::size_t first = cell.find_first_not_of(' ');
  return first == std::string::npos ? "" : cell.substr(first);
}

// The (start, end) of every task of the other tool's report, by name.
std::map<std::string, std::pair<long long, long long>> ReportedDates(const std::string& path) {
  std::istringstream lines(ReadFile(path));
  std::map<std::string, std::pair<long long, long long>> dates;
  std::string line;
  std::getline(lines, line);
  // The cells are read by position below, so this line guards the order of the columns.
  EXPECT_EQ(line, "\"Id\";\"Name\";\"Start\";\"End\"");
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ';');) cells.push_back(Unquoted(cell));
    // EXPECT records a wrong count but goes on, which is why the next line checks the size again
    // before indexing. A semicolon inside a name would split it and show up here.
    EXPECT_EQ(cells.size(), 4u) << line;
    if (cells.size() == 4) dates[cells[1]] = {Minutes(cells[2]), Minutes(cells[3])};
  }
  return dates;
}

TEST(TaskJugglerImport, SchedulesEveryTaskAtTheDatesTheOtherToolComputed) {
  for (const char* plan : {"hierarchy", "gaps", "hours", "calendars"}) {
    SCOPED_TRACE(plan);
    const std::string base = std::string(VKT_DATA_DIR) + "/taskjuggler/" + plan;
    const auto reported = ReportedDates(base + ".csv");
    ModelDescription model;
    MspdiPlanCalendars calendars;
    std::string error;
    // The reader fills the model and the calendars from one text. The model is what gets scheduled
    // below; the calendars serve to judge which minutes are working time.
    ASSERT_TRUE(ReadMspdiPlan(ReadFile(base + ".xml"), plan, model, calendars, error)) << error;
    // A note with this word would mean that the reader left out a link which the dates in the file
    // do not meet.
    for (const std::string& note : model.notes) EXPECT_EQ(note.find("broken"), std::string::npos) << note;
    std::vector<CalendarError> faults;
    const auto set = CalendarSet::Resolve(calendars.calendars.definitions, sys_days{year{2027} / March / 1}, 0, faults);
    ASSERT_TRUE(set);
    // An instant, in minutes from the plan's start, counts as working time if at least one of the
    // calendars works then. Which calendar belongs to which task is not examined.
    const auto works = [&](long long instant) {
      for (const CalendarDefinition& definition : calendars.calendars.definitions) {
        if (set->Find(definition.name)->Works(instant)) return true;
      }
      return false;
    };

    ScheduleReport report;
    ASSERT_TRUE(RunSchedule(model, SolveOptions{}, nullptr, report, error)) << error;
    // The report is a map by name, so two tasks of the same name would leave one entry and show up
    // as a difference in size here. The loop below starts at row 1 to pass over the root.
    ASSERT_EQ(report.activities.size(), reported.size() + 1);  // and the project's root
    std::size_t startsCompared = 0;
    for (std::size_t row = 1; row < report.activities.size(); ++row) {
      const std::string& name = report.activities[row].name;
      SCOPED_TRACE(name);
      const auto found = reported.find(name);
      ASSERT_NE(found, reported.end());
      const auto& times = report.timeTypes[0].times[row];
      const auto [start, end] = found->second;
      // A missing time becomes -1, which no date on or after the plan's start can equal, so it
      // fails as a plain mismatch.
      EXPECT_EQ(times.end.value_or(-1.0), static_cast<double>(end));
      if (works(start)) {
        EXPECT_EQ(times.start.value_or(-1.0), static_cast<double>(start));
        ++startsCompared;
      }
      // The row of the report is traced back to its model activity by id, because the check below
      // needs to know whether it has children.
      const auto activity =
          std::find_if(model.activities.begin(), model.activities.end(),
                       [&](const ModelActivity& each) { return each.id == report.activities[row].id; });
      ASSERT_NE(activity, model.activities.end());
      if (activity->children.empty() && end > start) {
        // An end is the first minute after the work: work until 17:00 has its last minute at
        // 16:59, and 17:00 itself may already be free time. Summaries and milestones are passed
        // over, as they hold no work of their own.
        EXPECT_TRUE(works(end - 1)) << "the last minute of work lies outside every calendar read";
      }
    }
    // Starts on free time are skipped above, so this keeps the test from passing without having
    // compared a single start.
    EXPECT_GT(startsCompared, 0u);
  }
}

// Through the tool: the plan's times come out as the other tool's dates,
// with no date option given.
TEST(TaskJugglerImport, TheToolShowsTheDatesFromThePlansStart) {
  const std::string path = std::string(VKT_DATA_DIR) + "/taskjuggler/calendars.xml";
  const auto run = cli_test::RunTool({"--format", "csv", path});
  ASSERT_EQ(run.status, 0) << run.messages;
  std::istringstream reported(ReadFile(std::string(VKT_DATA_DIR) + "/taskjuggler/calendars.csv"));
  std::string line;
  std::getline(reported, line);
  std::size_t rows = 0;
  while (std::getline(reported, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ';');) cells.push_back(Unquoted(cell));
    ASSERT_EQ(cells.size(), 4u);
    std::string end = cells[3];
    // The other tool writes a blank between date and time where vkt-solve writes a T; position 10
    // is that blank in "2027-03-04 13:00".
    end[10] = 'T';
    EXPECT_NE(run.output.find("," + cells[1] + ","), std::string::npos) << cells[1];
    // The end date is the last column of the output, so the line break after it keeps a start date
    // from matching by accident.
    EXPECT_NE(run.output.find("," + end + "\n"), std::string::npos) << cells[1] << " ending " << end;
    ++rows;
  }
  // Without this count an empty report would pass, since the loop would check nothing.
  EXPECT_EQ(rows, 5u);
  // The plan's start dates it unless --start-date says otherwise, with a note.
  const auto moved = cli_test::RunTool({"--format", "csv", "--start-date", "2027-03-02", path});
  EXPECT_EQ(moved.status, 0) << moved.messages;
  EXPECT_NE(moved.messages.find("--start-date 2027-03-02 overrides the model's start 2027-03-01T00:00"),
            std::string::npos)
      << moved.messages;
  // 12540 minutes are 8 days and 17 hours, which counted from 2027-03-02 gives 2027-03-10T17:00.
  // The time columns still count from the plan's start; the option moves the dates written beside
  // them.
  EXPECT_NE(moved.output.find(",Done,12540,12540,2027-03-10T17:00,2027-03-10T17:00"), std::string::npos)
      << moved.output;

  // Written as MSPDI, the durations are the minutes of the plan's times.
  const auto xml = cli_test::RunTool({"--format", "mspdi", "--start-date", "2027-03-01", path});
  EXPECT_EQ(xml.status, 0) << xml.messages;
  // From 3 March 00:00 to 6 March 06:00 is 3 * 24 + 6 = 78 hours. The duration is thus the full
  // span between the dates, nights included, not the working hours in it.
  EXPECT_NE(xml.output.find("<Name>Weld</Name><OutlineNumber>2</OutlineNumber><OutlineLevel>1</OutlineLevel>"
                            "<Start>2027-03-03T00:00:00</Start><Finish>2027-03-06T06:00:00</Finish>"
                            "<Duration>PT78H0M0S</Duration>"),
            std::string::npos)
      << xml.output;
}

}  // namespace
