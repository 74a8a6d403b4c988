/*
 * Collects a plan's tasks, instants, lengths, bounds and relations, then schedules them in working
 * time. The calls that declare and restrict only fill lists; Propagate turns these into a
 * CalendarNetwork, finds the earliest schedule and keeps it in minutes, and PropagateLatest works
 * on that same network, so it needs a successful Propagate before it. Callers speak in ticks and
 * in names or positions, while the network counts minutes and numbers activities in order of
 * declaration. What cannot be expressed is noted by Refuse and makes Propagate fail, though the
 * call that brought it may return S_OK.
 */
#include "calendar/CalendarVeltManager.h"

#include <climits>
#include <string>
#include <utility>

namespace {

// The message of a failure: no schedule within the bound, or a statement
// that working time cannot hold.
constexpr const char* kNoScheduleMessage = "No schedule in working time within 100 years";

// The same two points seen from the other side.
LinkPoints Swapped(LinkPoints points) {
  if (points == LinkPoints::StartToEnd) return LinkPoints::EndToStart;
  if (points == LinkPoints::EndToStart) return LinkPoints::StartToEnd;
  return points;
}

// The values of a network that has none.
const std::vector<std::int64_t>& NoValues() {
  static const std::vector<std::int64_t> none;
  return none;
}

}  // namespace

// Any code outside the first three gives EndToEnd, so the range check in AddTemporalRelationAt
// must come first.
LinkPoints LinkPointsOfCode(unsigned char code) {
  switch (code) {
    case ORXVeltStartToStart:
      return LinkPoints::StartToStart;
    case ORXVeltStartToEnd:
      return LinkPoints::StartToEnd;
    case ORXVeltEndToStart:
      return LinkPoints::EndToStart;
    default:
      return LinkPoints::EndToEnd;
  }
}

CalendarVeltManager::CalendarVeltManager(std::vector<const WorkingTimeCalendar*> calendars,
                                         VariableCalendars variableCalendars, LagCalendars lagCalendars,
                                         std::int64_t ticksPerMinute)
    : _calendars(std::move(calendars)),
      _variableCalendars(std::move(variableCalendars)),
      _lagCalendars(std::move(lagCalendars)),
      _ticksPerMinute(ticksPerMinute) {}

int CalendarVeltManager::PositionOf(const char* name) {
  return name == nullptr ? 0 : ORXVeltPositionOfName(name, INT_MAX - 1);
}

// Positions may have gaps, and a slot that was only made by resizing counts as absent. The pointer
// lasts until Declare next grows the list.
const CalendarVeltManager::Variable* CalendarVeltManager::Find(int position) const {
  if (position <= 0 || static_cast<std::size_t>(position) >= _variables.size()) return nullptr;
  const Variable& variable = _variables[static_cast<std::size_t>(position)];
  return variable.declared ? &variable : nullptr;
}

// The first message is kept and Propagate does not clear it, so after one refusal each later run
// fails with the same text.
void CalendarVeltManager::Refuse(const char* message) {
  if (_refused == nullptr) _refused = message;
}

// `minutes` is usable only when this returns true: at 60 ticks a minute, 120 gives 2, while 90
// leaves 1 behind and is refused.
bool CalendarVeltManager::Minutes(std::int64_t ticks, std::int64_t& minutes) {
  minutes = ticks / _ticksPerMinute;
  if (ticks % _ticksPerMinute == 0) return true;
  Refuse("A length or lag that is not a whole number of minutes");
  return false;
}

HRESULT CalendarVeltManager::Declare(int position, bool instant) {
  if (position <= 0) return E_INVALIDARG;
  if (static_cast<std::size_t>(position) >= _variables.size())
    _variables.resize(static_cast<std::size_t>(position) + 1);
  Variable& variable = _variables[static_cast<std::size_t>(position)];
  if (variable.declared) return E_INVALIDARG;
  // The activity number is the count declared so far: positions 5 and then 2 become activities 0
  // and 1. Propagate adds them to the network in this same order, so the numbers agree there.
  variable = {true, instant, static_cast<std::int32_t>(_declaredPositions.size())};
  _declaredPositions.push_back(position);
  return S_OK;
}

HRESULT CalendarVeltManager::DeclareTask(const char* name) { return Declare(PositionOf(name), false); }
HRESULT CalendarVeltManager::DeclareInstant(const char* name) { return Declare(PositionOf(name), true); }

HRESULT CalendarVeltManager::AddChildTask(const char* parent, const char* child) {
  return AddChildTaskAt(PositionOf(parent), PositionOf(child));
}

HRESULT CalendarVeltManager::AddChildTaskAt(int parent, int child) {
  if (Find(parent) == nullptr || Find(child) == nullptr) return E_INVALIDARG;
  _children.emplace_back(parent, child);
  return S_OK;
}

HRESULT CalendarVeltManager::RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range,
                                          bool strict) {
  return RestrictTaskAt(PositionOf(name), part, range, strict);
}

// Refusals return S_OK here and surface in Propagate; E_INVALIDARG is kept for an undeclared
// position.
HRESULT CalendarVeltManager::RestrictTaskAt(int position, unsigned char part, const ORXVeltValueInterval& range, bool) {
  const Variable* variable = Find(position);
  if (variable == nullptr) return E_INVALIDARG;
  if (part == ORXVeltTaskLength) {
    std::int64_t minutes = 0;
    if (!range.HasMin() || !range.HasMax() || range.GetMin().value != range.GetMax().value) {
      Refuse("A task length that is not one value");
    } else if (Minutes(range.GetMin().value, minutes)) {
      _lengths.emplace_back(position, minutes);
    }
    return S_OK;
  }
  if (part != ORXVeltTaskStart) {
    Refuse("A restriction of a task's end");
    return S_OK;
  }
  return RestrictInstantAt(position, range);
}

HRESULT CalendarVeltManager::RestrictInstant(const char* name, const ORXVeltValueInterval& range) {
  return RestrictInstantAt(PositionOf(name), range);
}

// A start at or after an instant; a bound from above has no meaning the
// passes give it in working time.
HRESULT CalendarVeltManager::RestrictInstantAt(int position, const ORXVeltValueInterval& range) {
  if (Find(position) == nullptr) return E_INVALIDARG;
  if (range.HasMax()) Refuse("An upper bound on a start");
  if (!range.HasMin()) return S_OK;
  // A bound between two minutes holds from the next one.
  const std::int64_t ticks = range.GetMin().value;
  // Division truncates toward zero, so only a positive remainder needs the step up: at 60 ticks a
  // minute, 90 gives 2 and -90 gives -1.
  const std::int64_t minutes = ticks / _ticksPerMinute + (ticks % _ticksPerMinute > 0 ? 1 : 0);
  _lowerBounds.emplace_back(position, minutes);
  return S_OK;
}

HRESULT CalendarVeltManager::AddTemporalRelation(const char* from, const char* to, unsigned char code,
                                                 const ORXVeltValueInterval& lag, int strength, const char* text) {
  return AddTemporalRelationAt(PositionOf(from), PositionOf(to), code, lag, strength, text);
}

HRESULT CalendarVeltManager::AddTemporalRelationAt(int from, int to, unsigned char code,
                                                   const ORXVeltValueInterval& lag, int, const char*) {
  if (Find(from) == nullptr || Find(to) == nullptr || code < ORXVeltStartToStart || code > ORXVeltEndToEnd) {
    return E_INVALIDARG;
  }
  _relations.push_back({from, to, code, lag});
  return S_OK;
}

HRESULT CalendarVeltManager::Propagate(int, int, int, bool) {
  _errors.clear();
  _hasLatest = false;
  // Stays 1 until the earliest schedule is stored, so a run that fails midway leaves the getters
  // without values, even if an earlier run succeeded.
  _status = 1;
  if (_refused != nullptr) {
    _errors.push_back({{}, 0, _refused});
    return E_FAIL;
  }
  _network = std::make_unique<CalendarNetwork>(*_calendars.front());
  for (std::size_t calendar = 1; calendar < _calendars.size(); ++calendar) _network->AddCalendar(*_calendars[calendar]);
  for (const int position : _declaredPositions) {
    const Variable& variable = _variables[static_cast<std::size_t>(position)];
    const std::int32_t calendar = _variableCalendars(position);
    if (variable.instant) {
      _network->AddInstant(calendar);
    } else {
      _network->AddTask(calendar);
    }
  }
  const auto activity = [&](int position) { return _variables[static_cast<std::size_t>(position)].activity; };
  for (const auto& [position, minutes] : _lengths) _network->SetLength(activity(position), minutes);
  for (const auto& [position, minutes] : _lowerBounds) _network->AddLowerBound(activity(position), minutes);
  for (const auto& [parent, child] : _children) _network->AddChild(activity(parent), activity(child));
  for (const Relation& relation : _relations) {
    LagRange range;
    std::int64_t minutes = 0;
    // A bound that Minutes refuses is left out of the range; the check after the loop stops the
    // run before such a network is used.
    if (relation.lag.HasMin() && Minutes(relation.lag.GetMin().value, minutes)) range.minimum = minutes;
    if (relation.lag.HasMax() && Minutes(relation.lag.GetMax().value, minutes)) range.maximum = minutes;
    const CalendarOfLag lag = _lagCalendars(relation.from, relation.to, relation.code);
    LinkPoints points = LinkPointsOfCode(relation.code);
    int from = relation.from;
    int to = relation.to;
    // Seen from the other side, the points change places and the bounds change sign and role. An
    // end-to-start lag of 60 to 120 from A to B becomes start-to-end from B to A with -120 to -60;
    // a bound that is absent stays absent.
    if (lag.turnedRound) {
      std::swap(from, to);
      points = Swapped(points);
      LagRange negated;
      if (range.maximum) negated.minimum = -*range.maximum;
      if (range.minimum) negated.maximum = -*range.minimum;
      range = negated;
    }
    _network->AddRelation(activity(from), activity(to), points, range, lag.calendar);
  }
  if (_refused != nullptr) {
    _errors.push_back({{}, 0, _refused});
    return E_FAIL;
  }
  CalendarPropagation propagation(*_network);
  if (!propagation.Earliest()) {
    FailWith(propagation);
    return E_FAIL;
  }
  const std::int32_t count = _network->ActivityCount();
  // Two places per activity, start then end: activity 3 has 6 and 7. A point that no lower bound
  // reaches keeps 0.
  _earliest.assign(static_cast<std::size_t>(count) * 2, 0);
  for (std::int32_t index = 0; index < count; ++index) {
    const auto place = static_cast<std::size_t>(index) * 2;
    if (propagation.Reached(_network->StartPoint(index))) _earliest[place] = propagation.Start(index);
    if (propagation.Reached(_network->EndPoint(index))) _earliest[place + 1] = propagation.End(index);
  }
  _status = 0;
  return S_OK;
}

// The activities of the failure as a loop record, by position, the way the
// passes name the activities of an endless loop.
void CalendarVeltManager::FailWith(const CalendarPropagation& propagation) {
  ORXVeltError error;
  error.message = kNoScheduleMessage;
  for (const std::int32_t activity : propagation.FailureActivities()) {
    error.items.push_back({std::to_string(_declaredPositions[static_cast<std::size_t>(activity)]), 0});
  }
  if (error.items.size() > 1) error.items.push_back(error.items.front());
  _errors.push_back(std::move(error));
}

// Only a negative status is an error here: after a run that found no schedule this returns S_OK
// with status 1.
HRESULT CalendarVeltManager::GetSolveStatus(int& status) const {
  status = _status;
  return _status < 0 ? E_FAIL : S_OK;
}

// Shared reader for both schedules. `value` is zeroed before the checks, so it is 0 on failure; an
// undeclared position gives E_INVALIDARG, a declared one without stored values E_FAIL.
HRESULT CalendarVeltManager::ValueOf(const std::vector<std::int64_t>& values, int position, unsigned char part,
                                     std::int64_t& value) const {
  value = 0;
  const Variable* variable = Find(position);
  if (variable == nullptr || values.empty()) return variable == nullptr ? E_INVALIDARG : E_FAIL;
  const auto place = static_cast<std::size_t>(variable->activity) * 2;
  switch (part) {
    case ORXVeltTaskStart:
      value = values[place] * _ticksPerMinute;
      return S_OK;
    case ORXVeltTaskEnd:
      value = values[place + 1] * _ticksPerMinute;
      return S_OK;
    case ORXVeltTaskLength:
      // The elapsed time between the two points, not the working time: two hours worked from
      // Friday 16:00 to Monday 9:00 read as 65 hours.
      value = (values[place + 1] - values[place]) * _ticksPerMinute;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT CalendarVeltManager::GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const {
  return GetTaskValueAt(PositionOf(name), part, value);
}

HRESULT CalendarVeltManager::GetTaskValueAt(int position, unsigned char part, std::int64_t& value) const {
  return ValueOf(_status == 0 ? _earliest : NoValues(), position, part, value);
}

HRESULT CalendarVeltManager::GetInstantValue(const char* name, std::int64_t& value) const {
  return GetInstantValueAt(PositionOf(name), value);
}

HRESULT CalendarVeltManager::GetInstantValueAt(int position, std::int64_t& value) const {
  return GetTaskValueAt(position, ORXVeltTaskStart, value);
}

// `declared` counts declarations from 0 and is not a position. If reading the start fails, `end`
// remains 0 and that result is returned.
HRESULT CalendarVeltManager::GetDeclaredValues(std::int32_t declared, std::int64_t& start, std::int64_t& end) const {
  start = 0;
  end = 0;
  if (declared < 0 || static_cast<std::size_t>(declared) >= _declaredPositions.size()) return E_INVALIDARG;
  const int position = _declaredPositions[static_cast<std::size_t>(declared)];
  const HRESULT first = GetTaskValueAt(position, ORXVeltTaskStart, start);
  return FAILED(first) ? first : GetTaskValueAt(position, ORXVeltTaskEnd, end);
}

HRESULT CalendarVeltManager::PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) {
  return PropagateLatestWithin(name, part, horizon, nullptr, nullptr, 0);
}

HRESULT CalendarVeltManager::PropagateLatestWithin(const char* name, unsigned char part, std::int64_t horizon,
                                                   const char* const*, const std::int64_t*, int endCount) {
  // Cleared before the checks, so a refused call also discards an earlier latest schedule.
  _hasLatest = false;
  if (endCount > 0) return E_NOTIMPL;
  if (_status != 0) return E_FAIL;
  // Activity 0 is the variable declared first, so the root must be declared before all others.
  const Variable* variable = Find(PositionOf(name));
  // Only the root's end bounds every point.
  if (variable == nullptr || variable->activity != 0 || part != ORXVeltTaskEnd) return E_INVALIDARG;
  CalendarPropagation propagation(*_network);
  // Rounded down, because the next minute would lie past the horizon; division truncates toward
  // zero, so a negative remainder takes one more off. At 60 ticks a minute, 90 gives 1 and -90
  // gives -2.
  if (!propagation.Latest(horizon / _ticksPerMinute - (horizon % _ticksPerMinute < 0 ? 1 : 0))) return E_FAIL;
  const std::int32_t count = _network->ActivityCount();
  _latest.assign(static_cast<std::size_t>(count) * 2, 0);
  for (std::int32_t index = 0; index < count; ++index) {
    const auto place = static_cast<std::size_t>(index) * 2;
    // The horizon gives every point a value, so there is no test of Reached as for the earliest
    // schedule.
    _latest[place] = propagation.Start(index);
    _latest[place + 1] = propagation.End(index);
  }
  _hasLatest = true;
  return S_OK;
}

HRESULT CalendarVeltManager::GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const {
  if (part != ORXVeltTaskStart && part != ORXVeltTaskEnd) return E_INVALIDARG;
  return ValueOf(_hasLatest ? _latest : NoValues(), PositionOf(name), part, value);
}

HRESULT CalendarVeltManager::GetLatestInstantValue(const char* name, std::int64_t& value) const {
  return GetLatestTaskValue(name, ORXVeltTaskStart, value);
}
