/*
 * Turns an MSPDI project XML text into a ModelDescription and its calendars. The work runs in two
 * passes: expat callbacks first collect flat task, link and project records without relating them,
 * then a plan reader checks them against each other and builds the task list. That second pass
 * takes one of two routes, decided before any task is converted: working time in days, or fixed
 * dates in elapsed minutes. Faults stop the read with one message naming the file, and mostly the
 * line and task; tolerated oddities become notes on the model.
 */
#include "MspdiModelReader.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "MspdiCalendarReader.h"
#include "TaskListModel.h"

namespace {

// Duration and lag formats that count elapsed (calendar) time, estimated
// ones included, and those of percent lags.
bool IsElapsedFormat(int format) {
  // Formats 20 and 52 are in this list and in the percent list below, so a caller that must tell
  // percent lags apart has to test IsPercentFormat as well.
  switch (format) {
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 20:
    case 36:
    case 38:
    case 40:
    case 42:
    case 44:
    case 52:
      return true;
    default:
      return false;
  }
}
bool IsPercentFormat(int format) { return format == 19 || format == 20 || format == 51 || format == 52; }

// A task as the file gives it, before the checks that need the whole file.
struct MspdiTask {
  // The line where the element opens. It leads every message about the task and becomes the
  // entry's place in the task list.
  std::size_t line = 0;
  std::string uid;
  std::string name;
  bool isNull = false;
  // Optional because an absent level and a level of 0 differ: 0 marks the project's summary task,
  // while a task with neither level nor number is placed at level 1.
  std::optional<std::size_t> outlineLevel;
  std::string outlineNumber;
  bool summary = false;
  bool manual = false;
  std::string duration;
  // A file without the element gets 7, which is in neither format list above, so the duration
  // counts as working time.
  int durationFormat = 7;
  int constraintType = 0;
  std::string constraintDate;
  std::string calendarUid;
  // The dates the file gives; a manually scheduled task keeps them.
  std::string start;
  std::string finish;
  // Where given, these two win over start and finish, each on its own, when the plan is scheduled
  // manually.
  std::string manualStart;
  std::string manualFinish;
  struct Link {
    std::size_t line = 0;
    std::string predecessor;
    // The default of 1 is finish-to-start in the type tables further down.
    int type = 1;
    // In tenths of a minute and signed: 4800 is 480 minutes, and a negative value lets the tasks
    // overlap.
    long long lag = 0;
    int lagFormat = 7;
    bool crossProject = false;
  };
  std::vector<Link> links;
};

// The element stack of the document with the text of the innermost one;
// tasks and project fields are kept as they close.
class MspdiDocument {
 public:
  // Both the document and its calendar reader keep a reference to the name, so the string must
  // outlive them.
  explicit MspdiDocument(const std::string& fileName) : calendars(fileName), _fileName(fileName) {}

  // Feeds the whole text to expat in a single call, and the handlers fill the public fields while
  // it runs. Returns false with Error() set on the first fault, whether it comes from expat or
  // from a handler.
  bool Parse(const std::string& text) {
    // XML_Parse takes its length as an int, so a longer text would be cut or turned negative by
    // the cast below.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      _error = _fileName + ": the document is larger than 2 GiB, more than the XML parser takes in one piece";
      return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    _parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &MspdiDocument::Open, &MspdiDocument::Close);
    XML_SetCharacterDataHandler(parser, &MspdiDocument::Characters);
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    // When a handler called Stop, expat reports only that parsing was aborted. The handler's own
    // message is already in _error and says more, so it is kept.
    if (!parsed && _error.empty()) {
      _error = _fileName + ":" + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
               XML_ErrorString(XML_GetErrorCode(parser));
    }
    // The line number and error code above are read out of the parser, so it can be freed only
    // after the message is built.
    XML_ParserFree(parser);
    if (parsed && !_sawProject) _error = _fileName + ":1: the document is not a Project";
    return _error.empty();
  }

  const std::string& Error() const { return _error; }

  std::vector<MspdiTask> tasks;
  std::string projectName;
  std::string startDate;
  std::string minutesPerDay;
  std::string calendarUid;
  std::size_t calendarUidLine = 0;
  // Counts the elements directly below Calendars. ReadCalendars demands a readable StartDate only
  // when this is not 0.
  std::size_t calendarCount = 0;
  // Finished by the plan's reader, which knows the plan's start.
  mutable MspdiCalendarReader calendars;
  // What the file holds that the schedule does not use, counted by kind.
  std::map<std::string, std::size_t> ignored;

 private:
  // The parser is created without namespace handling, so a prefix arrives as part of the name.
  // Cutting after the last colon makes "p:Task" match "Task".
  static std::string LocalName(const XML_Char* name) {
    std::string text(name);
    const std::size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
  }

  static void Open(void* data, const XML_Char* name, const XML_Char**) {
    auto& document = *static_cast<MspdiDocument*>(data);
    document.OpenElement(LocalName(name));
  }
  static void Close(void* data, const XML_Char*) { static_cast<MspdiDocument*>(data)->CloseElement(); }
  // Expat may hand over the text of one element in several pieces, for instance around entities
  // and line ends, so each piece is appended instead of replacing the last.
  static void Characters(void* data, const XML_Char* text, int length) {
    static_cast<MspdiDocument*>(data)->_text.append(text, static_cast<std::size_t>(length));
  }

  // Compares the whole stack, not a prefix of it: the path Project, Tasks, Task matches when a
  // Task itself opens but not for the elements inside it.
  bool At(std::initializer_list<const char*> path) const {
    if (path.size() != _stack.size()) return false;
    std::size_t depth = 0;
    for (const char* name : path) {
      if (_stack[depth++] != name) return false;
    }
    return true;
  }

  // Keeps the first fault and aborts for good. Expat may still deliver a callback after this, so
  // the handlers have to cope with running once more on a stopped document.
  void Stop(const std::string& text) {
    if (_error.empty()) _error = text;
    XML_StopParser(_parser, XML_FALSE);
  }

  void OpenElement(const std::string& name) {
    // Text that stood before a child element is dropped here, so that at a close _text holds only
    // what followed the last child, or the full text of a leaf.
    _text.clear();
    const std::size_t line = XML_GetCurrentLineNumber(_parser);
    // A refused root returns before the push and leaves the stack empty, which is the state
    // CloseElement tests for.
    if (_stack.empty()) {
      if (name != "Project")
        return Stop(_fileName + ":" + std::to_string(line) + ": the document is a " + name + ", not a Project");
      _sawProject = true;
    }
    // Pushed before the tests below, because the paths they compare include the element that is
    // opening.
    _stack.push_back(name);
    if (At({"Project", "Tasks", "Task"})) {
      tasks.push_back({});
      tasks.back().line = line;
    } else if (At({"Project", "Tasks", "Task", "PredecessorLink"})) {
      tasks.back().links.push_back({});
      tasks.back().links.back().line = line;
    } else if (_stack.size() >= 3 && _stack[1] == "Calendars") {
      // At depth 3 the element is a direct child of Calendars. Deeper elements belong to a
      // calendar that has been counted already.
      if (_stack.size() == 3) ++calendarCount;
      // The first two names, Project and Calendars, are cut off because the calendar reader
      // expects paths that begin below them.
      calendars.Open({_stack.begin() + 2, _stack.end()}, line);
    } else if (At({"Project", "Resources", "Resource"})) {
      ++ignored["resources"];
    } else if (At({"Project", "Assignments", "Assignment"})) {
      ++ignored["assignments"];
    } else if (At({"Project", "ExtendedAttributes", "ExtendedAttribute"})) {
      ++ignored["extended attribute definitions"];
    }
  }

  // Reads `_text` as an integer into `value`, or stops with a fault.
  template <class Integer>
  void ReadInteger(Integer& value) {
    // std::from_chars skips no white space, so the text is trimmed first. Text of nothing but
    // blanks becomes empty and is refused below.
    const std::size_t first = _text.find_first_not_of(" \t\r\n");
    const std::size_t last = _text.find_last_not_of(" \t\r\n");
    const std::string text = first == std::string::npos ? "" : _text.substr(first, last - first + 1);
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to fill the text: "12a" stops at the letter and is refused, as is a value too
    // large for the target type. An unsigned target such as the outline level also refuses a minus
    // sign.
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size()) {
      Stop(_fileName + ":" + std::to_string(XML_GetCurrentLineNumber(_parser)) + ": " + TaskName() + "<" +
           _stack.back() + "> holds \"" + text + "\", not an integer");
    }
  }
  // Any nonzero integer counts as true. Text that is not an integer stops the parse in
  // ReadInteger.
  bool Flag() {
    int value = 0;
    ReadInteger(value);
    return value != 0;
  }

  // Names the task being read for a fault message, or gives nothing outside a task. The UID and
  // name appear only if their elements closed before the faulty one; otherwise they show as empty.
  std::string TaskName() const {
    if (_stack.size() < 3 || tasks.empty() || _stack[1] != "Tasks" || _stack[2] != "Task") return "";
    return "task UID " + tasks.back().uid + " \"" + tasks.back().name + "\": ";
  }

  void CloseElement() {
    if (_stack.empty()) return;  // the end of a root element that was refused
    // A reference into the stack, valid only until the pop at the end, so every use of the name
    // must come before that.
    const std::string& name = _stack.back();
    const bool inTask = _stack.size() >= 4 && _stack[1] == "Tasks" && _stack[2] == "Task";
    // Depth 2 means a direct child of Project. The containers close here too and are left out of
    // the count, since their contents are handled or counted on their own.
    if (_stack.size() == 2) {
      if (name == "Name")
        projectName = _text;
      else if (name == "StartDate")
        startDate = _text;
      else if (name == "MinutesPerDay")
        minutesPerDay = _text;
      else if (name == "CalendarUID") {
        calendarUid = Trimmed();
        // Kept because an unknown UID is noticed only after parsing, in ReadCalendars, when the
        // parser and its line number are gone.
        calendarUidLine = XML_GetCurrentLineNumber(_parser);
      } else if (name != "Tasks" && name != "Calendars" && name != "Resources" && name != "Assignments" &&
                 name != "ExtendedAttributes")
        ++ignored["project fields"];
    } else if (_stack.size() >= 3 && _stack[1] == "Calendars") {
      calendars.Close({_stack.begin() + 2, _stack.end()}, _text);
    } else if (inTask && _stack.size() == 4) {
      // The record was added when the Task opened, so the last one is the task whose field closes
      // now. Fields nested deeper, such as those inside a Baseline, match no branch and are not
      // counted one by one.
      MspdiTask& task = tasks.back();
      if (name == "UID")
        task.uid = Trimmed();
      else if (name == "Name")
        task.name = _text;
      else if (name == "IsNull")
        task.isNull = Flag();
      else if (name == "OutlineLevel")
        ReadInteger(task.outlineLevel.emplace());
      else if (name == "OutlineNumber")
        task.outlineNumber = Trimmed();
      else if (name == "Summary")
        task.summary = Flag();
      else if (name == "Manual")
        task.manual = Flag();
      else if (name == "Duration")
        task.duration = Trimmed();
      else if (name == "DurationFormat")
        ReadInteger(task.durationFormat);
      else if (name == "ConstraintType")
        ReadInteger(task.constraintType);
      else if (name == "ConstraintDate")
        task.constraintDate = Trimmed();
      else if (name == "CalendarUID")
        task.calendarUid = Trimmed();
      else if (name == "Deadline")
        ++ignored["deadlines (not checked yet)"];
      else if (name == "Start")
        task.start = Trimmed();
      else if (name == "Finish")
        task.finish = Trimmed();
      else if (name == "ManualStart")
        task.manualStart = Trimmed();
      else if (name == "ManualFinish")
        task.manualFinish = Trimmed();
      else if (name == "ID" || name == "Milestone") {
      }  // the row number and a mark, no part of the schedule
      else if (name == "Baseline")
        ++ignored["baselines"];
      else if (name == "ExtendedAttribute")
        ++ignored["extended attributes"];
      else if (name != "PredecessorLink")
        ++ignored["task fields that the schedule computes or does not use"];
    } else if (inTask && _stack.size() == 5 && _stack[3] == "PredecessorLink") {
      // Both records exist because the Task and the PredecessorLink were pushed when they opened,
      // before any of their fields could close.
      MspdiTask::Link& link = tasks.back().links.back();
      if (name == "PredecessorUID")
        link.predecessor = Trimmed();
      else if (name == "Type")
        ReadInteger(link.type);
      else if (name == "LinkLag")
        ReadInteger(link.lag);
      else if (name == "LagFormat")
        ReadInteger(link.lagFormat);
      else if (name == "CrossProject")
        link.crossProject = Flag();
      else
        ++ignored["link fields"];
    }
    // Comes last because ReadInteger names the closing element from the top of the stack in its
    // message.
    _stack.pop_back();
    // Without this, the text of the child just closed would run into that of its parent.
    _text.clear();
  }

  std::string Trimmed() const {
    const std::size_t first = _text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return _text.substr(first, _text.find_last_not_of(" \t\r\n") - first + 1);
  }

  const std::string& _fileName;
  XML_Parser _parser = nullptr;
  std::vector<std::string> _stack;
  std::string _text;
  bool _sawProject = false;
  std::string _error;
};

// The minutes of an ISO 8601 duration of hours, minutes and seconds
// ("PT8H0M0S", "PT1.5H"); false for any other form.
bool ReadDurationMinutes(const std::string& text, double& minutes) {
  // Forms with a date part or a sign, such as "P1DT8H" or "-PT8H", fail this prefix test.
  if (text.rfind("PT", 0) != 0) return false;
  minutes = 0.0;
  std::size_t at = 2;
  bool any = false;
  char lastUnit = 0;
  // Each round takes one number and its unit letter. "PT1H30M0S" gives 1 * 60, then 30 * 1, then 0
  // / 60, together 90 minutes.
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    // Refuses a unit without a number, as in "PTH", and a number without a unit, as in "PT8".
    if (end == at || end == text.size()) return false;
    double value = 0.0;
    const auto [stop, fault] = std::from_chars(text.data() + at, text.data() + end, value);
    // The scan above lets several dots through. A text like "1.2.3" is caught here, because the
    // conversion ends before the unit.
    if (fault != std::errc{} || stop != text.data() + end) return false;
    const char unit = text[end];
    const double scale = unit == 'H' ? 60.0 : unit == 'M' ? 1.0 : unit == 'S' ? 1.0 / 60.0 : 0.0;
    // Hours, minutes and seconds may each be left out but must keep this order and appear once, so
    // "PT30M1H" and "PT1H2H" are refused.
    const bool inOrder = (unit == 'H' && lastUnit == 0) || (unit == 'M' && (lastUnit == 0 || lastUnit == 'H')) ||
                         (unit == 'S' && lastUnit != 'S');
    if (scale == 0.0 || !inOrder) return false;
    minutes += value * scale;
    lastUnit = unit;
    any = true;
    at = end + 1;
  }
  // A bare "PT" has no part and is refused, while "PT0H" is a valid duration of 0.
  return any;
}

// The minutes since the epoch of "YYYY-MM-DDTHH:MM:SS" (whole minutes).
std::optional<long long> DateMinutes(const std::string& text) {
  // The fixed length shuts out fractions of a second and zone suffixes, and any seconds but 00 are
  // refused rather than rounded. It also keeps the fixed offsets used below inside the text.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text.compare(17, 2, "00") != 0) {
    return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t size, int& value) {
    const auto [end, fault] = std::from_chars(text.data() + at, text.data() + at + size, value);
    return fault == std::errc{} && end == text.data() + at + size;
  };
  int y = 0, m = 0, d = 0, hours = 0, minutes = 0;
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d) || !number(11, 2, hours) || !number(14, 2, minutes) ||
      hours > 23 || minutes > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  // Refuses dates that the calendar does not have, such as February 30.
  if (!day.ok()) return std::nullopt;
  // Clock time is counted as written, without a zone. 1970-01-02T01:30:00 is 1 * 1440 + 60 + 30 =
  // 1530.
  return static_cast<long long>(std::chrono::sys_days{day}.time_since_epoch().count()) * 1440 + hours * 60 + minutes;
}

// Builds the model from a parsed document. It holds references to the document and the file name,
// so both must outlive it, and it gathers dates, notes and counts as it goes, so one instance
// serves one Read.
class MspdiPlanReader {
 public:
  MspdiPlanReader(const MspdiDocument& document, const std::string& fileName)
      : _document(document), _fileName(fileName) {}

  bool Read(ModelDescription& model, MspdiPlanCalendars& calendars, std::string& error) {
    if (!ReadMinutesPerDay()) {
      error = _error;
      return false;
    }
    // Must run before the task loop: it decides which route ReadTask takes and fills the dates
    // that ReadManualTask looks up.
    if (!ReadManualPlan(error)) return false;
    std::vector<TaskListEntry> entries;
    std::string rootId = "project";
    std::string rootName = _document.projectName.empty() ? "project" : _document.projectName;
    for (const MspdiTask& task : _document.tasks) {
      if (task.isNull) continue;
      if (task.uid.empty()) return Fail(task, "a task without a UID", error);
      // The outline number decides where both are given: some writers
      // count the levels from 0 for the top tasks.
      std::size_t level = 1;
      if (task.outlineNumber == "0") {
        level = 0;
      } else if (!task.outlineNumber.empty()) {
        // The depth is the number of dots plus one: "1.2.3" has two dots and gives level 3.
        level = static_cast<std::size_t>(std::count(task.outlineNumber.begin(), task.outlineNumber.end(), '.')) + 1;
        if (task.outlineLevel && *task.outlineLevel != level) ++_levelsDisagreeing;
      } else if (task.outlineLevel) {
        level = *task.outlineLevel;
      }
      if (level == 0) {
        // The project's summary task stands for the root.
        if (!entries.empty()) return Fail(task, "the project's summary task (outline level 0) must come first", error);
        if (!task.links.empty()) return Fail(task, "the project's summary task has predecessor links", error);
        // The root takes over this task's UID and name but gets no entry, so its duration,
        // constraint and dates never pass through ReadTask.
        rootId = task.uid;
        if (!task.name.empty()) rootName = task.name;
        continue;
      }
      TaskListEntry entry;
      if (!ReadTask(task, level, entry)) {
        error = _error;
        return false;
      }
      entries.push_back(std::move(entry));
    }
    if (!DescribeTaskList(entries, TaskListOutline::Levels, rootId, rootName, _fileName, model, error)) return false;
    // Needs the parents and children that DescribeTaskList has just worked out, so it cannot run
    // earlier.
    if (_manualPlan && !CheckSummaryDates(model, error)) return false;
    if (!ReadCalendars(calendars, error)) return false;
    // Moved only now because both ReadManualTask and ReadCalendars add to _notes. NoteIgnored
    // likewise has to follow ReadCalendars, which fills _ignored.
    for (std::string& note : _notes) model.notes.push_back(std::move(note));
    if (_manualPlan) {
      // Elapsed minutes from the project's start, which dates the schedule.
      ModelTimeSettings& time = model.time;
      time.given = true;
      time.plan.calendars = calendars.calendars.definitions;
      // Division rounded down, so that the minute of the day stays within 0 to 1439 for starts
      // before 1970 as well. An origin of 1530 gives day 1 and minute 90; an origin of -1 gives
      // day -1 and minute 1439.
      const long long day = _origin >= 0 ? _origin / 1440 : -((1439 - _origin) / 1440);
      time.plan.startDay = std::chrono::sys_days{std::chrono::days{day}};
      time.plan.startMinute = static_cast<std::int32_t>(_origin - day * 1440);
      time.plan.timeUnit = ModelTimeUnit::Minutes;
      model.notes.push_back(_fileName +
                            ": every task is scheduled manually: the plan keeps the file's dates, "
                            "in minutes from the project's start " +
                            _document.startDate.substr(0, 16));
    }
    NoteIgnored(model);
    if (_levelsDisagreeing != 0) {
      model.notes.push_back(_fileName + ": " + std::to_string(_levelsDisagreeing) +
                            " tasks give an OutlineLevel that their OutlineNumber contradicts; the "
                            "OutlineNumber places them");
    }
    return true;
  }

 private:
  // Writes straight to the caller's error at the task's own line. Fault below fills _error instead
  // and takes a line, for helpers whose fault may lie in a link and whose caller copies _error.
  bool Fail(const MspdiTask& task, const std::string& text, std::string& error) const {
    error = _fileName + ":" + std::to_string(task.line) + ": " + Named(task) + text;
    return false;
  }
  bool Fault(std::size_t line, const MspdiTask& task, const std::string& text) {
    _error = _fileName + ":" + std::to_string(line) + ": " + Named(task) + text;
    return false;
  }
  static std::string Named(const MspdiTask& task) {
    return task.uid.empty() ? "" : "task UID " + task.uid + " \"" + task.name + "\": ";
  }

  bool ReadMinutesPerDay() {
    // An absent element leaves the default of 480 minutes. A value of 0 or less is refused below
    // because durations and lags are divided by it.
    if (_document.minutesPerDay.empty()) return true;
    const std::string& text = _document.minutesPerDay;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), _minutesPerDay);
    if (fault != std::errc{} || end != text.data() + text.size() || _minutesPerDay <= 0) {
      _error = _fileName + ": <MinutesPerDay> holds \"" + text + "\", not a positive number of minutes";
      return false;
    }
    return true;
  }

  // A date constraint that every schedule meets: no earlier than a date at
  // or before the project's start (ISO dates of one form compare as text).
  bool HoldsAlways(const MspdiTask& task) const {
    // Types 4 and 6 set only an earliest start and an earliest finish. The equal length is what
    // makes the text comparison follow time: with a start of 2024-03-04T08:00:00, a constraint at
    // 2024-03-01T08:00:00 passes.
    return (task.constraintType == 4 || task.constraintType == 6) && !task.constraintDate.empty() &&
           task.constraintDate.size() == _document.startDate.size() && task.constraintDate <= _document.startDate;
  }

  bool ReadTask(const MspdiTask& task, std::size_t level, TaskListEntry& entry) {
    entry.id = task.uid;
    entry.name = task.name;
    entry.level = level;
    entry.place = std::to_string(task.line);
    if (task.constraintType < 0 || task.constraintType > 7) {
      return Fault(task.line, task, "constraint type " + std::to_string(task.constraintType) + " is not one of 0 to 7");
    }
    // Has to come before the refusal below, which would otherwise turn away every task of a fully
    // manual plan.
    if (_manualPlan) return ReadManualTask(task, entry);
    if (task.manual) {
      return Fault(task.line, task,
                   "a manually scheduled task keeps the file's start and finish; beside automatically "
                   "scheduled tasks the schedule can place it only once it uses calendars");
    }
    // Types 0 and 1 carry no date, so they are settled here. From 2 on, a constraint passes only
    // if HoldsAlways shows that it cannot bind.
    entry.asLateAsPossible = task.constraintType == 1;
    if (task.constraintType >= 2 && !HoldsAlways(task)) {
      return Fault(task.line, task,
                   "date constraints (type " + std::to_string(task.constraintType) + ") are not supported yet");
    }
    // A summary's duration is not read, since it follows from its subtasks. A task without a
    // duration keeps the entry's default.
    if (!task.summary && !task.duration.empty()) {
      double minutes = 0.0;
      if (!ReadDurationMinutes(task.duration, minutes)) {
        return Fault(task.line, task, "the duration \"" + task.duration + "\" is not of the form PT8H0M0S");
      }
      // A duration of zero is the same in elapsed and in working time, so it is let through in any
      // format.
      if (minutes > 0.0 && IsElapsedFormat(task.durationFormat)) {
        return Fault(task.line, task,
                     "an elapsed duration counts calendar time, which needs calendars; the "
                     "schedule does not use calendars yet");
      }
      // From here on the duration is in working days: PT4H0M0S is 240 minutes, and 240 / 480 gives
      // 0.5.
      entry.duration = minutes / _minutesPerDay;
      if (!SnapToSolverUnits(entry.duration)) {
        return Fault(task.line, task,
                     "the duration \"" + task.duration + "\" is not a whole number of ten-millionths of a day");
      }
    }
    for (const MspdiTask::Link& link : task.links) {
      if (link.predecessor.empty()) return Fault(link.line, task, "a predecessor link without a PredecessorUID");
      if (link.crossProject) return Fault(link.line, task, "links to other projects are not supported");
      // Tested before the elapsed formats because 20 and 52 are both, and the message should name
      // the percent. A percent lag is refused even when it is 0, an elapsed one only when it is
      // not.
      if (IsPercentFormat(link.lagFormat)) {
        return Fault(link.line, task,
                     "percent lags are not supported: the lag is a share of the predecessor's "
                     "duration, which the link records cannot hold");
      }
      if (link.lag != 0 && IsElapsedFormat(link.lagFormat)) {
        return Fault(link.line, task,
                     "an elapsed lag counts calendar time, which needs calendars; the schedule "
                     "does not use calendars yet");
      }
      static constexpr PlannerLinkType types[] = {PlannerLinkType::FinishFinish, PlannerLinkType::FinishStart,
                                                  PlannerLinkType::StartFinish, PlannerLinkType::StartStart};
      // Guards the index into the table above, where 0 is finish-finish, 1 finish-start, 2
      // start-finish and 3 start-start.
      if (link.type < 0 || link.type > 3) {
        return Fault(link.line, task, "link type " + std::to_string(link.type) + " is not one of 0 to 3");
      }
      // Tenths of a minute to minutes to days: 4800 / 10 / 480 is 1 day. The sign is kept, so a
      // negative lag stays negative.
      double lag = static_cast<double>(link.lag) / 10.0 / _minutesPerDay;
      if (!SnapToSolverUnits(lag)) {
        return Fault(link.line, task,
                     "the lag of " + std::to_string(link.lag) +
                         " tenths of a minute is not a whole number of ten-millionths of a day");
      }
      entry.links.push_back({link.predecessor, types[link.type], lag,
                             std::to_string(link.line) + ": " + Named(task) + "predecessor link"});
    }
    return true;
  }

  // The calendars, the project's and each task's, by name. The window of
  // years that calendars are resolved over lies around the project's start.
  bool ReadCalendars(MspdiPlanCalendars& calendars, std::string& error) {
    const std::string& start = _document.startDate;
    // The epoch day stands for "no date read". It is replaced only when all three fields convert
    // and form a real date.
    std::chrono::sys_days startDay{};
    // Only the first ten characters are read, so the time of day and its form do not matter here,
    // unlike in DateMinutes.
    if (start.size() >= 10) {
      int y = 0;
      unsigned m = 0, d = 0;
      const bool read = std::from_chars(start.data(), start.data() + 4, y).ec == std::errc{} &&
                        std::from_chars(start.data() + 5, start.data() + 7, m).ec == std::errc{} &&
                        std::from_chars(start.data() + 8, start.data() + 10, d).ec == std::errc{};
      const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
      if (read && day.ok()) startDay = day;
    }
    if (startDay == std::chrono::sys_days{} && !_document.calendarCount) {
      // Without calendars no date is turned into working time.
    } else if (startDay == std::chrono::sys_days{}) {
      error = _fileName + ": the project's <StartDate> \"" + start +
              "\" is not a date, which its calendars need as the plan's start";
      return false;
    }
    if (!_document.calendars.Finish(startDay, calendars.calendars, error, _ignored)) return false;
    // An empty UID or "-1" means that no calendar is named: the result is true and the name stays
    // as it was. False is kept for a UID that no calendar carries.
    const auto nameOf = [&](const std::string& uid, std::string& name) {
      if (uid.empty() || uid == "-1") return true;
      const auto found = calendars.calendars.nameOfUid.find(uid);
      if (found == calendars.calendars.nameOfUid.end()) return false;
      name = found->second;
      return true;
    };
    if (!nameOf(_document.calendarUid, calendars.projectCalendar)) {
      const std::string where = _fileName + ":" + std::to_string(_document.calendarUidLine) +
                                ": the project's CalendarUID " + _document.calendarUid + " names no calendar";
      // Some writers name a calendar they did not write; a plan kept at its
      // file's dates places nothing in working time, so it needs none.
      if (!_manualPlan) {
        error = where;
        return false;
      }
      // This leniency covers the project's calendar only. A task that names an unknown calendar
      // fails below in either kind of plan.
      _notes.push_back(where + "; the plan, kept at its dates, needs none");
    }
    for (const MspdiTask& task : _document.tasks) {
      if (task.isNull) continue;
      std::string name;
      if (!nameOf(task.calendarUid, name)) {
        return Fail(task, "CalendarUID " + task.calendarUid + " names no calendar", error);
      }
      // Only tasks with a calendar of their own get a pair, so a task missing from the list names
      // none.
      if (!name.empty()) calendars.taskCalendars.emplace_back(task.uid, name);
    }
    if (_document.calendarCount != 0) {
      _ignored["calendars (read and checked; the schedule does not use calendars yet)"] = _document.calendarCount;
    }
    return true;
  }

  // A plan whose every task without subtasks is scheduled manually is
  // placed exactly at the file's dates, on a time axis of elapsed minutes:
  // no working time enters it.
  bool ReadManualPlan(std::string& error) {
    std::size_t leaves = 0;
    std::size_t manualLeaves = 0;
    for (std::size_t index = 0; index < _document.tasks.size(); ++index) {
      const MspdiTask& task = _document.tasks[index];
      // Skips summaries and the project's summary task by the same rule as Read: the outline
      // number decides, and the level counts only without one. An absent level does not compare
      // equal to 0.
      if (task.isNull || task.summary || task.outlineNumber == "0" ||
          (task.outlineNumber.empty() && task.outlineLevel == 0u)) {
        continue;
      }
      ++leaves;
      if (task.manual) ++manualLeaves;
    }
    // Without the first test, a file that holds no such tasks would count as fully manual, since 0
    // equals 0.
    _manualPlan = leaves != 0 && manualLeaves == leaves;
    if (!_manualPlan) return true;
    const auto origin = DateMinutes(_document.startDate);
    if (!origin) {
      error = _fileName + ": the project's <StartDate> \"" + _document.startDate +
              "\" is not a date in whole minutes, which the file's dates are counted from";
      return false;
    }
    _origin = *origin;
    for (const MspdiTask& task : _document.tasks) {
      if (task.isNull) continue;
      const std::string& startText = task.manualStart.empty() ? task.start : task.manualStart;
      const std::string& finishText = task.manualFinish.empty() ? task.finish : task.manualFinish;
      const auto start = DateMinutes(startText);
      const auto finish = DateMinutes(finishText);
      // Such a summary gets no entry in _dates, and its span is then taken from its subtasks
      // alone. A summary that gives just one of the two dates is refused below.
      if (task.summary && startText.empty() && finishText.empty()) continue;
      if (!start || !finish) {
        return Fail(task,
                    "the start \"" + startText + "\" and finish \"" + finishText +
                        "\" are not both dates in whole minutes, which a manually scheduled plan keeps",
                    error);
      }
      // With this and the next test, both stored offsets are at least 0 and in order, which the
      // span computation in CheckSummaryDates builds on.
      if (*start < _origin) return Fail(task, "starts before the project's <StartDate>", error);
      if (*finish < *start) return Fail(task, "finishes before it starts", error);
      // With a project start of 08:00, a task from 09:30 to 11:00 the same day is stored as {90,
      // 180}.
      _dates[task.uid] = {*start - _origin, *finish - _origin};
    }
    return true;
  }

  bool ReadManualTask(const MspdiTask& task, TaskListEntry& entry) {
    // Can miss only for a summary without dates, because ReadManualPlan has refused any other task
    // lacking them. That is why the lookup is used unchecked for tasks that are not summaries.
    const auto dates = _dates.find(task.uid);
    if (!task.summary) {
      // Bound and duration are in minutes here, not days, matching the time unit that Read sets
      // for a manual plan.
      entry.lowerBound = static_cast<double>(dates->second.first);
      entry.duration = static_cast<double>(dates->second.second - dates->second.first);
      // The dates win over the constraint, so a mismatch is only noted. On a summary the same
      // mismatch is an error, raised by CheckSummaryDates.
      if (task.constraintType >= 2 && !ConstraintHolds(task, dates->second)) {
        _notes.push_back(_fileName + ":" + std::to_string(task.line) + ": " + Named(task) + "its constraint (type " +
                         std::to_string(task.constraintType) + ") is not met by the dates it is scheduled manually at");
      }
    }
    for (const MspdiTask::Link& link : task.links) {
      if (link.predecessor.empty()) return Fault(link.line, task, "a predecessor link without a PredecessorUID");
      if (link.type < 0 || link.type > 3) {
        return Fault(link.line, task, "link type " + std::to_string(link.type) + " is not one of 0 to 3");
      }
      // The second test is needed because formats 20 and 52 also count as elapsed. A lag of 0
      // passes in any format.
      if (link.lag != 0 && (!IsElapsedFormat(link.lagFormat) || IsPercentFormat(link.lagFormat))) {
        return Fault(link.line, task,
                     "a lag in working time between manually scheduled tasks needs calendars, which the "
                     "schedule does not use yet");
      }
      // The time axis has whole minutes only: a lag of 15 tenths would be 1.5 minutes and is
      // refused, a lag of 300 becomes 30.
      if (link.lag % 10 != 0) {
        return Fault(
            link.line, task,
            "the elapsed lag of " + std::to_string(link.lag) + " tenths of a minute is not a whole number of minutes");
      }
      const auto from = _dates.find(link.predecessor);
      static constexpr PlannerLinkType types[] = {PlannerLinkType::FinishFinish, PlannerLinkType::FinishStart,
                                                  PlannerLinkType::StartFinish, PlannerLinkType::StartStart};
      static constexpr const char* names[] = {"FF", "FS", "SF", "SS"};
      const long long lag = link.lag / 10;
      // A link is compared only when both ends have dates. Otherwise it goes on unchecked to
      // DescribeTaskList.
      if (from != _dates.end() && dates != _dates.end()) {
        // The type's first letter is the predecessor's point, the second the task's.
        const long long predecessorPoint = link.type == 1 || link.type == 0 ? from->second.second : from->second.first;
        const long long point = link.type == 0 || link.type == 2 ? dates->second.second : dates->second.first;
        // For a finish-start link whose predecessor finishes at 180 with a lag of 30, the task
        // must start at 210 or later. A start at 200 breaks the link, which is then noted and
        // dropped, because keeping it would contradict the fixed dates.
        if (point < predecessorPoint + lag) {
          _notes.push_back(_fileName + ":" + std::to_string(link.line) + ": " + Named(task) + "the " +
                           names[link.type] + " link from task UID " + link.predecessor +
                           " is broken by the dates the tasks are scheduled manually at, which they keep; "
                           "the link is left out");
          continue;
        }
      }
      entry.links.push_back({link.predecessor, types[link.type], static_cast<double>(lag),
                             std::to_string(link.line) + ": " + Named(task) + "predecessor link"});
    }
    return true;
  }

  bool ConstraintHolds(const MspdiTask& task, std::pair<long long, long long> dates) const {
    const auto date = DateMinutes(task.constraintDate);
    // A missing or unreadable constraint date counts as not met, so callers ask only for types of
    // 2 and up, which need one.
    if (!date) return false;
    const long long at = *date - _origin;
    // Types 2, 4 and 5 look at the start, types 3, 6 and 7 at the finish, each as equal to, not
    // before or not after the date.
    switch (task.constraintType) {
      case 2:
        return dates.first == at;
      case 3:
        return dates.second == at;
      case 4:
        return dates.first >= at;
      case 5:
        return dates.first <= at;
      case 6:
        return dates.second >= at;
      case 7:
        return dates.second <= at;
      default:
        return true;
    }
  }

  // A summary spans its subtasks: the dates it gives, and a date constraint
  // on it, must be those of its subtasks' span, which the plan cannot move.
  bool CheckSummaryDates(const ModelDescription& model, std::string& error) const {
    const std::size_t count = model.activities.size();
    // The start values yield to any real span: the first child's start is below the maximum, and
    // no finish is below 0, because offsets are never negative.
    std::vector<std::pair<long long, long long>> span(count, {std::numeric_limits<long long>::max(), 0});
    // Walks backwards so that a summary's span is complete before it is merged into its own
    // parent, which relies on children having higher indexes than their parents. Index 0 is the
    // root and has no parent to merge into.
    for (std::size_t index = count; index-- > 1;) {
      const ModelActivity& activity = model.activities[index];
      if (activity.children.empty()) {
        const auto lower = static_cast<long long>(activity.lowerBound);
        span[index] = {lower, lower + static_cast<long long>(activity.duration)};
      }
      auto& parent = span[activity.parent];
      // Subtasks at {0, 60} and {90, 180} give their summary {0, 180}; the gap between them does
      // not matter.
      parent = {std::min(parent.first, span[index].first), std::max(parent.second, span[index].second)};
    }
    std::map<std::string, std::size_t> indexById;
    // Starts at 1, so the project's summary task, which stands for the root, is not found below
    // and its dates are not compared.
    for (std::size_t index = 1; index < count; ++index) indexById[model.activities[index].id] = index;
    for (const MspdiTask& task : _document.tasks) {
      const auto found = indexById.find(task.uid);
      if (task.isNull || found == indexById.end() || model.activities[found->second].children.empty()) continue;
      const auto given = _dates.find(task.uid);
      const auto& own = span[found->second];
      // A summary without dates of its own has nothing to contradict, but its constraint is still
      // tested against the span.
      if (given != _dates.end() && given->second != own) {
        return Fail(task, "spans its subtasks, which are scheduled manually at other dates than it gives", error);
      }
      if (task.constraintType >= 2 && !ConstraintHolds(task, own)) {
        return Fail(task,
                    "its constraint (type " + std::to_string(task.constraintType) +
                        ") is not met by its manually scheduled subtasks, which it spans",
                    error);
      }
    }
    return true;
  }

  void NoteIgnored(ModelDescription& model) const {
    std::string text;
    // A copy, because the document is const here and further counts are added to it.
    std::map<std::string, std::size_t> ignored = _document.ignored;
    if (!_manualPlan) {
      // The dates of automatically scheduled tasks are the schedule's to compute.
      for (const MspdiTask& task : _document.tasks) {
        // Counts each date that is present, so one task can add up to four. In a manual plan the
        // dates are used, hence the condition around this loop.
        for (const std::string* date : {&task.start, &task.finish, &task.manualStart, &task.manualFinish}) {
          if (!date->empty()) ++ignored["task fields that the schedule computes or does not use"];
        }
      }
    }
    // Kinds found in both maps are added together, so each kind appears once in the note.
    for (const auto& [kind, count] : _ignored) ignored[kind] += count;
    for (const auto& [kind, count] : ignored) {
      text += (text.empty() ? "" : ", ") + kind + ": " + std::to_string(count);
    }
    if (!text.empty()) model.notes.push_back(_fileName + ": ignored: " + text);
  }

  const MspdiDocument& _document;
  const std::string& _fileName;
  // Stays in force when the file has no MinutesPerDay.
  double _minutesPerDay = 480.0;
  std::size_t _levelsDisagreeing = 0;
  // Whether every task is scheduled manually, with the tasks' (start, finish)
  // in minutes from the project's start.
  bool _manualPlan = false;
  // Minutes since the epoch of the project's start, set only for a manual plan.
  long long _origin = 0;
  // Keyed by UID and filled by ReadManualPlan; summaries appear only if they give dates.
  std::map<std::string, std::pair<long long, long long>> _dates;
  std::vector<std::string> _notes;
  std::map<std::string, std::size_t> _ignored;
  std::string _error;
};

}  // namespace

bool LooksLikeXml(const std::string& text) {
  // Steps over a UTF-8 byte order mark, which is three bytes long. Only the first character after
  // it and any white space is examined, so a true result does not mean the text is well formed.
  std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at < text.size() && text[at] == '<';
}

// For callers that want the model alone. The calendars are still read and then dropped, so a fault
// in them fails this call too.
bool ReadMspdiModel(const std::string& text, const std::string& fileName, ModelDescription& model, std::string& error) {
  MspdiDocument document(fileName);
  if (!document.Parse(text)) {
    error = document.Error();
    return false;
  }
  MspdiPlanCalendars calendars;
  return MspdiPlanReader(document, fileName).Read(model, calendars, error);
}

// Does the same as ReadMspdiModel but hands the calendars to the caller, with the project's and
// the tasks' calendar names.
bool ReadMspdiPlan(const std::string& text, const std::string& fileName, ModelDescription& model,
                   MspdiPlanCalendars& calendars, std::string& error) {
  MspdiDocument document(fileName);
  if (!document.Parse(text)) {
    error = document.Error();
    return false;
  }
  return MspdiPlanReader(document, fileName).Read(model, calendars, error);
}
