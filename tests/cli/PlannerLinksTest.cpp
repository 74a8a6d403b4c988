// Links in a planner's words: each type with a minimum, a maximum, both, an
// exact lag and a lead, worked by hand on two activities; SF through a fixed
// duration and refused without one; contradictions and faults; the same
// plan in the older fields and in links; and the same links as what-if
// edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "JsonModelReader.h"
#include "support/SplitMixRandom.h"

namespace {

using cli_test::RunTool;
using cli_test::ToolRun;

struct Times {
  double start = 0.0;
  double end = 0.0;
};

// The solved times by id, read from the CSV of a run.
std::map<std::string, Times> TimesOf(const ToolRun& run) {
  std::map<std::string, Times> times;
  for (const std::vector<std::string>& cells : cli_test::CsvCells(run.output)) {
    if (cells.size() < 5) continue;
    times[cells[1]] = {std::stod(cells[3]), std::stod(cells[4])};
  }
  return times;
}

ToolRun Solve(const std::string& model, std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.end(), {"--format", "csv", "-"});
  return RunTool(arguments, model);
}

// A (duration 4) and B (duration 2) under the root, B stating `link` to A.
std::string TwoActivities(const std::string& link, double boundA, double boundB) {
  return R"({"root": {"id": "R", "children": [
    {"id": "A", "duration": 4, "lowerBound": )" +
         std::to_string(boundA) + R"(},
    {"id": "B", "duration": 2, "lowerBound": )" +
         std::to_string(boundB) + R"(, "links": [)" + link + R"(]}]}})";
}

struct LinkCase {
  const char* what;
  const char* link;
  double boundA;
  double boundB;
  double startA;
  double startB;
};

// Hand-worked: with B's lower bound at 20 a maximum pulls A later; with
// bounds at 0 a minimum pushes B. FS holds B's start minus A's end, SS the
// starts, FF the ends, SF B's end minus A's start.
const LinkCase linkCases[] = {
    {"FS minimum", R"({"activity": "A", "lag": 3})", 0, 0, 0, 7},
    {"FS as an id", R"("A")", 0, 0, 0, 4},
    {"FS maximum", R"({"activity": "A", "maxLag": 5})", 0, 20, 11, 20},
    {"FS both, minimum holds", R"({"activity": "A", "type": "FS", "lag": 2, "maxLag": 5})", 0, 0, 0, 6},
    {"FS both, maximum holds", R"({"activity": "A", "type": "FS", "lag": 2, "maxLag": 5})", 0, 20, 11, 20},
    {"FS exact", R"({"activity": "A", "exactLag": 3})", 0, 20, 13, 20},
    {"FS lead", R"({"activity": "A", "lag": -3})", 0, 0, 0, 1},
    {"FS lead with a maximum", R"({"activity": "A", "lag": -3, "maxLag": -1})", 0, 20, 17, 20},
    {"SS minimum", R"({"activity": "A", "type": "SS", "lag": 3})", 0, 0, 0, 3},
    {"SS maximum", R"({"activity": "A", "type": "SS", "maxLag": 5})", 0, 20, 15, 20},
    {"SS both", R"({"activity": "A", "type": "SS", "lag": 2, "maxLag": 5})", 0, 20, 15, 20},
    {"SS exact", R"({"activity": "A", "type": "SS", "exactLag": 3})", 0, 20, 17, 20},
    {"SS lead", R"({"activity": "A", "type": "SS", "lag": -3})", 5, 0, 5, 2},
    {"FF minimum", R"({"activity": "A", "type": "FF", "lag": 3})", 0, 0, 0, 5},
    {"FF maximum", R"({"activity": "A", "type": "FF", "maxLag": 5})", 0, 20, 13, 20},
    {"FF both", R"({"activity": "A", "type": "FF", "lag": 1, "maxLag": 5})", 0, 0, 0, 3},
    {"FF exact", R"({"activity": "A", "type": "FF", "exactLag": 3})", 0, 20, 15, 20},
    {"FF lead", R"({"activity": "A", "type": "FF", "lag": -3})", 10, 0, 10, 9},
    {"SF minimum, through B's duration", R"({"activity": "A", "type": "SF", "lag": 3})", 10, 0, 10, 11},
    {"SF maximum", R"({"activity": "A", "type": "SF", "maxLag": 5})", 0, 20, 17, 20},
    {"SF both, minimum holds", R"({"activity": "A", "type": "SF", "lag": 2, "maxLag": 5})", 10, 0, 10, 10},
    {"SF both, maximum holds", R"({"activity": "A", "type": "SF", "lag": 2, "maxLag": 5})", 0, 20, 17, 20},
    {"SF exact", R"({"activity": "A", "type": "SF", "exactLag": 3})", 0, 20, 19, 20},
    {"SF lead", R"({"activity": "A", "type": "SF", "lag": -3})", 10, 0, 10, 5},
    {"two links on one record hold both", R"({"activity": "A", "lag": 1}, {"activity": "A", "maxLag": 9})", 0, 20, 7,
     20},
};

TEST(PlannerLinks, EachTypeHoldsItsMinimumMaximumExactLagAndLead) {
  for (const LinkCase& linkCase : linkCases) {
    SCOPED_TRACE(linkCase.what);
    const ToolRun run = Solve(TwoActivities(linkCase.link, linkCase.boundA, linkCase.boundB));
    ASSERT_EQ(run.status, 0) << run.messages;
    std::map<std::string, Times> times = TimesOf(run);
    EXPECT_EQ(times["A"].start, linkCase.startA);
    EXPECT_EQ(times["B"].start, linkCase.startB);
  }
}

// A maximum belongs to its own entry among the others of one query: C's
// delay precedences of X (a field), A and B. C is at 20; A may end at most 3
// before C starts, so it starts at 13; B, without a maximum, stays at 0.
TEST(PlannerLinks, AMaximumHoldsForItsOwnEntryOfAQuery) {
  const ToolRun run = Solve(R"({"root": {"id": "R", "children": [
    {"id": "X", "duration": 1}, {"id": "A", "duration": 4}, {"id": "B", "duration": 4},
    {"id": "C", "duration": 1, "lowerBound": 20, "delayPredecessors": [{"activity": "X", "delay": 1}],
     "links": [{"activity": "B", "lag": 2}, {"activity": "A", "lag": 1, "maxLag": 3}]}]}})");
  ASSERT_EQ(run.status, 0) << run.messages;
  std::map<std::string, Times> times = TimesOf(run);
  EXPECT_EQ(times["X"].start, 0);
  EXPECT_EQ(times["B"].start, 0);
  EXPECT_EQ(times["A"].start, 13);
}

// The records that state SF links turned round are listed for messages: C's
// SF link to A with a maximum is A's record of C; B's without one is B's own.
TEST(PlannerLinks, RecordsOfStartFinishLinksTurnedRoundAreListed) {
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(ReadJsonModel(R"({"root": {"id": "R", "children": [{"id": "A", "duration": 4},
    {"id": "B", "duration": 2, "links": [{"activity": "A", "type": "SF", "lag": 1}]},
    {"id": "C", "duration": 2, "links": [{"activity": "A", "type": "SF", "maxLag": 3},
                                        {"activity": "B", "type": "SF", "exactLag": 1}]}]}})",
                            "m.json", model, error))
      << error;
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 3}, {2, 3}};
  EXPECT_EQ(model.startFinishRecords, expected);
  EXPECT_EQ(model.linkedDurations, std::vector<std::size_t>{2});
}

// A failed solve names an SF link held as the named activity's record in the
// planner's words: "b -> e: SF", not the record's "e -> b: FS" of lags -1 to 0.
TEST(PlannerLinks, AConflictNamesAnSFLinkAsTheLink) {
  const ToolRun run = Solve(R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3},
    {"id": "b", "duration": 2, "links": [{"activity": "a", "lag": 2, "maxLag": 5}]},
    {"id": "c", "duration": 4, "links": ["a"]},
    {"id": "d", "duration": 1, "links": [{"activity": "c", "lag": 9}]},
    {"id": "e", "duration": 1, "links": [{"activity": "d", "type": "SS", "exactLag": 0},
                                        {"activity": "b", "type": "SF", "maxLag": 1}]}]}})");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("  b -> e: SF, lag 0 to 1\n"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("  a -> b: FS, lag 2 to 5\n"), std::string::npos) << run.messages;
  EXPECT_EQ(run.messages.find("  e -> b: FS"), std::string::npos) << run.messages;

  // An SF link without a maximum, held through b's duration (a start-start
  // record, lag 1 - 3) or, when b has none fixed, through a's (an end-end
  // record, lag 1 - 2), is named as the link: b ends at least 1 after a
  // starts at 4, so at 5, one after its latest finish.
  for (const char* durations : {R"("duration": 3)", R"("duration": 3, "durationType5": 4)"}) {
    SCOPED_TRACE(durations);
    const ToolRun dated = Solve(std::string(R"({"root": {"id": "p", "children": [
      {"id": "a", "duration": 2, "mustStartOn": 4},
      {"id": "b", )") + durations +
                                R"(, "links": [{"activity": "a", "type": "SF", "lag": 1}],
       "finishNoLaterThan": 4}]}})");
    EXPECT_EQ(dated.status, 1);
    EXPECT_NE(dated.messages.find("in a chain through a -> b:\n  a must start on 4\n  a -> b: SF, lag 1\n"
                                  "  b finishes no later than 4\nTheir lags and durations overshoot by 1:"),
              std::string::npos)
        << dated.messages;
  }
}

// An SF link without a maximum needs one fixed duration: B's, else A's;
// with neither a leaf of one duration it is refused, with the reasons.
// A summary's start in the solver is a point of its own that its children
// follow; the start shown is its earliest child's. A link may follow it only
// as the later point with a minimum lag, which the children then keep too.
TEST(PlannerLinks, ASummarysStartIsFollowedOnlyAsTheLaterPointWithAMinimum) {
  // S's child waits for W (8): S shows 8..10 while the solver's start of S is
  // free to lie at 0, so "B at least 1 after S starts" would put B at 1.
  const std::string activities = R"({"id": "A", "duration": 3}, {"id": "W", "duration": 8},
    {"id": "S", "children": [{"id": "s1", "duration": 2, "links": ["W"]}]})";
  struct Refused {
    const char* what;
    const char* link;
    const char* reason;
  };
  const Refused refused[] = {
      {"SS from a summary", R"({"id": "B", "duration": 1, "links": [{"activity": "S", "type": "SS", "lag": 1}]})",
       "\"B\" to \"S\": the link follows the start of an activity that spans its children"},
      {"SF from a summary",
       R"({"id": "B", "duration": 1, "links": [{"activity": "S", "type": "SF", "lag": 1, "maxLag": 9}]})",
       "\"B\" to \"S\": the link follows the start of an activity that spans its children"},
      {"SS maximum into a summary", R"({"id": "B", "children": [{"id": "b1", "duration": 1, "links": ["W"]}],
         "links": [{"activity": "A", "type": "SS", "maxLag": 2}]})",
       "\"B\" to \"A\": a maximum lag on the start of an activity that spans its children cannot be held"},
      {"FS exact lag into a summary", R"({"id": "B", "children": [{"id": "b1", "duration": 1}],
         "links": [{"activity": "A", "type": "FS", "exactLag": 1}]})",
       "\"B\" to \"A\": a maximum lag on the start of an activity that spans its children cannot be held"},
  };
  for (const Refused& entry : refused) {
    SCOPED_TRACE(entry.what);
    const ToolRun run =
        Solve(std::string(R"({"root": {"id": "R", "children": [)") + activities + ", " + entry.link + "]}}");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.messages.find(entry.reason), std::string::npos) << run.messages;
  }

  // A what-if link is refused alike.
  const ToolRun edited =
      Solve(std::string(R"({"root": {"id": "R", "children": [)") + activities + R"(, {"id": "B", "duration": 1}]}})",
            {"--add-relation", "S,B,SS,lag=1"});
  EXPECT_EQ(edited.status, 2);
  EXPECT_NE(edited.messages.find("--add-relation S,B,SS,lag=1: the link follows the start of an activity that spans"),
            std::string::npos)
      << edited.messages;

  // A minimum into a summary's start holds for its children: S starts at
  // least 1 after A ends (3), so s1 runs 4..6 and S shows 4..6.
  const ToolRun held = Solve(R"({"root": {"id": "R", "children": [{"id": "A", "duration": 3},
    {"id": "S", "children": [{"id": "s1", "duration": 2}], "links": [{"activity": "A", "lag": 1}]}]}})");
  ASSERT_EQ(held.status, 0) << held.messages;
  EXPECT_EQ(TimesOf(held)["s1"].start, 4);
  EXPECT_EQ(TimesOf(held)["S"].start, 4);
  EXPECT_EQ(TimesOf(held)["S"].end, 6);
}

// An edit that gives children to a leaf whose start a link follows (or
// bounds by a maximum) is refused: the link would then name a summary's
// start, which the solver holds apart from the start shown. X waits until 4,
// so under A it would show A from 4 while B followed A's own start at 0.
TEST(PlannerLinks, AnEditDoesNotTurnALinkedStartIntoASummarysStart) {
  const std::string model = R"({"root": {"id": "R", "children": [{"id": "A", "duration": 3},
    {"id": "X", "duration": 5, "lowerBound": 4},
    {"id": "B", "duration": 2, "links": [{"activity": "A", "type": "SS", "lag": 1}]},
    {"id": "C", "duration": 2, "links": [{"activity": "A", "type": "FS", "maxLag": 2}]},
    {"id": "D", "duration": 1, "links": [{"activity": "X"}]}]}})";
  struct Edit {
    const char* what;
    std::vector<std::string> edits;
    const char* refusal;  // null when the edit is taken
  };
  const Edit cases[] = {
      {"fake under a followed start",
       {"--add-fake", "A,1"},
       "--add-fake A,1: \"A\" would span children, and the SS link of \"B\" to \"A\" could then not hold: the link "
       "follows the start of an activity that spans its children"},
      {"move under a followed start",
       {"--move", "X,R,A"},
       "--move X,R,A: \"A\" would span children, and the SS link of \"B\" to \"A\""},
      {"fake under a start bounded by a maximum",
       {"--add-fake", "C,1"},
       "--add-fake C,1: \"C\" would span children, and the FS link of \"C\" to \"A\" could then not hold: a "
       "maximum lag on the start of an activity that spans its children"},
      {"a what-if link is kept alike",
       {"--add-relation", "X,D,SS,lag=1", "--add-fake", "X,1"},
       "--add-fake X,1: \"X\" would span children, and the SS link of \"D\" to \"X\""},
      {"a plain link into its start holds for its children", {"--add-fake", "D,1"}, nullptr},
      {"a link from its finish holds as well", {"--add-fake", "X,1"}, nullptr},
  };
  for (const Edit& entry : cases) {
    SCOPED_TRACE(entry.what);
    const ToolRun run = Solve(model, entry.edits);
    if (entry.refusal == nullptr) {
      EXPECT_EQ(run.status, 0) << run.messages;
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.messages.find(entry.refusal), std::string::npos) << run.messages;
  }
}

TEST(PlannerLinks, StartFinishWithoutMaximumGoesThroughAFixedDurationOrIsRefused) {
  // B spans a child of 2, A is a leaf of 4 at 10: B's end >= A's start + 3
  // = 13 holds as B's end >= A's end - 1. As every end-end relation of the
  // solver, it holds the summary's own end: B runs from its child's start, 0,
  // to 13.
  const std::string throughA = R"({"root": {"id": "R", "children": [
    {"id": "A", "duration": 4, "lowerBound": 10},
    {"id": "B", "children": [{"id": "B1", "duration": 2}],
     "links": [{"activity": "A", "type": "SF", "lag": 3}]}]}})";
  const ToolRun mapped = Solve(throughA);
  ASSERT_EQ(mapped.status, 0) << mapped.messages;
  EXPECT_EQ(TimesOf(mapped)["B"].start, 0);
  EXPECT_EQ(TimesOf(mapped)["B"].end, 13);

  // B of 0.1 finishes 0.3 after A starts at 0: the record's lag, 0.3 - 0.1,
  // is taken so that it and B's length add up to 0.3 in the solver's units,
  // where 0.19999999999999998, the double difference, would start B at 0.19999.
  const ToolRun fractional = Solve(R"({"root": {"id": "R", "children": [{"id": "A", "duration": 4},
    {"id": "B", "duration": 0.1, "links": [{"activity": "A", "type": "SF", "lag": 0.3}]}]}})");
  ASSERT_EQ(fractional.status, 0) << fractional.messages;
  EXPECT_EQ(TimesOf(fractional)["B"].start, 0.2);
  EXPECT_EQ(TimesOf(fractional)["B"].end, 0.3);

  struct Refusal {
    const char* what;
    const char* activityA;
    const char* reasons;
  };
  const Refusal refusals[] = {
      {"durations differ by time type", R"({"id": "A", "duration": 4, "durationType5": 5})",
       R"("B" spans its children, "A" has durations that differ between time types)"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const ToolRun run = Solve(std::string(R"({"root": {"id": "R", "children": [)") + refusal.activityA +
                              R"(, {"id": "B", "children": [{"id": "B1", "duration": 2}],
                                    "links": [{"activity": "A", "type": "SF", "lag": 3}]}]}})");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.messages.find("/root/children/1/links/0: an SF link without a maxLag holds exactly only through "
                                "one fixed duration of the two activities, and neither has one: " +
                                std::string(refusal.reasons)),
              std::string::npos)
        << run.messages;
  }
}

// The two activities of TwoActivities with B's links, and the error of
// reading them.
std::string LinkError(const std::string& links) {
  ModelDescription model;
  std::string error;
  ReadJsonModel(TwoActivities(links, 0, 0), "m.json", model, error);
  return error;
}

TEST(PlannerLinks, FaultsNameTheLinkAndWhatIsWrong) {
  const std::pair<const char*, const char*> faults[] = {
      {R"({"activity": "A", "type": "XX"})",
       R"(m.json: /root/children/1/links/0/type: type must be one of "FS", "SS", "FF", "SF")"},
      {R"({"activity": "A", "lag": 5, "maxLag": 4})",
       "m.json: /root/children/1/links/0/maxLag: maxLag must not be below lag (5)"},
      {R"({"activity": "A", "lag": 1, "exactLag": 4})",
       "m.json: /root/children/1/links/0/exactLag: exactLag stands for lag and maxLag together; give it alone"},
      {R"({"activity": "A", "lagCalendar": "work"})",
       "m.json: /root/children/1/links/0/lagCalendar: names no calendar: work"},
      {R"({"activity": "A", "delay": 1})", R"(m.json: /root/children/1/links/0/delay: unknown field "delay")"},
      {R"("A", 3)",
       "m.json: /root/children/1/links/1: a link must be an activity id or an object {activity, type, "
       "lag, maxLag, exactLag}"},
      {R"({"activity": "Z"})", R"(m.json: /root/children/1/links/0/activity: unknown activity "Z")"},
      {R"({"activity": "A", "lag": "2"})", "m.json: /root/children/1/links/0/lag: lag must be a number"},
      {R"({"activity": "A", "lag": 3}, {"activity": "A", "maxLag": 2})",
       "m.json: /root/children/1/links/0: the links /root/children/1/links/0 and /root/children/1/links/1 "
       "contradict each other: together the lag must be at least 3 and at most 2"},
  };
  for (const auto& [links, expected] : faults) {
    SCOPED_TRACE(links);
    EXPECT_EQ(LinkError(links), expected);
  }
  const std::string twice = R"({"root": {"id": "R", "children": [{"id": "A"},
    {"id": "B", "startStart": ["A"], "links": [{"activity": "A", "type": "SS", "lag": 1}]}]}})";
  ModelDescription model;
  std::string error;
  EXPECT_FALSE(ReadJsonModel(twice, "m.json", model, error));
  EXPECT_EQ(error,
            "m.json: /root/children/1/links/0: this link and a relation field of \"B\" both relate it to "
            "\"A\" in the same way; state the relation once, as a link or as the field");
  // A must start 2 after B ends, while B's SF link holds A's start at most 0
  // before B's end: the turned-round range reads "at most 0", not "-0".
  const std::string turned = R"({"root": {"id": "R", "children": [
    {"id": "A", "duration": 3, "links": [{"activity": "B", "lag": 2}]},
    {"id": "B", "duration": 4, "links": [{"activity": "A", "type": "SF", "maxLag": 5}]}]}})";
  EXPECT_FALSE(ReadJsonModel(turned, "m.json", model, error));
  EXPECT_EQ(error,
            "m.json: /root/children/0/links/0: the links /root/children/0/links/0 and /root/children/1/links/0 "
            "contradict each other: together the lag must be at least 2 and at most 0");
  const std::string notArray = R"({"root": {"id": "R", "children": [{"id": "B", "links": "A"}]}})";
  EXPECT_FALSE(ReadJsonModel(notArray, "m.json", model, error));
  EXPECT_EQ(error,
            "m.json: /root/children/0/links: links must be an array of links {activity, type, lag, maxLag, "
            "exactLag}");
}

// One plan written twice: the older fields with delays and modes, and links.
TEST(PlannerLinks, ThePlanInOlderFieldsAndInLinksGivesTheSameOutput) {
  const std::string older = R"({"root": {"id": "R", "children": [
    {"id": "A", "duration": 4},
    {"id": "B", "duration": 3, "predecessors": ["A"]},
    {"id": "C", "duration": 2, "startStart": [{"activity": "B", "delay": 1}],
     "endEnd": [{"activity": "A", "delay": 6, "mode": 2}]},
    {"id": "D", "duration": 1, "delayPredecessors": [{"activity": "C", "delay": 4, "mode": 1}],
     "lowerBound": 9},
    {"id": "E", "duration": 5, "delayPredecessors": [{"activity": "D", "delay": -2}]}]}})";
  const std::string inLinks = R"({"root": {"id": "R", "children": [
    {"id": "A", "duration": 4},
    {"id": "B", "duration": 3, "links": ["A"]},
    {"id": "C", "duration": 2, "links": [{"activity": "B", "type": "SS", "lag": 1},
                                        {"activity": "A", "type": "FF", "exactLag": 6}]},
    {"id": "D", "duration": 1, "links": [{"activity": "C", "maxLag": 4}], "lowerBound": 9},
    {"id": "E", "duration": 5, "links": [{"activity": "D", "lag": -2}]}]}})";
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{"--float"}, {"--format", "json"}, {"--format", "csv", "--all-types"}}) {
    std::vector<std::string> arguments = format;
    arguments.push_back("-");
    const ToolRun fromOlder = RunTool(arguments, older);
    const ToolRun fromLinks = RunTool(arguments, inLinks);
    ASSERT_EQ(fromOlder.status, 0) << fromOlder.messages;
    EXPECT_EQ(fromLinks.output, fromOlder.output);
    EXPECT_EQ(fromLinks.messages, fromOlder.messages);
  }
}

// The same links as what-if edits on a plan without them give what the
// plan that states them gives.
TEST(PlannerLinks, WhatIfLinksMeanWhatTheSameLinksOfTheModelMean) {
  const std::string plain = TwoActivities("", 0, 20);
  struct EditCase {
    const char* edit;
    const char* link;
  };
  const EditCase edits[] = {
      {"A,B,FS,lag=2,maxLag=5", R"({"activity": "A", "lag": 2, "maxLag": 5})"},
      {"A,B,SS,maxLag=5", R"({"activity": "A", "type": "SS", "maxLag": 5})"},
      {"A,B,FF,exactLag=3", R"({"activity": "A", "type": "FF", "exactLag": 3})"},
      {"A,B,SF,lag=1,maxLag=4", R"({"activity": "A", "type": "SF", "lag": 1, "maxLag": 4})"},
      {"A,B,SS,lag=0", R"({"activity": "A", "type": "SS"})"},
  };
  for (const EditCase& edit : edits) {
    SCOPED_TRACE(edit.edit);
    const ToolRun edited = Solve(plain, {"--add-relation", edit.edit});
    const ToolRun stated = Solve(TwoActivities(edit.link, 0, 20));
    ASSERT_EQ(edited.status, 0) << edited.messages;
    EXPECT_EQ(edited.output, stated.output);
    EXPECT_EQ(edited.messages, "") << "a link in a planner's words holds what it says, with no note";
  }

  const ToolRun sfWithoutMaximum = Solve(plain, {"--add-relation", "A,B,SF,lag=1"});
  EXPECT_NE(sfWithoutMaximum.status, 0);
  EXPECT_NE(sfWithoutMaximum.messages.find("expected a maxLag for an SF link"), std::string::npos);
  const ToolRun taken =
      Solve(TwoActivities(R"({"activity": "A", "lag": 1})", 0, 0), {"--add-relation", "A,B,FS,lag=2,maxLag=5"});
  EXPECT_NE(taken.status, 0);
  EXPECT_NE(taken.messages.find("holds a relation of this kind between the two already"), std::string::npos);
  const ToolRun durationHeld =
      Solve(TwoActivities(R"({"activity": "A", "type": "SF", "lag": 3})", 0, 0), {"--set-duration", "B=5"});
  EXPECT_NE(durationHeld.status, 0);
  EXPECT_NE(durationHeld.messages.find(
                "an SF link of the model is stated through the fixed duration of \"B\", so an edit cannot change the "
                "duration of it"),
            std::string::npos)
      << durationHeld.messages;
}

// The least schedule of leaves under the root by plain relaxation of the
// difference constraints that the links mean, x[to] >= x[from] + weight over
// the starts and ends of the leaves; none when a positive cycle leaves no
// schedule.
struct Constraint {
  int from;
  int to;
  long long weight;
};
std::optional<std::vector<long long>> LeastSchedule(int points, const std::vector<Constraint>& constraints,
                                                    std::vector<long long> lowest) {
  for (int round = 0; round <= points; ++round) {
    bool changed = false;
    for (const Constraint& constraint : constraints) {
      if (lowest[constraint.from] + constraint.weight <= lowest[constraint.to]) continue;
      lowest[constraint.to] = lowest[constraint.from] + constraint.weight;
      changed = true;
    }
    if (!changed) return lowest;
  }
  return std::nullopt;
}

// Random plans of five leaves with random links of every type, against the
// least schedule the links' meaning gives: the same starts when there is one,
// a failed solve (or links refused as contradicting) when there is none.
TEST(PlannerLinks, RandomLinksGiveTheLeastScheduleOfTheirMeaning) {
  constexpr int leaves = 5;
  const char* typeNames[] = {"FS", "SS", "FF", "SF"};
  SplitMixRandom random(25);
  int solved = 0;
  int failed = 0;
  for (int plan = 0; plan < 120; ++plan) {
    SCOPED_TRACE("plan " + std::to_string(plan));
    std::vector<long long> durations(leaves);
    std::vector<long long> lowest(2 * leaves, 0);
    std::vector<Constraint> constraints;
    std::string model = R"({"root": {"id": "R", "children": [)";
    std::vector<std::string> linksOf(leaves);
    for (int leaf = 0; leaf < leaves; ++leaf) {
      durations[leaf] = random.between(1, 5);
      const int start = 2 * leaf;
      const int end = start + 1;
      constraints.push_back({start, end, durations[leaf]});
      constraints.push_back({end, start, -durations[leaf]});
      if (random.percent(30)) lowest[start] = random.between(1, 12);
    }
    const int linkCount = static_cast<int>(random.between(2, 7));
    for (int link = 0; link < linkCount; ++link) {
      const int owner = static_cast<int>(random.between(0, leaves - 1));
      int other = static_cast<int>(random.between(0, leaves - 2));
      if (other >= owner) ++other;
      const int type = static_cast<int>(random.between(0, 3));
      const long long lag = random.between(-4, 6);
      const bool exact = random.percent(15);
      const bool bounded = !exact && random.percent(45);
      const long long maxLag = lag + random.between(0, 6);
      // The points the lag lies between: this activity's minus the other's.
      const int ownerPoint = 2 * owner + (type == 2 || type == 3 ? 1 : 0);
      const int otherPoint = 2 * other + (type == 0 || type == 2 ? 1 : 0);
      constraints.push_back({otherPoint, ownerPoint, lag});
      if (exact || bounded) constraints.push_back({ownerPoint, otherPoint, -(exact ? lag : maxLag)});
      std::string text = R"({"activity": "L)" + std::to_string(other) + R"(", "type": ")" + typeNames[type] + "\"";
      text += exact ? ", \"exactLag\": " + std::to_string(lag) : ", \"lag\": " + std::to_string(lag);
      if (bounded) text += ", \"maxLag\": " + std::to_string(maxLag);
      linksOf[owner] += (linksOf[owner].empty() ? "" : ", ") + text + "}";
    }
    for (int leaf = 0; leaf < leaves; ++leaf) {
      model += std::string(leaf > 0 ? ", " : "") + R"({"id": "L)" + std::to_string(leaf) + R"(", "duration": )" +
               std::to_string(durations[leaf]) + R"(, "lowerBound": )" + std::to_string(lowest[2 * leaf]) +
               R"(, "links": [)" + linksOf[leaf] + "]}";
    }
    model += "]}}";
    SCOPED_TRACE(model);
    const std::optional<std::vector<long long>> least = LeastSchedule(2 * leaves, constraints, lowest);
    const ToolRun run = Solve(model);
    if (!least) {
      ++failed;
      const bool refused = run.status == 2 && run.messages.find("contradict each other") != std::string::npos;
      EXPECT_TRUE(run.status == 1 || refused) << run.status << " " << run.messages;
      continue;
    }
    ++solved;
    ASSERT_EQ(run.status, 0) << run.messages;
    std::map<std::string, Times> times = TimesOf(run);
    for (int leaf = 0; leaf < leaves; ++leaf) {
      EXPECT_EQ(times["L" + std::to_string(leaf)].start, static_cast<double>((*least)[2 * leaf])) << "L" << leaf;
    }
  }
  EXPECT_GT(solved, 30);
  EXPECT_GT(failed, 5);
}

}  // namespace
