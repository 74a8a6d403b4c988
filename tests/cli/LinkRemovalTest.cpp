// What-if removals in a planner's words: --remove-relation A,B,TYPE takes out
// B's link to A of that type, whatever its lags, and nothing else; the plan
// then schedules as the model written without that link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::RunTool;
using cli_test::ToolRun;

// a (3); b SS 2 after a; c FS 1 after a; d FF 4 after a; e SF 1 to 6 after a
// and not before 5; f FS after a and, in the solver's terms, start-start
// after b. Each entry of `left` is dropped from the links written.
std::string Plan(const std::string& left = "") {
  const auto link = [&](const std::string& name, const std::string& text) {
    return left == name ? std::string() : text;
  };
  return R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3},
    {"id": "b", "duration": 2, "links": [)" +
         link("b", R"({"activity": "a", "type": "SS", "lag": 2})") + R"(]},
    {"id": "c", "duration": 1, "links": [)" +
         link("c", R"({"activity": "a", "lag": 1})") + R"(]},
    {"id": "d", "duration": 1, "links": [)" +
         link("d", R"({"activity": "a", "type": "FF", "lag": 4})") + R"(]},
    {"id": "e", "duration": 2, "lowerBound": 5, "links": [)" +
         link("e", R"({"activity": "a", "type": "SF", "lag": 1, "maxLag": 6})") + R"(]},
    {"id": "f", "duration": 1, "links": [)" +
         link("f", R"("a")") + R"(], "startStart": ["b"]}]}})";
}

TEST(LinkRemoval, ALinkRemovedByItsTypeSchedulesAsThePlanWithoutIt) {
  struct Case {
    const char* edit;
    const char* left;
  };
  const Case cases[] = {
      {"a,b,SS", "b"}, {"a,c,FS", "c"}, {"a,d,FF", "d"}, {"a,e,SF", "e"}, {"a,f,FS", "f"},
  };
  const ToolRun whole = RunTool({"--format", "csv", "-"}, Plan());
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.edit);
    const ToolRun edited = RunTool({"--format", "csv", "--remove-relation", testCase.edit, "-"}, Plan());
    const ToolRun written = RunTool({"--format", "csv", "-"}, Plan(testCase.left));
    EXPECT_EQ(edited.status, 0) << edited.messages;
    EXPECT_EQ(edited.messages, "");
    EXPECT_EQ(edited.output, written.output);
    EXPECT_NE(edited.output, whole.output) << "each link moves its activity";
  }
}

// The type and the direction both count: B's SS link to A is not A's to B,
// and an FF removal does not take an SS link.
TEST(LinkRemoval, AnotherTypeOrTheOtherDirectionRemovesNothing) {
  const ToolRun whole = RunTool({"--format", "csv", "-"}, Plan());
  for (const char* edit : {"b,a,SS", "a,b,FF", "a,b,FS", "e,a,SF", "b,f,FS"}) {
    SCOPED_TRACE(edit);
    const ToolRun run = RunTool({"--format", "csv", "--remove-relation", edit, "-"}, Plan());
    EXPECT_EQ(run.output, whole.output);
    EXPECT_EQ(run.messages, std::string("vkt-solve: note: --remove-relation ") + edit +
                                ": there is no such relation to remove; the edit changes nothing\n");
  }
  // The solver's own start-start kind is held by both sides, as the library removes it.
  const ToolRun solverTerms = RunTool({"--format", "csv", "--remove-relation", "b,f,start-start", "-"}, Plan());
  const ToolRun plannerTerms = RunTool({"--format", "csv", "--remove-relation", "b,f,SS", "-"}, Plan());
  EXPECT_EQ(solverTerms.output, plannerTerms.output);
}

// An SF link with a maximum is held turned round, by the earlier activity;
// added by an edit, a conflict through it still reads as the SF link, and
// removing it again leaves the plan as it was.
TEST(LinkRemoval, AnAddedStartFinishLinkReadsAsOneAndComesOutAgain) {
  const std::string model = R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3, "mustStartOn": 0}, {"id": "e", "duration": 2, "lowerBound": 5}]}})";
  const ToolRun added = RunTool({"--add-relation", "a,e,SF,lag=1,maxLag=2", "-"}, model);
  EXPECT_EQ(added.status, 1);
  EXPECT_NE(added.messages.find("  e lasts 2\n  a -> e: SF, lag 1 to 2\n  a must start on 0\n"), std::string::npos)
      << added.messages;

  const ToolRun plain = RunTool({"--format", "csv", "-"}, model);
  const ToolRun addedAndRemoved = RunTool(
      {"--format", "csv", "--add-relation", "a,e,SF,lag=1,maxLag=2", "--remove-relation", "a,e,SF", "-"}, model);
  EXPECT_EQ(addedAndRemoved.status, 0) << addedAndRemoved.messages;
  EXPECT_EQ(addedAndRemoved.output, plain.output);
}

}  // namespace
