// What a failed propagation leaves in the warning and the trace, for error
// records as the manager may give them, well formed or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "passes/TraceCapture.h"
#include "propagation/RecordingVeltManager.h"

namespace {

// The message is what marks a failure as delay-mode; RunCase compares record messages with it to
// choose which report to expect.
const char* const Incoherent = ORXVeltIncoherentMessage;

struct Case {
  const char* description;
  std::string message;
  // Texts that spell a position, counted from 1 in the solver list RunCase builds, lead to an
  // activity: "3" gives B.
  std::vector<ORXVeltErrorItem> items;
  std::string expectedNames;  // after the delay-mode text; unused for other failures
  std::string expectedTrace;  // empty: no loop line
};

// Positions: 1 Project, 2 A, 3 B, 4 a unit solver without activity.
void RunCase(const Case& testCase, bool withRecord = true) {
  SCOPED_TRACE(testCase.description);
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("B", 1.0).Build());
  // Added last under the root, this node comes after A and B in the walk and so takes position 4.
  // It has no activity, so its name is reported as an empty line.
  world.Root()->AddChild(new VKTUnitTimeSolver(VKTITimedActivity_var()));
  ORXRawCollPV solvers;
  // CollectSolvers leaves out its start, so the root goes in first; otherwise A would be position
  // 1 and every expected name would shift.
  solvers.Append(world.Root());
  world.Service().CollectSolvers(world.Root(), solvers);

  RecordingVeltManager manager;
  if (withRecord) manager.errors.push_back({testCase.items, 1, testCase.message});
  TraceCapture trace;
  // Starting with text shows that a failure without a delay-mode message clears the warning rather
  // than leaving it as it was.
  ORXUnicodeString warning("left from before");

  world.Service().ReportFailure(manager, solvers, warning);

  // A failure without a record had no room for one.
  EXPECT_EQ(world.Service().GetRanOutOfMemory(), !withRecord || testCase.message == ORXVeltOutOfMemoryMessage);
  const bool delayMode = withRecord && testCase.message == Incoherent;
  EXPECT_EQ(world.Service().GetDelayModeWarned(), delayMode);
  EXPECT_EQ(world.Service().GetPassReportedDelayMode(), delayMode);
  if (delayMode) {
    // The names are all or nothing: expectedNames holds two lines, or is empty when either end
    // cannot be resolved.
    EXPECT_EQ(warning.Text(), VKTUnsolvableDelayModeWarningText().Text() + testCase.expectedNames);
  } else {
    EXPECT_EQ(warning.Text(), "");
  }
  const std::vector<std::string> loopLines = trace.LinesStartingWith("Endless loop");
  if (testCase.expectedTrace.empty()) {
    EXPECT_TRUE(loopLines.empty());
  } else {
    EXPECT_EQ(loopLines, std::vector<std::string>{testCase.expectedTrace});
  }
}

}  // namespace

TEST(ReportFailure, DelayModeNamesTheRelationsTwoActivitiesWhenItCan) {
  // The first item stands for the relation and the next two for its ends, reported in item order:
  // "3" then "2" gives B, then A. One unusable position drops both names.
  const Case cases[] = {
      {"from and to", Incoherent, {{"relation", 4}, {"3", 1}, {"2", 1}}, "\nB\nA", ""},
      {"no activity", Incoherent, {{"relation", 6}, {"4", 0}, {"2", 1}}, "\n\nA", ""},
      {"two items", Incoherent, {{"relation", 4}, {"3", 1}}, "", ""},
      {"no items", Incoherent, {}, "", ""},
      {"position 0", Incoherent, {{"relation", 4}, {"0", 1}, {"2", 1}}, "", ""},
      {"beyond the list", Incoherent, {{"relation", 4}, {"2", 1}, {"5", 1}}, "", ""},
      {"negative", Incoherent, {{"relation", 4}, {"-1", 1}, {"2", 1}}, "", ""},
      {"not a number", Incoherent, {{"relation", 4}, {"2x", 1}, {"2", 1}}, "", ""},
      {"too large", Incoherent, {{"relation", 4}, {"99999999999999999999", 1}, {"2", 1}}, "", ""},
  };
  for (const Case& testCase : cases) RunCase(testCase);
}

TEST(ReportFailure, OtherFailuresLeaveNoWarningAndTraceTheLoop) {
  // Each activity appears once in the loop line, in order of first mention: 2, 3, 3, 2 gives A ->
  // B. Texts such as "x" or "77" are skipped, and the rest still form the line.
  const Case cases[] = {
      {"a loop",
       "Cycle of positive lag",
       {{"2", 2}, {"3", 1}, {"3", 2}, {"2", 1}},
       "",
       "Endless loop through activities: A -> B"},
      {"loop through the root",
       "Cycle of positive lag",
       {{"1", 1}, {"3", 1}, {"3", 2}, {"1", 2}},
       "",
       "Endless loop through activities: Project -> B"},
      {"items that are no positions",
       "Cycle of positive lag",
       {{"x", 1}, {"2", 2}, {"77", 1}, {"3", 1}},
       "",
       "Endless loop through activities: A -> B"},
      {"no position at all", "Out of memory", {}, "", ""},
  };
  for (const Case& testCase : cases) RunCase(testCase);
}

// With false the manager's error list stays empty, so the message and items given here play no
// part.
TEST(ReportFailure, NoRecordLeavesNoWarningAndCountsAsMemoryRunOut) { RunCase({"no record", "", {}, "", ""}, false); }
