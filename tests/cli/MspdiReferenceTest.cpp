// MSPDI documents written by hand after the format's published reference,
// automatically scheduled: durations in each unit, every link type, every
// lag format and every constraint type, with the schedules worked by hand
// in working days of 480 minutes from Monday 2027-01-04 08:00.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "CliTestSupport.h"
#include "MspdiModelReader.h"
#include "ScheduleRun.h"

namespace {

using Times = std::map<std::string, std::pair<double, double>>;

// The start and end of every task by UID; false with the reader's error.
bool Schedule(const std::string& text, Times& times, std::string& error) {
  ModelDescription model;
  if (!ReadMspdiModel(text, "plan", model, error)) return false;
  ScheduleReport report;
  EXPECT_TRUE(RunSchedule(model, SolveOptions{}, nullptr, report, error)) << error;
  for (std::size_t row = 0; row < report.activities.size() && !report.timeTypes.empty(); ++row) {
    const auto& time = report.timeTypes[0].times[row];
    times[report.activities[row].id] = {time.start.value_or(-1.0), time.end.value_or(-1.0)};
  }
  return true;
}

// tests/data/mspdi/office-move.xml: Design 3d; Code 2d (estimated) FS+1d
// after it: 4 to 6; Review 4h SS+4h after Code: 4.5 to 5; Test 90 minutes,
// FF-1d after Code (ends >= 5) and FS after Design: 4.8125 to 5; the summary
// Build spans 4 to 6; Docs 1 week, SF after Code (ends >= 4): 0 to 5; the
// milestone Ship FS+1w after Build: 11; Wrap, as late as possible after
// Design, ends with the plan: 10 to 11; Order, no earlier than the start.
TEST(MspdiReference, SchedulesAHandWrittenPlanAsWorkedByHand) {
  Times times;
  std::string error;
  ASSERT_TRUE(Schedule(ReadFile(VKT_DATA_DIR "/mspdi/office-move.xml"), times, error)) << error;
  const Times expected = {{"0", {0, 11}},     {"1", {0, 3}}, {"2", {4, 6}},   {"3", {4, 6}},   {"4", {4.5, 5}},
                          {"5", {4.8125, 5}}, {"6", {0, 5}}, {"7", {11, 11}}, {"8", {10, 11}}, {"9", {0, 1}}};
  EXPECT_EQ(times, expected);
}

std::string Plan(const std::string& second) {
  return "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
         "<StartDate>2027-01-04T08:00:00</StartDate>\n<MinutesPerDay>480</MinutesPerDay>\n<Tasks>\n"
         "<Task><UID>1</UID><Name>A</Name><Duration>PT16H0M0S</Duration></Task>\n"
         "<Task><UID>2</UID><Name>B</Name><Duration>PT8H0M0S</Duration>" +
         second + "</Task>\n</Tasks>\n</Project>\n";
}

// Every lag format on B's FS link to A (2 days) with a lag of 1440 minutes:
// three working days in the working formats (B 5 to 6); one elapsed day in
// the elapsed ones (A ends Tuesday 17:00, B starts Thursday 08:00: 3 to 4)
// once the schedule uses calendars; percent lags refused for good.
TEST(MspdiReference, EveryLagFormat) {
  const std::string elapsed = "plan:7: task UID 2 \"B\": an elapsed lag counts calendar time, which needs calendars";
  const std::string percent = "plan:7: task UID 2 \"B\": percent lags are not supported: the lag is a share of the";
  struct Case {
    int format;
    std::pair<double, double> b;
    // The refusal that this case gives instead, with its reason.
    std::string refusal;
  };
  const Case cases[] = {
      {3, {5, 6}, ""},       {4, {3, 4}, elapsed},  {5, {5, 6}, ""},       {6, {3, 4}, elapsed},  {7, {5, 6}, ""},
      {8, {3, 4}, elapsed},  {9, {5, 6}, ""},       {10, {3, 4}, elapsed}, {11, {5, 6}, ""},      {12, {3, 4}, elapsed},
      {19, {0, 0}, percent}, {20, {0, 0}, percent}, {21, {5, 6}, ""},      {35, {5, 6}, ""},      {36, {3, 4}, elapsed},
      {37, {5, 6}, ""},      {38, {3, 4}, elapsed}, {39, {5, 6}, ""},      {40, {3, 4}, elapsed}, {41, {5, 6}, ""},
      {42, {3, 4}, elapsed}, {43, {5, 6}, ""},      {44, {3, 4}, elapsed}, {51, {0, 0}, percent}, {52, {0, 0}, percent},
      {53, {5, 6}, ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.format);
    const std::string text =
        Plan("<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>14400</LinkLag><LagFormat>" +
             std::to_string(each.format) + "</LagFormat></PredecessorLink>");
    Times times;
    std::string error;
    const bool read = Schedule(text, times, error);
    if (!each.refusal.empty()) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error.rfind(each.refusal, 0), 0u) << error;
    } else {
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(times.at("2"), each.b);
    }
  }
}

// Every constraint type on B (1 day, beside A of 2 days) dated Wednesday
// 08:00 (day 2). The dated ones wait for the model's date constraints: the
// schedule they will give is worked here too.
TEST(MspdiReference, EveryConstraintType) {
  const std::string dated = "plan:7: task UID 2 \"B\": date constraints (type ";
  struct Case {
    int type;
    std::pair<double, double> b;
    std::string refusal;
  };
  const Case cases[] = {
      {0, {0, 1}, ""},           // as soon as possible
      {1, {1, 2}, ""},           // as late as possible: ends with A
      {2, {2, 3}, dated + "2"},  // must start on
      {3, {1, 2}, dated + "3"},  // must finish on
      {4, {2, 3}, dated + "4"},  // start no earlier than
      {5, {0, 1}, dated + "5"},  // start no later than
      {6, {1, 2}, dated + "6"},  // finish no earlier than
      {7, {0, 1}, dated + "7"},  // finish no later than
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.type);
    const std::string text = Plan("<ConstraintType>" + std::to_string(each.type) +
                                  "</ConstraintType><ConstraintDate>2027-01-06T08:00:00</ConstraintDate>");
    Times times;
    std::string error;
    const bool read = Schedule(text, times, error);
    if (!each.refusal.empty()) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error.rfind(each.refusal, 0), 0u) << error;
    } else {
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(times.at("2"), each.b);
    }
  }
}

}  // namespace
