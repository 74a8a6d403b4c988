// The command line of vkt-solve: vkt-solve [OPTIONS] MODEL
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HtmlReport.h"
#include "ModelFile.h"
#include "ScheduleCalendar.h"
#include "WhatIfEdit.h"

enum class OutputFormat { Table, Csv, Json, Mspdi };

struct SolveOptions {
  std::string modelPath;
  std::optional<ModelFormat> inputFormat;
  // --displayed D: solve the time type of displayed type D (1 to 7).
  std::optional<int> displayedType;
  bool allTypes = false;
  OutputFormat outputFormat = OutputFormat::Table;
  // --csv-raw-text: CSV text cells without the guard against formulas.
  bool csvRawText = false;
  std::string outputPath;
  std::string ganttPath;
  std::string htmlPath;
  // --pdf: the report's print, and --paper: the sheet it prints on.
  std::string pdfPath;
  // --title: the title of the chart and the report instead of the root's name.
  std::string title;
  PaperSize paper = PaperSize::A4;
  // --start-date and --time-unit: the dates that label the times.
  std::string startDate;
  std::optional<ScheduleTimeUnit> timeUnit;
  std::optional<ScheduleCalendar> calendar;
  // --status-date: the date the report marks, and its time on the schedule.
  std::string statusDate;
  std::optional<double> statusTime;
  // --max-activities N: the solver takes at most N activities below the root.
  std::optional<int> maxActivities;
  // --float: late dates, float and the critical mark in the table and CSV.
  bool showFloat = false;
  // --deadline T: the horizon of the late dates instead of the earliest end.
  std::optional<double> deadline;
  // --risk N: a risk run of N samples instead of one schedule, with the
  // random numbers of --seed S, on --threads T (every core by default).
  std::optional<std::int64_t> riskSamples;
  std::optional<std::uint64_t> seed;
  std::optional<int> threads;
  // --progress: the samples done on standard error even when it is no terminal.
  bool progress = false;
  bool trace = false;
  // The report lists the relations even when no chart or page draws them.
  bool listRelations = false;
  bool help = false;
  bool version = false;
  std::vector<WhatIfEdit> edits;
};

// Sets the calendar that labels the times, time 0 being `options.startDate`
// (a valid date) and one time `unit`, and the time of the status date.
void LabelOptionTimes(SolveOptions& options, ScheduleTimeUnit unit);

// Reads the arguments (without the program name) into `options`; false with
// `error` set on a usage fault. --help and --version need nothing else.
bool ParseCommandLine(const std::vector<std::string>& arguments, SolveOptions& options, std::string& error);

// The text that --help prints.
std::string UsageText();
