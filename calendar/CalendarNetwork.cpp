/*
 * Translates tasks, instants, containment, lengths and lags into one flat list of edges over
 * numbered points, where an edge is a lower bound that one point puts on another. Activities,
 * points and calendars go by their index in the order they were added, so an activity must exist
 * before a call names it. Nothing is solved here; the propagation reads the points, bounds and
 * edges afterwards.
 */
#include "calendar/CalendarNetwork.h"

#include <algorithm>

namespace {

std::int64_t HeldToLimit(std::int64_t minutes) {
  return std::clamp(minutes, -CalendarNetwork::kLagLimit, CalendarNetwork::kLagLimit);
}

}  // namespace

// Pointers are kept, so the calendars must outlive the network. The hierarchy edges below rely on
// index 0 being elapsed time.
CalendarNetwork::CalendarNetwork(const WorkingTimeCalendar& elapsed) { calendars_.push_back(&elapsed); }

std::int32_t CalendarNetwork::AddCalendar(const WorkingTimeCalendar& calendar) {
  calendars_.push_back(&calendar);
  return static_cast<std::int32_t>(calendars_.size()) - 1;
}

// The three per-point lists grow together so that one index serves them all.
std::int32_t CalendarNetwork::AddPoint(std::int32_t owner) {
  owners_.push_back(owner);
  workingMinuteCalendars_.push_back(kNone);
  lowerBounds_.emplace_back();
  return static_cast<std::int32_t>(owners_.size()) - 1;
}

void CalendarNetwork::AddEdge(std::int32_t from, std::int32_t to, std::int32_t calendar, std::int64_t lag,
                              EdgeForm form, std::int32_t relation) {
  edges_.push_back({from, to, calendar, HeldToLimit(lag), form, relation});
}

std::int32_t CalendarNetwork::AddTask(std::int32_t calendar) {
  const auto activity = static_cast<std::int32_t>(activities_.size());
  const std::int32_t start = AddPoint(activity);
  const std::int32_t end = AddPoint(activity);
  activities_.push_back({start, end, calendar});
  AddEdge(start, end, 0, 0, EdgeForm::Shift, kNone);
  return activity;
}

std::int32_t CalendarNetwork::AddInstant(std::int32_t calendar) {
  const auto activity = static_cast<std::int32_t>(activities_.size());
  const std::int32_t point = AddPoint(activity);
  activities_.push_back({point, point, calendar});
  return activity;
}

void CalendarNetwork::SetLength(std::int32_t task, std::int64_t length) {
  if (length <= 0) return;
  const Activity& activity = activities_[Index(task)];
  AddEdge(activity.start, activity.end, activity.calendar, length, EdgeForm::Shift, kNone);
  // With a length of 480, the edge above keeps the end 480 working minutes after the start, and
  // this one pulls the start up when the end moves later.
  AddEdge(activity.end, activity.start, activity.calendar, length, EdgeForm::LeastShiftedTo, kNone);
  workingMinuteCalendars_[Index(activity.start)] = activity.calendar;
}

void CalendarNetwork::AddLowerBound(std::int32_t activity, std::int64_t instant) {
  std::optional<std::int64_t>& bound = lowerBounds_[Index(activities_[Index(activity)].start)];
  // The strictest bound wins: 100 followed by 60 leaves 100.
  bound = bound ? std::max(*bound, instant) : instant;
}

void CalendarNetwork::AddChild(std::int32_t parent, std::int32_t child) {
  const Activity& outer = activities_[Index(parent)];
  const Activity& inner = activities_[Index(child)];
  AddEdge(outer.start, inner.start, 0, 0, EdgeForm::Shift, kNone);
  AddEdge(inner.end, outer.end, 0, 0, EdgeForm::Shift, kNone);
}

std::int32_t CalendarNetwork::AddRelation(std::int32_t from, std::int32_t to, LinkPoints points, const LagRange& lag,
                                          std::int32_t lagCalendar) {
  const bool fromStart = points == LinkPoints::StartToStart || points == LinkPoints::StartToEnd;
  const bool toStart = points == LinkPoints::StartToStart || points == LinkPoints::EndToStart;
  const std::int32_t fromPoint = fromStart ? StartPoint(from) : EndPoint(from);
  const std::int32_t toPoint = toStart ? StartPoint(to) : EndPoint(to);
  // A number is taken even when the lag has neither side, so numbers follow the order of calls.
  const std::int32_t relation = relationCount_++;
  if (lag.minimum) AddEdge(fromPoint, toPoint, lagCalendar, *lag.minimum, EdgeForm::Shift, relation);
  // In elapsed minutes, a maximum of 5 with `to` at 100 keeps `from` at 95 or later.
  if (lag.maximum) AddEdge(toPoint, fromPoint, lagCalendar, *lag.maximum, EdgeForm::LeastShiftedTo, relation);
  return relation;
}
