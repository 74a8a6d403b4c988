// What a planner reads when constraints contradict each other: the release
// plan's cycle through the command, once and in full, and the wording of
// every kind of constraint.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ConflictMessage.h"
#include "VKTTimeSolverModule.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;
using Kind = VKTScheduleConflict::ConstraintKind;
using Point = VKTScheduleConflict::Point;

// Launch must start exactly 15 after the design starts, but the
// design (5), development (10) and testing (6) take 21: 6 too many.
// Documentation's path (5 + 2 + 4) fits.
const char* const releaseModel = R"({"root": {"id": "release", "name": "Release 2.0", "children": [
  {"id": "design", "name": "Design", "duration": 5},
  {"id": "dev", "name": "Development", "duration": 10, "predecessors": ["design"]},
  {"id": "docs", "name": "Documentation", "duration": 4, "startStart": [{"activity": "dev", "delay": 2}]},
  {"id": "test", "name": "Testing", "duration": 6, "predecessors": ["dev"]},
  {"id": "launch", "name": "Launch", "duration": 1, "predecessors": ["test", "docs"],
   "startStart": [{"activity": "design", "delay": 15, "mode": 2}]}]}})";

// Runs the real binary twice on one model, first with the table and then with JSON, and holds both
// to a single expected text, so that the two outputs can't drift apart.
TEST(ConflictMessageTest, TheReleaseCycleIsSaidOnceWithItsOvershoot) {
  const ScratchDirectory scratch;
  // RunTool changes into a scratch directory of its own, so the model is passed with the directory
  // it lies in; a bare "release.json" would not be found there.
  const std::string model = scratch.File("release.json", releaseModel);
  const ToolRun run = RunTool({model});
  // A contradiction ends the run with status 1, though the output is still written and checked
  // below.
  EXPECT_EQ(run.status, 1);
  // The library's own words come first, as the catalog has them, with the
  // two activities of the exact lag.
  const std::string expected =
      "vkt-solve: warning: " + std::string(VKTUnsolvableDelayModeWarningText().Text()) +
      "\nDesign\nLaunch\n"
      "These constraints contradict each other, in a cycle through "
      "Design -> Development -> Testing -> Launch -> Design:\n"
      "  Design lasts 5\n"
      "  Design -> Development: FS, lag 0\n"
      "  Development lasts 10\n"
      "  Development -> Testing: FS, lag 0\n"
      "  Testing lasts 6\n"
      "  Testing -> Launch: FS, lag 0\n"
      "  Design -> Launch: SS, exact lag 15\n"
      "Their lags and durations overshoot by 6: shorten them by 6 in all, or remove one of the links.\n";
  // Compares all of standard error, so a message said twice would fail. Documentation must not
  // appear either, as it is no part of the cycle.
  EXPECT_EQ(run.messages, expected);
  EXPECT_EQ(run.output.find("contradict"), std::string::npos) << "the table leaves it to the messages: " << run.output;
  EXPECT_EQ(run.output.find("Warning"), std::string::npos) << run.output;

  const ToolRun json = RunTool({"--format", "json", model});
  EXPECT_EQ(json.status, 1);
  // A missing "warning" would read as null, and turning null into a string throws, so the test
  // fails here rather than comparing an empty text.
  const std::string warning = nlohmann::json::parse(json.output)["warning"];
  // The document holds the bare message: the prefix "vkt-solve: warning: " and the final line
  // break belong to the command's own output and are added before comparing.
  EXPECT_EQ("vkt-solve: warning: " + warning + "\n", expected) << "the same words in the document";
}

// The release plan of the output page gives the message the page shows.
TEST(ConflictMessageTest, TheOutputPageShowsTheReleaseMessage) {
  // The page is found relative to the data directory, two levels up and then into docs.
  const std::string page = cli_test::ReadFile(std::string(VKT_DATA_DIR) + "/../../docs/output.md");
  // The search includes the opening fence and the start of the model, so the page must keep this
  // block's first line exactly as written here.
  const std::size_t model = page.find("```json\n{\"root\": {\"id\": \"release\"");
  ASSERT_NE(model, std::string::npos);
  // Starting 3 characters on skips the backticks of the opening fence, so the match is the closing
  // one.
  const std::size_t modelEnd = page.find("```\n", model + 3);
  // Takes the first text block after the model's end, so no other text block may come between the
  // model and its message on the page.
  const std::size_t message = page.find("```text\n", modelEnd);
  ASSERT_NE(message, std::string::npos);
  const std::size_t messageEnd = page.find("```\n", message + 3);
  const ScratchDirectory scratch;
  // Both opening fences, with their word and line break, are 8 characters long. Skipping 8 and
  // shortening the length by 8 leaves just the body, with its last line break.
  const ToolRun run = RunTool({scratch.File("release.json", page.substr(model + 8, modelEnd - model - 8))});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.messages, page.substr(message + 8, messageEnd - message - 8));
}

// One line per constraint as a planner states it, in the order of the
// cycle: begun at an earliest time when there is one (a chain between two
// bounds), else after the first link held at its maximum.
TEST(ConflictMessageTest, WordsEveryKindOfConstraint) {
  // Builds a step between two activities. A side without a value is passed as "absent" together
  // with 0, so the 0 must not be read as a lag. throughMaximum says that the cycle passes this
  // link by its maximum. The values are given by position and have to follow the order of
  // ConflictStep's fields.
  const auto link = [](const char* from, const char* to, Point fromPoint, Point toPoint, std::optional<double> minimum,
                       std::optional<double> maximum, bool throughMaximum = false) {
    return ConflictStep{Kind::Relation,
                        from,
                        to,
                        fromPoint,
                        toPoint,
                        minimum.has_value(),
                        minimum.value_or(0.0),
                        maximum.has_value(),
                        maximum.value_or(0.0),
                        throughMaximum};
  };
  // A length runs from the start to the end of one activity, so the second name stays empty.
  const auto length = [](const char* activity, std::optional<double> minimum, std::optional<double> maximum) {
    return ConflictStep{Kind::Length,
                        activity,
                        "",
                        Point::Start,
                        Point::End,
                        minimum.has_value(),
                        minimum.value_or(0.0),
                        maximum.has_value(),
                        maximum.value_or(0.0),
                        false};
  };
  // The one time is passed as minimum and as maximum, and `latest` decides which of them counts.
  // With false, a start at 10 reads "starts no earlier than 10"; with true, an end at 8 reads
  // "finishes no later than 8".
  const auto bound = [](const char* activity, Point point, double time, bool latest) {
    return ConflictStep{Kind::Bound, activity, "", point, Point::Start, !latest, time, latest, time, latest};
  };
  // Phase appears in the lines of the text but not in the path or in the list of activities.
  const ConflictStep within{Kind::Containment, "X", "Phase", Point::End, Point::End, true, 0.0, false, 0.0, false};
  struct Case {
    std::vector<ConflictStep> steps;
    // Handed to the writer along with the steps and printed in the last sentence.
    double overshoot;
    const char* text;
    std::vector<std::string> activities;
  };
  // The steps are given in the order of the cycle, but the text may begin elsewhere. In the first
  // case the link Phase -> C is held at its maximum, so the lines begin with the step after it, A
  // -> C, and wrap round. In the second the earliest start of A is given last and printed first,
  // and the closing advice also offers to move a date. In the third the same link occurs twice and
  // is printed once.
  const Case cases[] = {
      {{link("A", "B", Point::End, Point::Start, 2.0, {}), length("B", 2.0, 5.0),
        link("B", "X", Point::End, Point::Start, 1.5, 4.0), length("X", 0.0, {}), within,
        link("Phase", "C", Point::End, Point::End, {}, 4.0, true), link("A", "C", Point::Start, Point::End, -3.0, {})},
       0.5,
       "These constraints contradict each other, in a cycle through A -> B -> X -> C -> A:\n"
       "  A -> C: SF, lag -3\n"
       "  A -> B: FS, lag 2\n"
       "  B lasts 2 to 5\n"
       "  B -> X: FS, lag 1.5 to 4\n"
       "  X lasts at least 0\n"
       "  X lies within Phase\n"
       "  Phase -> C: FF, lag at most 4\n"
       "Their lags and durations overshoot by 0.5: shorten them by 0.5 in all, or remove one of the links.",
       {"A", "B", "X", "C"}},
      {{length("A", 3.0, 3.0), link("A", "B", Point::End, Point::Start, 0.0, {}), length("B", {}, 2.0),
        bound("B", Point::End, 8.0, true), bound("A", Point::Start, 10.0, false)},
       7.0,
       "These constraints contradict each other, in a chain through A -> B:\n"
       "  A starts no earlier than 10\n"
       "  A lasts 3\n"
       "  A -> B: FS, lag 0\n"
       "  B lasts at most 2\n"
       "  B finishes no later than 8\n"
       "Their lags and durations overshoot by 7: shorten them by 7 in all, move one of the dates, or remove one of "
       "the links.",
       {"A", "B"}},
      // A range that holds no lag closes the cycle on itself.
      {{link("A", "B", Point::Start, Point::Start, 0.0, -2.0),
        link("A", "B", Point::Start, Point::Start, 0.0, -2.0, true)},
       2.0,
       "These constraints contradict each other, in a cycle through A -> B -> A:\n"
       "  A -> B: SS, lag 0 to -2\n"
       "Their lags and durations overshoot by 2: shorten them by 2 in all, or remove one of the links.",
       {"A", "B"}},
  };
  for (const Case& entry : cases) {
    const ConflictMessage message = WriteConflictMessage(entry.steps, entry.overshoot);
    EXPECT_EQ(message.text, entry.text);
    // The list names each activity once in the order of the path, without the repeated first name
    // that closes a cycle in the text.
    EXPECT_EQ(message.activities, entry.activities) << entry.text;
  }
}

// A cycle of 100 activities (a1 -> a2 -> ... -> a100 -> a1) names the first
// 30 and lists the first 60 of its 200 constraints, and says so.
TEST(ConflictMessageTest, ALongCycleSaysWhatItLeavesOut) {
  std::vector<std::string> names;
  for (int index = 1; index <= 100; ++index) names.push_back("a" + std::to_string(index));
  std::vector<ConflictStep> steps;
  for (std::size_t index = 0; index < names.size(); ++index) {
    // Each activity adds two steps, its length and then its link, so the first 60 constraints
    // cover exactly a1 to a30.
    steps.push_back({Kind::Length, names[index], "", Point::Start, Point::End, true, 1.0, true, 1.0, false});
    // The remainder wraps the last index, 99, to 0, which links a100 back to a1 and closes the
    // cycle.
    steps.push_back({Kind::Relation, names[index], names[(index + 1) % names.size()], Point::End, Point::Start, true,
                     0.0, false, 0.0, false});
  }
  // 100 lengths of 1 and lags of 0 add up to the overshoot of 100.
  const ConflictMessage message = WriteConflictMessage(steps, 100.0);
  EXPECT_EQ(message.activities, names) << "the report's marks keep them all";
  std::string path;
  // Every name is followed by an arrow, the 30th too, since the text goes on with "..." in place
  // of the next name.
  for (std::size_t index = 0; index < 30; ++index) path += names[index] + " -> ";
  // rfind with position 0 can only match at the very beginning, so this checks how the text starts
  // without fixing the rest of it.
  EXPECT_EQ(message.text.rfind("These constraints contradict each other, in a cycle through " + path +
                                   "... (70 more activities):\n  a1 lasts 1\n  a1 -> a2: FS, lag 0\n",
                               0),
            0u)
      << message.text;
  // The link a30 -> a31 is the 60th constraint and the last one listed, which leaves 200 - 60 =
  // 140.
  EXPECT_NE(message.text.find("\n  a30 -> a31: FS, lag 0\n  ... and 140 more constraints of the cycle\n"
                              "Their lags and durations overshoot by 100:"),
            std::string::npos)
      << message.text;
  // The length of a31 would be the 61st line. The name alone can't be searched for, as the last
  // listed link contains it.
  EXPECT_EQ(message.text.find("a31 lasts"), std::string::npos);
}

}  // namespace
