// Random plans in working time scheduled by vkt-solve against the plain
// minute-by-minute reference: leaves and instants of mixed calendars under
// the root, lower bounds, and links of the three kinds with minimum and
// maximum lags counted in any calendar. Every leaf's start and end, and the
// verdict, must agree.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "tests/calendar/MinuteReference.h"

namespace {

using namespace calendar_test;

// Takes minutes since midnight: 510 gives "08:30". The end of a day, 1440, gives "24:00" and does
// not wrap to "00:00", so an interval that runs to midnight keeps its end after its start.
std::string TimeOfDay(std::int32_t minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string DayJson(const WorkingDay& day) {
  std::string json = "[";
  for (const WorkingInterval& interval : day) {
    // Only the opening bracket is there before the first interval, so a size above 1 means a comma
    // is due. A day without intervals comes out as "[]".
    json += std::string(json.size() > 1 ? ", " : "") + "[\"" + TimeOfDay(interval.from) + "\", \"" +
            TimeOfDay(interval.to) + "\"]";
  }
  return json + "]";
}

std::string DateJson(const year_month_day& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return std::string("\"") + text + "\"";
}

// A calendar as the model writes it: its week and dated exceptions.
std::string CalendarJson(const CalendarDefinition& calendar) {
  // Weekdays without an entry are left out, which is not the same as a weekday written with an
  // empty list. Likewise an exception gets a "work" key only when it has hours of its own. The
  // result is a name and its object without outer braces, ready to be joined with others.
  std::string week;
  for (std::size_t weekday = 0; weekday < 7; ++weekday) {
    if (!calendar.week.days[weekday]) continue;
    week += std::string(week.empty() ? "" : ", ") + "\"" + kWeekdayKeys[weekday] +
            "\": " + DayJson(*calendar.week.days[weekday]);
  }
  std::string exceptions;
  for (const ExceptionDefinition& exception : calendar.exceptions) {
    exceptions += std::string(exceptions.empty() ? "" : ", ") + "{\"from\": " + DateJson(exception.from) +
                  ", \"to\": " + DateJson(exception.to) +
                  (exception.work ? ", \"work\": " + DayJson(*exception.work) : std::string()) + "}";
  }
  return "\"" + calendar.name + "\": {\"week\": {" + week + "}, \"exceptions\": [" + exceptions + "]}";
}

TEST(WorkingTimeRandom, ScheduleAgreesWithTheMinuteByMinuteReference) {
  // The seed is fixed and pick uses the raw generator with a remainder, so the same plans are
  // drawn on each run. An extra or reordered draw changes all the plans after it.
  std::mt19937 random(20270305);
  const auto pick = [&](std::uint32_t count) { return static_cast<std::int32_t>(random() % count); };
  const char* const linkTypes[] = {"FS", "SS", "FF"};
  int failed = 0;
  int compared = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<CalendarDefinition> definitions = RandomCalendars(random);
    // Calendar 0 is elapsed, then the definitions in order.
    std::vector<std::string> names{"elapsed"};
    Reference reference;
    // names and reference.calendars must grow in step, since one index selects the calendar in
    // both the model text and the reference. The definitions outlive the reference within the
    // round, so the addresses passed below stay valid.
    reference.calendars.emplace_back(nullptr);
    std::string calendars;
    for (const CalendarDefinition& definition : definitions) {
      names.push_back(definition.name);
      reference.calendars.emplace_back(&definition);
      calendars += std::string(calendars.empty() ? "" : ", ") + CalendarJson(definition);
    }
    // Adds one instant to the reference and returns its index, which constraints and the final
    // comparison use. A workingIn of -1 ties the instant to no calendar.
    const auto point = [&](std::int64_t lower, int workingIn) {
      reference.lower.push_back(lower);
      reference.workingIn.push_back(workingIn);
      return static_cast<std::int32_t>(reference.lower.size()) - 1;
    };
    const auto constrain = [&](std::int32_t from, std::int32_t to, int calendar, std::int64_t lag, bool maximum) {
      reference.constraints.push_back({from, to, static_cast<std::size_t>(calendar), lag, maximum});
    };
    // The root: its start at 0 or later, its end after it.
    const std::int32_t rootStart = point(0, -1);
    // A bound this low leaves the instant to be placed by its constraints alone, and the division
    // by 4 leaves room to add lags without overflow.
    const std::int32_t rootEnd = point(std::numeric_limits<std::int64_t>::min() / 4, -1);
    constrain(rootStart, rootEnd, 0, 0, false);

    const int count = 2 + pick(4);
    std::vector<int> calendarOf(static_cast<std::size_t>(count));
    std::vector<std::int32_t> starts(static_cast<std::size_t>(count));
    std::vector<std::int32_t> ends(static_cast<std::size_t>(count));
    std::vector<std::string> activities(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
      // Indexes 0 to 3 are drawn, so RandomCalendars must return at least three definitions.
      const int calendar = pick(4);
      const std::int64_t lower = pick(4) == 0 ? 0 : pick(3 * 1440);
      const std::int64_t length = pick(4) == 0 ? 0 : 30 + pick(900);
      calendarOf[static_cast<std::size_t>(index)] = calendar;
      // Only an activity with a length must start in its calendar's working time. One of length 0
      // is a single point used as both start and end, so links to either side reach the same
      // instant.
      const std::int32_t start = point(lower, length > 0 ? calendar : -1);
      std::int32_t end = start;
      if (length > 0) {
        end = point(std::numeric_limits<std::int64_t>::min() / 4, -1);
        constrain(start, end, 0, 0, false);
        // A minimum and a maximum of the same length fix the working time between start and end
        // exactly: a length of 60 means at least and at most 60 minutes of that calendar.
        constrain(start, end, calendar, length, false);
        constrain(start, end, calendar, length, true);
      }
      constrain(rootStart, start, 0, 0, false);
      constrain(end, rootEnd, 0, 0, false);
      starts[static_cast<std::size_t>(index)] = start;
      ends[static_cast<std::size_t>(index)] = end;
      // The text stops inside the open "links" list, so that the link loop can append to it; the
      // brackets are closed when the children are joined.
      activities[static_cast<std::size_t>(index)] =
          "{\"id\": \"a" + std::to_string(index) + "\", \"duration\": " + std::to_string(length) +
          ", \"lowerBound\": " + std::to_string(lower) + ", \"calendar\": \"" +
          names[static_cast<std::size_t>(calendar)] + "\", \"links\": [";
    }
    std::map<std::tuple<int, int, int>, bool> linked;
    for (int link = 1 + pick(5); link > 0; --link) {
      const int from = pick(static_cast<std::uint32_t>(count));
      const int to = pick(static_cast<std::uint32_t>(count));
      const int type = pick(3);
      // A self link or a repeated pair and type uses up its turn, so a round may have fewer links
      // than drawn. Links in both directions between two activities are allowed, and such loops
      // can leave a plan without a schedule.
      if (from == to || !linked.emplace(std::make_tuple(from, to, type), true).second) continue;
      // The lag counts in the successor's calendar, the predecessor's or a
      // named one.
      const int choice = pick(3);
      const int lagCalendar = choice == 0   ? calendarOf[static_cast<std::size_t>(to)]
                              : choice == 1 ? calendarOf[static_cast<std::size_t>(from)]
                                            : pick(4);
      // The model names the calendar by its role where it can, while the reference gets the index
      // already resolved; both must mean the same calendar.
      const std::string lagCalendarText = choice == 0   ? "successor"
                                          : choice == 1 ? "predecessor"
                                                        : names[static_cast<std::size_t>(lagCalendar)];
      const std::int64_t lag = pick(1800) - 600;
      const bool bounded = pick(10) < 3;
      // The maximum is never below the minimum, so no link contradicts itself: a lag of -600 gets
      // a maximum from -600 to 599. It is drawn even when unused.
      const std::int64_t maxLag = lag + pick(1200);
      // Type 0 (FS) joins end to start, 1 (SS) start to start and 2 (FF) end to end. So only SS
      // leaves from a start and only FF arrives at an end.
      const std::int32_t fromPoint =
          type == 1 ? starts[static_cast<std::size_t>(from)] : ends[static_cast<std::size_t>(from)];
      const std::int32_t toPoint =
          type == 2 ? ends[static_cast<std::size_t>(to)] : starts[static_cast<std::size_t>(to)];
      constrain(fromPoint, toPoint, lagCalendar, lag, false);
      if (bounded) constrain(fromPoint, toPoint, lagCalendar, maxLag, true);
      // A link is written in its successor and names the predecessor.
      std::string& text = activities[static_cast<std::size_t>(to)];
      if (text.back() != '[') text += ", ";
      text += "{\"activity\": \"a" + std::to_string(from) + "\", \"type\": \"" + linkTypes[type] +
              "\", \"lag\": " + std::to_string(lag) +
              (bounded ? ", \"maxLag\": " + std::to_string(maxLag) : std::string()) + ", \"lagCalendar\": \"" +
              lagCalendarText + "\"}";
    }
    std::string children;
    for (const std::string& activity : activities) children += (children.empty() ? "" : ", ") + activity + "]}";
    const std::string model = "{\"calendars\": {" + calendars +
                              "}, \"calendar\": \"office\", \"start\": \"2027-03-01T00:00\", \"timeUnit\": "
                              "\"minutes\", \"root\": {\"id\": \"R\", \"children\": [" +
                              children + "]}}";

    const cli_test::ScratchDirectory scratch;
    const cli_test::ToolRun run = cli_test::RunTool({"--format", "csv", scratch.File("plan.json", model)});
    const std::vector<std::int64_t> expected = reference.Earliest();
    const std::vector<std::vector<std::string>> rows = cli_test::CsvCells(run.output);
    // The root's row comes first, then one per activity. This is checked before the verdict
    // because the branch for an empty result reads rows[0], so the rows are expected even when the
    // solve fails.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(count) + 1) << model << "\n" << run.messages;
    if (expected.empty()) {
      // None within the reference's ten days: the solve fails, or its
      // schedule lies beyond them.
      ++failed;
      if (run.status == 0) {
        // Cell 4 of the root's row is the end of the whole plan. If the tool finds a schedule
        // where the reference finds none, that end must lie past the reference's bound.
        EXPECT_GT(std::stoll(rows[0][4]), kBound) << model;
      }
      continue;
    }
    ASSERT_EQ(run.status, 0) << model << "\n" << run.messages;
    ++compared;
    for (int index = 0; index < count; ++index) {
      const std::vector<std::string>& cells = rows[static_cast<std::size_t>(index) + 1];
      // starts and ends hold point indexes, which lead to the expected minute. The model's unit is
      // minutes too, so the cells compare as plain text.
      EXPECT_EQ(cells[3], std::to_string(expected[static_cast<std::size_t>(starts[static_cast<std::size_t>(index)])]))
          << "a" << index << " start\n"
          << model;
      EXPECT_EQ(cells[4], std::to_string(expected[static_cast<std::size_t>(ends[static_cast<std::size_t>(index)])]))
          << "a" << index << " end\n"
          << model;
    }
  }
  // The rounds must reach both verdicts.
  EXPECT_GT(failed, 5);
  // Without these floors the test could pass with hardly any schedule compared, for example if
  // nearly every random plan were impossible.
  EXPECT_GT(compared, 60);
}

}  // namespace
