// vkt-solve --risk: the summary of a run whose figures are known, every
// figure in JSON and CSV, the same figures on any number of threads, the
// exit status when every sample fails, and faults of the risk inputs named
// by their JSON path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;

// a lasts 3 whatever it draws, b 2 after it: every sample ends at 5.
const char* const fixedRisk = R"({"root": {"id": "P", "children": [
  {"id": "a", "name": "Alpha", "duration": 1, "uncertainDuration": {"distribution": "triangular", "min": 3, "mostLikely": 3, "max": 3}},
  {"id": "b", "duration": 2, "predecessors": ["a"]}]}})";

// Two uncertain activities side by side, correlated, and an event.
const char* const sidedRisk = R"({"root": {"id": "P", "children": [
  {"id": "a", "duration": 4, "uncertainDuration": {"distribution": "pert", "min": 2, "mostLikely": 4, "max": 9}},
  {"id": "b", "duration": 5, "uncertainDuration": {"distribution": "uniform", "min": 3, "max": 7}},
  {"id": "m", "duration": 0, "predecessors": ["a", "b"]}]},
  "risk": {"correlations": [{"activities": ["a", "b"], "rankCorrelation": 0.4}],
           "events": [{"id": "strike", "probability": 0.5, "addedDuration": 2, "activities": ["b"]}]}})";

// gtest builds a new fixture object for each TEST_F, so no test sees the model files of another.
// Tests that write several models through `scratch` reuse the name plan.json, one run after the
// other.
class RiskCommandTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch;
};

// The written duration of a is 1, its samples last 3. A run on the written durations would end at
// 1 + 2 = 3, so the finish of 5 shows that the samples replace the written duration and that b
// still waits for a.
TEST_F(RiskCommandTest, SummaryOfARunThatNeverVaries) {
  // The deadline equals the finish on purpose: 100.0 % below shows that ending exactly on the
  // deadline counts as meeting it. No --seed is given, so the heading also pins the default seed,
  // 1.
  const ToolRun run = RunTool({"--risk", "200", "--deadline", "5", scratch.File("plan.json", fixedRisk)});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  const std::string model = scratch.Path().string() + "/plan.json";
  // The whole text is compared, so a change of spacing, rounding or order breaks this test. A
  // duration that does not vary has no rank order, and its correlation is written as 0.000, not as
  // NaN. b has no uncertain duration and is missing from the drivers, yet it stands among the
  // critical activities, since a and b form the single chain of the plan.
  EXPECT_EQ(run.output, "Risk of " + model +
                            ": 200 samples, seed 1, time type 11 (displayed type 4)\n"
                            "\n"
                            "Plan finish\n"
                            "  mean 5, deviation 0, least 5, greatest 5\n"
                            "  P10 5 P20 5 P50 5 P80 5 P90 5 P95 5\n"
                            "  deadline 5: met in 100.0 % of the samples\n"
                            "\n"
                            "Strongest drivers (rank correlation of the duration with the plan finish)\n"
                            "  1. a (Alpha)  0.000\n"
                            "\n"
                            "Highest criticality indices (share of the samples in which the activity is critical)\n"
                            "  1. a (Alpha)  100.0 %\n"
                            "  2. b  100.0 %\n");
}

// Both formats are asked of the same plan with the same options. The figures depend on random
// draws, so the checks rest on relations that hold for whatever is drawn: sizes, sums, shared ends
// and error bounds.
TEST_F(RiskCommandTest, JsonAndCsvCarryEveryFigure) {
  const std::string plan = scratch.File("plan.json", sidedRisk);
  // a lasts 2 to 9, b 3 to 7, or up to 9 when the event strikes, so the plan ends between 3 and 9.
  // A deadline of 8 lies inside that range, where the probability is a real share and not forced
  // to 0 or 1.
  const ToolRun json = RunTool({"--risk", "500", "--format", "json", "--deadline", "8", plan});
  ASSERT_EQ(json.status, 0) << json.messages;
  const nlohmann::json figures = nlohmann::json::parse(json.output);
  EXPECT_EQ(figures["samples"], 500);
  EXPECT_EQ(figures["failedSamples"], 0);
  // The percentiles run from P1 to P99, so index i holds P(i + 1); the median is read from index
  // 49 further down.
  EXPECT_EQ(figures["planFinish"]["percentiles"].size(), 99u);
  // Neighbouring bins share an edge, so n counts need n + 1 edges.
  EXPECT_EQ(figures["planFinish"]["histogram"]["edges"].size(),
            figures["planFinish"]["histogram"]["counts"].size() + 1);
  EXPECT_TRUE(figures["deadlineProbability"].is_number());
  EXPECT_EQ(figures["events"][0]["id"], "strike");
  // The root P has a row too, before its children in the order of the model: P, a, b, m. The
  // indices 3 and 1 used below depend on this order.
  ASSERT_EQ(figures["activities"].size(), 4u);
  const nlohmann::json& milestone = figures["activities"][3];
  EXPECT_EQ(milestone["id"], "m");
  EXPECT_TRUE(milestone["milestone"]);
  EXPECT_EQ(milestone["finish"]["percentiles"].size(), 99u);
  // The counts must add up to the number of samples: each sample falls into exactly one bin. A
  // sample lying on the greatest edge would be lost if the last bin left out its upper end, and
  // the sum would then be below 500.
  std::uint64_t counted = 0;
  for (const auto& count : milestone["finish"]["histogram"]["counts"]) counted += count.get<std::uint64_t>();
  EXPECT_EQ(counted, 500u);
  // The outer edges are the extremes themselves, compared for equality, so they must not be
  // rounded or widened to even steps.
  EXPECT_EQ(milestone["finish"]["histogram"]["edges"].front(), milestone["finish"]["least"]);
  EXPECT_EQ(milestone["finish"]["histogram"]["edges"].back(), milestone["finish"]["greatest"]);
  // Sensitivity relates a varying duration to the plan finish. a has one; the milestone's duration
  // is fixed at 0, so its figure is null, which a reader of the JSON must expect.
  EXPECT_TRUE(figures["activities"][1]["sensitivity"].is_number());
  EXPECT_TRUE(milestone["sensitivity"].is_null());
  // The milestone ends with the plan, its percentiles within their error of
  // the plan's exact ones.
  EXPECT_NEAR(milestone["finishP50"].get<double>(), figures["planFinish"]["percentiles"][49].get<double>(),
              milestone["percentileError"].get<double>());
  // A bound of 0 would turn the comparison above into a demand for equality, so the error must be
  // reported as a positive amount.
  EXPECT_GT(milestone["percentileError"].get<double>(), 0.0);

  const ToolRun csv = RunTool({"--risk", "500", "--format", "csv", "--deadline", "8", plan});
  ASSERT_EQ(csv.status, 0) << csv.messages;
  // rfind with position 0 can match at the very beginning alone, so this is a test for a prefix.
  // The rows of the run itself leave the id empty, which gives the two commas after "run".
  EXPECT_EQ(csv.output.rfind("subject,id,figure,value\nrun,,samples,500\n", 0), 0u);
  // The leading line break ties each text to the start of a row, and the closing comma makes the
  // name of the figure complete. The values are left open, as they depend on the draws.
  for (const char* row :
       {"\nplan,,finish_p99,", "\nplan,,deadline_probability,", "\nevent,strike,occurrences,",
        "\nactivity,a,sensitivity,", "\nactivity,m,finish_distribution_p50,", "\nactivity,b,criticality,"}) {
    EXPECT_NE(csv.output.find(row), std::string::npos) << row;
  }
}

// The three runs differ in one option each from the run with one thread and the default seed, or
// leave the threads to the tool.
TEST_F(RiskCommandTest, ThreadsChangeNothingAndTheSeedChangesTheSamples) {
  const std::string plan = scratch.File("plan.json", sidedRisk);
  const ToolRun one = RunTool({"--risk", "700", "--threads", "1", "--format", "json", plan});
  const ToolRun four = RunTool({"--risk", "700", "--threads", "4", "--format", "json", plan});
  const ToolRun seeded = RunTool({"--risk", "700", "--seed", "2", "--format", "json", plan});
  ASSERT_EQ(one.status, 0) << one.messages;
  // The text is compared byte for byte. The sums over samples must therefore not depend on which
  // thread finishes first, and the output may hold neither the thread count nor a running time.
  EXPECT_EQ(four.output, one.output);
  // The default seed is 1, so seed 2 has to give another output; otherwise the option would be
  // read without effect.
  EXPECT_NE(seeded.output, one.output);
}

// B starts with A, lasts 2 and ends at most 3 after A: an A longer than 2
// breaks the lag in every sample.
// The model's start dates its constraints as in a plain run: b may start on
// 2027-03-08 (7 days after the start) at the earliest, so it always ends at 9.
TEST_F(RiskCommandTest, TheModelsStartDatesItsConstraints) {
  // a ends between 2 and 4, before the earliest start of b at 7, so b runs from 7 to 9 in each
  // sample. If the constraint were dropped, b would follow a directly and the finish would vary
  // between 4 and 6.
  const std::string plan = scratch.File("plan.json", R"({"start": "2027-03-01", "root": {"id": "P", "children": [
    {"id": "a", "duration": 3, "uncertainDuration": {"distribution": "uniform", "min": 2, "max": 4}},
    {"id": "b", "duration": 2, "links": ["a"], "startNoEarlierThan": "2027-03-08"}]}})");
  const ToolRun run = RunTool({"--risk", "50", plan});
  EXPECT_EQ(run.status, 0) << run.messages;
  // Least and greatest are both 9, which shows that the date holds in each of the 50 samples and
  // not just on average.
  EXPECT_NE(run.output.find("  mean 9, deviation 0, least 9, greatest 9\n"), std::string::npos) << run.output;
}

TEST_F(RiskCommandTest, EverySampleFailingExitsWithOne) {
  // A is drawn between 6 and 9 while B stays at 2, so no draw can meet both links and the number
  // of failures does not depend on the seed.
  const std::string plan = scratch.File("plan.json", R"({"root": {"id": "P", "children": [
    {"id": "A", "duration": 1, "uncertainDuration": {"distribution": "uniform", "min": 6, "max": 9}},
    {"id": "B", "duration": 2, "startStart": [{"activity": "A", "mode": 2}], "endEnd": [{"activity": "A", "delay": 3, "mode": 1}]}]}})");
  const ToolRun run = RunTool({"--risk", "50", plan});
  // Status 1 tells a run that worked but found no figures from a refused input, which ends with 2.
  // The report is still written to the output, and the warning goes to the messages.
  EXPECT_EQ(run.status, 1);
  // Samples are numbered from 0, so when all fail the first failure is sample 0.
  EXPECT_NE(run.output.find("Failed samples: 50 (100.0 %; the first is sample 0)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Every sample failed: there are no figures."), std::string::npos);
  EXPECT_NE(run.messages.find("warning: every sample failed"), std::string::npos) << run.messages;
}

TEST_F(RiskCommandTest, FaultsOfTheRiskInputsNameTheirField) {
  // The argument is pasted as raw JSON, so a case can hold any object, even one that the reader
  // must refuse. The activity is the first child, hence /root/children/0 in the expected paths.
  const auto withActivity = [](const std::string& uncertain) {
    return R"({"root": {"id": "P", "children": [{"id": "a", "duration": 2, "uncertainDuration": )" + uncertain +
           R"(}, {"id": "b", "duration": 1}]}})";
  };
  struct Case {
    std::string model;
    std::string fault;
  };
  // A fault of one field ends the path at that field, such as shape or the unknown mode. A fault
  // that lies between fields, or in a missing one, ends at the uncertainDuration object: min 5
  // above max 3, or 0.5 + 0.6 = 1.1 instead of 1. The activity placed as late as possible is named
  // by its id, without a path.
  const std::vector<Case> cases = {
      {withActivity(R"({"distribution": "triangular", "min": 5, "mostLikely": 4, "max": 3})"),
       "/root/children/0/uncertainDuration: min > max"},
      {withActivity(R"({"distribution": "discrete", "values": [1, 2], "probabilities": [0.5, 0.6]})"),
       "/root/children/0/uncertainDuration: probabilities must sum to 1"},
      {withActivity(R"({"distribution": "normal", "min": 1})"),
       "/root/children/0/uncertainDuration/distribution: distribution must be one of triangular, pert, uniform, "
       "lognormal, discrete"},
      {withActivity(R"({"distribution": "uniform", "min": 1})"),
       "/root/children/0/uncertainDuration: missing field \"max\""},
      {withActivity(R"({"distribution": "lognormal", "p10": 2, "sd": 1})"),
       "/root/children/0/uncertainDuration: a lognormal takes either p10 and p90 or mean and sd"},
      {withActivity(R"({"distribution": "pert", "min": 1, "mostLikely": 2, "max": 3, "shape": 0})"),
       "/root/children/0/uncertainDuration/shape: shape must be a number > 0"},
      {withActivity(R"({"distribution": "uniform", "min": 1, "max": 2, "mode": 1})"),
       "/root/children/0/uncertainDuration/mode: unknown field \"mode\""},
      {R"({"root": {"id": "P", "children": [{"id": "a", "duration": 2}]}, "risk": {"correlations": [{"activities": ["a", "z"], "rankCorrelation": 0.5}]}})",
       "/risk/correlations/0/activities/1: unknown activity \"z\""},
      {R"({"root": {"id": "P", "children": [{"id": "a", "duration": 2}]}, "risk": {"events": [{"probability": 1.5, "addedDuration": 1, "activities": ["a"]}]}})",
       "/risk/events/0/probability: probability must lie between 0 and 1"},
      {R"({"root": {"id": "P", "children": [{"id": "a", "duration": 2, "schedule": "asLateAsPossible"}, {"id": "b", "duration": 3}]}})",
       "\"a\" is placed as late as possible, which risk runs do not do yet"},
      {R"({"root": {"id": "P", "children": [{"id": "s", "children": [{"id": "a", "duration": 1}],
            "uncertainDuration": {"distribution": "uniform", "min": 1, "max": 2}}]}})",
       "/root/children/0/uncertainDuration: an expanded activity with children spans them: its duration cannot be "
       "uncertain"},
  };
  // Each model is written under the same name before its run, and the message must begin with the
  // path that the tool was given.
  for (const Case& test : cases) {
    const std::string plan = scratch.File("plan.json", test.model);
    const ToolRun run = RunTool({"--risk", "10", plan});
    EXPECT_EQ(run.status, 2) << test.fault;
    // Equality of the whole message means that one fault is reported once and nothing follows it.
    // The empty output shows that the model is checked before any part of the report is written.
    EXPECT_EQ(run.messages, "vkt-solve: error: " + plan + ": " + test.fault + "\n");
    EXPECT_EQ(run.output, "");
  }
}

TEST_F(RiskCommandTest, TheRiskOptionsAndTheirCompany) {
  const std::string plan = scratch.File("plan.json", fixedRisk);
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The first case sits just below the allowed range, which begins at 1. The others are options
  // given without --risk, a value that is no number, and an option that --risk excludes.
  const std::vector<Case> cases = {
      {{"--risk", "0", plan}, "--risk: expected a whole number from 1 to 100000000, not \"0\""},
      {{"--seed", "3", plan}, "--seed and --threads need --risk"},
      {{"--risk", "5", "--threads", "x", plan}, "--threads: expected a whole number from 1 to 1024, not \"x\""},
      {{"--progress", plan}, "--progress needs --risk"},
      {{"--risk", "5", "--all-types", plan},
       "--risk runs alone: --all-types, --float, --gantt, --pdf and what-if edits exclude it"},
  };
  for (const Case& test : cases) {
    const ToolRun run = RunTool(test.arguments);
    EXPECT_EQ(run.status, 2) << test.message;
    // Faults of the command line carry neither "error:" nor a file path, unlike faults of the
    // model, and they add the hint at --help. Both kinds end with status 2.
    EXPECT_EQ(run.messages, std::string("vkt-solve: ") + test.message + "\nTry 'vkt-solve --help'.\n");
  }
  // Without --risk the risk inputs are read and left aside, which a note says.
  const ToolRun plain = RunTool({"--format", "csv", plan});
  EXPECT_EQ(plain.status, 0);
  // The same file that ends at 5 in a risk run ends at 3 here: a takes its written duration of 1
  // and b runs from 1 to 3. The output stays plain CSV because the note goes to the messages.
  EXPECT_EQ(plain.output, "time_type,id,name,start,end\n11,P,P,0,3\n11,a,Alpha,0,1\n11,b,b,1,3\n");
  EXPECT_EQ(plain.messages,
            "vkt-solve: note: uncertain durations and risk events are read by --risk only; this run schedules the "
            "durations\n");
}

// With --html the page holds the schedule of the model's own durations (c
// lasts 0 as written, though its samples last 1 to 3) and, as its "risk",
// the figures the JSON output gives; a page that cannot be written leaves
// no output at all.
TEST_F(RiskCommandTest, TheHtmlPageCarriesTheRiskFiguresBesideTheSchedule) {
  const std::string plan = scratch.File("plan.json", R"({"root": {"id": "P", "children": [
    {"id": "a", "duration": 4, "uncertainDuration": {"distribution": "uniform", "min": 2, "max": 6}},
    {"id": "c", "duration": 0, "predecessors": ["a"],
     "uncertainDuration": {"distribution": "uniform", "min": 1, "max": 3}}]}})");
  const std::string page = scratch.Path().string() + "/page.html";
  // One run writes both the JSON and the page, so the two sets of figures come from the same
  // samples and can be compared for equality.
  const ToolRun run = RunTool({"--risk", "300", "--seed", "4", "--format", "json", "--html", page, plan});
  ASSERT_EQ(run.status, 0) << run.messages;
  const std::string html = cli_test::ReadFile(page);
  const std::string opening = "<script type=\"application/json\" id=\"schedule-data\">";
  // The data runs from the end of the opening tag to the next closing tag. The page must therefore
  // not hold a bare "</script>" inside the JSON, or the text would be cut short here, as it would
  // be in a browser.
  const std::size_t begin = html.find(opening) + opening.size();
  const nlohmann::json data = nlohmann::json::parse(html.substr(begin, html.find("</script>", begin) - begin));
  // Both sides are parsed first, so a different layout or escaping in the page does not matter,
  // but each value does.
  EXPECT_EQ(data["risk"], nlohmann::json::parse(run.output));
  EXPECT_EQ(data["activities"]["id"], nlohmann::json::parse(R"(["P", "a", "c"])"));
  // The times are columns matched by index to the ids above: P, a, c. a runs from 0 to 4 and c,
  // with its written duration of 0, stands at 4, so the root ends at 4 as well.
  const nlohmann::json& times = data["timeTypes"][0];
  EXPECT_EQ(times["start"], nlohmann::json::parse("[0, 0, 4]"));
  EXPECT_EQ(times["end"], nlohmann::json::parse("[4, 4, 4]"));

  // The directory "missing" is not created, so opening the page for writing fails although the
  // risk run itself is valid.
  const ToolRun unwritable = RunTool({"--risk", "30", "--html", scratch.Path().string() + "/missing/page.html", plan});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_EQ(unwritable.output, "");
}

}  // namespace
