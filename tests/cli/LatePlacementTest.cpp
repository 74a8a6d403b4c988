// Activities placed as late as possible: each moves later as far as it can
// without moving another activity or the plan's end, maximum lags included,
// and its free float is then 0. Worked by hand beside a (3) -> b (2) and
// c (6), which end the plan at 6.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "JsonModelReader.h"

namespace {

using cli_test::RunTool;
using cli_test::ToolRun;

// "start-end free F" of every activity, by id, from the CSV with --float.
std::map<std::string, std::string> Placements(const ToolRun& run) {
  // Keyed by id, so a second row with the same id would replace the first.
  std::map<std::string, std::string> placements;
  for (const std::vector<std::string>& cells : cli_test::CsvCells(run.output)) {
    // The free float sits in the ninth cell, so a shorter row is skipped before index 8 is read.
    if (cells.size() < 9) continue;
    // The cells are joined as the report writes them, so the comparison is of text: an end at 6
    // has to be written "6", not "6.0".
    placements[cells[1]] = cells[3] + "-" + cells[4] + " free " + cells[8];
  }
  return placements;
}

// The text goes straight in behind c's object, so it has to bring its own leading comma, as each
// case below does; an empty string leaves just a, b and c.
std::string PlanWith(const std::string& activities) {
  return R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3}, {"id": "b", "duration": 2, "links": ["a"]}, {"id": "c", "duration": 6})" +
         activities + "]}}";
}

// Each case adds activities to the same plan, solves it through the tool and compares the ids it
// lists.
TEST(LatePlacement, MovesAsFarAsNothingElseMoves) {
  struct Case {
    const char* what;
    std::string activities;
    // Options that go in ahead of the model argument.
    std::vector<std::string> extra;
    // Ids left out here are not compared, apart from c, which is checked for each case.
    std::map<std::string, std::string> expected;
  };
  // The limits by hand: a ends at 3, so a maxLag of 2 lets x start at 5 at the latest and a maxLag
  // of 1 at 4. In the start-start case w starts at 2 and x may not start after it, so x takes 2-3;
  // w could then start at 3, one behind x, which is its free float of 1. With the plan's deadline
  // at 10 the end stays at 6, and the floats are 10 - 6 = 4.
  const Case cases[] = {
      {"free: to the plan's end",
       R"(, {"id": "x", "duration": 1, "schedule": "asLateAsPossible"})",
       {},
       {{"x", "5-6 free 0"}}},
      {"after a, with no successor: to the plan's end",
       R"(, {"id": "x", "duration": 1, "links": ["a"],
        "schedule": "asLateAsPossible"})",
       {},
       {{"x", "5-6 free 0"}, {"a", "0-3 free 0"}}},
      {"its own maximum lag after a holds it at 5, a stays",
       R"(, {"id": "x", "duration": 1, "links": [{"activity": "a", "maxLag": 2}], "schedule": "asLateAsPossible"})",
       {},
       {{"x", "5-6 free 0"}, {"a", "0-3 free 0"}}},
      {"a maximum lag of 1 after a holds it at 4",
       R"(, {"id": "x", "duration": 1,
        "links": [{"activity": "a", "maxLag": 1}], "schedule": "asLateAsPossible"})",
       {},
       {{"x", "4-5 free 0"}, {"a", "0-3 free 0"}}},
      {"a successor's maximum lag does not hold it back, the successor's start does",
       R"(, {"id": "x", "duration": 1, "schedule": "asLateAsPossible"},
           {"id": "w", "duration": 2, "lowerBound": 2, "links": [{"activity": "x", "type": "SS", "maxLag": 1}]})",
       // w may slip 1 before x, held at most 1 behind it, must move.
       {},
       {{"x", "2-3 free 0"}, {"w", "2-4 free 1"}}},
      {"a chain of two: the later first, then the earlier up to it",
       R"(,
        {"id": "p", "duration": 1, "schedule": "asLateAsPossible"},
        {"id": "s", "duration": 1, "links": ["p"], "schedule": "asLateAsPossible"})",
       {},
       {{"p", "4-5 free 0"}, {"s", "5-6 free 0"}}},
      {"its own deadline holds it",
       R"(, {"id": "x", "duration": 1, "deadline": 4,
        "schedule": "asLateAsPossible"})",
       {},
       {{"x", "3-4 free 0"}}},
      // Its figures then count the deadline: without successors, its free
      // float is its total float, 4, as c's is.
      {"a deadline of the plan does not push the plan's end",
       R"(, {"id": "x", "duration": 1, "schedule": "asLateAsPossible"})",
       {"--deadline", "10"},
       {{"x", "5-6 free 4"}, {"c", "0-6 free 4"}}},
      {"as soon as possible is the default",
       R"(, {"id": "x", "duration": 1, "schedule": "asSoonAsPossible"})",
       {},
       {{"x", "0-1 free 5"}}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    std::vector<std::string> arguments = {"--format", "csv", "--float"};
    arguments.insert(arguments.end(), testCase.extra.begin(), testCase.extra.end());
    // "-" makes the tool read the model from its standard input, which the second argument of
    // RunTool supplies.
    arguments.push_back("-");
    const ToolRun run = RunTool(arguments, PlanWith(testCase.activities));
    // A failed run ends the whole test here, as its output would give no placements worth
    // comparing.
    ASSERT_EQ(run.status, 0) << run.messages;
    // Not const, because operator[] below adds an empty string for an id that the report lacks;
    // that shows as a mismatch instead of an exception.
    std::map<std::string, std::string> placements = Placements(run);
    for (const auto& [id, expected] : testCase.expected) EXPECT_EQ(placements[id], expected) << id;
    // Only start and end are compared, as c's free float differs between cases: 4 under the
    // deadline of 10, otherwise 0.
    EXPECT_EQ(placements["c"].substr(0, 3), "0-6") << "the plan's end stays";
  }
}

// Two kinds of refusal: the tool turns down options that do not go with such a placement, and the
// reader turns down models that ask for it in the wrong place.
TEST(LatePlacement, IsRefusedWhereItCannotHold) {
  // The same model solves in the first case above, so what is refused here is its combination with
  // the option.
  const std::string late = PlanWith(R"(, {"id": "x", "duration": 1, "schedule": "asLateAsPossible"})");
  const ToolRun allTypes = RunTool({"--all-types", "-"}, late);
  EXPECT_EQ(allTypes.status, 2);
  EXPECT_NE(allTypes.messages.find("\"x\" is placed as late as possible for one time type, and --all-types solves "
                                   "fourteen"),
            std::string::npos)
      << allTypes.messages;
  // The edit changes a, not x: one late activity in the plan is enough for the refusal.
  const ToolRun edited = RunTool({"--set-duration", "a=1", "-"}, late);
  EXPECT_EQ(edited.status, 2);
  EXPECT_NE(edited.messages.find("which what-if edits do not do yet"), std::string::npos) << edited.messages;

  // Each model goes with its complete error. The path counts children from 0, so the last one
  // points at a inside p, not at p itself.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"root": {"id": "r", "children": [{"id": "a", "schedule": "late"}]}})",
       R"(m.json: /root/children/0/schedule: schedule must be "asSoonAsPossible" or "asLateAsPossible")"},
      {R"({"root": {"id": "r", "children": [{"id": "p", "schedule": "asLateAsPossible",
          "children": [{"id": "a", "duration": 1}]}]}})",
       R"(m.json: /root/children/0/schedule: only an activity without children (or a collapsed one) is placed as )"
       R"(late as possible; "p" spans its children)"},
      {R"({"root": {"id": "r", "children": [{"id": "p", "expanded": false,
          "children": [{"id": "a", "duration": 1, "schedule": "asLateAsPossible"}]}]}})",
       R"(m.json: /root/children/0/children/0/schedule: a placement as late as possible has no effect inside the )"
       R"(collapsed activity "p", which places its children itself)"},
  };
  for (const auto& [text, expected] : faults) {
    // Fresh for each fault, so that no message is left over from the one before.
    ModelDescription model;
    std::string error;
    // The reader takes the text itself; "m.json" is just the name that its errors begin with.
    EXPECT_FALSE(ReadJsonModel(text, "m.json", model, error));
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
