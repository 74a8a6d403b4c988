// Hard date constraints of single activities: each one met moves the
// schedule and bounds the late dates; each one that the plan cannot meet
// fails the solve with the constraints of the conflict in a planner's words.
// Worked by hand on a <- b (FS) beside c, durations 3, 2 and 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::FloatRows;
using cli_test::RunTool;
using cli_test::ToolRun;

// a (3), b (2) after a, c (6), each with the fields given.
std::string Plan(const std::string& ofA, const std::string& linksOfB, const std::string& ofB,
                 const std::string& ofC = "") {
  // The arguments are pasted into the JSON as raw text after an existing field, so each field text
  // must start with a comma: a last argument for b of , "startNoLaterThan": 3 ends up behind its
  // links array. linksOfB supplies only what stands between the brackets, a quoted id or a link
  // object. b is the second child, which is why messages about it point to /root/children/1.
  return R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3)" +
         ofA + R"(},
    {"id": "b", "duration": 2, "links": [)" +
         linksOfB + "]" + ofB + R"(},
    {"id": "c", "duration": 6)" +
         ofC + "}]}}";
}

// A phase p of x (2) and y (3) after x, beside z (1).
std::string PhasePlan(const std::string& ofPhase) {
  // Here the text lands before "children", so unlike the fields given to Plan it must end with a
  // comma rather than start with one. p is the first child and gives the path /root/children/0 in
  // messages.
  return R"({"root": {"id": "r", "children": [
    {"id": "p", )" +
         ofPhase + R"( "children": [{"id": "x", "duration": 2}, {"id": "y", "duration": 3, "links": ["x"]}]},
    {"id": "z", "duration": 1}]}})";
}

// What the run says after the library's warning: the conflict's message.
std::string ConflictOf(const ToolRun& run) {
  // Without the phrase the whole text comes back, so a failed comparison shows what the tool said
  // instead of an empty string. The cut keeps everything up to the end, final newline included,
  // and the expected messages have to match that too.
  const std::size_t begin = run.messages.find("These constraints");
  return begin == std::string::npos ? run.messages : run.messages.substr(begin);
}

// The base for all cases on Plan: a runs 0-3, b 3-5 and c 0-6, so c sets the end at 6. Backward
// from there b is late at 4-6 and a at 1-4, each with float 1. A lower bound shifts the early
// dates, while an upper bound leaves them and pulls in the late dates.
TEST(DateConstraint, EachConstraintMetPlacesTheActivityAndBoundsItsLateDates) {
  struct Case {
    // Names the case in the trace of a failed check; it plays no part in the run.
    const char* what;
    std::string model;
    // One text per activity in the order of the model, the project first and then its children
    // from top to bottom.
    std::vector<std::string> expected;
  };
  // The rows of the project and of c stay the same as long as b can still finish by 6, since c
  // alone then fixes the length. Cases that move the end write out all their rows.
  const std::string free = "r 0-6 late 0-6 float 0";
  const std::string cFixed = "c 0-6 late 0-6 float 0";
  // For b starting no later than 3, its late start drops from 4 to 3 and its late end to 5; a must
  // then end by 3, so its late start is 0 and both floats vanish. For c starting no earlier than
  // 1, c runs 1-7, the end moves to 7 and a and b gain one more unit of float. A summary's late
  // start is the smallest late start among its children, so the project shows late 1-7 there
  // although it starts at 0.
  const Case cases[] = {
      {"none: b may slip 1",
       Plan("", R"("a")", ""),
       {free, "a 0-3 late 1-4 float 1", "b 3-5 late 4-6 float 1", cFixed}},
      {"b starts no earlier than 4",
       Plan("", R"("a")", R"(, "startNoEarlierThan": 4)"),
       {free, "a 0-3 late 1-4 float 1", "b 4-6 late 4-6 float 0", cFixed}},
      {"b starts no later than 3: its late start, and a's late dates before it",
       Plan("", R"("a")", R"(, "startNoLaterThan": 3)"),
       {free, "a 0-3 late 0-3 float 0", "b 3-5 late 3-5 float 0", cFixed}},
      {"b finishes no earlier than 6",
       Plan("", R"("a")", R"(, "finishNoEarlierThan": 6)"),
       {free, "a 0-3 late 1-4 float 1", "b 4-6 late 4-6 float 0", cFixed}},
      {"b finishes no later than 5",
       Plan("", R"("a")", R"(, "finishNoLaterThan": 5)"),
       {free, "a 0-3 late 0-3 float 0", "b 3-5 late 3-5 float 0", cFixed}},
      {"b must start on 4",
       Plan("", R"("a")", R"(, "mustStartOn": 4)"),
       {free, "a 0-3 late 1-4 float 1", "b 4-6 late 4-6 float 0", cFixed}},
      {"b must finish on 5",
       Plan("", R"("a")", R"(, "mustFinishOn": 5)"),
       {free, "a 0-3 late 0-3 float 0", "b 3-5 late 3-5 float 0", cFixed}},
      {"an upper bound beyond the end changes nothing",
       Plan("", R"("a")", R"(, "finishNoLaterThan": 9)"),
       {free, "a 0-3 late 1-4 float 1", "b 3-5 late 4-6 float 1", cFixed}},
      {"two constraints of one activity hold together: b within [4, 5] starts at 4, late at 4",
       Plan("", R"("a")", R"(, "startNoEarlierThan": 4, "startNoLaterThan": 5, "finishNoLaterThan": 6)"),
       {free, "a 0-3 late 1-4 float 1", "b 4-6 late 4-6 float 0", cFixed}},
      {"c starts no earlier than 1: the plan ends at 7",
       Plan("", R"("a")", "", R"(, "startNoEarlierThan": 1)"),
       {"r 0-7 late 1-7 float 0", "a 0-3 late 2-5 float 2", "b 3-5 late 5-7 float 2", "c 1-7 late 1-7 float 0"}},
      {"a summary that finishes no later than 5 holds its children's late dates",
       PhasePlan(R"("finishNoLaterThan": 5,)"),
       {"r 0-5 late 0-5 float 0", "p 0-5 late 0-5 float 0", "x 0-2 late 0-2 float 0", "y 2-5 late 2-5 float 0",
        "z 0-1 late 4-5 float 4"}},
      {"a summary that starts no earlier than 2 moves its children",
       PhasePlan(R"("startNoEarlierThan": 2,)"),
       {"r 0-7 late 2-7 float 0", "p 2-7 late 2-7 float 0", "x 2-4 late 2-4 float 0", "y 4-7 late 4-7 float 0",
        "z 0-1 late 6-7 float 6"}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    // The lone dash makes the tool read the model from standard input, which the helper fills with
    // the second argument.
    const ToolRun run = RunTool({"--format", "csv", "--float", "-"}, testCase.model);
    EXPECT_EQ(run.status, 0) << run.messages;
    // Comparing the whole list also catches a missing, extra or reordered row, not just a wrong
    // date.
    EXPECT_EQ(FloatRows(run), testCase.expected);
  }
}

// Each constraint in conflict: with a chain of links and durations, with
// another constraint, with a maximum lag. The failure's status is that of
// every failed solve, and the message lists the chain from time 0 or from a
// lower bound to the upper bound it overshoots.
TEST(DateConstraint, AConstraintThePlanCannotMeetFailsNamingTheConflict) {
  struct Case {
    const char* what;
    std::string model;
    // Expected text from the opening phrase to the last newline: the chain of activities, one line
    // for each constraint or duration in it, then the advice.
    std::string message;
  };
  // Shared by the conflicts that overshoot by 1 and pass through at least one link. Chains within
  // c alone end differently, because there is no link to remove, and the last one has no duration
  // to shorten either.
  const std::string tail =
      "Their lags and durations overshoot by 1: shorten them by 1 in all, move one of the dates, "
      "or remove one of the links.\n";
  // Overshoot is the distance by which the chain passes its upper bound. With a of 3 before b, b
  // cannot start before 3, one more than the allowed 2. A maximum lag makes the chain run against
  // the link: b starts at 5 or later, a must end at 4 or later and so start at 1 or later, one
  // more than its bound of 0. The heading then reads b -> a, while the line for the link keeps its
  // own direction a -> b.
  const Case cases[] = {
      {"b starts no later than 2, after a of 3", Plan("", R"("a")", R"(, "startNoLaterThan": 2)"),
       "These constraints contradict each other, in a chain through r -> a -> b:\n"
       "  r starts no earlier than 0\n  a lies within r\n  a lasts 3\n  a -> b: FS, lag 0\n"
       "  b starts no later than 2\n" +
           tail},
      {"b finishes no later than 4, after a of 3", Plan("", R"("a")", R"(, "finishNoLaterThan": 4)"),
       "These constraints contradict each other, in a chain through r -> a -> b:\n"
       "  r starts no earlier than 0\n  a lies within r\n  a lasts 3\n  a -> b: FS, lag 0\n  b lasts 2\n"
       "  b finishes no later than 4\n" +
           tail},
      {"c finishes no earlier than 7 but starts no later than 0",
       Plan("", R"("a")", "", R"(, "startNoLaterThan": 0, "finishNoEarlierThan": 7)"),
       "These constraints contradict each other, in a chain through c:\n"
       "  c finishes no earlier than 7\n  c lasts 6\n  c starts no later than 0\n"
       "Their lags and durations overshoot by 1: shorten them by 1 in all, or move one of the dates.\n"},
      {"b starts no earlier than 5, at most 1 after a, which starts no later than 0",
       Plan(R"(, "startNoLaterThan": 0)", R"({"activity": "a", "maxLag": 1})", R"(, "startNoEarlierThan": 5)"),
       "These constraints contradict each other, in a chain through b -> a:\n"
       "  b starts no earlier than 5\n  a -> b: FS, lag 0 to 1\n  a lasts 3\n  a starts no later than 0\n" +
           tail},
      {"a must start on 1 and b on 3", Plan(R"(, "mustStartOn": 1)", R"("a")", R"(, "mustStartOn": 3)"),
       "These constraints contradict each other, in a chain through a -> b:\n"
       "  a must start on 1\n  a lasts 3\n  a -> b: FS, lag 0\n  b must start on 3\n" +
           tail},
      {"a must finish on 3 and b on 7, at most 1 after a",
       Plan(R"(, "mustFinishOn": 3)", R"({"activity": "a", "maxLag": 1})", R"(, "mustFinishOn": 7)"),
       "These constraints contradict each other, in a chain through b -> a:\n"
       "  b must finish on 7\n  b lasts 2\n  a -> b: FS, lag 0 to 1\n  a must finish on 3\n" +
           tail},
      {"c starts no earlier than 5 and no later than 3",
       Plan("", R"("a")", "", R"(, "startNoEarlierThan": 5, "startNoLaterThan": 3)"),
       "These constraints contradict each other, in a chain through c:\n"
       "  c starts no earlier than 5\n  c starts no later than 3\n"
       "They overshoot by 2: move one of the dates by 2.\n"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    const ToolRun run = RunTool({"-"}, testCase.model);
    // Status 1 means that the model was accepted and the solve failed; input or edits that are
    // refused beforehand give 2, as the tests further down expect.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ConflictOf(run), testCase.message);
    EXPECT_EQ(run.output.find("These constraints"), std::string::npos) << "said once, on standard error";
  }
}

// An edit that keeps the constraint gives the dates it implies; one that
// breaks it fails as the same plan written so would.
TEST(DateConstraint, WhatIfEditsOnAConstrainedPlanKeepTheConstraint) {
  // The bound equals the end that c sets, so it leaves b its one unit of float. Lengthening a to 4
  // uses that up exactly, with b at 4-6; lengthening it to 5 would put b's end at 7, one past the
  // bound.
  const std::string model = Plan("", R"("a")", R"(, "finishNoLaterThan": 6)");
  const ToolRun longer = RunTool({"--format", "csv", "--float", "--set-duration", "a=4", "-"}, model);
  EXPECT_EQ(longer.status, 0) << longer.messages;
  EXPECT_EQ(FloatRows(longer), (std::vector<std::string>{"r 0-6 late 0-6 float 0", "a 0-4 late 0-4 float 0",
                                                         "b 4-6 late 4-6 float 0", "c 0-6 late 0-6 float 0"}));

  // The edit itself is valid, so this must fail in the solve with status 1 and not be refused with
  // 2.
  const ToolRun tooLong = RunTool({"--set-duration", "a=5", "-"}, model);
  EXPECT_EQ(tooLong.status, 1);
  // Written out in full because Plan fixes the duration of a at 3.
  const ToolRun written = RunTool({"-"}, R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 5}, {"id": "b", "duration": 2, "links": ["a"], "finishNoLaterThan": 6},
    {"id": "c", "duration": 6}]}})");
  // Equal messages alone would prove little, since two runs failing for some other shared reason
  // would match as well. This line ties the message to the edited duration before the two are
  // compared.
  EXPECT_NE(ConflictOf(tooLong).find("  a lasts 5\n"), std::string::npos) << tooLong.messages;
  EXPECT_EQ(ConflictOf(tooLong), ConflictOf(written));
}

// An edit may not turn a constrained leaf into a summary whose start or
// finish the constraint could no longer hold, nor move a constraint into a
// collapsed activity.
TEST(DateConstraint, EditsThatWouldBreakAConstraintsMeaningAreRefused) {
  // a carries a bound on its start, b one on its finish, and p is collapsed: one activity for each
  // rule that the edits below run into.
  const std::string model = R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3, "startNoLaterThan": 1}, {"id": "b", "duration": 2, "finishNoLaterThan": 9},
    {"id": "p", "expanded": false, "duration": 4, "children": [{"id": "x", "duration": 1}]}]}})";
  struct Case {
    std::vector<std::string> edit;
    const char* message;  // empty: the edit is applied
  };
  // The first two edits would give a a child, by adding one or by moving b from r into a, and a
  // summary cannot hold an upper bound on its start. The third puts b with its bound inside the
  // collapsed p. The last two are applied: b may become a summary because an upper bound on a
  // finish can be held through its children, and a keeps its own start bound since it stays a leaf
  // under b, which is not collapsed.
  const Case cases[] = {
      {{"--add-fake", "a,1"},
       "--add-fake a,1: \"a\" would span children, and its startNoLaterThan could then not hold: a summary starts "
       "with the earliest of its children, which the solver does not bound that way"},
      {{"--move", "b,r,a"},
       "--move b,r,a: \"a\" would span children, and its startNoLaterThan could then not hold: a summary starts "
       "with the earliest of its children, which the solver does not bound that way"},
      {{"--move", "b,r,p"},
       "--move b,r,p: the finishNoLaterThan of \"b\" would lie inside a collapsed activity, which places its "
       "children itself"},
      {{"--add-fake", "b,1"}, ""},
      {{"--move", "a,r,b"}, ""},
  };
  for (const Case& testCase : cases) {
    std::vector<std::string> arguments = testCase.edit;
    arguments.push_back("-");
    const ToolRun run = RunTool(arguments, model);
    // An empty message marks an edit that must go through; for those only the status is checked,
    // not the resulting dates.
    if (*testCase.message == '\0') {
      EXPECT_EQ(run.status, 0) << run.messages;
      continue;
    }
    EXPECT_EQ(run.status, 2);
    // The full text is compared, so a refused edit prints this one line and nothing before it, not
    // even a warning from a solve.
    EXPECT_EQ(run.messages, std::string("vkt-solve: error: ") + testCase.message + "\n");
  }
}

// A start date is the instant it names; a finish date without a time of day
// is the end of that day, the last day of work as the reports show it.
TEST(DateConstraint, DatesGiveTheScheduleOfTheTimesTheyName) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    // The same constraints twice, first as offsets from the plan's start in the time unit of the
    // options, then as calendar dates.
    std::string numbers;
    std::string dates;
  };
  // From 2027-03-01, a start on 2027-03-05 is 4 days in, while a finish on 2027-03-06 counts to
  // the end of that day, 5 + 1 = 6. A time of day switches off that extra day, so 12:00 gives 5.5.
  // In hours from 08:00, 13:00 is 5, and the end of 2027-03-02 is 16 hours left of the first day
  // plus 24, which makes 40.
  const Case cases[] = {
      {"days from 2027-03-01",
       {"--start-date", "2027-03-01"},
       R"(, "startNoEarlierThan": 4, "finishNoLaterThan": 6)",
       R"(, "startNoEarlierThan": "2027-03-05", "finishNoLaterThan": "2027-03-06")"},
      {"days, a must-finish date at 12:00",
       {"--start-date", "2027-03-01"},
       R"(, "mustFinishOn": 5.5)",
       R"(, "mustFinishOn": "2027-03-06T12:00")"},
      {"hours from 08:00",
       {"--start-date", "2027-03-01T08:00", "--time-unit", "hours"},
       R"(, "mustStartOn": 5, "finishNoLaterThan": 40)",
       R"(, "mustStartOn": "2027-03-01T13:00", "finishNoLaterThan": "2027-03-02")"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    for (const char* format : {"table", "csv", "json"}) {
      std::vector<std::string> arguments = testCase.options;
      arguments.insert(arguments.end(), {"--format", format, "--float", "-"});
      const ToolRun numbers = RunTool(arguments, Plan("", R"("a")", testCase.numbers));
      const ToolRun dates = RunTool(arguments, Plan("", R"("a")", testCase.dates));
      // Checked so that two runs failing in the same way cannot pass as equal schedules.
      EXPECT_EQ(numbers.status, 0) << numbers.messages;
      EXPECT_EQ(dates.output, numbers.output) << format;
      EXPECT_EQ(dates.messages, numbers.messages);
    }
  }
}

// The model's own start counts the dates as --start-date does.
TEST(DateConstraint, TheModelsStartCountsTheDates) {
  const std::string dated = Plan("", R"("a")", R"(, "finishNoLaterThan": "2027-03-05")");
  // Dropping the opening brace of the finished plan lets the "start" field go in front of "root"
  // in the same object. The finish date 2027-03-05 includes its whole day and so equals the 5
  // given as a number in the other run.
  const ToolRun byModel = RunTool({"--format", "csv", "--float", "-"}, R"({"start": "2027-03-01", )" + dated.substr(1));
  const ToolRun numbers = RunTool({"--start-date", "2027-03-01", "--format", "csv", "--float", "-"},
                                  Plan("", R"("a")", R"(, "finishNoLaterThan": 5)"));
  EXPECT_EQ(byModel.status, 0) << byModel.messages;
  EXPECT_EQ(byModel.output, numbers.output);
}

// Two kinds of refusal: a value that cannot be turned into a time of the plan, and a valid value
// on an activity that could not keep to it. Both are reported with the path of the offending
// field.
TEST(DateConstraint, ConstraintsTheSolverCannotHoldAsWrittenAreRefused) {
  struct Case {
    std::string model;
    std::vector<std::string> options;
    const char* message;
  };
  // A date that does not exist, such as 2027-02-30, gets the same message as a negative number or
  // a boolean; that case sets a start date so that a missing one cannot be the cause. For the
  // summary p, startNoEarlierThan and finishNoLaterThan are accepted in the first test because its
  // children can carry them. The opposite bounds, and mustStartOn even at 0, depend on which child
  // comes first or last and are refused.
  const Case cases[] = {
      {Plan("", R"("a")", R"(, "finishNoLaterThan": "2027-03-09")"),
       {},
       "<stdin>: /root/children/1/finishNoLaterThan: the date 2027-03-09 needs the plan's start date (\"start\" or "
       "--start-date), or give the time as a number"},
      {Plan("", R"("a")", R"(, "startNoEarlierThan": "2027-02-28")"),
       {"--start-date", "2027-03-01"},
       "<stdin>: /root/children/1/startNoEarlierThan: the date 2027-02-28 lies before the plan's start"},
      {Plan("", R"("a")", R"(, "mustStartOn": -1)"),
       {},
       "<stdin>: /root/children/1/mustStartOn: mustStartOn must be a number >= 0 or a date YYYY-MM-DD or "
       "YYYY-MM-DDTHH:MM"},
      {Plan("", R"("a")", R"(, "mustFinishOn": "2027-02-30")"),
       {"--start-date", "2027-02-01"},
       "<stdin>: /root/children/1/mustFinishOn: mustFinishOn must be a number >= 0 or a date YYYY-MM-DD or "
       "YYYY-MM-DDTHH:MM"},
      {Plan("", R"("a")", R"(, "startNoLaterThan": true)"),
       {},
       "<stdin>: /root/children/1/startNoLaterThan: startNoLaterThan must be a number >= 0 or a date YYYY-MM-DD or "
       "YYYY-MM-DDTHH:MM"},
      {R"({"root": {"id": "r", "finishNoLaterThan": 4, "children": [{"id": "a", "duration": 3}]}})",
       {},
       "<stdin>: /root/finishNoLaterThan: the root starts at 0 and spans its children: constrain the activities inside "
       "it"},
      {PhasePlan(R"("startNoLaterThan": 1,)"),
       {},
       "<stdin>: /root/children/0/startNoLaterThan: \"p\" spans its children and starts with the earliest of them, "
       "which "
       "the solver does not hold: constrain the start of one of its children"},
      {PhasePlan(R"("mustStartOn": 0,)"),
       {},
       "<stdin>: /root/children/0/mustStartOn: \"p\" spans its children and starts with the earliest of them, which "
       "the "
       "solver does not hold: constrain the start of one of its children"},
      {PhasePlan(R"("finishNoEarlierThan": 7,)"),
       {},
       "<stdin>: /root/children/0/finishNoEarlierThan: \"p\" spans its children and finishes with the latest of them, "
       "which the solver would carry past them instead: constrain the finish of one of its children"},
      {R"({"root": {"id": "r", "children": [{"id": "p", "expanded": false, "duration": 4,
          "children": [{"id": "x", "duration": 1, "finishNoLaterThan": 2}]}]}})",
       {},
       "<stdin>: /root/children/0/children/0/finishNoLaterThan: a date constraint has no effect inside the collapsed "
       "activity \"p\", which places its children itself"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.message);
    std::vector<std::string> arguments = testCase.options;
    arguments.push_back("-");
    const ToolRun run = RunTool(arguments, testCase.model);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.messages, std::string("vkt-solve: error: ") + testCase.message + "\n");
    // Nothing may reach standard output, so a caller reading the schedule from there never gets a
    // partial one.
    EXPECT_EQ(run.output, "");
  }
}

// A collapsed activity is one leaf: a constraint on it holds exactly, and its
// children are spread over the span it gets (they have no late dates).
TEST(DateConstraint, ACollapsedActivityIsConstrainedAsOneLeaf) {
  // With 4 units ending on 6, p must run 2-6, and its late end is 6 although z carries the project
  // on to 7. Its children x and y last 1 each in sequence, 2 in all, and are stretched over the 4
  // units of p, giving 2-4 and 4-6.
  const ToolRun run = RunTool({"--format", "csv", "--float", "-"}, R"({"root": {"id": "r", "children": [
    {"id": "p", "expanded": false, "duration": 4, "mustFinishOn": 6,
     "children": [{"id": "x", "duration": 1}, {"id": "y", "duration": 1, "links": ["x"]}]},
    {"id": "z", "duration": 7}]}})");
  EXPECT_EQ(run.status, 0) << run.messages;
  // The rows of x and y show a dash for the late dates and nothing after the word float, so the
  // trailing space in those texts is part of the comparison.
  EXPECT_EQ(FloatRows(run),
            (std::vector<std::string>{"r 0-7 late 0-7 float 0", "p 2-6 late 2-6 float 0", "x 2-4 late - float ",
                                      "y 4-6 late - float ", "z 0-7 late 0-7 float 0"}));
}

}  // namespace
