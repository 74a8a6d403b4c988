// A schedule's constraints with calendars, as the points and monotone edges
// the calendar propagation solves. Activities are tasks (a start and an end)
// or instants (one point); each has a calendar. The statement is that of the
// solve passes in the design's words: containment of children in parents,
// lower bounds, leaf lengths in working time of the activity's calendar, and
// relations between a point of one activity and a point of another whose lag
// lies in a range, counted in a calendar of its own.
//
// Every constraint becomes an edge x[to] >= F(x[from]) with F non-decreasing:
// a lag's minimum d gives Shift(x[from], d), its maximum M the reverse edge
// x[from] >= LeastShiftedTo(x[to], M). A leaf task of length d > 0 has both
// edges between its start and its end, and its start lies on a working minute
// of its calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "calendar/WorkingTimeCalendar.h"
#include "calendar/WorkingTimePasses.h"

// The range of a lag in minutes of its calendar; an absent side is unbounded.
struct LagRange {
  std::optional<std::int64_t> minimum;
  std::optional<std::int64_t> maximum;
};

class CalendarNetwork {
 public:
  // Lags and lengths beyond this many minutes are held at it: a schedule
  // they would reach lies far beyond any calendar's window.
  static constexpr std::int64_t kLagLimit = std::int64_t{1} << 42;
  static constexpr std::int32_t kNone = -1;

  // The form of an edge's function of x[from].
  enum class EdgeForm : std::uint8_t { Shift, LeastShiftedTo };
  struct Edge {
    std::int32_t from;
    std::int32_t to;
    std::int32_t calendar;
    std::int64_t lag;
    EdgeForm form;
    // The relation that stated it, or kNone for the hierarchy and lengths.
    std::int32_t relation;
  };

  // The network's calendars: `elapsed` is calendar 0.
  explicit CalendarNetwork(const WorkingTimeCalendar& elapsed);

  std::int32_t AddCalendar(const WorkingTimeCalendar& calendar);
  std::int32_t AddTask(std::int32_t calendar);
  std::int32_t AddInstant(std::int32_t calendar);
  // A leaf task of `length` working minutes of its calendar; a length of 0
  // leaves it free like a parent.
  void SetLength(std::int32_t task, std::int64_t length);
  // The activity starts at or after the instant.
  void AddLowerBound(std::int32_t activity, std::int64_t instant);
  // The child starts at or after the parent's start and ends at or before
  // its end.
  void AddChild(std::int32_t parent, std::int32_t child);
  // Point `points` of `to` minus that of `from`, counted in `lagCalendar`,
  // lies in `lag`. Answers the relation's number.
  std::int32_t AddRelation(std::int32_t from, std::int32_t to, LinkPoints points, const LagRange& lag,
                           std::int32_t lagCalendar);

  std::int32_t ActivityCount() const { return static_cast<std::int32_t>(activities_.size()); }
  std::int32_t PointCount() const { return static_cast<std::int32_t>(owners_.size()); }
  std::int32_t StartPoint(std::int32_t activity) const { return activities_[Index(activity)].start; }
  std::int32_t EndPoint(std::int32_t activity) const { return activities_[Index(activity)].end; }
  std::int32_t CalendarOf(std::int32_t activity) const { return activities_[Index(activity)].calendar; }
  std::int32_t OwnerOf(std::int32_t point) const { return owners_[Index(point)]; }
  // The calendar whose working minutes a point must lie on, or kNone.
  std::int32_t WorkingMinuteCalendar(std::int32_t point) const { return workingMinuteCalendars_[Index(point)]; }
  // The lower bound of a point, if it has one.
  const std::optional<std::int64_t>& LowerBound(std::int32_t point) const { return lowerBounds_[Index(point)]; }
  const WorkingTimeCalendar& Calendar(std::int32_t calendar) const { return *calendars_[Index(calendar)]; }
  const std::vector<Edge>& Edges() const { return edges_; }

 private:
  struct Activity {
    std::int32_t start;
    std::int32_t end;
    std::int32_t calendar;
  };
  static std::size_t Index(std::int32_t value) { return static_cast<std::size_t>(value); }
  std::int32_t AddPoint(std::int32_t owner);
  void AddEdge(std::int32_t from, std::int32_t to, std::int32_t calendar, std::int64_t lag, EdgeForm form,
               std::int32_t relation);

  std::vector<const WorkingTimeCalendar*> calendars_;
  std::vector<Activity> activities_;
  std::vector<std::int32_t> owners_;
  std::vector<std::int32_t> workingMinuteCalendars_;
  std::vector<std::optional<std::int64_t>> lowerBounds_;
  std::vector<Edge> edges_;
  std::int32_t relationCount_ = 0;
};
