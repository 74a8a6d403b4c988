// The JSON model reader: what each field becomes, and the place and wording
// of every kind of fault.
#include <gtest/gtest.h>

#include <string>

#include "JsonModelReader.h"
#include "ModelChecks.h"

namespace {

// Reads `text` as "m.json"; the error is empty when the read succeeds.
std::string ReadError(const std::string& text) {
  // The model is thrown away; a test that needs the fields calls ReadJsonModel itself. The name
  // "m.json" is what the expected messages start with.
  ModelDescription model;
  std::string error;
  if (ReadJsonModel(text, "m.json", model, error)) return "";
  return error;
}

// Gives the first match, or null if the activity has no such query. The pointer leads into the
// activity's own list, so it holds only while the model stays unchanged.
const ModelQuery* FindQuery(const ModelActivity& activity, PrecedenceFamily family, int variant) {
  for (const ModelQuery& query : activity.queries) {
    if (query.family == family && query.variant == variant) return &query;
  }
  return nullptr;
}

TEST(JsonModelReader, ReadsFieldsDefaultsAndPreOrder) {
  // The root answers StartStartList4 for a reason: without it, the "start" of A would be refused
  // as having no effect. The fields left out of A1, B and the root are there to show the defaults.
  const std::string text = R"({
    "timeDisplayed": 5,
    "root": {"id": "P", "queries": {"StartStartList4": ["P"]}, "children": [
      {"id": "A", "name": "Dig", "duration": 3, "durationType7": 9, "lowerBound": 1.5,
       "start": 2.5, "expanded": false, "children": [{"id": "A1"}]},
      {"id": "B", "predecessors": ["A"],
       "startStart": ["A", {"activity": "A1", "delay": -2, "mode": 1}],
       "queries": {"PredecessorList3": [{"activity": "P"}], "EndEndList1": ["A1", "A"]}}
    ]}})";
  ModelDescription model;
  std::string error;
  ASSERT_TRUE(ReadJsonModel(text, "m.json", model, error)) << error;

  EXPECT_EQ(model.timeDisplayed, 5);
  // The order is P, A, A1, B, so the indices 0 to 3 used below follow the text from top to bottom.
  ASSERT_EQ(model.activities.size(), 4u);
  const ModelActivity& root = model.activities[0];
  const ModelActivity& dig = model.activities[1];
  const ModelActivity& inner = model.activities[2];
  const ModelActivity& second = model.activities[3];
  EXPECT_EQ(inner.id, "A1") << "pre-order: a child's subtree comes before its next sibling";
  // The root states no name, so its id serves as the name.
  EXPECT_EQ(root.name, "P");
  EXPECT_EQ(root.parent, ModelActivity::noParent);
  // The children are kept as indices into the activities. B is 3 and not 2 because A1, the child
  // of A, comes in between.
  EXPECT_EQ(std::vector<std::size_t>(root.children.begin(), root.children.end()), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(dig.name, "Dig");
  EXPECT_EQ(dig.duration, 3.0);
  // A gives duration 3 and durationType7 9 but no durationType5, so one kind falls back to the
  // duration while the other keeps its own value.
  EXPECT_EQ(dig.durationType5, 3.0) << "durationType5 defaults to duration";
  EXPECT_EQ(dig.durationType7, 9.0);
  EXPECT_EQ(dig.lowerBound, 1.5);
  EXPECT_EQ(dig.start, 2.5);
  EXPECT_FALSE(dig.expanded);
  EXPECT_EQ(inner.parent, 1u);
  EXPECT_TRUE(second.expanded);
  // B gives no duration at all, which reads as 0 and is no fault.
  EXPECT_EQ(second.duration, 0.0);

  // The plain fields are shorthand for numbered queries: "predecessors" lands in variant 1 and
  // "startStart" in variant 5. Names under "queries" carry their variant at the end, as
  // PredecessorList3 does.
  const ModelQuery* predecessors = FindQuery(second, PrecedenceFamily::Predecessor, 1);
  const ModelQuery* startStart = FindQuery(second, PrecedenceFamily::StartStart, 5);
  const ModelQuery* raw = FindQuery(second, PrecedenceFamily::Predecessor, 3);
  const ModelQuery* endEnd = FindQuery(second, PrecedenceFamily::EndEnd, 1);
  // FindQuery may give null, so this has to stop the test before the pointers are used.
  ASSERT_TRUE(predecessors && startStart && raw && endEnd);
  // Relations hold the index of the activity, not its id; "A" has become 1.
  EXPECT_EQ(predecessors->entries[0].activity, 1u);
  ASSERT_EQ(startStart->entries.size(), 2u);
  // The first entry is the bare id "A", which states no delay and gets 0.
  EXPECT_EQ(startStart->entries[0].delay, 0.0);
  EXPECT_EQ(startStart->entries[1].activity, 2u);
  // A delay may be negative, unlike a duration or a lower bound, which have to be at least 0.
  EXPECT_EQ(startStart->entries[1].delay, -2.0);
  EXPECT_EQ(startStart->entries[1].mode, 1);
  EXPECT_EQ(raw->entries[0].activity, 0u);
  ASSERT_EQ(endEnd->entries.size(), 2u);
  // The text lists A1 before A, so index 2 comes before index 1; sorting the entries would break
  // this.
  EXPECT_EQ(endEnd->entries[0].activity, 2u) << "a query keeps the order given";
}

// Lines and columns count from 1, and the column is where reading failed, not where the faulty
// token began.
TEST(JsonModelReader, SyntaxFaultsNameLineAndColumn) {
  struct Case {
    const char* text;
    // Only the start is compared, since the wording after the position comes largely from the
    // library. The last case goes further, to pin down the message for a number that is too large.
    const char* expectedStart;
  };
  // Some columns traced: in the second text the brace after the comma is character 21. "tru" fills
  // columns 11 to 13, so the fault is seen at 14, the end of that line. The text that lacks its
  // last brace has 20 characters, which puts its fault one past the end. In the last case 1e400
  // fills columns 34 to 38, and the column names its last digit.
  const Case cases[] = {
      {"", "m.json:1:1: "},
      {R"({"root": {"id": "A",}})", "m.json:1:21: "},
      {"{\n  \"root\": {\n    \"id\": tru\n  }\n}", "m.json:3:14: "},
      {"{\"root\": {\"id\": \"A\"}}\n  x", "m.json:2:3: "},
      {"{\"root\": {\"id\": \"A\"}", "m.json:1:21: "},
      {"{\"root\": {\"id\": \"A\", \"duration\": 1e400}}", "m.json:1:38: number overflow parsing '1e400'"},
  };
  for (const Case& fault : cases) {
    const std::string error = ReadError(fault.text);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the expected text.
    EXPECT_EQ(error.rfind(fault.expectedStart, 0), 0u) << fault.text << "\n -> " << error;
    // The library puts its own exception name in front of its messages; that must not reach the
    // user.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
  }
}

// The place is given as a JSON Pointer with array positions counted from 0, and a lone "/" stands
// for the whole document.
TEST(JsonModelReader, ContentFaultsNameTheJsonPath) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The path names the spot nearest to the fault: a wrong value or unknown field gives the field
  // itself, while a missing field gives the object that lacks it. A slash within a name is written
  // ~1, so the query "a/b" appears as a~1b in the path but unchanged in the message. For a
  // repeated id the fault lies with the later activity, and the message adds the path of the
  // first.
  const Case cases[] = {
      {R"([1])", R"(m.json: /: the model must be an object { "root": ... })"},
      {R"({"timeDisplayed": 4})", R"(m.json: /: missing field "root")"},
      {R"({"root": {"id": "A"}, "extra": 1})", R"(m.json: /extra: unknown field "extra")"},
      {R"({"timeDisplayed": 8, "root": {"id": "A"}})",
       "m.json: /timeDisplayed: timeDisplayed must be an integer from 1 to 7"},
      {R"({"timeDisplayed": 2.5, "root": {"id": "A"}})",
       "m.json: /timeDisplayed: timeDisplayed must be an integer from 1 to 7"},
      {R"({"root": 3})", "m.json: /root: an activity must be an object"},
      {R"({"root": {"name": "A"}})", R"(m.json: /root: missing field "id")"},
      {R"({"root": {"id": ""}})", "m.json: /root/id: id must be a non-empty string"},
      {R"({"root": {"id": "A", "children": [{"id": "B"}, {"id": "C", "durtion": 1}]}})",
       R"(m.json: /root/children/1/durtion: unknown field "durtion")"},
      {R"({"root": {"id": "A", "children": [{"id": "B"}, {"id": "A"}]}})",
       R"(m.json: /root/children/1/id: duplicate id "A" (first at /root/id))"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "children": [{"id": "C", "duration": -1}]}]}})",
       "m.json: /root/children/0/children/0/duration: duration must be a number >= 0"},
      {R"({"root": {"id": "A", "durationType5": "3"}})",
       "m.json: /root/durationType5: durationType5 must be a number >= 0"},
      {R"({"root": {"id": "A", "lowerBound": true}})", "m.json: /root/lowerBound: lowerBound must be a number >= 0"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "lowerBound": -2}]}})",
       "m.json: /root/children/0/lowerBound: lowerBound must be a number >= 0"},
      {R"({"root": {"id": "A", "expanded": 0}})", "m.json: /root/expanded: expanded must be true or false"},
      {R"({"root": {"id": "A", "children": {}}})", "m.json: /root/children: children must be an array"},
      {R"({"root": {"id": "A", "predecessors": ["Z"]}})", R"(m.json: /root/predecessors/0: unknown activity "Z")"},
      {R"({"root": {"id": "A", "endEnd": [{"activity": "A"}, {"activity": "Q", "delay": 1}]}})",
       R"(m.json: /root/endEnd/1/activity: unknown activity "Q")"},
      {R"({"root": {"id": "A", "startStart": [{"activity": "A", "mode": 1.5}]}})",
       "m.json: /root/startStart/0/mode: mode must be an integer"},
      {R"({"root": {"id": "A", "startStart": [{"activity": "A", "mode": "0"}]}})",
       "m.json: /root/startStart/0/mode: mode must be an integer"},
      {R"({"root": {"id": "A", "delayPredecessors": [{"activity": "A", "delay": "2"}]}})",
       "m.json: /root/delayPredecessors/0/delay: delay must be a number"},
      {R"({"root": {"id": "A", "delayPredecessors": [{"activity": "A", "lag": 2}]}})",
       R"(m.json: /root/delayPredecessors/0/lag: unknown field "lag")"},
      {R"({"root": {"id": "A", "delayPredecessors": [{"delay": 2}]}})",
       R"(m.json: /root/delayPredecessors/0: missing field "activity")"},
      {R"({"root": {"id": "A", "predecessors": [7]}})",
       "m.json: /root/predecessors/0: a relation must be an activity id or an object {activity, delay, mode}"},
      {R"({"root": {"id": "A", "queries": {"GetPredecessorList2": []}}})",
       R"(m.json: /root/queries/GetPredecessorList2: unknown query "GetPredecessorList2" (queries are named without "Get", for instance "PredecessorList2"))"},
      {R"({"root": {"id": "A", "queries": {"PredecessorList5": []}}})",
       R"(m.json: /root/queries/PredecessorList5: unknown query "PredecessorList5" (queries are named without "Get", for instance "PredecessorList2"))"},
      {R"({"root": {"id": "A", "startStart": [], "queries": {"StartStartList5": []}}})",
       R"(m.json: /root/queries/StartStartList5: the query StartStartList5 is given by the field "startStart" already)"},
      {R"({"root": {"id": "A", "queries": {"EndEndList2": ["A", "B"]}}})",
       R"(m.json: /root/queries/EndEndList2/1: unknown activity "B")"},
      {R"({"root": {"id": "A", "queries": {"a/b": []}}})",
       R"(m.json: /root/queries/a~1b: unknown query "a/b" (queries are named without "Get", for instance "PredecessorList2"))"},
      {R"({"root": {"id": "A", "name": "x", "name": "y"}})", "m.json: /root/name: field given twice"},
      // Inputs that the solver would never read are refused.
      {R"({"root": {"id": "A", "children": [{"id": "B"}, {"id": "C", "predecessors": [{"activity": "B", "delay": 2}]}]}})",
       R"(m.json: /root/children/1/predecessors/0/delay: a precedence has no delay ("delayPredecessors" take a delay and a mode))"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "queries": {"PredecessorList3": [{"activity": "A", "mode": 1}]}}]}})",
       R"(m.json: /root/children/0/queries/PredecessorList3/0/mode: a precedence has no mode ("delayPredecessors" take a delay and a mode))"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "queries": {"EndEndList4": [{"activity": "A", "delay": 1}]}}]}})",
       "m.json: /root/children/0/queries/EndEndList4/0/delay: the query EndEndList4 hands back no delays, so a delay "
       "here would have no effect"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "queries": {"DelayPredecessorList3": [{"activity": "A", "delay": 1, "mode": 2}]}}]}})",
       "m.json: /root/children/0/queries/DelayPredecessorList3/0/mode: the query DelayPredecessorList3 hands back no "
       "modes, so a mode here would have no effect"},
      {R"({"root": {"id": "A", "lowerBound": 4, "children": [{"id": "B"}]}})",
       "m.json: /root/lowerBound: the root always starts at 0, so a lower bound on it has no effect"},
      {R"({"root": {"id": "A", "start": 1}})",
       "m.json: /root/start: start has no effect: it is read only for the children of an activity that answers the "
       "query StartStartList4"},
      {R"({"root": {"id": "A", "children": [{"id": "B"}, {"id": "C", "children": [{"id": "D", "start": 3}]}]}})",
       "m.json: /root/children/1/children/0/start: start has no effect: it is read only for the children of an "
       "activity that answers the query StartStartList4"},
      {R"({"root": {"id": "A", "children": [{"id": "B", "id": "C"}]}})",
       "m.json: /root/children/0/id: field given twice"},
  };
  // The whole message is compared, so a change of wording in the reader has to be made here as
  // well.
  for (const Case& fault : cases) EXPECT_EQ(ReadError(fault.text), fault.expected) << fault.text;
}

// Inputs that the solver passes over are kept, with one note per kind.
TEST(JsonModelReader, IgnoredInputsGiveNotes) {
  struct Case {
    const char* text;
    // No entries means that the model must give no note, which matters as much as the notes
    // themselves.
    std::vector<std::string> notes;
  };
  // In the first model B has both a duration and a child but is not expanded, so its duration
  // counts and nothing is noted. In the second, durationType7 alone is enough to count A beside P.
  // One activity gives the singular wording and several give a number and their ids. The last
  // model shows that a relation to the parent is no relation to itself: A names P, and only B is
  // noted.
  const Case cases[] = {
      {R"({"root": {"id": "P", "children": [{"id": "A", "duration": 2}, {"id": "B", "expanded": false,
          "duration": 3, "children": [{"id": "B1"}]}]}})",
       {}},
      {R"({"root": {"id": "P", "duration": 5, "children": [{"id": "A", "durationType7": 2, "children": [{"id": "A1"}]}]}})",
       {R"(the durations of 2 activities ("P", "A") are ignored: the root and an expanded activity with children span their children)"}},
      {R"({"root": {"id": "P", "duration": 5}})",
       {R"(the duration of activity "P" is ignored: the root and an expanded activity with children span their children)"}},
      {R"({"root": {"id": "P", "predecessors": ["A"], "children": [{"id": "A"}]}})",
       {R"(the relations that the root "P" states are ignored: the root is never linked to other activities)"}},
      {R"({"root": {"id": "P", "children": [{"id": "A", "predecessors": ["A"]}, {"id": "B", "endEnd": ["B"]}]}})",
       {R"(2 activities ("A", "B") are related to themselves; a relation of an activity to itself is ignored)"}},
      {R"({"root": {"id": "P", "children": [{"id": "A", "predecessors": ["P"]}, {"id": "B", "startStart": ["B"]}]}})",
       {R"(activity "B" is related to itself; a relation of an activity to itself is ignored)"}},
  };
  for (const Case& example : cases) {
    ModelDescription model;
    std::string error;
    // Each of these models is valid, so the read has to succeed before there is anything to note.
    ASSERT_TRUE(ReadJsonModel(example.text, "m.json", model, error)) << error;
    NoteIgnoredInputs(model);
    // The lists are compared in full, so an extra note or a different order fails too.
    EXPECT_EQ(model.notes, example.notes) << example.text;
  }
}

// Builds a chain of `depth` activities above a leaf with the given fields.
std::string Chain(int depth, const std::string& leafFields) {
  // The leaf's fields are pasted in right after its id, so a non-empty `leafFields` has to begin
  // with a comma. A depth of 0 gives a root that is the leaf itself.
  std::string text = "{\"root\": ";
  for (int level = 0; level < depth; ++level) {
    // Each level has its own id, n0, n1 and so on, because a repeated id would be a fault of its
    // own.
    text += "{\"id\": \"n" + std::to_string(level) + "\", \"duration\": 1, \"children\": [";
  }
  text += "{\"id\": \"leaf\"" + leafFields + "}";
  // Each round ends one children array and the activity around it; the brace of the whole model
  // follows after the loop.
  for (int level = 0; level < depth; ++level) text += "]}";
  return text + "}";
}

TEST(JsonModelReader, FaultsDeepInTheTreeGiveTheirFullPath) {
  std::string expected = "m.json: /root";
  // The root is n0 and the leaf lies 1000 steps below it, so the path has exactly as many
  // "/children/0" parts as the chain has levels.
  for (int level = 0; level < 1000; ++level) expected += "/children/0";
  EXPECT_EQ(ReadError(Chain(1000, ", \"durtion\": 1")), expected + "/durtion: unknown field \"durtion\"");
}

// A chain far deeper than any call stack allows for recursion.
TEST(JsonModelReader, ReadsAChainOfAHundredThousandLevels) {
  constexpr int depth = 100000;
  ModelDescription model;
  std::string error;
  // The message is cut because a fault this deep could carry a path of about a million characters.
  ASSERT_TRUE(ReadJsonModel(Chain(depth, ""), "m.json", model, error)) << error.substr(0, 200);
  // The leaf is one activity more than the levels above it: 100001 in all.
  ASSERT_EQ(model.activities.size(), static_cast<std::size_t>(depth) + 1);
  EXPECT_EQ(model.activities.back().id, "leaf");
  // In pre-order the leaf comes last, at index 100000, and its parent directly before it at 99999.
  EXPECT_EQ(model.activities.back().parent, static_cast<std::size_t>(depth) - 1);
}

}  // namespace
