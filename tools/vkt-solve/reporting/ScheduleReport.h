// What one run of the scheduler found, as the output writers take it: the
// activities in depth-first pre-order (the root first), the relations between
// them, and their start and end for every solved time type.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ScheduleCalendar.h"

struct ReportActivity {
  static constexpr std::size_t noParent = static_cast<std::size_t>(-1);

  std::string id;
  std::string name;
  // 0 for the root.
  std::size_t depth = 0;
  // The position of the parent in the report's activities.
  std::size_t parent = noParent;
  bool hasChildren = false;
  bool expanded = true;
  // A fake activity added by a what-if edit.
  bool fake = false;
};

enum class ReportRelationKind { Precedence, StartStart, EndEnd, Delay };

// A relation from activity `from` to activity `to` (positions in the
// report's activities), as the model or a what-if edit states it.
struct ReportRelation {
  std::size_t from = 0;
  std::size_t to = 0;
  ReportRelationKind kind = ReportRelationKind::Precedence;
  double delay = 0.0;
  // The delay mode the model states (0 at least the delay, 1 between 0 and
  // the delay, other values exactly it); absent for a relation of a what-if
  // edit, whose mode the network takes from the records it already holds.
  std::optional<int> mode;
};

// The late dates and float of one activity in one time type.
struct ReportFloat {
  double lateStart = 0.0;
  double lateEnd = 0.0;
  double totalFloat = 0.0;
  // Only for an activity without children that some relation or its parent's
  // end holds.
  std::optional<double> freeFloat;
  bool critical = false;
};

// Start and end of one activity; absent when the solve gave none. The float
// figures are absent when they were not asked for or the activity has none.
struct ReportTimes {
  std::optional<double> start;
  std::optional<double> end;
  std::optional<ReportFloat> slack = std::nullopt;
};

struct ReportTimeType {
  int timeType = 0;
  // Parallel to the report's activities.
  std::vector<ReportTimes> times;
};

struct ScheduleReport {
  // The model as the user named it.
  std::string modelName;
  // The title of the chart and the page (--title); the root's name when empty.
  std::string title;
  // Empty when the solve left no warning. When constraints contradict each
  // other it ends with the planner's message that names them in the order of
  // their cycle, or, when they could not be named, with the library's line
  // that names the activities of the loop.
  std::string warning;
  // The names of the activities of that cycle or loop, in order, when the
  // solve failed on one.
  std::vector<std::string> loopActivities;
  // What the run did that the user should hear of, without being a fault:
  // what-if edits that change nothing or act unexpectedly.
  std::vector<std::string> notes;
  std::vector<ReportActivity> activities;
  // Listed only for a run that draws them (a chart or a page).
  std::vector<ReportRelation> relations;
  // The solved range in ascending order, all listed even when the solve
  // stopped early.
  std::vector<ReportTimeType> timeTypes;
  // The dates of the times, when the user gave a start date.
  std::optional<ScheduleCalendar> calendar;
  // Whether the table and CSV show the float columns (--float).
  bool floatColumns = false;
  // Whether the table's titles name the time type: only when the user chose
  // one, on the command line or by the model's displayed type.
  bool timeTypeChosen = false;
};
