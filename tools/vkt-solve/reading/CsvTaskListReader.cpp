/*
 * Turns the text of a CSV task list into a ModelDescription, or into one message about the first
 * fault met. The text is cut into records, the header record fixes what each column means, and the
 * task rows become TaskListEntry values from which DescribeTaskList makes the model. The steps
 * must run in that order, since each reads what the one before left in the reader's members:
 * records, then columns, then the set of ids that predecessor cells are matched against. A step
 * that fails leaves its message in _error and answers false, which ends the run.
 */
#include "CsvTaskListReader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <unordered_set>
#include <vector>

#include "TaskListModel.h"

namespace {

// The working time of the units a task list may use, in days.
constexpr double hoursPerDay = 8.0;
constexpr double daysPerWeek = 5.0;

// The enumerators' values index the `seen` array in ReadHeader, so a new kind needs a larger array
// there as well as a case in ReadTask.
enum class Column { Id, Name, Duration, Predecessors, Level, Parent, Constraint, Deadline, Calendar, Unknown };

struct ColumnName {
  const char* name;
  Column column;
};
// The names stand here as HeaderKey answers them, in lower case with single spaces; any other
// spelling would never match. Several names may share a kind, but a header may use just one of
// them: "id" beside "uid" is refused.
constexpr ColumnName columnNames[] = {
    {"id", Column::Id},
    {"uid", Column::Id},
    {"task id", Column::Id},
    {"name", Column::Name},
    {"task name", Column::Name},
    {"task", Column::Name},
    {"duration", Column::Duration},
    {"predecessors", Column::Predecessors},
    {"predecessor", Column::Predecessors},
    {"outline level", Column::Level},
    {"level", Column::Level},
    {"parent", Column::Parent},
    {"parent id", Column::Parent},
    {"constraint", Column::Constraint},
    {"constraint type", Column::Constraint},
    {"constraint date", Column::Constraint},
    {"deadline", Column::Deadline},
    {"calendar", Column::Calendar},
};

// The casts matter for bytes above 127, because std::isspace is undefined for negative values.
// Blank text gives an empty string, as the second loop stops at `first`.
std::string Trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

std::string Lower(std::string text) {
  for (char& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return text;
}

// A header cell in lower case, its runs of blanks, '_' and '-' one space.
std::string HeaderKey(const std::string& cell) {
  std::string key;
  for (char character : Lower(Trim(cell))) {
    const bool blank = character == ' ' || character == '_' || character == '-' || character == '\t';
    if (!blank) {
      key += character;
    } else if (!key.empty() && key.back() != ' ') {
      // A space is written only after a kept character, so leading separators vanish and a run
      // leaves one: " Task__Name" becomes "task name".
      key += ' ';
    }
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

Column ColumnOf(const std::string& cell) {
  const std::string key = HeaderKey(cell);
  for (const ColumnName& known : columnNames) {
    if (key == known.name) return known.column;
  }
  return Column::Unknown;
}

// One record of the file: its cells and the line it starts on.
struct Record {
  std::size_t line = 0;
  std::vector<std::string> cells;
};

// The separator: the one of ',' and ';' that the header row holds more of
// outside quotes (a comma on a tie).
char SeparatorOf(std::string_view text) {
  std::size_t commas = 0;
  std::size_t semicolons = 0;
  bool quoted = false;
  for (char character : text) {
    // A doubled quote flips the state twice and so leaves it as it was. A line break inside quotes
    // does not end the header row.
    if (character == '"') quoted = !quoted;
    if (quoted) continue;
    if (character == '\n') break;
    commas += character == ',';
    semicolons += character == ';';
  }
  return semicolons > commas ? ';' : ',';
}

class CsvTaskListReader {
 public:
  CsvTaskListReader(std::string_view text, const std::string& fileName) : _text(text), _fileName(fileName) {
    // A UTF-8 byte order mark would otherwise stick to the first header cell, and an "id" there
    // would match no known name.
    if (_text.substr(0, 3) == "\xEF\xBB\xBF") _text.remove_prefix(3);
    _separator = SeparatorOf(_text);
  }

  bool Read(ModelDescription& model, std::string& error) {
    // The && chain stops at the first step that fails, so _error holds one message. The model is
    // not touched before DescribeTaskList, which writes its own faults straight to `error`.
    // Nothing clears the member lists, so a reader serves one call of Read.
    if (!SplitRecords() || !ReadHeader() || !ReadTasks()) {
      error = _error;
      return false;
    }
    if (!DescribeTaskList(_tasks, _outline, "project", "project", _fileName, model, error)) return false;
    for (const std::string& note : _notes) model.notes.push_back(note);
    return true;
  }

 private:
  // Answers false, so that a caller can store the message and fail in one return statement.
  bool Fault(std::size_t line, const std::string& text) {
    _error = _fileName + ":" + std::to_string(line) + ": " + text;
    return false;
  }

  // Takes a column counted from 0 and reports it from 1, as in "tasks.csv:7: column 3 (Duration):
  // ...". _header must be filled and `column` must lie within it.
  bool CellFault(const Record& record, std::size_t column, const std::string& text) {
    return Fault(record.line, "column " + std::to_string(column + 1) + " (" + Trim(_header[column]) + "): " + text);
  }

  // Splits the text into records by RFC 4180: a quoted cell may hold the
  // separator, line breaks and doubled quotes; lines end in LF or CRLF.
  bool SplitRecords() {
    std::size_t line = 1;
    std::size_t at = 0;
    Record record{line, {}};
    std::string cell;
    bool cellStarted = false;
    while (at < _text.size()) {
      const char character = _text[at];
      // Blanks before the opening quote are allowed and dropped. Once a quoted cell has closed,
      // cellStarted keeps a second quoted part from opening in the same cell.
      if (character == '"' && !cellStarted && Trim(cell).empty()) {
        cell.clear();
        const std::size_t opened = line;
        ++at;
        for (;;) {
          // An unclosed quote swallows the rest of the text, so the message names the line where
          // the quote opened, not the last one.
          if (at >= _text.size()) return Fault(opened, "a quoted cell is never closed");
          if (_text[at] == '"') {
            if (at + 1 < _text.size() && _text[at + 1] == '"') {
              cell += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          if (_text[at] == '\n') ++line;
          cell += _text[at++];
        }
        cellStarted = true;
        while (at < _text.size() && (_text[at] == ' ' || _text[at] == '\t')) ++at;
        // A CR is let through because it may begin the CRLF that ends the row; the outer loop then
        // handles it.
        if (at < _text.size() && _text[at] != _separator && _text[at] != '\n' && _text[at] != '\r') {
          return Fault(line, "text after the closing quote of a cell");
        }
        continue;
      }
      if (character == '"') return Fault(line, "a quote inside an unquoted cell (quote the whole cell)");
      if (character == _separator) {
        record.cells.push_back(std::move(cell));
        cell.clear();
        cellStarted = false;
        ++at;
        continue;
      }
      // Only the CR is dropped here; the LF after it ends the record on the next turn. Inside a
      // quoted cell both characters are kept.
      if (character == '\r' && at + 1 < _text.size() && _text[at + 1] == '\n') {
        ++at;
        continue;
      }
      if (character == '\n') {
        record.cells.push_back(std::move(cell));
        EndRecord(record);
        cell.clear();
        cellStarted = false;
        ++line;
        // The line was counted up first, so the new record carries the line it starts on, also
        // after cells that span several lines.
        record = Record{line, {}};
        ++at;
        continue;
      }
      cell += character;
      ++at;
    }
    // Ends a last row that has no line break. The check on record.cells keeps the empty cell after
    // a final separator, as in "a,"; a text that ends in a line break adds nothing.
    if (!cell.empty() || cellStarted || !record.cells.empty()) {
      record.cells.push_back(std::move(cell));
      EndRecord(record);
    }
    if (_records.empty()) return Fault(1, "no header row");
    return true;
  }

  // Keeps a record unless every cell of it is blank.
  void EndRecord(Record& record) {
    for (const std::string& cell : record.cells) {
      if (!Trim(cell).empty()) {
        // The move empties the list this loop walks, so the function must return at once.
        _records.push_back(std::move(record));
        return;
      }
    }
  }

  bool ReadHeader() {
    const Record& header = _records.front();
    _header = header.cells;
    // One flag for each Column value, Unknown included. Unknown columns never set theirs, so a
    // header may hold several of them.
    std::array<bool, 10> seen{};
    for (std::size_t column = 0; column < _header.size(); ++column) {
      const Column kind = ColumnOf(_header[column]);
      _columns.push_back(kind);
      if (kind == Column::Unknown) {
        _notes.push_back(_fileName + ": the column \"" + Trim(_header[column]) + "\" is ignored");
        continue;
      }
      if (seen[static_cast<std::size_t>(kind)]) {
        return CellFault(header, column, "a second column of this meaning");
      }
      seen[static_cast<std::size_t>(kind)] = true;
    }
    if (!seen[static_cast<std::size_t>(Column::Id)]) return Fault(header.line, "the header names no id column");
    if (!seen[static_cast<std::size_t>(Column::Duration)]) {
      return Fault(header.line, "the header names no duration column");
    }
    if (seen[static_cast<std::size_t>(Column::Level)] && seen[static_cast<std::size_t>(Column::Parent)]) {
      return Fault(header.line, "the header names both an outline level and a parent column; give one");
    }
    // Levels is also the choice when the header has neither an outline level nor a parent column.
    _outline = seen[static_cast<std::size_t>(Column::Parent)] ? TaskListOutline::ParentIds : TaskListOutline::Levels;
    return true;
  }

  // Reads an amount with its unit ("5d", "4h", "1.5 w", "3"), in days; a
  // leading sign only when `signed`.
  bool ReadAmount(const Record& record, std::size_t column, std::string_view cell, bool withSign, double& days) {
    const std::string text = Trim(cell);
    std::size_t at = 0;
    double sign = 1.0;
    if (withSign && at < text.size() && (text[at] == '+' || text[at] == '-')) {
      sign = text[at] == '-' ? -1.0 : 1.0;
      ++at;
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    std::string number;
    // A comma counts as the decimal point only where ';' separates cells: there "1,5d" is 1.5
    // days. With comma separators the number stops at the comma, and ",5d" is refused as a unit.
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' ||
                                (text[at] == ',' && _separator == ';'))) {
      number += text[at] == ',' ? '.' : text[at];
      ++at;
    }
    double value = 0.0;
    const auto [end, fault] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must be used up to its end: for "1.2.3" from_chars stops at the second point, and
    // the amount is refused.
    if (number.empty() || fault != std::errc{} || end != number.data() + number.size()) {
      return CellFault(record, column, "\"" + text + "\" is not an amount with a unit such as 5d or 4h");
    }
    const std::string unit = Lower(Trim(std::string_view(text).substr(at)));
    double scale = 0.0;
    if (unit.empty() || unit == "d" || unit == "day" || unit == "days") {
      scale = 1.0;
    } else if (unit == "h" || unit == "hr" || unit == "hrs" || unit == "hour" || unit == "hours") {
      scale = 1.0 / hoursPerDay;
    } else if (unit == "w" || unit == "wk" || unit == "wks" || unit == "week" || unit == "weeks") {
      scale = daysPerWeek;
    } else if (unit == "m" || unit == "min" || unit == "mins" || unit == "minute" || unit == "minutes") {
      scale = 1.0 / (hoursPerDay * 60.0);
    } else if (unit == "%") {
      return CellFault(record, column, "\"" + text + "\": percent lags are not supported; give the lag in time units");
    } else if (unit == "mo" || unit == "mon" || unit == "month" || unit == "months") {
      return CellFault(record, column, "\"" + text + "\": months have no fixed number of working days; use d or w");
    } else if (unit.size() > 1 && unit[0] == 'e') {
      return CellFault(record, column,
                       "\"" + text +
                           "\": elapsed units count calendar time, which needs calendars; the "
                           "schedule does not use calendars yet");
    } else {
      return CellFault(record, column, "\"" + text + "\" has an unknown unit \"" + unit + "\" (use d, h, w or min)");
    }
    // "1.5 w" gives 1.5 * 5 = 7.5 days, "90min" gives 90 / 480 = 0.1875, and a lag of "-4h" gives
    // -0.5.
    days = sign * value * scale;
    if (!SnapToSolverUnits(days)) {
      return CellFault(record, column, "\"" + text + "\" is not a whole number of ten-millionths of a day");
    }
    return true;
  }

  // The type and lag after a task id in a predecessor reference: nothing
  // (FS), a type, or a type with a signed lag.
  bool ReadLinkRest(const Record& record, std::size_t column, const std::string& rest, PlannerLinkType& type,
                    double& lag) {
    lag = 0.0;
    type = PlannerLinkType::FinishStart;
    if (rest.empty()) return true;
    if (rest.size() < 2) return false;
    const std::string code = Lower(rest.substr(0, 2));
    if (code == "fs") {
      type = PlannerLinkType::FinishStart;
    } else if (code == "ss") {
      type = PlannerLinkType::StartStart;
    } else if (code == "ff") {
      type = PlannerLinkType::FinishFinish;
    } else if (code == "sf") {
      type = PlannerLinkType::StartFinish;
    } else {
      // This false leaves _error alone: the text is no link type, so the caller goes on to a
      // shorter id. A bad amount after a valid type answers false too, but with a message set.
      return false;
    }
    const std::string lagText = Trim(std::string_view(rest).substr(2));
    if (lagText.empty()) return true;
    // A lag needs its sign, so "FS2d" is not accepted while "FS+2d" is.
    if (lagText[0] != '+' && lagText[0] != '-') return false;
    return ReadAmount(record, column, lagText, true, lag);
  }

  // A predecessor cell: references separated by ';' or ','. Each starts with
  // a known id, found by trying every split, so that an id ending in "FS" is
  // still found; a reference that two ids can read is a fault.
  bool ReadPredecessors(const Record& record, std::size_t column, const std::string& cell, TaskListEntry& task) {
    std::vector<std::string> references;
    std::string current;
    for (char character : cell) {
      if (character == ';' || character == ',') {
        references.push_back(Trim(current));
        current.clear();
      } else {
        current += character;
      }
    }
    // The last reference has no separator after it. A cell such as "3;5;" leaves an empty one
    // here, which the loop below skips, as it does for an empty cell.
    references.push_back(Trim(current));
    for (const std::string& reference : references) {
      if (reference.empty()) continue;
      std::vector<std::string> readings;
      TaskListLink found;
      // Tries the longest id first and goes on through all the splits, to notice a second reading.
      // For "3FS+2d" with the known id "3", the split after "3" leaves "FS+2d", a finish-start
      // link with a lag of 2 days.
      for (std::size_t split = reference.size(); split >= 1; --split) {
        // Without this skip "3 FS" would yield the id "3" twice, once with the blank and once
        // without, and count as ambiguous.
        if (std::isspace(static_cast<unsigned char>(reference[split - 1]))) continue;
        const std::string id = Trim(std::string_view(reference).substr(0, split));
        if (_ids.count(id) == 0) continue;
        PlannerLinkType type = PlannerLinkType::FinishStart;
        double lag = 0.0;
        // Comparing _error before and after the call tells a malformed lag, which ends the run,
        // from a split that merely does not fit.
        const std::string saved = _error;
        if (!ReadLinkRest(record, column, Trim(std::string_view(reference).substr(split)), type, lag)) {
          if (_error != saved) return false;  // a malformed lag after a known id and type
          continue;
        }
        readings.push_back("\"" + id + "\"");
        found = {id, type, lag, ""};
      }
      if (readings.empty()) {
        return CellFault(record, column,
                         "\"" + reference +
                             "\" names no known task (expected an id, then FS, SS, FF "
                             "or SF, then a lag such as +2d)");
      }
      // With the ids "1" and "1FS" both known, "1FS" reads as the whole id or as "1" with the type
      // FS, so neither is chosen.
      if (readings.size() > 1) {
        return CellFault(record, column,
                         "\"" + reference + "\" can be read as a link to " + readings[0] + " or to " + readings[1]);
      }
      // Has the form of a cell fault without the file name, so that a later message about this
      // link can point to its cell.
      found.place = std::to_string(record.line) + ": column " + std::to_string(column + 1) + " (" +
                    Trim(_header[column]) + ") \"" + reference + "\"";
      task.links.push_back(std::move(found));
    }
    return true;
  }

  bool ReadTasks() {
    const std::size_t idColumn = ColumnIndex(Column::Id);
    for (std::size_t position = 1; position < _records.size(); ++position) {
      const Record& record = _records[position];
      // Blank cells beyond the header are tolerated. Fault is used and not CellFault, which would
      // look up a header cell that does not exist.
      for (std::size_t extra = _header.size(); extra < record.cells.size(); ++extra) {
        if (!Trim(record.cells[extra]).empty()) {
          return Fault(record.line, "the row has a cell in column " + std::to_string(extra + 1) +
                                        ", beyond the header's " + std::to_string(_header.size()));
        }
      }
      const std::string id = idColumn < record.cells.size() ? Trim(record.cells[idColumn]) : "";
      if (id.empty()) return CellFault(record, idColumn, "the task has no id");
      // All ids are gathered before a task is read, so that a predecessor may name a row further
      // down.
      _ids.insert(id);
    }
    for (std::size_t position = 1; position < _records.size(); ++position) {
      if (!ReadTask(_records[position])) return false;
    }
    return true;
  }

  bool ReadTask(const Record& record) {
    TaskListEntry task;
    task.place = std::to_string(record.line);
    for (std::size_t column = 0; column < _columns.size(); ++column) {
      // A row shorter than the header reads as if its missing cells were empty.
      const std::string cell = column < record.cells.size() ? Trim(record.cells[column]) : "";
      switch (_columns[column]) {
        case Column::Id:
          task.id = cell;
          break;
        case Column::Name:
          task.name = cell;
          break;
        case Column::Duration:
          task.durationGiven = !cell.empty();
          // An empty cell leaves durationGiven false, which tells it from an explicit "0d". No
          // sign is allowed, so "-3d" is refused.
          if (task.durationGiven && !ReadAmount(record, column, cell, false, task.duration)) return false;
          break;
        case Column::Predecessors:
          if (!ReadPredecessors(record, column, cell, task)) return false;
          break;
        case Column::Level: {
          std::size_t level = 0;
          const auto [end, fault] = std::from_chars(cell.data(), cell.data() + cell.size(), level);
          // Where the level column exists, each task must fill it: an empty cell, "0", "-1" and
          // "1.5" all fail here.
          if (cell.empty() || fault != std::errc{} || end != cell.data() + cell.size() || level < 1) {
            return CellFault(record, column, "\"" + cell + "\" is not an outline level (1 for a top task)");
          }
          task.level = level;
          break;
        }
        case Column::Parent:
          task.parentId = cell;
          break;
        case Column::Constraint: {
          // HeaderKey evens out the spelling, so "As_Late-As Possible" is understood too. An empty
          // cell means the same as ASAP.
          const std::string kind = HeaderKey(cell);
          if (kind == "alap" || kind == "as late as possible") {
            task.asLateAsPossible = true;
          } else if (!kind.empty() && kind != "asap" && kind != "as soon as possible") {
            return CellFault(record, column,
                             "\"" + cell +
                                 "\": date constraints are not supported yet (ASAP and "
                                 "ALAP are)");
          }
          break;
        }
        case Column::Deadline:
          if (!cell.empty()) return CellFault(record, column, "deadlines are not supported yet");
          break;
        case Column::Calendar:
          if (!cell.empty()) return CellFault(record, column, "the schedule does not use calendars yet");
          break;
        case Column::Unknown:
          break;
      }
    }
    _tasks.push_back(std::move(task));
    return true;
  }

  // Answers the number of columns when the kind is absent. ReadHeader has made sure of the id
  // column before ReadTasks asks for it.
  std::size_t ColumnIndex(Column kind) const {
    for (std::size_t column = 0; column < _columns.size(); ++column) {
      if (_columns[column] == kind) return column;
    }
    return _columns.size();
  }

  std::string_view _text;
  // A reference, like the view above it: the text and the name must outlive the reader.
  const std::string& _fileName;
  char _separator = ',';
  std::vector<Record> _records;
  std::vector<std::string> _header;
  // Runs parallel to _header: the same index gives a column's meaning and its title.
  std::vector<Column> _columns;
  TaskListOutline _outline = TaskListOutline::Levels;
  std::unordered_set<std::string> _ids;
  std::vector<TaskListEntry> _tasks;
  std::vector<std::string> _notes;
  std::string _error;
};

}  // namespace

bool ReadCsvTaskList(const std::string& text, const std::string& fileName, ModelDescription& model,
                     std::string& error) {
  return CsvTaskListReader(text, fileName).Read(model, error);
}
