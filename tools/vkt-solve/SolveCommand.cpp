#include "SolveCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>

#include "CommandLine.h"
#include "ControlEscapes.h"
#include "DateConstraints.h"
#include "GanttChartSvg.h"
#include "HtmlReport.h"
#include "HtmlReportPdf.h"
#include "ModelFile.h"
#include "ModelTimeOptions.h"
#include "MspdiScheduleWriter.h"
#include "OutputFile.h"
#include "OutputFileSet.h"
#include "ReportWriters.h"
#include "RiskCommand.h"
#include "ScheduleRun.h"

#ifndef VKT_SOLVE_VERSION
#define VKT_SOLVE_VERSION "unknown"
#endif

namespace {

constexpr const char* programName = "vkt-solve";

// Writes one message; the texts may carry names from the model or the
// command line, whose control characters are escaped.
void Say(std::ostream& messages, const char* kind, const std::string& text) {
  messages << programName << ": " << kind << EscapeControlCharacters(text, LineBreaks::Keep) << "\n";
}

// Reports a fault of the command line, with a pointer to --help.
int UsageError(const std::string& error, std::ostream& messages) {
  Say(messages, "", error);
  messages << "Try '" << programName << " --help'.\n";
  return exitInputError;
}

// Reports a fault of the model, of an edit or of an output file.
int InputError(const std::string& error, std::ostream& messages) {
  Say(messages, "error: ", error);
  return exitInputError;
}

// The format of the model: --input-format, else the extension; standard
// input is JSON.
bool ChooseModelFormat(const SolveOptions& options, ModelFormat& format, std::string& error) {
  if (options.inputFormat) {
    format = *options.inputFormat;
    return true;
  }
  if (options.modelPath == "-") {
    format = ModelFormat::Json;
    return true;
  }
  if (ModelFormatFromExtension(options.modelPath, format)) return true;
  if (ModelFormatFromContent(options.modelPath, format)) return true;
  error = options.modelPath + ": cannot tell the format from the extension; " +
          "use .json, .sm, .sch, .xml or .csv, or --input-format json|sm|sch|xml|csv";
  return false;
}

// The report as text in the chosen format; a table for standard output
// leaves the warning to the messages.
std::string WriteReport(const ScheduleReport& report, const SolveOptions& options, bool toStandardOutput) {
  switch (options.outputFormat) {
    case OutputFormat::Csv:
      return WriteScheduleCsv(report, options.csvRawText ? CsvText::Raw : CsvText::Guarded);
    case OutputFormat::Json:
      return WriteScheduleJson(report);
    case OutputFormat::Table:
    case OutputFormat::Mspdi:  // written apart, as it may refuse
      break;
  }
  return WriteScheduleTable(report, toStandardOutput ? TableWarning::Left : TableWarning::Shown);
}

// Refuses output files that would overwrite the model or each other.
bool CheckOutputPaths(const SolveOptions& options, std::string& error) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--output", &options.outputPath},
                                                                {"--gantt", &options.ganttPath},
                                                                {"--html", &options.htmlPath},
                                                                {"--pdf", &options.pdfPath}};
  // A model read from standard input is guarded too when a file stands behind it.
  std::error_code code;
  const std::string modelFile = options.modelPath != "-"                               ? options.modelPath
                                : std::filesystem::is_regular_file("/dev/stdin", code) ? "/dev/stdin"
                                                                                       : "";
  for (const auto& [option, path] : outputs) {
    if (path->empty() || modelFile.empty() || !SameFile(*path, modelFile)) continue;
    error = std::string(option) + " " + *path + ": this is the model file; write the output elsewhere";
    return false;
  }
  for (std::size_t first = 0; first < std::size(outputs); ++first) {
    for (std::size_t second = first + 1; second < std::size(outputs); ++second) {
      const std::string& path = *outputs[first].second;
      if (path.empty() || outputs[second].second->empty() || !SameFile(path, *outputs[second].second)) continue;
      error = std::string(outputs[first].first) + " and " + outputs[second].first + " name the same file " + path;
      return false;
    }
  }
  return true;
}

// Whether some solved time falls outside the years the calendar can write,
// so that its date column stays empty.
bool HasUndatedTime(const ScheduleReport& report) {
  if (!report.calendar) return false;
  for (const ReportTimeType& solved : report.timeTypes) {
    for (const ReportTimes& times : solved.times) {
      for (const std::optional<double>& time : {times.start, times.end}) {
        if (time && !report.calendar->DateText(*time)) return true;
      }
    }
  }
  return false;
}

// The risk command: the figures in the chosen format, and with --html the
// page of the plan's own schedule with the risk view; progress on long runs
// to `messages` when they go to a terminal or --progress asks; 1 when every
// sample failed.
int RunRisk(const SolveOptions& options, ModelFormat format, std::istream& input, std::ostream& output,
            std::ostream& messages) {
  const bool showProgress = options.progress || (&messages == &std::cerr && isatty(STDERR_FILENO) == 1);
  const auto started = std::chrono::steady_clock::now();
  auto lastReport = started;
  std::int64_t lastDone = 0;
  // A line every few seconds once a run has lasted two, when samples were done.
  const auto progress = [&](std::int64_t done, std::int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (!showProgress || done >= total || done == lastDone || now - started < std::chrono::seconds(2) ||
        now - lastReport < std::chrono::seconds(2)) {
      return;
    }
    lastReport = now;
    lastDone = done;
    Say(messages, "", "risk: " + std::to_string(done) + " of " + std::to_string(total) + " samples");
  };
  RiskReport report;
  std::vector<std::string> notes;
  std::string error;
  ModelDescription asRead;
  if (!RunRiskAnalysis(options, format, input, report, notes, error, progress,
                       options.htmlPath.empty() ? nullptr : &asRead)) {
    return InputError(error, messages);
  }
  for (const std::string& note : notes) Say(messages, "note: ", note);
  const std::string text = options.outputFormat == OutputFormat::Json  ? WriteRiskJson(report)
                           : options.outputFormat == OutputFormat::Csv ? WriteRiskCsv(report)
                                                                       : WriteRiskSummary(report);
  OutputFileSet outputs;
  if (!options.htmlPath.empty()) {
    // The page shows the schedule of the model's own durations beside the
    // risk figures.
    ScheduleReport schedule;
    if (!RunSchedule(asRead, options, nullptr, schedule, error)) return InputError(error, messages);
    schedule.modelName = ModelDisplayName(options.modelPath);
    schedule.calendar = options.calendar;
    schedule.title = options.title;
    const HtmlReportOptions pageOptions{options.statusTime, options.deadline, options.paper};
    if (!outputs.AddFile(options.htmlPath, RenderHtmlReport(schedule, pageOptions, WriteRiskJson(report)), error)) {
      return InputError(error, messages);
    }
  }
  if (options.outputPath.empty()) {
    outputs.AddStream(output, "standard output", text);
  } else if (!outputs.AddFile(options.outputPath, text, error)) {
    return InputError(error, messages);
  }
  if (!outputs.Commit(error)) return InputError(error, messages);
  const VKTRiskResults& results = report.results;
  if (results.failedSamples == results.samples) {
    Say(messages, "warning: ", "every sample failed: the sampled durations always break a constraint");
    return exitWarning;
  }
  if (results.failedSamples > 0) {
    Say(messages, "note: ",
        std::to_string(results.failedSamples) + " of " + std::to_string(results.samples) +
            " samples failed and are left out of the figures");
  }
  return exitScheduled;
}

}  // namespace

std::string VersionText() { return std::string(programName) + " " + VKT_SOLVE_VERSION; }

namespace {

// Reads, solves, then writes; every fault before the writing leaves no file.
// `doing` names the step that runs, for a message should memory run out.
int RunSolveSteps(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                  std::ostream& messages, ModelTeardown teardown, const char*& doing) {
  doing = "reading the command line";
  SolveOptions options;
  std::string error;
  if (!ParseCommandLine(arguments, options, error)) return UsageError(error, messages);
  if (options.help || options.version) {
    OutputFileSet printed;
    printed.AddStream(output, "standard output", options.help ? UsageText() : VersionText() + "\n");
    return printed.Commit(error) ? exitScheduled : InputError(error, messages);
  }
  ModelFormat format = ModelFormat::Json;
  if (!ChooseModelFormat(options, format, error)) return UsageError(error, messages);
  if (!CheckOutputPaths(options, error)) return InputError(error, messages);
  if (options.riskSamples) {
    doing = "running the risk samples";
    return RunRisk(options, format, input, output, messages);
  }

  // The run frees the model once its activities are built.
  doing = "reading the model";
  auto model = std::make_unique<ModelDescription>();
  if (!ReadModelFile(options.modelPath, format, input, *model, error)) return InputError(error, messages);
  for (const std::string& note : model->notes) Say(messages, "note: ", note);
  std::vector<std::string> timeNotes;
  if (!ApplyModelTime(*model, options, timeNotes, error)) {
    return InputError(ModelDisplayName(options.modelPath) + ": " + error, messages);
  }
  for (const std::string& note : timeNotes) Say(messages, "note: ", note);
  if (!ResolveConstraintDates(*model, options.calendar, ModelDisplayName(options.modelPath), error)) {
    return InputError(error, messages);
  }
  if (!CheckWorkingTimeOptions(*model, options, error)) {
    return InputError(ModelDisplayName(options.modelPath) + ": " + error, messages);
  }
  if (options.outputFormat == OutputFormat::Mspdi && !CheckMspdiLinks(*model, error)) {
    return InputError(ModelDisplayName(options.modelPath) + ": " + error, messages);
  }
  if (model->hasRiskInputs) {
    Say(messages,
        "note: ", "uncertain durations and risk events are read by --risk only; this run schedules the durations");
  }

  doing = "solving";
  const TeardownAtEnd<ScheduleReport> report(std::make_unique<ScheduleReport>(), teardown);
  if (!RunSchedule(std::move(model), options, options.trace ? &messages : nullptr, *report, error, teardown)) {
    return InputError(error, messages);
  }
  for (const std::string& note : report->notes) Say(messages, "note: ", note);
  report->modelName = ModelDisplayName(options.modelPath);
  report->calendar = options.calendar;
  report->title = options.title;
  if (HasUndatedTime(*report))
    Say(messages, "note: ", "some times fall outside the years 0001 to 9999 and show no date");
  // Each file is finished as a temporary file in turn, standard output is
  // written after them all, and only then are the files put in place.
  doing = "writing the report";
  OutputFileSet outputs;
  if (!options.ganttPath.empty() && !outputs.AddFile(options.ganttPath, RenderGanttChart(*report), error)) {
    return InputError(error, messages);
  }
  // The PDF prints the page of the HTML report.
  const HtmlReportOptions pageOptions{options.statusTime, options.deadline, options.paper};
  const std::string page =
      options.htmlPath.empty() && options.pdfPath.empty() ? "" : RenderHtmlReport(*report, pageOptions);
  if (!options.htmlPath.empty() && !outputs.AddFile(options.htmlPath, page, error)) {
    return InputError(error, messages);
  }
  if (!options.pdfPath.empty()) {
    std::string pdf;
    if (!PrintHtmlReportToPdf(page, pdf, error) || !outputs.AddFile(options.pdfPath, pdf, error)) {
      return InputError(error, messages);
    }
  }
  std::string written;
  if (options.outputFormat != OutputFormat::Mspdi) {
    written = WriteReport(*report, options, options.outputPath.empty());
  } else if (!WriteScheduleMspdi(*report, written, error)) {
    return InputError(error, messages);
  }
  if (options.outputPath.empty()) {
    outputs.AddStream(output, "standard output", std::move(written));
  } else if (!outputs.AddFile(options.outputPath, written, error)) {
    return InputError(error, messages);
  }
  if (!outputs.Commit(error)) return InputError(error, messages);
  if (report->warning.empty()) return exitScheduled;
  Say(messages, "warning: ", report->warning);
  return exitWarning;
}

}  // namespace

// The steps of the run; memory that runs out on the way unwinds them, which
// removes every temporary file, and the message needs no memory of its own.
int RunSolveCommand(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                    std::ostream& messages, ModelTeardown teardown) {
  const char* doing = "starting";
  try {
    return RunSolveSteps(arguments, input, output, messages, teardown, doing);
  } catch (const std::bad_alloc&) {
    messages << programName << ": error: not enough memory while " << doing << "\n";
    messages.flush();
    return exitOutOfMemory;
  }
}
