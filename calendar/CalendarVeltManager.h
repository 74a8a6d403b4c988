// A constraint manager that solves a pass's network in working time: it
// takes the same statement as the Velt manager (tasks and instants named by
// position, children, leaf lengths, lower bounds, temporal relations with
// their lags) and answers the same queries, earliest and latest values
// included, while each variable works a calendar and each relation counts
// its lag in a calendar, both given by the caller's side table. Values are
// Velt values of `ticksPerMinute` per minute from the plan's start; lengths
// and lags are whole minutes of their calendars.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ORXVeltLatestValues.h"
#include "ORXVeltManager.h"
#include "calendar/CalendarNetwork.h"
#include "calendar/CalendarPropagation.h"
#include "calendar/WorkingTimePasses.h"

// The two points that a relation code of the manager's interface links.
LinkPoints LinkPointsOfCode(unsigned char code);

class CalendarVeltManager final : public ORXVeltManager, public ORXVeltLatestValues {
 public:
  // The network calendar (an index into the calendars, 0 being elapsed) of
  // the variable at a position.
  using VariableCalendars = std::function<std::int32_t(int position)>;
  // The lag calendar of a relation from one position to another of a code.
  using LagCalendars = std::function<CalendarOfLag(int from, int to, unsigned char code)>;

  CalendarVeltManager(std::vector<const WorkingTimeCalendar*> calendars, VariableCalendars variableCalendars,
                      LagCalendars lagCalendars, std::int64_t ticksPerMinute);

  HRESULT DeclareTask(const char* name) override;
  HRESULT DeclareInstant(const char* name) override;
  HRESULT AddChildTask(const char* parent, const char* child) override;
  HRESULT RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range, bool strict) override;
  HRESULT RestrictInstant(const char* name, const ORXVeltValueInterval& range) override;
  HRESULT AddTemporalRelation(const char* from, const char* to, unsigned char code, const ORXVeltValueInterval& lag,
                              int strength, const char* text) override;
  HRESULT Propagate(int mode, int depth, int options, bool incremental) override;
  HRESULT GetSolveStatus(int& status) const override;
  HRESULT GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const override;
  HRESULT GetInstantValue(const char* name, std::int64_t& value) const override;
  HRESULT GetDeclaredValues(std::int32_t declared, std::int64_t& start, std::int64_t& end) const override;
  const std::vector<ORXVeltError>& GetErrors() const override { return _errors; }

  HRESULT DeclareTaskAt(int position) override { return Declare(position, false); }
  HRESULT DeclareInstantAt(int position) override { return Declare(position, true); }
  HRESULT AddChildTaskAt(int parent, int child) override;
  HRESULT RestrictTaskAt(int position, unsigned char part, const ORXVeltValueInterval& range, bool strict) override;
  HRESULT RestrictInstantAt(int position, const ORXVeltValueInterval& range) override;
  HRESULT AddTemporalRelationAt(int from, int to, unsigned char code, const ORXVeltValueInterval& lag, int strength,
                                const char* text) override;
  HRESULT GetTaskValueAt(int position, unsigned char part, std::int64_t& value) const override;
  HRESULT GetInstantValueAt(int position, std::int64_t& value) const override;

  // The latest values below a horizon on the root's end: every variable lies
  // inside the root, so that is the horizon of every point. Bounds on other
  // ends and the slack queries are not offered (E_NOTIMPL).
  HRESULT PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) override;
  HRESULT PropagateLatestWithin(const char* name, unsigned char part, std::int64_t horizon, const char* const* ends,
                                const std::int64_t* endBounds, int endCount) override;
  HRESULT GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const override;
  HRESULT GetLatestInstantValue(const char* name, std::int64_t& value) const override;
  HRESULT GetSlackToOthers(const char*, std::int64_t& slack) const override {
    slack = 0;
    return E_NOTIMPL;
  }
  HRESULT GetSlackThrough(const char*, const char* const*, int, std::int64_t& slack) const override {
    slack = 0;
    return E_NOTIMPL;
  }

 private:
  struct Variable {
    bool declared = false;
    bool instant = false;
    std::int32_t activity = 0;
  };
  struct Relation {
    int from;
    int to;
    unsigned char code;
    ORXVeltValueInterval lag;
  };

  static int PositionOf(const char* name);
  HRESULT Declare(int position, bool instant);
  const Variable* Find(int position) const;
  // Ticks as whole minutes; false (and the statement refused) otherwise.
  bool Minutes(std::int64_t ticks, std::int64_t& minutes);
  void Refuse(const char* message);
  HRESULT ValueOf(const std::vector<std::int64_t>& values, int position, unsigned char part, std::int64_t& value) const;
  void FailWith(const CalendarPropagation& propagation);

  std::vector<const WorkingTimeCalendar*> _calendars;
  VariableCalendars _variableCalendars;
  LagCalendars _lagCalendars;
  std::int64_t _ticksPerMinute;

  std::vector<Variable> _variables;
  std::vector<int> _declaredPositions;
  std::vector<std::pair<int, int>> _children;
  std::vector<std::pair<int, std::int64_t>> _lengths;
  std::vector<std::pair<int, std::int64_t>> _lowerBounds;
  std::vector<Relation> _relations;
  // The first statement the manager could not take, which fails Propagate.
  const char* _refused = nullptr;

  std::unique_ptr<CalendarNetwork> _network;
  int _status = -1;
  // Start and end minutes of each network activity, earliest and latest.
  std::vector<std::int64_t> _earliest;
  std::vector<std::int64_t> _latest;
  bool _hasLatest = false;
  std::vector<ORXVeltError> _errors;
};
