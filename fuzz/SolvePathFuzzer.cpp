// The whole vkt-solve path on one model. The input's first line holds
// command-line options, the rest is the model, read as standard input: it is
// read, solved as the options ask (what-if edits included), and written in
// every output format and as a chart. Each writer's text must be well formed
// and hold every activity; a schedule without a warning keeps each activity
// inside its parent.
#include <expat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzCheck.h"
#include "GanttChart.h"
#include "ModelChecks.h"
#include "ModelFile.h"
#include "ReportWriters.h"
#include "ScheduleRun.h"

namespace {

// A folder of its own for the chart, removed when the process ends.
class ChartFolder {
 public:
  ChartFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vkt-fuzz-XXXXXX").string();
    FuzzCheck(mkdtemp(pattern.data()) != nullptr, "a folder for the chart");
    _folder = pattern;
  }
  ~ChartFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  std::string ChartPath() const { return (_folder / "chart.svg").string(); }

 private:
  std::filesystem::path _folder;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool IsWellFormedXml(const std::string& text) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return wellFormed;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// a <= b, but for the rounding of the even spread of collapsed children,
// which computes their times in floating point.
bool NoLaterThan(double a, double b) { return a <= b + 1e-9 * std::max(1.0, std::fabs(b)); }

void CheckSchedule(const ScheduleReport& report) {
  const std::size_t count = report.activities.size();
  for (const ReportTimeType& timeType : report.timeTypes) {
    FuzzCheck(timeType.times.size() == count, "every time type has the times of every activity");
    for (std::size_t index = 0; index < count; ++index) {
      const ReportTimes& times = timeType.times[index];
      const std::string where =
          "time type " + std::to_string(timeType.timeType) + ", activity " + report.activities[index].id;
      FuzzCheck((!times.start || std::isfinite(*times.start)) && (!times.end || std::isfinite(*times.end)),
                "times are finite", where);
      if (!report.warning.empty() || !times.start || !times.end) continue;
      FuzzCheck(NoLaterThan(*times.start, *times.end), "an activity ends no earlier than it starts", where);
      const std::size_t parent = report.activities[index].parent;
      if (parent == ReportActivity::noParent) continue;
      const ReportTimes& parentTimes = timeType.times[parent];
      if (!parentTimes.start || !parentTimes.end) continue;
      FuzzCheck(NoLaterThan(*parentTimes.start, *times.start) && NoLaterThan(*times.end, *parentTimes.end),
                "an activity lies inside its parent", where);
    }
  }
}

void CheckWriters(const ScheduleReport& report, const std::string& chartPath) {
  FuzzCheck(!WriteScheduleTable(report).empty(), "the table has text");
  const std::string csv = WriteScheduleCsv(report);
  FuzzCheck(!csv.empty() && csv.back() == '\n', "the CSV text ends its last line");
  const std::string json = WriteScheduleJson(report);
  FuzzCheck(nlohmann::json::accept(json), "the JSON report is JSON", json);
  const nlohmann::json document = nlohmann::json::parse(json);
  for (const auto& timeType : document.at("timeTypes")) {
    FuzzCheck(timeType.at("activities").size() == report.activities.size(),
              "the JSON report lists every activity for each time type");
  }
  std::string error;
  FuzzCheck(WriteGanttChart(report, chartPath, error), "the chart is written", error);
  FuzzCheck(IsWellFormedXml(ReadWhole(chartPath)), "the chart is well-formed XML");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ChartFolder chartFolder;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string optionLine = lineEnd == std::string::npos ? "" : input.substr(0, lineEnd);
  const std::string modelText = lineEnd == std::string::npos ? input : input.substr(lineEnd + 1);

  std::vector<std::string> arguments = Words(optionLine);
  arguments.push_back("-");
  SolveOptions options;
  std::string error;
  if (!ParseCommandLine(arguments, options, error)) {
    FuzzCheck(!error.empty(), "a refused command line says why");
    return 0;
  }
  // Only standard input is read and nothing but the chart is written.
  if (options.modelPath != "-" || !options.outputPath.empty() || !options.ganttPath.empty() || options.help ||
      options.version) {
    return -1;
  }

  std::istringstream standardInput(modelText);
  ModelDescription model;
  const std::string name = ModelDisplayName("-");
  if (!ReadModelFile("-", options.inputFormat.value_or(ModelFormat::Json), standardInput, model, error)) {
    CheckReadError(error, name);
    return 0;
  }
  CheckReadModel(model);

  std::ostringstream trace;
  ScheduleReport report;
  if (!RunSchedule(model, options, options.trace ? &trace : nullptr, report, error)) {
    FuzzCheck(!error.empty(), "a refused edit says why");
    return 0;
  }
  FuzzCheck(report.activities.size() >= model.activities.size(), "the report holds every activity of the model");
  CheckSchedule(report);
  CheckWriters(report, chartFolder.ChartPath());
  return 0;
}
