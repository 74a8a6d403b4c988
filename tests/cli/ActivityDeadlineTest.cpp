// Deadlines of single activities: soft, they bound late dates and float only,
// negative where the deadline is missed, never the early dates or the exit
// status. Worked by hand on a <- b (FS) beside c, durations 3, 2 and 6.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "JsonModelReader.h"

namespace {

using cli_test::FloatRows;
using cli_test::RunTool;
using cli_test::ToolRun;

// Each argument is spliced as raw text behind the activity's last field, so one that isn't empty
// must bring its own leading comma, as in `, "deadline": 5`. An empty one leaves that activity
// without a deadline.
std::string Plan(const std::string& deadlineOfB, const std::string& deadlineOfC) {
  return R"({"root": {"id": "r", "children": [
    {"id": "a", "duration": 3},
    {"id": "b", "duration": 2, "links": ["a"])" +
         deadlineOfB + R"(},
    {"id": "c", "duration": 6)" +
         deadlineOfC + "}]}}";
}

// The late dates are worked backwards. With b's deadline at 4, b (2 long) must start by 2, so a (3
// long) must end by 2 and start by -1. The root takes the smallest late start of its children, -1,
// and keeps its own late end of 6.
TEST(ActivityDeadline, BoundsLateDatesAndFloatOnly) {
  struct Case {
    const char* what;
    std::string model;
    // Options of this case alone, put between the common ones and the model.
    std::vector<std::string> extra;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"none: the root's end, 6, is the horizon",
       Plan("", ""),
       {},
       {"r 0-6 late 0-6 float 0", "a 0-3 late 1-4 float 1", "b 3-5 late 4-6 float 1", "c 0-6 late 0-6 float 0"}},
      {"b's deadline 5 is met exactly: a and b lose their float",
       Plan(R"(, "deadline": 5)", ""),
       {},
       {"r 0-6 late 0-6 float 0", "a 0-3 late 0-3 float 0", "b 3-5 late 3-5 float 0", "c 0-6 late 0-6 float 0"}},
      {"b's deadline 4 is missed by 1: negative float down its chain",
       Plan(R"(, "deadline": 4)", ""),
       {},
       {"r 0-6 late -1-6 float -1", "a 0-3 late -1-2 float -1", "b 3-5 late 2-4 float -1", "c 0-6 late 0-6 float 0"}},
      {"a deadline beyond the horizon changes nothing",
       Plan(R"(, "deadline": 9)", ""),
       {},
       {"r 0-6 late 0-6 float 0", "a 0-3 late 1-4 float 1", "b 3-5 late 4-6 float 1", "c 0-6 late 0-6 float 0"}},
      {"beside a plan's deadline of 8, each holds where it is the earlier",
       Plan(R"(, "deadline": 7)", ""),
       {"--deadline", "8"},
       {"r 0-6 late 2-8 float 2", "a 0-3 late 2-5 float 2", "b 3-5 late 5-7 float 2", "c 0-6 late 2-8 float 2"}},
      {"c's deadline 5 is missed by 1",
       Plan("", R"(, "deadline": 5)"),
       {},
       {"r 0-6 late -1-6 float -1", "a 0-3 late 1-4 float 1", "b 3-5 late 4-6 float 1", "c 0-6 late -1-5 float -1"}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    std::vector<std::string> arguments = {"--format", "csv", "--float"};
    arguments.insert(arguments.end(), testCase.extra.begin(), testCase.extra.end());
    // "-" makes the tool read the model from standard input, where RunTool puts the text of the
    // case.
    arguments.push_back("-");
    const ToolRun run = RunTool(arguments, testCase.model);
    EXPECT_EQ(run.status, 0) << "a missed deadline is no failure: " << run.messages;
    // The whole list is compared, so the number of rows and their order, root first and then a, b
    // and c, count as well as the values.
    EXPECT_EQ(FloatRows(run), testCase.expected);
  }
}

TEST(ActivityDeadline, ShowsTheFloatColumnsAndHoldsInWhatIfSolves) {
  const ToolRun table = RunTool({"-"}, Plan(R"(, "deadline": 4)", ""));
  ASSERT_EQ(table.status, 0) << table.messages;
  // No --float is given here: the deadline in the model is enough to bring the column into the
  // table.
  EXPECT_NE(table.output.find("total float"), std::string::npos) << table.output;
  // With a what-if duration of 1 for a, b ends at 4 and meets its deadline.
  const ToolRun edited =
      RunTool({"--format", "csv", "--float", "--set-duration", "a=1", "-"}, Plan(R"(, "deadline": 4)", ""));
  ASSERT_EQ(edited.status, 0) << edited.messages;
  const std::vector<std::string> rows = FloatRows(edited);
  // Stops the test before rows[2] is read from a list that is too short.
  ASSERT_EQ(rows.size(), 4u);
  // With a cut to 1, b runs from 1 to 3. The deadline of 4 lets it end 1 later, so it is late at
  // 2-4 with float 1.
  EXPECT_EQ(rows[2], "b 1-3 late 2-4 float 1");
}

// Calls the reader directly, without the binary. The message starts with the name passed as the
// second argument, then the path of the field inside the document. In the second case the deadline
// is a proper number and is refused for its place, under a parent with "expanded" false.
TEST(ActivityDeadline, FaultsNameTheField) {
  const std::pair<const char*, const char*> faults[] = {
      {R"({"root": {"id": "r", "children": [{"id": "a", "deadline": "soon"}]}})",
       "m.json: /root/children/0/deadline: deadline must be a number"},
      {R"({"root": {"id": "r", "children": [{"id": "p", "expanded": false,
          "children": [{"id": "a", "duration": 1, "deadline": 3}]}]}})",
       "m.json: /root/children/0/children/0/deadline: a deadline has no effect inside the collapsed activity "
       "\"p\", which places its children itself"},
  };
  for (const auto& [text, expected] : faults) {
    // A new model and error text for each case, so that nothing is left over from the one before.
    ModelDescription model;
    std::string error;
    EXPECT_FALSE(ReadJsonModel(text, "m.json", model, error));
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
