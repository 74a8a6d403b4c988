// What the what-if edits say: names that resolve or not, edits refused in
// words before anything is solved, and notes for edits that do nothing or
// act unexpectedly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;

// Two activities named "Paint"; "Kit" is collapsed over two parts; "Pour"
// precedes "Cure".
const char* const siteModel = R"({"root": {"id": "Site", "children": [
  {"id": "Pour", "name": "Pour slab", "duration": 2},
  {"id": "Cure", "duration": 3, "predecessors": ["Pour"]},
  {"id": "Walls", "children": [
    {"id": "PaintIn", "name": "Paint", "duration": 1},
    {"id": "PaintOut", "name": "Paint", "duration": 2}]},
  {"id": "Kit", "expanded": false, "duration": 4, "children": [
    {"id": "Part1", "duration": 1}, {"id": "Part2", "duration": 1}]}]}})";

// Each test gets its own fixture and so its own scratch directory, which lasts through every Run
// the test makes. Nothing an edit does carries over to the next case, because each Run passes the
// full siteModel text again.
class WhatIfMessageTest : public ::testing::Test {
 protected:
  // Takes the edits by value, so appending the shared arguments leaves the caller's case untouched
  // and edits[1] can still label a failure. The edits keep their given order and come before the
  // format and the model file.
  ToolRun Run(std::vector<std::string> edits) {
    edits.insert(edits.end(), {"--format", "csv", scratch.File("site.json", siteModel)});
    return RunTool(edits);
  }
  ScratchDirectory scratch;
};

// The start of the CSV row of `id`, or "" when the output has none.
std::string StartOf(const std::string& csv, const std::string& id) {
  // The leading newline and the commas around the id make this a match of the whole second cell,
  // so "Part1" cannot match inside a longer id. The first line of the output has no newline before
  // it and is never matched.
  const std::size_t row = csv.find("\n11," + id + ",");
  if (row == std::string::npos) return "";
  // row + 4 + id.size() is the comma that closes the id, as "\n11," has 4 characters; the next
  // comma closes the name. In "\n11,Cure,,5,8" the id's comma is at 8 and nameEnd is 9, which
  // leaves "5" as the result. The commas are counted without regard to quoting, so a name in the
  // model must not contain one.
  const std::size_t nameEnd = csv.find(',', csv.find(',', row + 4 + id.size()) + 1);
  return csv.substr(nameEnd + 1, csv.find(',', nameEnd + 1) - nameEnd - 1);
}

TEST_F(WhatIfMessageTest, EditsNameAnActivityByIdOrByAUniqueName) {
  struct Case {
    std::vector<std::string> edits;
    const char* activity;
    const char* start;
  };
  // Unedited, Cure would start at 2, when Pour ends, so each expected start shows that its edit
  // took hold. In the third case fake-1 exists only through the --add-fake before it, and its 1
  // plus the delay of 4 gives 5, later than Pour's end.
  const Case cases[] = {
      {{"--set-duration", "Pour=5"}, "Cure", "5"},
      {{"--set-duration", "Pour slab=6"}, "Cure", "6"},
      {{"--add-fake", "Walls,1", "--add-relation", "fake-1,Cure,delay,4"}, "Cure", "5"},
  };
  for (const Case& example : cases) {
    const ToolRun run = Run(example.edits);
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(StartOf(run.output, example.activity), example.start) << example.edits[1];
  }
}

TEST_F(WhatIfMessageTest, RefusedEditsSayWhyInWordsAndSolveNothing) {
  struct Case {
    std::vector<std::string> edits;
    std::string message;
  };
  // Each message is searched for as a substring, so some cases give only the part that matters. In
  // the last case the first move succeeds and puts PaintIn under Site; the second is refused
  // because edits are checked against the tree left by those before them.
  const Case cases[] = {
      {{"--set-duration", "Nobody=1"},
       R"(--set-duration Nobody=1: unknown activity "Nobody" (no activity has this id or this name))"},
      {{"--set-duration", "Paint=1"},
       R"(--set-duration Paint=1: the name "Paint" is carried by 2 activities, with the ids "PaintIn", "PaintOut"; give one of these ids)"},
      {{"--add-relation", "fake-1,Cure,precedence"}, R"(unknown activity "fake-1")"},
      {{"--set-duration", "Part1=2"},
       R"(--set-duration Part1=2: "Part1" lies inside the collapsed activity "Kit", which has no unit solver for it: a collapsed activity spreads its children itself)"},
      {{"--add-relation", "Cure,Cure,end-end"},
       "--add-relation Cure,Cure,end-end: a relation of an activity to itself is not possible"},
      {{"--move", "Site,Walls,Pour"}, "--move Site,Walls,Pour: the root has no parent and cannot be moved"},
      {{"--move", "PaintIn,Site,Pour"}, R"(--move PaintIn,Site,Pour: the parent of "PaintIn" is "Walls", not "Site")"},
      {{"--move", "Walls,Site,PaintOut"},
       R"(--move Walls,Site,PaintOut: "Walls" cannot move under itself or one of its descendants)"},
      {{"--move", "Walls,Site,Walls"}, R"("Walls" cannot move under itself or one of its descendants)"},
      {{"--move", "PaintIn,Walls,Site", "--move", "PaintIn,Walls,Pour"},
       R"(--move PaintIn,Walls,Pour: the parent of "PaintIn" is "Site", not "Walls")"},
  };
  for (const Case& refused : cases) {
    const ToolRun run = Run(refused.edits);
    // A refusal has status 2, whereas edits that only earn a note must end with 0 or 1. The empty
    // output shows that no schedule was printed.
    EXPECT_EQ(run.status, 2) << refused.message;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.messages.find("vkt-solve: error: "), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find(refused.message), std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find("0x"), std::string::npos) << "no raw result code: " << run.messages;
  }
}

TEST_F(WhatIfMessageTest, EditsThatDoNothingOrSurpriseGiveANote) {
  struct Case {
    std::vector<std::string> edits;
    std::string note;
  };
  // The first relation is refused a match because it runs against the model's Pour to Cure
  // direction. The last case passes a delay of 0 and still gets the note, so an explicit zero
  // counts as no delay.
  const Case cases[] = {
      {{"--remove-relation", "Cure,Pour,precedence"},
       "--remove-relation Cure,Pour,precedence: there is no such relation to remove; the edit changes nothing"},
      {{"--remove-relation", "Pour,Walls"},
       "--remove-relation Pour,Walls: there is no such relation to remove; the edit changes nothing"},
      {{"--move", "PaintIn,Walls,Walls"},
       R"(--move PaintIn,Walls,Walls: "PaintIn" is a child of "Walls" already; the move changes nothing)"},
      {{"--set-duration", "Walls=9"},
       R"(--set-duration Walls=9: this duration has no effect: "Walls" spans its children)"},
      {{"--add-relation", "Pour,Cure,start-start"},
       R"(--add-relation Pour,Cure,start-start: a what-if start-start link without a delay holds the starts of "Pour" and "Cure" together (both record the link), while a model's "startStart" only says "no earlier than")"},
      {{"--add-relation", "PaintIn,PaintOut,end-end,0"}, R"(holds the ends of "PaintIn" and "PaintOut" together)"},
  };
  for (const Case& noted : cases) {
    const ToolRun run = Run(noted.edits);
    EXPECT_LE(run.status, 1) << run.messages;
    EXPECT_NE(run.messages.find("vkt-solve: note: "), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find(noted.note), std::string::npos) << run.messages;
  }
  // Near twins of the noted cases that must stay quiet: the relation runs the right way, Kit is
  // collapsed and uses its own duration where Walls spans its children, and the start-start link
  // has a delay of 1.
  for (const std::vector<std::string>& silent :
       std::vector<std::vector<std::string>>{{"--remove-relation", "Pour,Cure,precedence"},
                                             {"--set-duration", "Kit=6"},
                                             {"--add-relation", "Pour,Cure,start-start,1"}}) {
    EXPECT_EQ(Run(silent).messages, "") << silent[1];
  }
}

}  // namespace
