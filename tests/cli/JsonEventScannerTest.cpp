// The tool's JSON event scanner against the JSON library's parser: the same
// events with the same values wherever the scanner reads a text, a refusal
// wherever the text is no JSON, and the same model or message from the model
// reader whichever of the two hands it the events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonEventScanner.h"
#include "support/JsonReadComparison.h"
#include "support/SplitMixRandom.h"

namespace {

using Json = nlohmann::json;

// Every event as a line of text; numbers by their kind and exact value.
class EventLog final : public nlohmann::json_sax<Json> {
 public:
  // The log is compared as one string, so a missing, extra or reordered event shows up as a
  // difference just as a wrong value does.
  std::string lines;

  bool null() override { return Add("null"); }
  bool boolean(bool value) override { return Add(value ? "true" : "false"); }
  // The kind word keeps apart events whose digits agree: the library reports 0 as unsigned and -0
  // as integer, so the two log "unsigned 0" and "integer 0".
  bool number_integer(number_integer_t value) override { return Add("integer " + std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Add("unsigned " + std::to_string(value)); }
  // The source text is logged beside the value, so a handler that is given the right double but
  // the wrong spelling still differs: 1e2 and 1E+2 have one value and two texts.
  bool number_float(number_float_t value, const string_t& text) override {
    return Add("float " + ExactNumberText(value) + " " + text);
  }
  bool string(string_t& value) override { return Add("string [" + value + "]"); }
  bool binary(binary_t&) override { return Add("binary"); }
  bool start_object(std::size_t) override { return Add("{"); }
  bool key(string_t& name) override { return Add("key [" + name + "]"); }
  bool end_object() override { return Add("}"); }
  bool start_array(std::size_t) override { return Add("["); }
  bool end_array() override { return Add("]"); }
  // Returning false makes sax_parse fail, and LibraryEvents then drops whatever was logged before
  // the fault, this line included.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    Add("error");
    return false;
  }

 private:
  // The result is true whatever the event, so this handler never ends a scan early and an
  // unfinished log comes from the text alone.
  bool Add(const std::string& line) {
    lines += line + "\n";
    return true;
  }
};

// The events count only when the outcome is Read; a scan that gives up may already have logged the
// events before the place where it stopped.
struct Scanned {
  JsonScanOutcome outcome;
  std::string events;
};

Scanned Scan(const std::string& text) {
  EventLog log;
  // The log is filled while Scan runs, so it must be read after the call, as the return below
  // does.
  const JsonScanOutcome outcome = JsonEventScanner<EventLog>(text, log).Scan();
  return {outcome, log.lines};
}

// The library's events, or empty when it refuses the text.
std::string LibraryEvents(const std::string& text) {
  EventLog log;
  // An empty result can stand for a refusal because a text that is accepted holds at least one
  // value and so logs at least one line.
  return Json::sax_parse(text, &log) ? log.lines : "";
}

// What a scan may answer: a text it reads gives the library's events; one it
// does not read is left to the library, whatever that makes of it.
void ExpectScanAgrees(const std::string& text) {
  const Scanned scanned = Scan(text);
  // Giving up on a text is no failure here, so this check alone would pass a scanner that reads
  // nothing. The fixed list in the first test says which texts it has to read.
  if (scanned.outcome != JsonScanOutcome::Read) return;
  const std::string library = LibraryEvents(text);
  // A fatal assertion leaves only this helper, not the test that called it, so the caller has to
  // ask HasFatalFailure itself.
  ASSERT_FALSE(library.empty()) << "the scanner read a text that the library refuses: " << text;
  EXPECT_EQ(scanned.events, library) << text;
}

// Unlike the random test, this one demands Read for each text, so leaving a listed text to the
// library counts as a failure.
TEST(JsonEventScanner, ReadsWhatModelsAreMadeOfWithTheLibrarysEvents) {
  // The integer edges decide the event: 9223372036854775807 and 18446744073709551615 are unsigned,
  // -9223372036854775808 is integer, and one step further, at -9223372036854775809 or
  // 18446744073709551616, the number becomes a float. The last two raw strings have no comma
  // between them and join into one text, so the model is split across source lines, not into two
  // cases.
  const std::string texts[] = {
      // Numbers of every kind at the edges of the integer types, and floats
      // whose value is not that of the integer with the same digits.
      "[0, -0, -0.0, 0.0, 1, 1.0, -1, 1e2, 1E+2, 1e-2, 2.5e+0, 0.1, 123.456e-7]",
      "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
      "[18446744073709551615, 18446744073709551616, 123456789012345678901234567890, -123456789012345678901]",
      "[9007199254740993, 1.7976931348623157e308, 2.2250738585072014e-308, 0.30000000000000004]",
      // Strings: every escape, code points of every length, raw UTF-8, DEL.
      R"(["\"\\\/\b\f\n\r\t", "\u0000\u0041\u00e9\u20AC\uD83D\uDE00\uDBFF\uDFFF", "a\u00E9b"])",
      "[\"caf\xC3\xA9\", \"\xE2\x82\xAC\xED\x9F\xBF\xEF\xBF\xBF\", \"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\", \"\x7F\"]",
      // Structure: empty containers, literals, whitespace everywhere, a key
      // given twice (the handler decides about it), a byte order mark.
      " \t\r\n{ \"a\" : [ ] , \"b\" : { } , \"c\" : [ true , false , null ] , \"a\" : \"\" } \n",
      "\xEF\xBB\xBF{\"root\": {\"id\": \"A\"}}",
      "\"top\"",
      "7",
      "null",
      R"({"root":{"id":"A0","name":"Project","children":[{"id":"A1","duration":3,"lowerBound":12},)"
      R"({"id":"A2","duration":1,"predecessors":["A1"],"startStart":[{"activity":"A1","delay":2,"mode":0}]}]}})",
  };
  for (const std::string& text : texts) {
    const Scanned scanned = Scan(text);
    EXPECT_EQ(scanned.outcome, JsonScanOutcome::Read) << text;
    // This also fails if the library refuses the text, since its side is then empty while the
    // scanner has logged events.
    EXPECT_EQ(scanned.events, LibraryEvents(text)) << text;
  }
  // A chain far deeper than a recursive reader could follow.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // Only the outcome is checked, for 200000 arrays inside one another. A scanner that used one
  // call frame per level would risk exhausting the stack here.
  EXPECT_EQ(Scan(deep).outcome, JsonScanOutcome::Read);
}

// The scanner reports no fault of its own: it answers NotRead, and the wording and place of the
// message stay with the library.
TEST(JsonEventScanner, LeavesEveryFaultToTheLibrary) {
  // Some entries are well formed by the grammar and still refused: 1e400 and 1e309 exceed the
  // range of a double. Among the byte strings, C0 80 is an overlong form, ED A0 80 encodes a
  // surrogate and F4 90 80 80 lies above U+10FFFF. The texts with a NUL byte are given their
  // length, because a string built from a plain literal would end at the NUL.
  const std::string texts[] = {
      "",
      " ",
      "{",
      "[",
      "]",
      "[1,]",
      "[,1]",
      "[1 2]",
      R"({"a":1,})",
      R"({"a" 1})",
      "{1:2}",
      R"({"a":})",
      "01",
      "-01",
      "1.",
      ".5",
      "+1",
      "1e",
      "1e+",
      "-",
      "--1",
      "0x10",
      "1.5.2",
      "NaN",
      "Infinity",
      "-Infinity",
      "tru",
      "nul",
      "falsey",
      "True",
      "1e400",
      "-1e400",
      "[1e309]",
      "\"abc",
      "\"a\x01\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12G4\"",
      "\"\\uD800\"",
      "\"\\uDC00\"",
      "\"\\uD800\\u0041\"",
      "\"\\uD800x\"",
      "\"\xC0\x80\"",
      "\"\xC1\xBF\"",
      "\"\xE0\x80\x80\"",
      "\"\xED\xA0\x80\"",
      "\"\xF0\x80\x80\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"",
      "\"\x80\"",
      "\"\xC3\"",
      "\"\xE2\x82\"",
      "\xEF\xBB",
      "\xEF\xBB\xBE{}",
      "{} x",
      "{}{}",
      "/* comment */ {}",
      "{} // comment",
      std::string("[\0]", 3),
      std::string("\"a\0b\"", 5),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(Scan(text).outcome, JsonScanOutcome::NotRead) << text;
    // The second check keeps the list honest: a text that the library accepts does not belong here
    // but in a case of its own, like the one after the loop.
    EXPECT_EQ(LibraryEvents(text), "") << "the library refuses it too: " << text;
  }
  // The library takes a NUL byte after the value for the end of the text;
  // the scanner leaves that to it as well.
  const std::string endedByNul("{}\0x", 4);
  EXPECT_EQ(Scan(endedByNul).outcome, JsonScanOutcome::NotRead);
  // The two lines are the start and the end of the object; the x behind the NUL gives no event.
  // The length 4 in the constructor is what keeps the NUL and the x in the text.
  EXPECT_EQ(LibraryEvents(endedByNul), "{\n}\n");
}

// A handler that refuses an event ends the scan at once.
TEST(JsonEventScanner, StopsWhenTheHandlerRefusesAnEvent) {
  // A class of its own is needed because EventLog accepts every event and so could never bring
  // about this outcome.
  class RefusesKeys final : public nlohmann::json_sax<Json> {
   public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    // The one refusal. In the text below, the array, the 1 and the start of the object are
    // accepted first, so the scan stops in the middle of nested containers.
    bool key(string_t&) override { return false; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  } handler;
  // The text is valid JSON, so NotRead would be the wrong answer: the outcome has to tell a
  // handler's refusal from a text that the scanner cannot read.
  EXPECT_EQ(JsonEventScanner<RefusesKeys>(R"([1, {"a": 2}])", handler).Scan(), JsonScanOutcome::HandlerStopped);
}

// Scalars that random texts are made of, with the tricky ones often.
const std::vector<std::string> scalarTexts = {
    "0",
    "-0",
    "-0.0",
    "1",
    "1.0",
    "-1",
    "7",
    "2.5",
    "1e2",
    "1E-2",
    "-3.25e+1",
    "0.1",
    "1e-400",
    "4.9e-324",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "-9223372036854775809",
    "18446744073709551615",
    "18446744073709551616",
    "1e400",
    "true",
    "false",
    "null",
    "\"\"",
    "\"A1\"",
    "\"a\\\"b\"",
    "\"\\u00e9\\n\"",
    "\"\\uD83D\\uDE00\"",
    "\"caf\xC3\xA9\"",
    "\"a/b~c\"",
};

// A random JSON value of at most `depth` levels, with random whitespace.
std::string RandomValue(SplitMixRandom& random, int depth) {
  // Empty four times out of five, so tokens often touch directly; otherwise a single space or a
  // run of newline, tab and space.
  const auto space = [&] { return random.percent(20) ? std::string(random.percent(50) ? " " : "\n\t ") : ""; };
  // Depth 0 forces a scalar, which ends the recursion. Above that, a scalar is still picked four
  // times in ten, so the trees vary in depth.
  if (depth == 0 || random.percent(40)) return space() + random.pick(scalarTexts) + space();
  const bool array = random.percent(50);
  std::string text = space() + (array ? "[" : "{");
  // A count of 0 gives an empty container, whose brackets have no whitespace between them.
  const int count = static_cast<int>(random.between(0, 4));
  for (int item = 0; item < count; ++item) {
    if (item > 0) text += ",";
    // The names come from a few letters starting at 'a', so one object often holds the same key
    // twice and both events have to arrive.
    if (!array)
      text += space() + "\"" + std::string(1, static_cast<char>('a' + random.between(0, 3))) + "\"" + space() + ":";
    text += RandomValue(random, depth - 1);
  }
  return text + (array ? "]" : "}") + space();
}

// One byte inserted, deleted or changed.
std::string Mutated(SplitMixRandom& random, std::string text) {
  // The place may equal the size of the text, which is a valid position for inserting at the end
  // but names no byte to delete or change.
  const auto place = static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(text.size())));
  // The bytes are those that matter to a scanner: NUL, quotes, brackets, number signs, a lone
  // UTF-8 continuation byte (0x80) and a lead byte that lacks its second half (0xC3). They are
  // held as int because the last two do not fit a signed char, and are cast once picked.
  const auto byte =
      static_cast<char>(random.pick(std::vector<int>{0, '"', '\\', ',', ']', '}', '-', 'e', '.', 0x80, 0xC3}));
  switch (random.between(0, 2)) {
    case 0:
      text.insert(place, 1, byte);
      break;
    case 1:
      if (place < text.size()) text.erase(place, 1);
      break;
    default:
      // Without the check, a place at the end would write over the string's terminator. The text
      // then stays as it was, so a mutated text can equal its original.
      if (place < text.size()) text[place] = byte;
      break;
  }
  return text;
}

TEST(JsonEventScanner, AgreesWithTheLibraryOnRandomTexts) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  SplitMixRandom random(14);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomValue(random, 4);
    ExpectScanAgrees(text);
    const std::string mutated = Mutated(random, text);
    // The changed text is often no JSON any more. This is where a scanner that reads too much
    // would be caught, since the library has to accept whatever it reads.
    ExpectScanAgrees(mutated);
    // Only the fatal assertion, a text read against the library's refusal, ends the rounds;
    // differing events are recorded and the loop goes on.
    if (HasFatalFailure()) return;
  }
}

// The model reader's answer is the same through both event sources.
void ExpectSameRead(const std::string& text) {
  // ScannerFirst and LibraryOnly must agree on failures too, message included. The text shown on a
  // mismatch is cut to 300 characters, as the deep chains run to megabytes.
  EXPECT_EQ(JsonReadOutcome(text, JsonEventSource::ScannerFirst), JsonReadOutcome(text, JsonEventSource::LibraryOnly))
      << text.substr(0, 300);
}

TEST(JsonEventScanner, ModelReadIsTheSameThroughBothSources) {
  // These texts aim at places where the kind of number event could change the answer, such as -0,
  // -0.0, 1.0 and 3.0 in fields that take integers or numbers. Both lengths of 23 are exact: the
  // object takes 21 characters, followed in the first text by the written NUL and the literal's
  // own terminator, while in the second the extra two are the NUL and the B inside the id.
  const std::string texts[] = {
      R"({"root": {"id": "A", "children": [{"id": "B", "duration": -0, "lowerBound": -0.0}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "duration": 1.0, "durationType5": 1, "durationType7": 1e0}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "duration": 1e400}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "mustStartOn": "2027-03-09T17:00", "startNoEarlierThan": -0}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "finishNoLaterThan": "2027-03-0\u0039"}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "duration": 18446744073709551616}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "duration": 18446744073709551615}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "startStart": [{"activity": "A", "delay": -9223372036854775809, "mode": 2}]}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "startStart": [{"activity": "A", "delay": 1, "mode": -0}]}]}})",
      R"({"timeDisplayed": 3.0, "root": {"id": "A"}})",
      R"({"timeDisplayed": -0, "root": {"id": "A"}})",
      R"({"root": {"id": "A", "name": "x", "name": "y"}})",
      R"({"root": {"id": "A", "children": [{"id": "\u00e9\n", "name": "caf)"
      "\xC3\xA9"
      R"("}]}})",
      "\xEF\xBB\xBF{\"root\": {\"id\": \"A\"}}",
      "{\"root\": {\"id\": \"A\"}} trailing",
      std::string("{\"root\": {\"id\": \"A\"}}\0", 23),
      std::string("{\"root\": {\"id\": \"A\0B\"}}", 23),
      "{\"root\": {\"id\": \"A\", \"duration\": 2}}\n\n   ",
      R"({"root": {"id": "A", "children": [{"id": "B"}, {"id": "B"}]}})",
      R"({"root": {"id": "A", "children": [{"id": "B", "predecessors": ["Z"]}]}})",
      R"({"root": {"id": "A", "start": -0.0, "children": [{"id": "B", "start": -0}]}})",
  };
  for (const std::string& text : texts) ExpectSameRead(text);
  // The chain puts its fault, an unknown field, into the innermost activity, so the path in the
  // message has to be built through 50000 levels.
  std::string deep = "{\"root\": ";
  for (int level = 0; level < 50000; ++level) deep += "{\"id\": \"n" + std::to_string(level) + "\", \"children\": [";
  deep += "{\"id\": \"leaf\", \"durtion\": 1}";
  for (int level = 0; level < 50000; ++level) deep += "]}";
  ExpectSameRead(deep + "}");
  // This text has two faults, the unknown field in the leaf and the wrong last bracket. Both
  // sources must settle on the same one to report.
  ExpectSameRead(deep + "]");
}

// Model-like texts: random trees of activities whose fields are drawn from
// valid and faulty values, then perhaps one byte changed.
std::string RandomModel(SplitMixRandom& random) {
  // The list mixes usable numbers with an overflowing one and with values of the wrong type, so a
  // text may fail in its syntax, in its content or not at all.
  const std::vector<std::string> numbers = {
      "0", "-0", "-0.0", "1", "2.5", "1e1", "-1", "1e400", "18446744073709551616", "\"1\"", "true", "null", "[]"};
  const int count = static_cast<int>(random.between(1, 12));
  std::string text =
      random.percent(10) ? "{\"timeDisplayed\": " + random.pick(numbers) + ", \"root\": " : "{\"root\": ";
  // A stack of the arrays that wait for their end, innermost last: the index of the activity whose
  // children are being written, or -1 for the array "x" beside the root.
  std::vector<int> open;
  for (int activity = 0; activity < count; ++activity) {
    // The numbers are drawn from a range about as large as the number of activities, so ids
    // collide at times and relations sometimes name an activity that does not exist. One id in
    // twenty lacks its A, which leaves references to it dangling.
    text += "{\"id\": \"" + std::string(random.percent(5) ? "" : "A") + std::to_string(random.between(0, count)) + "\"";
    if (random.percent(20)) text += ", \"name\": \"n\\u00e9" + std::to_string(activity) + "\"";
    for (const char* field : {"duration", "durationType5", "lowerBound", "start"}) {
      if (random.percent(25)) text += std::string(", \"") + field + "\": " + random.pick(numbers);
    }
    if (random.percent(10)) text += ", \"expanded\": " + std::string(random.percent(50) ? "false" : "0");
    // Each list has one entry in the short form and one in the object form, so both ways of
    // stating a relation are read. For "predecessors" the delay and mode of the second entry are
    // themselves a fault.
    if (random.percent(30)) {
      text += ", \"" +
              random.pick(std::vector<std::string>{"predecessors", "startStart", "endEnd", "delayPredecessors"}) +
              "\": [\"A" + std::to_string(random.between(0, count)) + "\", {\"activity\": \"A" +
              std::to_string(random.between(0, count)) + "\", \"delay\": " + random.pick(numbers) +
              ", \"mode\": " + random.pick(numbers) + "}]";
    }
    if (random.percent(10)) text += ", \"queries\": {\"StartStartList4\": [\"A0\"]}";
    // The activity's object stays open and the next activity becomes its first child. The last
    // activity is kept out, so no children array is left without an activity.
    if (activity + 1 < count && random.percent(60)) {
      text += ", \"children\": [";
      open.push_back(activity);
      continue;
    }
    text += "}";
    // Having closed its own object, an activity may also end its parent, its grandparent and so
    // on, with a chance of 40 percent at each step. After the last activity the loop runs until
    // nothing is open.
    while (!open.empty() && (activity + 1 == count || random.percent(40))) {
      text += "]}";
      open.pop_back();
    }
    // With a parent still open, the comma makes the next activity a sibling. If the root has just
    // been closed, the next activity goes into a field "x", which is no field of a model.
    if (activity + 1 < count) text += open.empty() ? ", \"x\": [" : ", ";
    if (open.empty() && activity + 1 < count) open.push_back(-1);
  }
  while (!open.empty()) {
    text += open.back() < 0 ? "]" : "]}";
    open.pop_back();
  }
  text += "}";
  return random.percent(30) ? Mutated(random, text) : text;
}

TEST(JsonEventScanner, ModelReadIsTheSameOnRandomModels) {
  SplitMixRandom random(41);
  for (int round = 0; round < 5000; ++round) {
    ExpectSameRead(RandomModel(random));
    // ExpectSameRead uses a non-fatal check, so HasFatalFailure would not notice it. HasFailure
    // stops at the first differing model instead of printing thousands.
    if (HasFailure()) return;
  }
}

TEST(JsonEventScanner, ModelReadIsTheSameOnTheFuzzSeedsAndExamples) {
  // VKT_DATA_DIR has to lie two levels below the folder that holds "fuzz" and "examples". A
  // trailing slash would use up one of the two steps, as parent_path would remove only the slash.
  const std::filesystem::path source = std::filesystem::path(VKT_DATA_DIR).parent_path().parent_path();
  int files = 0;
  for (const char* folder : {"fuzz/corpus/json_reader", "examples"}) {
    // The iterator throws if the folder does not exist, so a moved folder fails the test instead
    // of being passed over.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      // Examples are filtered by extension because other files may stand beside them; the seeds
      // are read whatever they are called.
      if (entry.path().extension() != ".json" && std::string(folder) == "examples") continue;
      // Binary mode hands over the bytes as stored, with no translation of line ends that could
      // hide a difference.
      std::ifstream stream(entry.path(), std::ios::binary);
      ExpectSameRead(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
      ++files;
    }
  }
  // Without this, empty folders would let the test pass with nothing compared.
  EXPECT_GT(files, 2) << "the seeds and examples were found";
}

}  // namespace
