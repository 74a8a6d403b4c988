/*
 * Turns the argument list into a SolveOptions record, or into one error message and a false
 * result. ParseCommandLine walks the arguments once, asks TakesValue whether an option owns a
 * value, and passes it to ApplyValueOption or ApplyFlag, which check and store one option at a
 * time. Rules that involve several options wait for CheckComplete, because options may come in any
 * order. That last step may also switch the output format, and it calls LabelOptionTimes to derive
 * the calendar and status time from the stored date texts. Parsing stops at the first failure, so
 * the options may then be partly filled.
 */
#include "CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace {

// The options that take a value, besides the what-if edits.
const char* const valueOptions[] = {"--input-format", "--displayed",  "--format",    "--output",         "--gantt",
                                    "--html",         "--start-date", "--time-unit", "--max-activities", "--deadline",
                                    "--status-date",  "--pdf",        "--paper",     "--title",          "--risk",
                                    "--seed",         "--threads"};

// True for an option that takes a value.
bool TakesValue(const std::string& option) {
  // The answer decides whether ParseCommandLine consumes the next argument as a value. A name
  // missing from both this list and the what-if edits ends up in ApplyFlag, so a new option with a
  // value needs an entry here as well as a branch in ApplyValueOption.
  for (const char* candidate : valueOptions) {
    if (option == candidate) return true;
  }
  return IsWhatIfEditOption(option);
}

// The output format named "table", "csv", "json" or "mspdi".
bool ParseOutputFormat(const std::string& name, OutputFormat& format) {
  // Names match in lower case only: "CSV" is refused. On failure the caller's format keeps its
  // value.
  if (name == "table") {
    format = OutputFormat::Table;
  } else if (name == "csv") {
    format = OutputFormat::Csv;
  } else if (name == "json") {
    format = OutputFormat::Json;
  } else if (name == "mspdi") {
    format = OutputFormat::Mspdi;
  } else {
    return false;
  }
  return true;
}

// True when `path` ends in `extension` (".svg"), in any letter case, after a
// file name.
bool EndsWithExtension(const std::string& path, const std::string& extension) {
  // The strict size test means that a bare ".svg" fails, and the '/' test refuses "out/.svg",
  // since neither has a name before the extension. Testing the size first also keeps the index and
  // the substr below within the path.
  if (path.size() <= extension.size() || path[path.size() - extension.size() - 1] == '/') return false;
  std::string end = path.substr(path.size() - extension.size());
  // Only the end of the path is lowered, so the extension must be passed in lower case. The cast
  // to unsigned char is needed because tolower is undefined for negative values, which bytes above
  // 127 have where char is signed.
  for (char& character : end) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return end == extension;
}

// Stores --risk N (1 to 10^8 samples, which keep 17 bytes each), --seed S (0 to 2^64 - 1) or
// --threads T (1 to 1024).
bool ApplyRiskOption(const std::string& option, const std::string& value, SolveOptions& options, std::string& error) {
  const char* end = value.data() + value.size();
  std::uint64_t number = 0;
  // Parsing into an unsigned 64-bit number refuses a minus sign, and from_chars also refuses a
  // leading plus or space. A number above 2^64 - 1 comes back as an error code instead of wrapping
  // round.
  const std::from_chars_result parsed = std::from_chars(value.data(), end, number);
  // from_chars stops at the first character it can't use and still reports success, so the end
  // pointer must be compared too: "12x" parses as 12 but leaves "x" behind.
  const bool whole = parsed.ec == std::errc() && parsed.ptr == end && !value.empty();
  // The seed is handled before the range test below because it may be 0 and may use all 64 bits.
  if (option == "--seed") {
    if (!whole) {
      error = "--seed: expected a whole number from 0 to 18446744073709551615, not \"" + value + "\"";
      return false;
    }
    options.seed = number;
    return true;
  }
  // Just --risk and --threads get this far, so whatever is not --risk is the thread count. The
  // upper limits also make the narrowing casts below lossless: 1024 fits an int and 100000000 fits
  // a signed 64-bit integer.
  const std::uint64_t largest = option == "--risk" ? 100000000 : 1024;
  if (!whole || number < 1 || number > largest) {
    error = option + ": expected a whole number from 1 to " + std::to_string(largest) + ", not \"" + value + "\"";
    return false;
  }
  if (option == "--risk") {
    options.riskSamples = static_cast<std::int64_t>(number);
  } else {
    options.threads = static_cast<int>(number);
  }
  return true;
}

// Stores one option that takes a value.
bool ApplyValueOption(const std::string& option, const std::string& value, SolveOptions& options, std::string& error) {
  if (option == "--input-format") {
    ModelFormat format = ModelFormat::Json;
    if (!ModelFormatFromName(value, format)) {
      error = "--input-format: expected json, sm, sch, xml or csv, not \"" + value + "\"";
      return false;
    }
    options.inputFormat = format;
    return true;
  }
  if (option == "--displayed") {
    // Exactly one character is accepted, so "07" and "10" are refused, and subtracting '0' then
    // gives the digit's value: '7' becomes 7.
    if (value.size() != 1 || value[0] < '1' || value[0] > '7') {
      error = "--displayed: expected a displayed time type from 1 to 7, not \"" + value + "\"";
      return false;
    }
    options.displayedType = value[0] - '0';
    return true;
  }
  if (option == "--format") {
    if (!ParseOutputFormat(value, options.outputFormat)) {
      error = "--format: expected table, csv, json or mspdi, not \"" + value + "\"";
      return false;
    }
    return true;
  }
  if (option == "--max-activities") {
    int limit = 0;
    const char* end = value.data() + value.size();
    const std::from_chars_result parsed = std::from_chars(value.data(), end, limit);
    // A number too large for int, such as 3000000000 where int has 32 bits, sets parsed.ec and is
    // refused. A negative one parses well but fails the test against 1.
    if (parsed.ec != std::errc() || parsed.ptr != end || limit < 1) {
      error = "--max-activities: expected a positive whole number, not \"" + value + "\"";
      return false;
    }
    options.maxActivities = limit;
    return true;
  }
  if (option == "--risk" || option == "--seed" || option == "--threads")
    return ApplyRiskOption(option, value, options, error);
  if (option == "--deadline") {
    double deadline = 0.0;
    const char* end = value.data() + value.size();
    // The default format takes both fixed and scientific notation, so "12.5" and "1e3" are valid.
    // It also takes "inf" and "nan", which is why the test below asks for a finite number.
    const std::from_chars_result parsed = std::from_chars(value.data(), end, deadline);
    // The solver holds times as 64-bit multiples of 1e-7.
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(deadline) ||
        std::fabs(deadline) * 1e7 >= 0x1p63) {
      // The message rounds the true limit, 2^63 / 1e7 or about 9.22e11. For example 9.2e11 scales
      // to 9.2e18, below 2^63, and passes, while 9.3e11 scales to 9.3e18 and is refused. Negative
      // deadlines are allowed.
      error = "--deadline: expected a time between -9e11 and 9e11, not \"" + value + "\"";
      return false;
    }
    options.deadline = deadline;
    return true;
  }
  // An empty value can arrive as "--output=" or as an empty argument. For --output it must be
  // caught here, because an empty outputPath is how standard output is stored.
  if ((option == "--output" || option == "--gantt" || option == "--html") && value.empty()) {
    error = option + " needs a file name, not an empty path";
    return false;
  }
  if (option == "--output") {
    // "-" names standard output, as it names standard input for the model.
    options.outputPath = value == "-" ? std::string() : value;
    return true;
  }
  if (option == "--gantt") {
    if (!EndsWithExtension(value, ".svg")) {
      error = "--gantt writes an SVG picture: expected a FILE ending in .svg, not \"" + value + "\"";
      return false;
    }
    options.ganttPath = value;
    return true;
  }
  if (option == "--html") {
    if (!EndsWithExtension(value, ".html") && !EndsWithExtension(value, ".htm")) {
      error = "--html writes an HTML page: expected a FILE ending in .html, not \"" + value + "\"";
      return false;
    }
    options.htmlPath = value;
    return true;
  }
  if (option == "--pdf") {
    if (!EndsWithExtension(value, ".pdf")) {
      error = "--pdf writes a PDF document: expected a FILE ending in .pdf, not \"" + value + "\"";
      return false;
    }
    options.pdfPath = value;
    return true;
  }
  if (option == "--title") {
    options.title = value;
    return true;
  }
  if (option == "--paper") {
    if (value != "a4" && value != "letter") {
      error = "--paper: expected a4 or letter, not \"" + value + "\"";
      return false;
    }
    options.paper = value == "letter" ? PaperSize::Letter : PaperSize::A4;
    return true;
  }
  if (option == "--status-date") {
    // The parsed result serves only as a check and is dropped. The text is stored instead, because
    // the status time depends on the start date and time unit, which may come later on the command
    // line. LabelOptionTimes parses it again and relies on this check having passed.
    if (!ScheduleCalendar::FromStartDate(value, ScheduleTimeUnit::Minutes)) {
      error = "--status-date: expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"" + value + "\"";
      return false;
    }
    options.statusDate = value;
    return true;
  }
  if (option == "--start-date") {
    // Days stands in for the unit during this check, as --time-unit may not have been read yet;
    // the calendar that is kept is built in LabelOptionTimes.
    if (!ScheduleCalendar::FromStartDate(value, ScheduleTimeUnit::Days)) {
      error = "--start-date: expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"" + value + "\"";
      return false;
    }
    options.startDate = value;
    return true;
  }
  if (option == "--time-unit") {
    // The result is stored before it is tested, so an unknown name leaves timeUnit empty when the
    // parse fails.
    options.timeUnit = ScheduleTimeUnitFromName(value);
    if (!options.timeUnit) {
      error = "--time-unit: expected days, hours or minutes, not \"" + value + "\"";
      return false;
    }
    return true;
  }
  // Any option not handled above is taken for a what-if edit, since TakesValue lets nothing else
  // through. Edits are appended, so repeated ones add up in command-line order, whereas repeating
  // one of the options above replaces its earlier value.
  WhatIfEdit edit;
  if (!ParseWhatIfEdit(option, value, edit, error)) return false;
  options.edits.push_back(std::move(edit));
  return true;
}

// Stores one option without a value.
bool ApplyFlag(const std::string& option, SolveOptions& options, std::string& error) {
  // These switches can only be turned on, so repeating one changes nothing. Names that TakesValue
  // didn't recognise also land here, which makes the last branch the place where unknown options
  // are reported.
  if (option == "--all-types") {
    options.allTypes = true;
  } else if (option == "--csv-raw-text") {
    options.csvRawText = true;
  } else if (option == "--float") {
    options.showFloat = true;
  } else if (option == "--trace") {
    options.trace = true;
  } else if (option == "--progress") {
    options.progress = true;
  } else if (option == "--help" || option == "-h") {
    options.help = true;
  } else if (option == "--version") {
    options.version = true;
  } else {
    error = "unknown option \"" + option + "\"";
    return false;
  }
  return true;
}

// MSPDI dates need a start date counted in days; one time type is written,
// with its float, and what-if edits are left to the other formats.
bool CheckMspdiOptions(SolveOptions& options, std::string& error) {
  // CheckComplete calls this after it has settled the format, so the same rules hold whether MSPDI
  // was asked for by name or inferred from an .xml output file. A missing time unit passes,
  // because it later defaults to days.
  if (options.startDate.empty()) {
    error = "--format mspdi needs --start-date: MSPDI tasks carry dates";
  } else if (options.timeUnit && *options.timeUnit != ScheduleTimeUnit::Days) {
    error = "--format mspdi counts time in days: leave out --time-unit or give days";
  } else if (options.allTypes) {
    error = "--format mspdi writes one time type: leave out --all-types";
  } else if (!options.edits.empty()) {
    error = "--format mspdi does not write what-if edits yet";
  } else {
    // The options are changed only once all the checks have passed. This turns on the float output
    // as if --float had been given.
    options.showFloat = true;
    return true;
  }
  return false;
}

// The checks that need every argument: one model, no contradiction; the
// calendar of the start date and unit.
bool CheckComplete(SolveOptions& options, std::size_t modelCount, std::string& error) {
  // Help and version need no model and skip the remaining checks, and no calendar is built for
  // them. An invalid option anywhere on the line still fails, because the parsing loop has already
  // run to its end by now.
  if (options.help || options.version) return true;
  if (modelCount == 0) {
    error = "no MODEL given";
    return false;
  }
  if (modelCount > 1) {
    error = "more than one MODEL given";
    return false;
  }
  if (options.allTypes && options.displayedType) {
    error = "--all-types and --displayed exclude each other";
    return false;
  }
  if (!options.riskSamples && (options.threads || options.seed)) {
    error = "--seed and --threads need --risk";
    return false;
  }
  // --html and --deadline are not in this list and may be combined with --risk.
  if (options.riskSamples && (options.allTypes || !options.edits.empty() || !options.ganttPath.empty() ||
                              !options.pdfPath.empty() || options.showFloat)) {
    error = "--risk runs alone: --all-types, --float, --gantt, --pdf and what-if edits exclude it";
    return false;
  }
  if (options.progress && !options.riskSamples) {
    error = "--progress needs --risk";
    return false;
  }
  // This runs before the switch to MSPDI below and looks at the format as given: an output file
  // ending in .csv does not select CSV by itself.
  if (options.csvRawText && options.outputFormat != OutputFormat::Csv) {
    error = "--csv-raw-text needs --format csv";
    return false;
  }
  // A table is no file format: an output file ending in .xml is MSPDI.
  if (options.outputFormat == OutputFormat::Table && EndsWithExtension(options.outputPath, ".xml")) {
    options.outputFormat = OutputFormat::Mspdi;
  }
  if (options.outputFormat == OutputFormat::Mspdi && !CheckMspdiOptions(options, error)) return false;
  // For MSPDI a missing start date was already reported above with its own message, so this one
  // concerns the other formats.
  if (options.timeUnit && options.startDate.empty()) {
    error = "--time-unit needs --start-date";
    return false;
  }
  if (!options.statusDate.empty() && options.startDate.empty()) {
    error = "--status-date needs --start-date";
    return false;
  }
  // Done last, when the start date, status date and unit are all known and have been checked
  // against each other. The default of days goes only into the calendar; options.timeUnit itself
  // stays empty.
  if (!options.startDate.empty()) LabelOptionTimes(options, options.timeUnit.value_or(ScheduleTimeUnit::Days));
  return true;
}

}  // namespace

// Rebuilds the calendar from the stored start date for the given unit, then places the status date
// on its time axis. A non-empty statusDate must be a text that FromStartDate accepts, because its
// result is dereferenced without a test; ParseCommandLine ensures this. Without a calendar or a
// status date, statusTime keeps its former value.
void LabelOptionTimes(SolveOptions& options, ScheduleTimeUnit unit) {
  options.calendar = ScheduleCalendar::FromStartDate(options.startDate, unit);
  if (!options.calendar || options.statusDate.empty()) return;
  // The status date is read in minutes whatever the unit, so that both origins can be subtracted
  // in minutes.
  const std::int64_t status =
      ScheduleCalendar::FromStartDate(options.statusDate, ScheduleTimeUnit::Minutes)->OriginMinutes();
  // The difference becomes a double before the division, which keeps fractions of a unit: with
  // 1440 minutes per unit, a status date 2160 minutes after the start gives 1.5. A status date
  // before the start gives a negative time.
  options.statusTime =
      static_cast<double>(status - options.calendar->OriginMinutes()) / options.calendar->MinutesPerUnit();
}

// Options come as "--name value" or "--name=value"; "-" alone is a model
// (standard input) and "--" ends the options.
bool ParseCommandLine(const std::vector<std::string>& arguments, SolveOptions& options, std::string& error) {
  // Starting from fresh defaults means that nothing from an earlier call survives in the caller's
  // record.
  options = SolveOptions{};
  std::size_t modelCount = 0;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // The order of these tests matters: argument[0] is read only after the empty case is ruled
    // out, and an empty argument counts as a model. After "--", names that begin with a dash are
    // models too, even a second "--".
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      options.modelPath = argument;
      // Models are counted and not refused at once, so that CheckComplete can report none or
      // several, and can ignore the count for --help and --version.
      ++modelCount;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' separates name and value, so "--set-duration=A=5" gives the option
    // "--set-duration" and the value "A=5". Without one, find returns npos and substr yields the
    // whole argument.
    const std::size_t equals = argument.find('=');
    const std::string option = argument.substr(0, equals);
    if (!TakesValue(option)) {
      if (equals != std::string::npos) {
        error = option + " takes no value";
        return false;
      }
      if (!ApplyFlag(option, options, error)) return false;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
      // Advancing the index keeps the loop from reading the value again as an argument of its own.
      // The value is taken as it stands, even with a leading dash, so "--deadline -5" works, and
      // "--title --trace" makes "--trace" the title.
      value = arguments[++index];
    } else {
      error = option + " needs a value";
      return false;
    }
    if (!ApplyValueOption(option, value, options, error)) return false;
  }
  return CheckComplete(options, modelCount, error);
}

std::string UsageText() {
  // The raw string is returned with its line breaks and spacing as typed here, and a closing
  // parenthesis followed directly by a double quote would end it early. Option names, ranges and
  // defaults are repeated by hand, so a change to the parsing code above, such as the 1 to 7 of
  // --displayed, has to be made in this text as well.
  return R"(Usage: vkt-solve [OPTIONS] MODEL

Schedules the activities of MODEL and prints their start and end times.
MODEL is a .json model, a .sm file (PSPLIB single-mode project), a .sch
file (ProGen/max project with time lags), a .xml plan in the MSPDI
interchange format or a .csv task list; "-" reads JSON from standard input.

Options:
  --input-format json|sm|sch|xml|csv
                               read MODEL in this format, whatever its extension
  --displayed D                solve the time type of displayed type D (1 to 7)
  --all-types                  solve time types 1 to 14
  --format table|csv|json|mspdi
                               output format (table by default; mspdi for an
                               --output file ending in .xml); mspdi needs
                               --start-date
  --csv-raw-text               write ids and names into the CSV as they are; by
                               default one that begins with =, +, -, @, a tab or
                               a carriage return, and is not a number, gets a
                               leading apostrophe, so that a spreadsheet shows
                               it as text instead of running it as a formula
  --output FILE                write the output to FILE instead of standard output
                               (- is standard output)
  --gantt FILE.svg             also write a Gantt chart of the first solved time type
  --html FILE.html             also write an interactive report of every solved time
                               type, one self-contained page for a browser
  --pdf FILE.pdf               also print the report's pages to a PDF document
                               (needs chromium)
  --paper a4|letter            the sheet the report prints on, in landscape (a4
                               by default)
  --title TEXT                 the title of the chart and the report (the root
                               activity's name by default)
  --start-date YYYY-MM-DD[THH:MM]
                               label times with dates, time 0 being this date; adds
                               dates to the table, the CSV and JSON
  --status-date YYYY-MM-DD[THH:MM]
                               the date the report's status line marks (the
                               viewer's today by default); needs --start-date
  --time-unit days|hours|minutes
                               the length of one time unit for the dates (days by
                               default)
  --max-activities N           solve at most N activities below the root (all by
                               default); those left out make a warning
  --float                      add late start, late end, total float, free float
                               and a critical mark to the table and CSV (JSON
                               always has them)
  --deadline T                 late dates end at T instead of the earliest end
                               (float may then be negative); implies --float
  --risk N                     schedule risk: schedule N samples of the uncertain
                               durations, correlations and risk events of the
                               model and print the finish percentiles, the
                               probability of --deadline, the strongest drivers
                               and the highest criticality indices (see
                               docs/risk.md); --format csv|json give every figure,
                               --html adds the risk view to the page
  --seed S                     the random numbers of the risk run (1 by default);
                               the same seed gives the same figures
  --threads T                  run the samples on T threads (every core by default)
  --progress                   report the samples done on standard error every few
                               seconds, also when it is no terminal
  --trace                      print the solver's trace lines on standard error
  --help                       print this help and exit
  --version                    print the version and exit

What-if edits, tried on the solver network and not on the model, in order.
An activity is named by its id, or by its name when no other one carries it.
  --set-duration ID=D          override the duration of activity ID (D >= 0)
  --add-relation A,B,TYPE[,lag=N][,maxLag=M]
  --add-relation A,B,TYPE,exactLag=E
                               add B's link to A as a model's link means it;
                               TYPE is FS, SS, FF or SF (an SF link needs a
                               maxLag here)
  --add-relation A,B,KIND[,DELAY]
                               add a relation from A to B in the solver's terms;
                               KIND is precedence (no DELAY), start-start,
                               end-end (DELAY >= 0) or delay (DELAY > 0). A
                               start-start or end-end link without a delay holds
                               both starts (or both ends) together
  --remove-relation A,B,TYPE   remove B's link to A of TYPE (FS, SS, FF or SF,
                               whatever its lags), as a model's link or an added
                               one states it
  --remove-relation A,B[,KIND] remove every relation between A and B, or with
                               KIND only that relation from A to B (start-start
                               and end-end in both directions)
  --add-fake PARENT,DURATION   add a fake activity (fake-1, fake-2, ...) to PARENT
  --move ID,OLD_PARENT,NEW_PARENT
                               move activity ID to another parent

Output files are finished as temporary files first, then standard output is
written and flushed, then the files are renamed into place: a failure before
the renames leaves every file as it was, and an interrupted run leaves no
temporary file behind. A file with other hard links is copied into instead,
which a crash can leave half written.

Exit status: 0 when the schedule was computed, 1 when the solve left a warning
(a risk run: when every sample failed), 2 for a usage or input error or an
output that could not be written (no output file is replaced), 3 when memory
ran out (the message says what the run was doing; nothing is written).
)";
}
