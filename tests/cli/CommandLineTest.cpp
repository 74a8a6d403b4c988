// The command line: what each option sets, and the wording of usage faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// Answers the fault's text, or an empty string when the arguments parse. A fault case that is
// wrongly accepted therefore shows up as "" against the expected message. The options read are
// dropped.
std::string ParseError(const std::vector<std::string>& arguments) {
  SolveOptions options;
  std::string error;
  if (ParseCommandLine(arguments, options, error)) return "";
  return error;
}

// All parses here fill the same options object, so the later checks also show that each parse
// starts again from the defaults: the format is Table once more after two runs with csv, and
// --all-types is accepted although an earlier run set --displayed.
TEST(CommandLine, OptionsTakeTheirValuesInBothSpellings) {
  SolveOptions options;
  std::string error;
  // Mixes "--name=value" with "--name value". --trace takes no value, so the word after it must be
  // read as the next option and not be swallowed.
  ASSERT_TRUE(ParseCommandLine({"--format=csv", "--displayed", "5", "--output", "out.csv", "--gantt=chart.svg",
                                "--trace", "--input-format", "sch", "plan.json"},
                               options, error))
      << error;
  EXPECT_EQ(options.modelPath, "plan.json");
  EXPECT_EQ(options.outputFormat, OutputFormat::Csv);
  EXPECT_EQ(options.displayedType, 5);
  EXPECT_EQ(options.outputPath, "out.csv");
  EXPECT_EQ(options.ganttPath, "chart.svg");
  EXPECT_TRUE(options.trace);
  // The word "sch" on the command line selects the ProgenMax reader.
  EXPECT_EQ(options.inputFormat, ModelFormat::ProgenMax);
  EXPECT_FALSE(options.allTypes);
  EXPECT_FALSE(options.csvRawText);

  // --csv-raw-text stands before the --format=csv it depends on, so that condition can only be
  // checked once the whole line has been read.
  ASSERT_TRUE(ParseCommandLine({"--csv-raw-text", "--format=csv", "plan.json"}, options, error)) << error;
  EXPECT_TRUE(options.csvRawText);

  ASSERT_TRUE(ParseCommandLine({"--all-types", "-"}, options, error)) << error;
  EXPECT_TRUE(options.allTypes);
  // A lone "-" counts as the model and not as an option, though it starts with a dash.
  EXPECT_EQ(options.modelPath, "-");
  EXPECT_EQ(options.outputFormat, OutputFormat::Table);

  // After "--" an argument is no longer read as an option, which is the way to name a model file
  // that begins with dashes.
  ASSERT_TRUE(ParseCommandLine({"--", "--odd-name.json"}, options, error)) << error;
  EXPECT_EQ(options.modelPath, "--odd-name.json");

  // "-" is standard output, as it is standard input for the model: no file named "-".
  ASSERT_TRUE(ParseCommandLine({"--output", "out.csv", "--output=-", "plan.json"}, options, error)) << error;
  // The second --output replaces the first, so "out.csv" must be gone and the path empty again.
  EXPECT_EQ(options.outputPath, "");
}

// Edits are stored in one list in the order they were typed, whatever their kind and spelling. The
// indexes below follow that order: duration, added relation, two removed relations, fake, move.
TEST(CommandLine, EditsKeepTheirOrderAndParts) {
  SolveOptions options;
  std::string error;
  ASSERT_TRUE(
      ParseCommandLine({"--set-duration", "a=b=2.5", "--add-relation", "A,B,delay,1.5", "--remove-relation", "A,B",
                        "--remove-relation=A,B,end-end", "--add-fake", "P,0", "--move", "X,P,Q", "m.json"},
                       options, error))
      << error;
  // The checks below index up to 5, so the test must stop here if an edit is lost.
  ASSERT_EQ(options.edits.size(), 6u);
  const WhatIfEdit& duration = options.edits[0];
  EXPECT_EQ(duration.kind, WhatIfEditKind::SetDuration);
  EXPECT_EQ(duration.activities, std::vector<std::string>{"a=b"}) << "the duration follows the last =";
  // "a=b=2.5" is split at its last equals sign into the id "a=b" and the number 2.5, so an id may
  // itself contain one.
  EXPECT_EQ(duration.value, 2.5);
  // The word for the kind is turned into a number: delay gives 4 here and end-end gives 3 below,
  // while 0 stands for no kind given.
  EXPECT_EQ(options.edits[1].relationType, 4);
  EXPECT_EQ(options.edits[1].value, 1.5);
  EXPECT_EQ(options.edits[2].relationType, 0) << "no kind: every relation between the two";
  EXPECT_EQ(options.edits[3].relationType, 3);
  EXPECT_EQ(options.edits[4].kind, WhatIfEditKind::AddFake);
  // The three parts of --move keep their places, which carry the meaning: the activity, its old
  // parent, its new parent.
  EXPECT_EQ(options.edits[5].activities, (std::vector<std::string>{"X", "P", "Q"}));
  // Beside the parsed parts an edit keeps the option and its argument exactly as typed.
  EXPECT_EQ(options.edits[5].option, "--move");
  EXPECT_EQ(options.edits[5].argument, "X,P,Q");
}

// The calendar exists only when a start date is given. It turns a time of the schedule, counted in
// the chosen unit from that date, into the text of a date.
TEST(CommandLine, StartDateAndTimeUnitMakeTheCalendarOfTheDates) {
  SolveOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--html=r.html", "--start-date", "2027-03-01T06:00", "m.json"}, options, error))
      << error;
  EXPECT_EQ(options.htmlPath, "r.html");
  // The calendar is dereferenced below, so its absence has to end the test here.
  ASSERT_TRUE(options.calendar);
  EXPECT_EQ(options.calendar->Unit(), ScheduleTimeUnit::Days) << "days by default";
  // One unit is one day, so the time of day of the start, 06:00, is kept on the next date.
  EXPECT_EQ(options.calendar->DateText(1.0), "2027-03-02T06:00");

  ASSERT_TRUE(ParseCommandLine({"--time-unit", "minutes", "--start-date=2027-03-01", "m.json"}, options, error))
      << error;
  ASSERT_TRUE(options.calendar) << "the unit may come before the date";
  // A start date without a time means midnight, and 90 minutes later it is 01:30.
  EXPECT_EQ(options.calendar->DateText(90.0), "2027-03-01T01:30");

  ASSERT_TRUE(ParseCommandLine({"m.json"}, options, error));
  // The same options object held a calendar from the parse before; without --start-date it must be
  // empty again.
  EXPECT_FALSE(options.calendar);
}

// The status date is stored as a number of time units from the start date, so it depends on both
// --start-date and --time-unit.
TEST(CommandLine, StatusDateIsATimeOfTheScheduleAndThePrintHasItsSheet) {
  SolveOptions options;
  std::string error;
  // 2027-03-15T12:00 is 14.5 days, or 348 hours, after 2027-03-01
  ASSERT_TRUE(ParseCommandLine({"--start-date", "2027-03-01", "--status-date", "2027-03-15T12:00", "--pdf", "p.PDF",
                                "--paper", "letter", "--title=Plan of plans/m.json", "m.json"},
                               options, error))
      << error;
  EXPECT_EQ(options.statusTime, 14.5);
  // The ending is accepted in capitals too, and the path is kept as typed.
  EXPECT_EQ(options.pdfPath, "p.PDF");
  EXPECT_EQ(options.paper, PaperSize::Letter);
  EXPECT_EQ(options.title, "Plan of plans/m.json");
  ASSERT_TRUE(ParseCommandLine({"--status-date=2027-02-28", "--start-date=2027-03-01", "--time-unit=hours", "m.json"},
                               options, error))
      << error;
  // One day before the start is 24 hours, counted negative. The status date is typed before both
  // the start and the unit, so it can only be converted after all arguments are read.
  EXPECT_EQ(options.statusTime, -24.0) << "a status date before the start";
  // The parse before chose Letter, so this also shows that the paper goes back to its default.
  EXPECT_EQ(options.paper, PaperSize::A4) << "A4 by default";
}

// Either option lets the parse succeed without a MODEL, which is otherwise the fault "no MODEL
// given".
TEST(CommandLine, HelpAndVersionNeedNoModel) {
  SolveOptions options;
  std::string error;
  EXPECT_TRUE(ParseCommandLine({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  EXPECT_TRUE(ParseCommandLine({"--version"}, options, error));
  EXPECT_TRUE(options.version);
}

// Every message is compared in full, so a change of wording in the parser has to be made here too.
// Faults in an edit quote the option with its argument before saying what was expected.
TEST(CommandLine, UsageFaultsSayWhatIsWrong) {
  struct Case {
    // The arguments after the program's name; the first case passes none at all.
    std::vector<std::string> arguments;
    const char* expected;
  };
  // Several cases sit just outside a limit: displayed types 0 and 8 around the range 1 to 7, a
  // delay of 0 where it must be positive, and February 29 of 2027, which is no leap year. "inf" is
  // refused as a duration, and "out/.pdf" has the ending but no name before it. For relations the
  // third part picks the wording: a TYPE such as SS takes named lags, a KIND such as delay takes a
  // bare number, and a word that is neither gets both forms explained. "ss" fails because capitals
  // matter.
  const Case cases[] = {
      {{}, "no MODEL given"},
      {{"a.json", "b.json"}, "more than one MODEL given"},
      {{"--frobnicate", "m.json"}, "unknown option \"--frobnicate\""},
      {{"--trace=yes", "m.json"}, "--trace takes no value"},
      {{"m.json", "--format"}, "--format needs a value"},
      {{"--format", "xml", "m.json"}, "--format: expected table, csv, json or mspdi, not \"xml\""},
      {{"--input-format", "tsv", "m.json"}, "--input-format: expected json, sm, sch, xml or csv, not \"tsv\""},
      {{"--displayed", "8", "m.json"}, "--displayed: expected a displayed time type from 1 to 7, not \"8\""},
      {{"--displayed", "0", "m.json"}, "--displayed: expected a displayed time type from 1 to 7, not \"0\""},
      {{"--status-date", "2027-03-01", "m.json"}, "--status-date needs --start-date"},
      {{"--start-date", "2027-03-01", "--status-date", "today", "m.json"},
       "--status-date: expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"today\""},
      {{"--pdf", "report.html", "m.json"},
       "--pdf writes a PDF document: expected a FILE ending in .pdf, not \"report.html\""},
      {{"--pdf", "out/.pdf", "m.json"},
       "--pdf writes a PDF document: expected a FILE ending in .pdf, not \"out/.pdf\""},
      {{"--paper", "A3", "m.json"}, "--paper: expected a4 or letter, not \"A3\""},
      {{"--all-types", "--displayed", "3", "m.json"}, "--all-types and --displayed exclude each other"},
      {{"--set-duration", "A", "m.json"}, "--set-duration A: expected ID=DURATION"},
      {{"--set-duration", "A=fast", "m.json"},
       "--set-duration A=fast: expected ID=DURATION with a number >= 0 as DURATION"},
      {{"--set-duration", "A=inf", "m.json"},
       "--set-duration A=inf: expected ID=DURATION with a number >= 0 as DURATION"},
      {{"--set-duration", "A=-1", "m.json"},
       "--set-duration A=-1: expected ID=DURATION with a number >= 0 as DURATION"},
      {{"--add-relation", "A,B,precedence,2", "m.json"},
       "--add-relation A,B,precedence,2: expected no DELAY for a precedence (use the kind delay for one)"},
      {{"--add-relation", "A,B,delay", "m.json"},
       "--add-relation A,B,delay: expected a DELAY > 0 for a delay precedence"},
      {{"--add-relation", "A,B,delay,0", "m.json"},
       "--add-relation A,B,delay,0: expected a DELAY > 0 for a delay precedence"},
      {{"--add-relation", "A,B,end-end,-2", "m.json"}, "--add-relation A,B,end-end,-2: expected a DELAY >= 0"},
      {{"--add-relation", "A,B,SS,lag=x", "m.json"}, "--add-relation A,B,SS,lag=x: expected a number after lag="},
      {{"--add-relation", "A,B,FS,lag=1,lag=2", "m.json"},
       "--add-relation A,B,FS,lag=1,lag=2: expected each of lag, maxLag and exactLag at most once"},
      {{"--add-relation", "A,B,FF,exactLag=1,maxLag=2", "m.json"},
       "--add-relation A,B,FF,exactLag=1,maxLag=2: expected exactLag alone, without lag or maxLag"},
      {{"--add-relation", "A,B,FS,lag=3,maxLag=2", "m.json"},
       "--add-relation A,B,FS,lag=3,maxLag=2: expected a maxLag not below the lag"},
      {{"--add-relation", "A,B,SS,delay=2", "m.json"},
       "--add-relation A,B,SS,delay=2: expected A,B,TYPE[,lag=N][,maxLag=M] or A,B,TYPE,exactLag=E with TYPE one "
       "of FS, SS, FF, SF"},
      {{"--add-relation", "A,B", "m.json"},
       "--add-relation A,B: expected A,B,TYPE[,lag=N][,maxLag=M][,exactLag=E] with TYPE one of FS, SS, FF, SF, or "
       "A,B,KIND[,DELAY] with KIND one of precedence, start-start, end-end, delay"},
      {{"--add-relation", "A,B,before", "m.json"},
       "--add-relation A,B,before: expected A,B,TYPE[,lag=N][,maxLag=M][,exactLag=E] with TYPE one of FS, SS, FF, SF, "
       "or "
       "A,B,KIND[,DELAY] with KIND one of precedence, start-start, end-end, delay"},
      {{"--add-relation", "A,B,delay,soon", "m.json"}, "--add-relation A,B,delay,soon: expected a number as DELAY"},
      {{"--remove-relation", "A,,precedence", "m.json"},
       "--remove-relation A,,precedence: expected A,B[,KIND] with KIND one of precedence, start-start, end-end, "
       "delay, or A,B,TYPE with TYPE one of FS, SS, FF, SF"},
      {{"--remove-relation", "A,B,ss", "m.json"},
       "--remove-relation A,B,ss: expected A,B[,KIND] with KIND one of precedence, start-start, end-end, delay, or "
       "A,B,TYPE with TYPE one of FS, SS, FF, SF"},
      {{"--add-fake", "P,-1", "m.json"}, "--add-fake P,-1: expected PARENT,DURATION with a number >= 0 as DURATION"},
      {{"--add-fake", "P", "m.json"}, "--add-fake P: expected PARENT,DURATION"},
      {{"--move", "A,B", "m.json"}, "--move A,B: expected ID,OLD_PARENT,NEW_PARENT"},
      {{"--start-date", "2027-02-29", "m.json"},
       "--start-date: expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"2027-02-29\""},
      {{"--time-unit", "weeks", "--start-date", "2027-03-01", "m.json"},
       "--time-unit: expected days, hours or minutes, not \"weeks\""},
      {{"--time-unit", "hours", "m.json"}, "--time-unit needs --start-date"},
      {{"--csv-raw-text", "m.json"}, "--csv-raw-text needs --format csv"},
      {{"--csv-raw-text", "--format", "json", "m.json"}, "--csv-raw-text needs --format csv"},
      {{"m.json", "--html"}, "--html needs a value"},
  };
  // The left side is a std::string, so the texts are compared and not the pointers.
  for (const Case& fault : cases) EXPECT_EQ(ParseError(fault.arguments), fault.expected);
}

}  // namespace
