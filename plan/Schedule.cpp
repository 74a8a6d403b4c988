/*
 * Turns a solve's report into columns of times, one set for each solved time type, and answers
 * lookups by id, row and type. Row numbers follow the report's activities and index the columns
 * too, so a row found by id serves any solved type. Inside the columns NaN marks an absent time,
 * which Times turns back into an empty optional.
 */
#include "VKTTimeSolver/Schedule.h"

#include <limits>

#include "PlanAccess.h"
#include "SolveFailure.h"

namespace vkt {

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

std::optional<double> Present(double value) {
  // NaN is the one double that differs from itself.
  if (value != value) return std::nullopt;
  return value;
}

// The columns of one solved time type of the report.
TimeColumns ColumnsOf(const ReportTimeType& solved) {
  const std::size_t rows = solved.times.size();
  TimeColumns columns;
  columns.timeType = static_cast<TimeType>(solved.timeType);
  // The columns get full length first, so a row without slack keeps NaN in its late and float
  // columns and 0 in critical.
  for (std::vector<double>* column : {&columns.earlyStart, &columns.earlyEnd, &columns.lateStart, &columns.lateEnd,
                                      &columns.totalFloat, &columns.freeFloat}) {
    column->assign(rows, missing);
  }
  columns.critical.assign(rows, 0);
  for (std::size_t row = 0; row < rows; ++row) {
    const ReportTimes& times = solved.times[row];
    columns.earlyStart[row] = times.start.value_or(missing);
    columns.earlyEnd[row] = times.end.value_or(missing);
    if (!times.slack) continue;
    columns.lateStart[row] = times.slack->lateStart;
    columns.lateEnd[row] = times.slack->lateEnd;
    columns.totalFloat[row] = times.slack->totalFloat;
    // The free float can be absent even when the other slack figures are there.
    columns.freeFloat[row] = times.slack->freeFloat.value_or(missing);
    columns.critical[row] = times.slack->critical ? 1 : 0;
  }
  return columns;
}

}  // namespace

Schedule ScheduleAccess::FromReport(std::shared_ptr<const ScheduleReport> report) {
  Schedule schedule;
  schedule._activities.reserve(report->activities.size());
  schedule._rows.reserve(report->activities.size());
  for (const ReportActivity& activity : report->activities) {
    // The size before the push is the row this activity is about to take.
    schedule._rows.emplace(activity.id, schedule._activities.size());
    std::optional<std::size_t> parent;
    if (activity.parent != ReportActivity::noParent) parent = activity.parent;
    schedule._activities.push_back(ScheduledActivity{activity.id, activity.name, parent, activity.depth,
                                                     activity.hasChildren, activity.expanded, activity.fake});
  }
  for (const ReportTimeType& solved : report->timeTypes) schedule._columns.push_back(ColumnsOf(solved));
  schedule._warning = report->warning;
  schedule._failed = SolveFailed(report->warning);
  schedule._loopActivities = report->loopActivities;
  schedule._notes = report->notes;
  if (report->calendar)
    schedule._origin = ScheduleOrigin{report->calendar->OriginMinutes(), report->calendar->MinutesPerUnit()};
  // Moved last because the lines above still read the report. The schedule then shares ownership,
  // which keeps it alive for ScheduleAccess::Report.
  schedule._report = std::move(report);
  return schedule;
}

std::size_t Schedule::Row(const std::string& id) const {
  const auto found = _rows.find(id);
  if (found == _rows.end()) Fail("the schedule has no activity " + id);
  return found->second;
}

std::vector<TimeType> Schedule::TimeTypes() const {
  std::vector<TimeType> types;
  for (const TimeColumns& columns : _columns) types.push_back(columns.timeType);
  return types;
}

const TimeColumns& Schedule::Columns(TimeType timeType) const {
  for (const TimeColumns& columns : _columns) {
    if (columns.timeType == timeType) return columns;
  }
  // Fail does not return, so no value is needed after it.
  Fail("time type " + std::to_string(static_cast<int>(timeType)) + " was not solved");
}

ActivityTimes Schedule::Times(TimeType timeType, std::size_t row) const {
  const TimeColumns& columns = Columns(timeType);
  // Checked before the columns are indexed, since operator[] on a vector checks nothing. An
  // unsolved type has already thrown by then.
  if (row >= _activities.size()) Fail("the schedule has no row " + std::to_string(row));
  ActivityTimes times{Present(columns.earlyStart[row]),
                      Present(columns.earlyEnd[row]),
                      Present(columns.lateStart[row]),
                      Present(columns.lateEnd[row]),
                      Present(columns.totalFloat[row]),
                      Present(columns.freeFloat[row]),
                      std::nullopt};
  // A 0 in critical can mean either not critical or not known. The total float tells them apart:
  // without it, critical stays empty.
  if (times.totalFloat) times.critical = columns.critical[row] != 0;
  return times;
}

}  // namespace vkt
