/*
 * Reads project files or text into a Plan, and turns a Schedule into report text or a report file.
 * Both readers parse into a ModelDescription, refuse the settings plans cannot hold, and only then
 * let PlanAccess build the Plan. On the way out, WriteReportFile takes its text from WriteReport,
 * which decides on the float columns before ReportText picks the writer. Every fault goes through
 * Fail, and the code after each call relies on it not returning.
 */
#include "VKTTimeSolver/PlanFiles.h"

#include <sstream>

#include "DateConstraints.h"
#include "GanttChartSvg.h"
#include "HtmlReport.h"
#include "ModelFile.h"
#include "OutputFileSet.h"
#include "PlanAccess.h"
#include "ReportWriters.h"

namespace vkt {

namespace {

ModelFormat ModelFormatOf(PlanFormat format) {
  switch (format) {
    case PlanFormat::Psplib:
      return ModelFormat::Psplib;
    case PlanFormat::ProgenMax:
      return ModelFormat::ProgenMax;
    case PlanFormat::Json:
      break;
  }
  // Json leaves the switch and is answered here, so every path returns a value.
  return ModelFormat::Json;
}

// The report text from `report`.
std::string ReportText(const ScheduleReport& report, ReportFormat format) {
  switch (format) {
    case ReportFormat::Table:
      return WriteScheduleTable(report);
    case ReportFormat::Csv:
      return WriteScheduleCsv(report);
    case ReportFormat::Json:
      return WriteScheduleJson(report);
    case ReportFormat::Svg:
      return RenderGanttChart(report);
    case ReportFormat::Html:
      break;
  }
  return RenderHtmlReport(report);
}

// A plan holds no calendars, no start and no date constraints yet: a model
// that gives them is refused rather than read without them.
void RefuseTimeSettings(const ModelDescription& model, const std::string& name) {
  if (model.time.given) {
    Fail(name + ": calendars, a start and a time unit are not held by plans yet; schedule this model with vkt-solve");
  }
  if (!model.dateConstraints.empty()) {
    // Only the first constraint is named in the message, even when the model has several.
    const ModelDateConstraint& first = model.dateConstraints.front();
    Fail(name + ": date constraints (" + DateConstraintField(first.kind) + " of \"" +
         model.activities[first.activity].id + "\") are not held by plans yet; schedule this model with vkt-solve");
  }
}

}  // namespace

Plan ReadPlan(const std::string& path, std::optional<PlanFormat> format) {
  ModelFormat modelFormat = ModelFormat::Json;
  // A format the caller names wins; the extension is looked at only without one.
  if (format) {
    modelFormat = ModelFormatOf(*format);
  } else if (!ModelFormatFromExtension(path, modelFormat)) {
    Fail(path + ": cannot tell the format from the extension; use .json, .sm or .sch, or name the format");
  }
  std::istringstream noInput;
  ModelDescription model;
  std::string error;
  // "-" is caught before the reader runs, so `error` is still empty and the message is chosen
  // below. `noInput` only fills the stream parameter.
  if (path == "-" || !ReadModelFile(path, modelFormat, noInput, model, error)) {
    Fail(path == "-" ? std::string("read standard input with ReadPlanText") : error);
  }
  RefuseTimeSettings(model, ModelDisplayName(path));
  return PlanAccess::FromDescription(model, ModelDisplayName(path));
}

Plan ReadPlanText(const std::string& text, PlanFormat format, const std::string& name) {
  std::istringstream input(text);
  ModelDescription model;
  std::string error;
  if (!ReadModelFile("-", ModelFormatOf(format), input, model, error)) {
    // The reader names standard input; the caller's name stands in for it.
    const std::string stdinName = ModelDisplayName("-");
    // Only a name at the very start is replaced, so the same words later in the message stay.
    if (error.rfind(stdinName, 0) == 0) error = name + error.substr(stdinName.size());
    Fail(error);
  }
  RefuseTimeSettings(model, name);
  return PlanAccess::FromDescription(model, name);
}

std::string WriteReport(const Schedule& schedule, ReportFormat format, bool floatColumns) {
  const ScheduleReport& report = ScheduleAccess::Report(schedule);
  if (!floatColumns || report.floatColumns || (format != ReportFormat::Table && format != ReportFormat::Csv)) {
    return ReportText(report, format);
  }
  // The schedule's own report is const, so the flag is set on a copy, made only when the table or
  // CSV needs it.
  ScheduleReport withColumns = report;
  withColumns.floatColumns = true;
  return ReportText(withColumns, format);
}

void WriteReportFile(const Schedule& schedule, ReportFormat format, const std::string& path, bool floatColumns) {
  OutputFileSet outputs;
  std::string error;
  // Commit runs only after AddFile succeeded; whichever fails leaves its message in `error`.
  if (!outputs.AddFile(path, WriteReport(schedule, format, floatColumns), error) || !outputs.Commit(error)) {
    Fail(error);
  }
}

}  // namespace vkt
