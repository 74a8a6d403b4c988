// Plans read from files and the reports written from their schedules are
// those of vkt-solve, text for text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "SolveCommand.h"
#include "VKTTimeSolver/PlanFiles.h"
#include "VKTTimeSolver/WhatIf.h"

namespace {

// The build supplies the source folder as a macro. Paths are appended with a leading slash, so the
// tests do not depend on the working directory.
const std::string sourceDir = VKT_SOURCE_DIR;

// Every example plan, and one PSPLIB and one ProGen/max plan. The example in
// working time is not one: plans hold no calendars yet, and refuse it.
std::vector<std::string> PlanFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(sourceDir + "/examples")) {
    if (entry.path().extension() == ".json" && entry.path().filename() != "site.json") {
      files.push_back(entry.path().string());
    }
  }
  // A directory iterator yields entries in no specified order, so the examples are sorted; the two
  // benchmark plans are appended afterwards and stay last.
  std::sort(files.begin(), files.end());
  files.push_back(sourceDir + "/tests/data/psplib/j30/j301_1.sm");
  files.push_back(sourceDir + "/tests/data/rcpsp-max/testset_ubo10/psp2.sch");
  return files;
}

// What vkt-solve prints for `arguments`.
std::string ToolOutput(const std::vector<std::string>& arguments) {
  std::istringstream input;
  std::ostringstream output;
  std::ostringstream messages;
  // The exit status and the messages are dropped, so a run that fails shows only through the text
  // it did or did not print. ToolRun keeps the status for tests that need it.
  RunSolveCommand(arguments, input, output, messages);
  return output.str();
}

// A file that cannot be opened gives an empty string rather than an error, so a report the tool
// never wrote shows as a difference in the comparison.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(PlanFiles, APlanInWorkingTimeIsRefusedNotReadWithoutItsCalendars) {
  try {
    vkt::ReadPlan(sourceDir + "/examples/site.json");
    ADD_FAILURE() << "read";
  } catch (const std::exception& refused) {
    EXPECT_NE(std::string(refused.what()).find("calendars, a start and a time unit are not held by plans yet"),
              std::string::npos)
        << refused.what();
  }
}

// A date constraint, as a time or as a date, would be lost with the plan's
// values (a change, a pickle): refused until plans hold them.
TEST(PlanFiles, APlanWithDateConstraintsIsRefusedNotReadWithoutThem) {
  // One constraint is a plain time and the other a calendar date, so both ways of writing one are
  // covered. Each is spliced in as a further member of activity a, right after its duration.
  for (const char* constraint : {R"("startNoEarlierThan": 4)", R"("finishNoLaterThan": "2027-03-05")"}) {
    SCOPED_TRACE(constraint);
    const std::string model =
        std::string(R"({"root": {"id": "R", "children": [{"id": "a", "duration": 3, )") + constraint + "}]}}";
    try {
      vkt::ReadPlanText(model, vkt::PlanFormat::Json, "dated.json");
      ADD_FAILURE() << "read";
    } catch (const std::exception& refused) {
      EXPECT_NE(std::string(refused.what()).find("dated.json: date constraints ("), std::string::npos)
          << refused.what();
    }
  }
}

// Three formats are compared with what the tool prints and the two charts with the files it
// writes. Every plan is solved once, and all five reports are written from that one schedule.
TEST(PlanFiles, ReportsOfEveryFormatEqualTheTools) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vkt-plan-files";
  std::filesystem::create_directories(folder);
  const std::string svg = (folder / "tool.svg").string();
  const std::string html = (folder / "tool.html").string();
  for (const std::string& path : PlanFiles()) {
    SCOPED_TRACE(path);
    const vkt::Schedule schedule = vkt::Solve(vkt::ReadPlan(path));
    EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Json), ToolOutput({"--format", "json", path}));
    EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Table), ToolOutput({path}));
    // The trailing true stands for the tool's --float; the call for the table leaves it out, as
    // the tool's run does.
    EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Csv, true),
              ToolOutput({"--format", "csv", "--float", path}));
    // This run is made for the files it writes, so its printed text is ignored. Each plan reuses
    // the same two paths, which is why the files are read back before the loop goes on.
    ToolOutput({"--gantt", svg, "--html", html, path});
    EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Svg), FileText(svg));
    EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Html), FileText(html));
  }
  std::filesystem::remove_all(folder);
}

TEST(PlanFiles, DatesAndAllTypesAsTheToolWritesThem) {
  const std::string house = sourceDir + "/examples/house.json";
  vkt::Plan plan = vkt::ReadPlan(house);
  // The start date and time unit belong to the plan, while all types and the deadline are options
  // of the solve. The tool takes all of them as arguments of one run.
  plan.SetStartDate("2027-03-01", vkt::TimeUnit::Hours);
  vkt::SolveOptions options;
  options.allTypes = true;
  options.deadline = 90;
  const vkt::Schedule schedule = vkt::Solve(plan, options);
  EXPECT_EQ(vkt::WriteReport(schedule, vkt::ReportFormat::Csv),
            ToolOutput({"--format", "csv", "--all-types", "--deadline", "90", "--start-date", "2027-03-01",
                        "--time-unit", "hours", house}));
}

TEST(PlanFiles, ReadingFaultsNameTheFileAndThePlace) {
  EXPECT_THROW(vkt::ReadPlan(sourceDir + "/no-such-plan.json"), vkt::Error);
  try {
    // The text is valid JSON with a bad value, so the fault comes from checking the plan. The
    // place is a path through the document with indexes from 0: children/0 is the first child, a.
    vkt::ReadPlanText("{\"root\": {\"id\": \"r\", \"children\": [{\"id\": \"a\", \"duration\": -1}]}}",
                      vkt::PlanFormat::Json, "plan.json");
    ADD_FAILURE() << "no exception";
  } catch (const vkt::Error& error) {
    // rfind with position 0 can match only at the start, so the message must open with the file
    // name and the place, not merely contain them.
    EXPECT_EQ(std::string(error.what()).rfind("plan.json: /root/children/0/duration", 0), 0u) << error.what();
  }
}

// What a plan's accessors return must be enough to rebuild it: a value lost between reading and
// reading back would show as a different report.
TEST(PlanFiles, AReadPlanSolvesAsItsCopyBuiltFromItsValues) {
  for (const std::string& file : PlanFiles()) {
    SCOPED_TRACE(file);
    const vkt::Plan read = vkt::ReadPlan(file);
    vkt::Plan built(read.Activities().front());
    // The first activity is the root, which the constructor has taken, so the loop starts at 1.
    // The rest go in the order the plan lists them, since AddActivity refuses a parent it does not
    // know yet.
    for (std::size_t index = 1; index < read.Activities().size(); ++index) built.AddActivity(read.Activities()[index]);
    // Links follow once all activities are in, because AddLink refuses an end that names no
    // activity.
    for (const vkt::Link& link : read.Links()) built.AddLink(link);
    if (read.GetDisplayedType()) built.SetDisplayedType(*read.GetDisplayedType());
    vkt::SolveOptions all;
    // Solving all time types also compares values that the displayed type alone would not use.
    all.allTypes = true;
    EXPECT_EQ(vkt::WriteReport(vkt::Solve(built, all), vkt::ReportFormat::Json),
              vkt::WriteReport(vkt::Solve(read, all), vkt::ReportFormat::Json));
  }
}

}  // namespace

namespace {

vkt::Link LinkBetween(const std::string& predecessor, const std::string& successor, vkt::LinkType type, int lag,
                      std::optional<double> maxLag = std::nullopt) {
  vkt::Link link;
  link.predecessor = predecessor;
  link.successor = successor;
  link.type = type;
  link.lag = lag;
  // Without a maximum lag the distance has no upper limit; a maximum equal to the lag makes it
  // exact.
  link.maxLag = maxLag;
  return link;
}

// vkt-solve's exit status and output for `arguments`.
std::pair<int, std::string> ToolRun(const std::vector<std::string>& arguments) {
  std::istringstream input;
  std::ostringstream output;
  std::ostringstream messages;
  const int status = RunSolveCommand(arguments, input, output, messages);
  return {status, output.str()};
}

// After every edit of a random sequence, the kept session solves as vkt-solve
// does with all the edits so far on a fresh network; an edit the tool refuses
// the session refuses too. Links of every type, with and without a maximum
// lag, are written in the tool's planner form.
TEST(PlanFiles, WhatIfSessionsSolveAsTheToolAfterEveryEdit) {
  const std::string house = sourceDir + "/examples/house.json";
  const vkt::Plan plan = vkt::ReadPlan(house);
  std::vector<std::string> ids;
  for (const vkt::Activity& activity : plan.Activities()) ids.push_back(activity.id);
  // The fixed seed makes a run repeatable, but the standard leaves the distributions' algorithm
  // open, so another standard library may draw other edits. The bounds at the end of the test are
  // loose for that reason.
  std::mt19937 random(2027);
  // The ids include the root, and two draws may give the same activity, so some edits make no
  // sense on purpose and test the refusals.
  const auto pick = [&] { return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)]; };
  const auto number = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
  constexpr std::pair<vkt::LinkType, const char*> types[] = {{vkt::LinkType::FinishToStart, "FS"},
                                                             {vkt::LinkType::StartToStart, "SS"},
                                                             {vkt::LinkType::FinishToFinish, "FF"},
                                                             {vkt::LinkType::StartToFinish, "SF"}};
  vkt::WhatIfSession session(plan);
  // The arguments of the edits accepted so far. The tool starts from the plan file on every run
  // and needs them all again, while the session keeps its edits.
  std::vector<std::string> taken;
  int refused = 0;
  int linksTaken = 0;
  for (int step = 0; step < 80; ++step) {
    std::vector<std::string> edit;
    bool link = false;
    // The session's side of the edit is only prepared here; it runs after the tool has shown
    // whether the edit is accepted.
    std::function<void()> apply;
    const std::string a = pick();
    const std::string b = pick();
    const int duration = number(20);
    // The lag runs from -2 to 6, so negative lags occur too.
    const int lag = number(8) - 2;
    const auto& [linkType, typeName] = types[number(3)];
    // Copied into a plain variable because a lambda cannot capture a structured binding before
    // C++20.
    const vkt::LinkType type = linkType;
    // Seven equally likely outcomes, two of which add a link, so links come up about twice as
    // often as any other edit.
    switch (number(6)) {
      case 0:
        edit = {"--set-duration", a + "=" + std::to_string(duration)};
        apply = [&] { session.SetDuration(a, duration); };
        break;
      case 1:
      case 2: {
        // A start-to-finish link needs a maximum lag in an edit; the others
        // get one half of the time, an exact lag now and then.
        const int spread = number(2) == 0 ? 0 : number(6);
        const bool bounded = type == vkt::LinkType::StartToFinish || number(1) == 0;
        std::string argument = a + "," + b + "," + typeName + ",lag=" + std::to_string(lag);
        if (bounded) argument += ",maxLag=" + std::to_string(lag + spread);
        edit = {"--add-relation", argument};
        // bounded and spread end with this case block, but the lambda runs after the switch, so
        // they must be captured by value. a, b and lag last for the whole step and may be held by
        // reference.
        apply = [&, type, bounded, spread] {
          session.AddLink(LinkBetween(a, b, type, lag, bounded ? std::optional<double>(lag + spread) : std::nullopt));
        };
        link = true;
        break;
      }
      case 3:
        edit = {"--remove-relation", a + "," + b};
        // This removal names no link type; the next two name one. Whether a pair without such a
        // link is refused is left to the tool's answer.
        apply = [&] { session.RemoveLink(a, b); };
        break;
      case 4:
        edit = {"--remove-relation", a + "," + b + ",SF"};
        apply = [&] { session.RemoveLink(a, b, vkt::LinkType::StartToFinish); };
        break;
      case 5:
        edit = {"--remove-relation", a + "," + b + ",SS"};
        apply = [&] { session.RemoveLink(a, b, vkt::LinkType::StartToStart); };
        break;
      default:
        edit = {"--add-fake", a + "," + std::to_string(duration)};
        apply = [&] { session.AddFake(a, duration); };
        break;
    }
    SCOPED_TRACE(edit[0] + " " + edit[1]);
    std::vector<std::string> arguments = taken;
    arguments.insert(arguments.end(), edit.begin(), edit.end());
    arguments.insert(arguments.end(), {"--format", "json", house});
    const auto [status, output] = ToolRun(arguments);
    // Status 2 is the tool's refusal. The edit is not added to those taken, so a session that kept
    // part of a refused edit would differ from the tool at a later solve.
    if (status == 2) {
      EXPECT_THROW(apply(), vkt::Error);
      ++refused;
      continue;
    }
    apply();
    linksTaken += link ? 1 : 0;
    taken.insert(taken.end(), edit.begin(), edit.end());
    // An ASSERT, since once the two sides differ every later step would most likely differ too and
    // bury the first mismatch.
    ASSERT_EQ(vkt::WriteReport(session.Solve(), vkt::ReportFormat::Json), output);
  }
  // The sequence must reach the links it is about, not only their refusals.
  EXPECT_LT(refused, 40);
  EXPECT_GT(linksTaken, 8);
}

}  // namespace
