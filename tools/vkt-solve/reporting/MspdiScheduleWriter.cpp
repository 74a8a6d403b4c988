/*
 * Checks whether a model's relations fit MSPDI links, and builds the MSPDI document of a solved
 * schedule as one string. The writer first turns the relations into link texts stored by successor
 * row, then writes the project header and a calendar without breaks, and last walks the rows,
 * adding each task with its stored links. Row 0 is the root throughout: it gets UID 0, names the
 * project and takes part in no link. Model times are scaled to days before they become durations,
 * lags or slack.
 */
#include "MspdiScheduleWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GanttXmlText.h"

namespace {

constexpr double minutesPerDay = 1440.0;

// Whole tenths of a minute of `days`, when `days` holds a whole number.
bool TenthsOfMinutes(double days, long long& tenths) {
  // A day has 14400 tenths of a minute, so 0.5 days give 7200 and pass, while 0.0001 days give
  // 1.44, which leaves 1 in `tenths` and answers false. The tolerance of 1e-6 absorbs the rounding
  // noise of the product.
  const double value = days * minutesPerDay * 10.0;
  tenths = std::llround(value);
  return std::isfinite(value) && std::fabs(value - static_cast<double>(tenths)) < 1e-6;
}

// `days` as an ISO 8601 duration of hours, minutes and seconds, to the
// solver's resolution of a ten-millionth of a day.
std::string Duration(double days) {
  // Negative spans count as zero. Rounding to 1e-7 days comes before the change to seconds, so
  // that noise in the times does not show up as fractions of a second.
  const double seconds = std::round(std::max(0.0, days) * 1e7) / 1e7 * minutesPerDay * 60.0;
  // The small addition keeps a product just below a whole second from falling to the second
  // before; `rest` is then slightly negative and takes the whole-number form. For example, 1.5
  // days are 129600 seconds, written PT36H0M0S.
  const long long whole = static_cast<long long>(std::floor(seconds + 1e-9));
  char text[96];
  const double rest = seconds - static_cast<double>(whole);
  if (rest < 1e-9) {
    std::snprintf(text, sizeof text, "PT%lldH%lldM%lldS", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    // Five decimals are enough, since the smallest step of 1e-7 days is 0.00864 seconds.
    std::snprintf(text, sizeof text, "PT%lldH%lldM%.5fS", whole / 3600, whole / 60 % 60,
                  static_cast<double>(whole % 60) + rest);
  }
  return text;
}

// The ids as UIDs when every task's id is a whole number from 1 and the
// root's is 0 or not a number; else the rows' numbers.
std::vector<std::string> UidsOf(const ScheduleReport& report) {
  std::vector<std::string> uids;
  bool kept = true;
  // One unsuitable id gives up the ids of all rows, so that kept ids and row numbers never mix and
  // collide. Ids "7" and "12" are kept, but with "A3" among them the rows become 1, 2, 3. The
  // root's own id is not looked at.
  for (std::size_t row = 1; row < report.activities.size() && kept; ++row) {
    const std::string& id = report.activities[row].id;
    unsigned long long value = 0;
    const auto [end, fault] = std::from_chars(id.data(), id.data() + id.size(), value);
    // The whole id must be digits without a leading zero, at most nine of them, which fits a
    // signed 32-bit integer. An empty id already fails in from_chars, before id[0] is read.
    kept = fault == std::errc{} && end == id.data() + id.size() && value >= 1 && id[0] != '0' && id.size() < 10;
  }
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    uids.push_back(row == 0 ? "0" : kept ? report.activities[row].id : std::to_string(row));
  }
  return uids;
}

// Tenths of minutes as an integer element, for slack.
std::string Slack(const char* name, double days) {
  long long tenths = 0;
  // The answer is ignored here: slack that is no whole number of tenths is written as the nearest
  // one, whereas such a lag makes the export fail.
  TenthsOfMinutes(days, tenths);
  return std::string("<") + name + ">" + std::to_string(tenths) + "</" + name + ">";
}

}  // namespace

bool CheckMspdiLinks(const ModelDescription& model, std::string& error) {
  if (!model.lagMaxima.empty()) {
    error = "MSPDI links have no maximum lag: activity \"" + model.activities[model.lagMaxima[0].owner].id +
            "\" has a link with a maxLag";
    return false;
  }
  if (!model.lateActivities.empty()) {
    error = "activity \"" + model.activities[model.lateActivities[0]].id +
            "\" is placed as late as possible, which the MSPDI export does not write yet";
    return false;
  }
  for (const ModelActivity& activity : model.activities) {
    for (const ModelQuery& query : activity.queries) {
      // Family and variant must match together. This test comes before the entries are read, so a
      // query of another form is refused even when it has no entries.
      const bool linkQuery = (query.family == PrecedenceFamily::Predecessor && query.variant == 1) ||
                             (query.family == PrecedenceFamily::DelayPredecessor && query.variant == 1) ||
                             (query.family == PrecedenceFamily::StartStart && query.variant == 5) ||
                             (query.family == PrecedenceFamily::EndEnd && query.variant == 5);
      if (!linkQuery) {
        error = "activity \"" + activity.id + "\" has relations in the solver's terms that MSPDI links cannot say";
        return false;
      }
      for (const ModelRelatedActivity& entry : query.entries) {
        if (entry.mode != 0) {
          error = "activity \"" + activity.id +
                  "\" has a link with a maximum or exact lag, which MSPDI links "
                  "cannot say";
          return false;
        }
      }
    }
  }
  return true;
}

bool WriteScheduleMspdi(const ScheduleReport& report, std::string& text, std::string& error) {
  // The calendar, a first time type and the root's row are used without a test, so the caller must
  // provide all three.
  const ScheduleCalendar& calendar = *report.calendar;
  // The days of one time unit: a model may count in hours or minutes.
  const double days = calendar.MinutesPerUnit() / minutesPerDay;
  const ReportTimeType& solved = report.timeTypes.front();
  const std::vector<std::string> uids = UidsOf(report);
  const auto date = [&](const std::optional<double>& time) {
    const std::optional<std::string> written = time ? calendar.DateAndTimeText(*time) : std::nullopt;
    return written ? *written + ":00" : std::string();
  };
  // The links of each task, as predecessor links of the later one.
  std::vector<std::string> links(report.activities.size());
  for (const ReportRelation& relation : report.relations) {
    if (relation.from == 0 || relation.to == 0 || relation.from == relation.to) continue;  // never linked
    // MSPDI numbers its link types 0 for finish-to-finish, 1 for finish-to-start, 2 for
    // start-to-finish and 3 for start-to-start; no relation kind here leads to 2.
    int type = 1;
    switch (relation.kind) {
      case ReportRelationKind::Precedence:
      case ReportRelationKind::Delay:
        type = 1;
        break;
      case ReportRelationKind::StartStart:
        type = 3;
        break;
      case ReportRelationKind::EndEnd:
        type = 0;
        break;
    }
    long long lag = 0;
    // A plain precedence always has lag 0, whatever its delay field holds. Other delays are in
    // model units: with 60 minutes per unit, a delay of 2 gives 1200 tenths. Failing here leaves
    // `text` untouched.
    if (!TenthsOfMinutes(relation.kind == ReportRelationKind::Precedence ? 0.0 : relation.delay * days, lag)) {
      error = "the lag of the link of \"" + report.activities[relation.to].id + "\" to \"" +
              report.activities[relation.from].id + "\" is not a whole number of tenths of a minute";
      return false;
    }
    // LinkLag is in tenths of a minute whatever LagFormat says; 7 only selects days for display.
    links[relation.to] += "<PredecessorLink><PredecessorUID>" + uids[relation.from] + "</PredecessorUID><Type>" +
                          std::to_string(type) + "</Type><LinkLag>" + std::to_string(lag) +
                          "</LinkLag><LagFormat>7</LagFormat></PredecessorLink>";
  }
  // Time 0 of the schedule is the project's start, and the root's end is its finish.
  const std::string start = date(0.0);
  std::string finish;
  if (!solved.times.empty()) finish = date(solved.times[0].end);
  text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Project xmlns=\"http://schemas.microsoft.com/project\">\n";
  text += "<Name>" + EscapeXmlText(report.activities[0].name) + "</Name>\n";
  text += "<ScheduleFromStart>1</ScheduleFromStart>\n<StartDate>" + start + "</StartDate>\n";
  if (!finish.empty()) text += "<FinishDate>" + finish + "</FinishDate>\n";
  // These figures must agree with minutesPerDay and the calendar below, or a reader would convert
  // durations into other day counts.
  text +=
      "<CalendarUID>1</CalendarUID>\n<MinutesPerDay>1440</MinutesPerDay>\n<MinutesPerWeek>10080</MinutesPerWeek>\n"
      "<DaysPerMonth>30</DaysPerMonth>\n";
  text +=
      "<Calendars>\n<Calendar><UID>1</UID><Name>Around the clock</Name><IsBaseCalendar>1</IsBaseCalendar>"
      "<WeekDays>";
  for (int day = 1; day <= 7; ++day) {
    // A working time from midnight to midnight covers the whole day.
    text +=
        "<WeekDay><DayType>" + std::to_string(day) +
        "</DayType><DayWorking>1</DayWorking><WorkingTimes>"
        "<WorkingTime><FromTime>00:00:00</FromTime><ToTime>00:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>";
  }
  text += "</WeekDays></Calendar>\n</Calendars>\n<Tasks>\n";
  std::vector<std::size_t> childNumber(report.activities.size(), 0);
  std::vector<std::string> outline(report.activities.size());
  for (std::size_t row = 0; row < report.activities.size(); ++row) {
    const ReportActivity& activity = report.activities[row];
    const ReportTimes& times = solved.times[row];
    if (row > 0) {
      const std::size_t parent = activity.parent;
      // A parent's row must come before its children's, as its outline number is the prefix of
      // theirs. The second child of the third top-level task gets "3.2"; top-level tasks have no
      // prefix.
      const std::string number = std::to_string(++childNumber[parent]);
      outline[row] = parent == 0 ? number : outline[parent] + "." + number;
    }
    // Both times are read below, so a row without them ends the export. By then `text` holds part
    // of the document and must not be used.
    if (!times.start || !times.end) {
      error = "the solve left \"" + activity.id + "\" without times, so no MSPDI document is written";
      return false;
    }
    const double span = *times.end - *times.start;
    text += "<Task><UID>" + uids[row] + "</UID><ID>" + std::to_string(row) + "</ID><Name>" +
            EscapeXmlText(activity.name) + "</Name>";
    if (row > 0) text += "<OutlineNumber>" + outline[row] + "</OutlineNumber>";
    text += "<OutlineLevel>" + std::to_string(activity.depth) + "</OutlineLevel>";
    text += "<Start>" + date(times.start) + "</Start><Finish>" + date(times.end) + "</Finish>";
    text += "<Duration>" + Duration(span * days) + "</Duration><DurationFormat>7</DurationFormat>";
    // Only a childless task of exactly zero length is a milestone; a summary of zero length stays
    // a summary.
    text += std::string("<Milestone>") + (!activity.hasChildren && span == 0.0 ? "1" : "0") + "</Milestone>";
    text += std::string("<Summary>") + (activity.hasChildren ? "1" : "0") + "</Summary>";
    if (times.slack) {
      const ReportFloat& slack = *times.slack;
      text += std::string("<Critical>") + (slack.critical ? "1" : "0") + "</Critical>";
      text += "<EarlyStart>" + date(times.start) + "</EarlyStart><EarlyFinish>" + date(times.end) +
              "</EarlyFinish><LateStart>" + date(slack.lateStart) + "</LateStart><LateFinish>" + date(slack.lateEnd) +
              "</LateFinish>";
      if (slack.freeFloat) text += Slack("FreeSlack", *slack.freeFloat * days);
      text += Slack("TotalSlack", slack.totalFloat * days);
    }
    // Constraint type 0 means as soon as possible, which fits because CheckMspdiLinks refuses
    // activities placed as late as possible.
    text += "<ConstraintType>0</ConstraintType>" + links[row] + "</Task>\n";
  }
  text += "</Tasks>\n</Project>\n";
  return true;
}
