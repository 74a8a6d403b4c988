#include "SolveCommand.h"

#include "CommandLine.h"
#include "GanttChart.h"
#include "HtmlReport.h"
#include "ModelFile.h"
#include "OutputFile.h"
#include "ReportWriters.h"
#include "ScheduleRun.h"

#ifndef VKT_SOLVE_VERSION
#define VKT_SOLVE_VERSION "unknown"
#endif

namespace {

constexpr const char* programName = "vkt-solve";

// Reports a fault of the command line, with a pointer to --help.
int UsageError(const std::string& error, std::ostream& messages) {
  messages << programName << ": " << error << "\nTry '" << programName << " --help'.\n";
  return exitInputError;
}

// Reports a fault of the model, of an edit or of an output file.
int InputError(const std::string& error, std::ostream& messages) {
  messages << programName << ": error: " << error << "\n";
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
  error = options.modelPath + ": cannot tell the format from the extension; " +
          "use .json, .sm or .sch, or --input-format json|sm|sch";
  return false;
}

// The report as text in the chosen format.
std::string WriteReport(const ScheduleReport& report, OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv:
      return WriteScheduleCsv(report);
    case OutputFormat::Json:
      return WriteScheduleJson(report);
    case OutputFormat::Table:
      break;
  }
  return WriteScheduleTable(report);
}

}  // namespace

std::string VersionText() { return std::string(programName) + " " + VKT_SOLVE_VERSION; }

// Reads, solves, then writes; every fault before the writing leaves no file.
int RunSolveCommand(const std::vector<std::string>& arguments, std::istream& input,
                    std::ostream& output, std::ostream& messages, ModelTeardown teardown) {
  SolveOptions options;
  std::string error;
  if (!ParseCommandLine(arguments, options, error)) return UsageError(error, messages);
  if (options.help) {
    output << UsageText();
    return exitScheduled;
  }
  if (options.version) {
    output << VersionText() << "\n";
    return exitScheduled;
  }
  ModelFormat format = ModelFormat::Json;
  if (!ChooseModelFormat(options, format, error)) return UsageError(error, messages);

  const TeardownAtEnd<ModelDescription> model(std::make_unique<ModelDescription>(), teardown);
  if (!ReadModelFile(options.modelPath, format, input, *model, error)) return InputError(error, messages);
  for (const std::string& note : model->notes) messages << programName << ": note: " << note << "\n";

  const TeardownAtEnd<ScheduleReport> report(std::make_unique<ScheduleReport>(), teardown);
  if (!RunSchedule(*model, options, options.trace ? &messages : nullptr, *report, error, teardown)) {
    return InputError(error, messages);
  }
  report->calendar = options.calendar;
  // The chart and the page first, then the output file, then standard
  // output: a write that fails leaves nothing printed after it.
  if (!options.ganttPath.empty() && !WriteGanttChart(*report, options.ganttPath, error)) {
    return InputError(error, messages);
  }
  if (!options.htmlPath.empty() && !WriteHtmlReport(*report, options.htmlPath, error)) {
    return InputError(error, messages);
  }
  const std::string text = WriteReport(*report, options.outputFormat);
  if (options.outputPath.empty()) {
    output << text;
  } else if (!WriteFileWhole(options.outputPath, text, error)) {
    return InputError(error, messages);
  }
  if (report->warning.empty()) return exitScheduled;
  messages << programName << ": warning: " << report->warning << "\n";
  return exitWarning;
}
