// The Velt manager against a plain reference on small networks. The input
// chooses declarations, restrictions, containments and relations, with
// propagations and readings in between; a Bellman-Ford in 128-bit integers
// over the same constraints, following the manager's documented rules for
// points that no lower bound reaches, gives the verdict and every value.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "ORXVeltManager.h"
#include "velt/VeltErrorReport.h"

namespace {

// 128 bits hold every sum of a few 64-bit times; __extension__ keeps the
// pedantic warning about the compiler type quiet.
__extension__ typedef __int128 Wide;
constexpr Wide maxTime = std::numeric_limits<std::int64_t>::max();
// The range is symmetric, so negating a time within it gives another time within it. Solve depends
// on this when it works on negated values.
constexpr Wide minTime = -maxTime;
constexpr int positiveCycle = static_cast<int>(velt::VeltFailureCode::PositiveCycle);
constexpr int rangeExceeded = static_cast<int>(velt::VeltFailureCode::RangeExceeded);
constexpr int emptyRange = static_cast<int>(velt::VeltFailureCode::EmptyRange);
constexpr int timeOutOfRange = static_cast<int>(velt::VeltFailureCode::TimeOutOfRange);
constexpr int incoherentLag = static_cast<int>(velt::VeltFailureCode::IncoherentLag);

// Digits are taken from the last to the first, and each remainder is negated rather than the whole
// value, so even the least 128-bit number needs no negation that overflows. For -42 the remainders
// -2 and -4 give "42", then the sign is added.
std::string Text(Wide value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string digits;
  for (; value != 0; value /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -(value % 10) : value % 10)));
  return negative ? "-" + digits : digits;
}

// A range as a caller gives it, with INT64_MIN read as the least time.
struct Range {
  // A side without a value is unbounded.
  std::optional<Wide> min;
  std::optional<Wide> max;

  // Equal sides are a range of one value, not an empty one; a range with one side open is never
  // empty.
  bool IsEmpty() const { return min && max && *min > *max; }
};

Wide FromInput(std::int64_t value) { return value == std::numeric_limits<std::int64_t>::min() ? minTime : Wide{value}; }

// value(target) >= value(source) + weight.
struct Edge {
  int source;
  int target;
  Wide weight;
};

enum class Kind { Task, Instant };

// What a propagation must give: the values of every point, or the failure
// codes that may be reported.
struct Outcome {
  bool solved = false;
  // More than one code is listed where the same network may be refused for either reason. The
  // first one is quoted in the failure message.
  std::vector<int> allowedCodes;
  // Indexed by point, not by variable, and empty after a failure.
  std::vector<Wide> values;
};

Outcome Failure(std::vector<int> codes) { return Outcome{false, std::move(codes), {}}; }

// Raises values along `edges` whose target `open` marks, from the points that
// have a value, until nothing changes; a value below the range is raised to
// its least time. False when a positive cycle keeps raising them.
bool Relax(std::vector<std::optional<Wide>>& values, const std::vector<Edge>& edges, const std::vector<char>& open) {
  // Without a positive cycle, a best chain of edges passes each point at most once, so n points
  // settle in n - 1 rounds and the next round changes nothing. Changes that still go on after n +
  // 1 rounds come from a cycle that keeps raising itself.
  const std::size_t rounds = values.size() + 1;
  for (std::size_t round = 0; round < rounds; ++round) {
    bool changed = false;
    for (const Edge& edge : edges) {
      if (!open[edge.target] || !values[edge.source]) continue;
      // The sum is made in 128 bits and may pass maxTime here; the callers test for that once the
      // values have settled.
      const Wide candidate = std::max(minTime, *values[edge.source] + edge.weight);
      if (values[edge.target] && *values[edge.target] >= candidate) continue;
      values[edge.target] = candidate;
      changed = true;
    }
    if (!changed) return true;
  }
  return false;
}

// The points that `edges` reach from those with a value, among the open ones.
void MarkReached(std::vector<std::optional<Wide>>& values, const std::vector<Edge>& edges,
                 const std::vector<char>& open) {
  // Each further pass needs at least one point newly filled, so the loop ends even on cycles.
  // Points reached get only the least time: with a = 10 and b >= a + 3, b becomes minTime here and
  // 13 in Relax.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Edge& edge : edges) {
      if (!open[edge.target] || !values[edge.source] || values[edge.target]) continue;
      values[edge.target] = minTime;
      changed = true;
    }
  }
}

// The reference model: each variable owns one or two points, and every constraint becomes a bound
// on a point or an edge between two. The methods that change it check their arguments first, so a
// refused call leaves the network as it was. Solve is const and works everything out anew from the
// stored constraints.
class ReferenceNetwork {
 public:
  struct Variable {
    std::string name;
    Kind kind = Kind::Task;
    // A task has its start here and its end at the next index; an instant has this point alone.
    // Declaring a task, an instant and a task gives first points 0, 2 and 3.
    int firstPoint = 0;
    bool lengthRestricted = false;
    // Until its length is restricted, a task may not end before it starts.
    std::optional<Wide> lengthMin = Wide{0};
    std::optional<Wide> lengthMax;
  };

  // The pointer leads into `_variables`, so it holds only until the next Declare, which may move
  // the elements.
  const Variable* Find(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const Variable& variable : _variables) {
      if (variable.name == name) return &variable;
    }
    return nullptr;
  }
  const Variable* FindKind(const char* name, Kind kind) const {
    const Variable* variable = Find(name);
    return variable != nullptr && variable->kind == kind ? variable : nullptr;
  }
  const std::vector<Variable>& Variables() const { return _variables; }

  HRESULT Declare(const char* name, Kind kind) {
    // Tasks and instants share one set of names, so a name used for one kind is refused for the
    // other. The empty name is accepted like any other.
    if (name == nullptr || Find(name) != nullptr) return E_INVALIDARG;
    Variable& variable = _variables.emplace_back();
    variable.name = name;
    variable.kind = kind;
    variable.firstPoint = static_cast<int>(_lowerBounds.size());
    const int points = kind == Kind::Task ? 2 : 1;
    for (int i = 0; i < points; ++i) {
      _lowerBounds.emplace_back();
      _upperBounds.emplace_back();
    }
    return S_OK;
  }

  HRESULT AddChild(const char* parent, const char* child) {
    const Variable* parentTask = FindKind(parent, Kind::Task);
    const Variable* childTask = FindKind(child, Kind::Task);
    if (parentTask == nullptr || childTask == nullptr) return E_INVALIDARG;
    // The child starts no earlier than its parent, and the parent ends no earlier than the child.
    // Two tasks that contain each other form cycles of weight 0, which force equal times but are
    // no failure; a task inside itself adds edges that raise nothing.
    _edges.push_back(Edge{parentTask->firstPoint, childTask->firstPoint, 0});
    _edges.push_back(Edge{childTask->firstPoint + 1, parentTask->firstPoint + 1, 0});
    return S_OK;
  }

  HRESULT RestrictTask(const char* name, unsigned char part, const Range& range) {
    const Variable* found = FindKind(name, Kind::Task);
    if (found == nullptr || part < 1 || part > 3) return E_INVALIDARG;
    if (part < 3) {
      // Parts 1 and 2 are the start and the end, which lie at offsets 0 and 1 from the first
      // point; part 3 is the length.
      RestrictPoint(found->firstPoint + part - 1, range);
      return S_OK;
    }
    NoteRange(range);
    // FindKind answers a pointer to const, so its offset is used to reach the same element for
    // writing.
    Variable& task = _variables[static_cast<std::size_t>(found - _variables.data())];
    // The first restriction replaces the default minimum of 0, even when it has no minimum itself:
    // after a range with only a maximum of 5, the end may come before the start. Later ones narrow
    // what is there, so [2, 10] and then [4, 20] leave [4, 10].
    if (!task.lengthRestricted) {
      task.lengthRestricted = true;
      task.lengthMin = range.min;
      task.lengthMax = range.max;
      return S_OK;
    }
    if (range.min) task.lengthMin = task.lengthMin ? std::max(*task.lengthMin, *range.min) : *range.min;
    if (range.max) task.lengthMax = task.lengthMax ? std::min(*task.lengthMax, *range.max) : *range.max;
    return S_OK;
  }

  HRESULT RestrictInstant(const char* name, const Range& range) {
    const Variable* instant = FindKind(name, Kind::Instant);
    if (instant == nullptr) return E_INVALIDARG;
    RestrictPoint(instant->firstPoint, range);
    return S_OK;
  }

  // Codes 4 and 5 leave from the start of `from`, 6 and 7 from its end; 4 and
  // 6 arrive at the start of `to`, 5 and 7 at its end.
  HRESULT AddRelation(const char* from, const char* to, unsigned char code, const Range& lag) {
    const Variable* fromVariable = Find(from);
    const Variable* toVariable = Find(to);
    if (fromVariable == nullptr || toVariable == nullptr || code < 4 || code > 7) return E_INVALIDARG;
    // An instant has one point, so for it the start and end codes mean the same.
    const int fromPoint = PointOf(*fromVariable, code == 4 || code == 5);
    const int toPoint = PointOf(*toVariable, code == 4 || code == 6);
    NoteRange(lag);
    // A lag of [2, 5] becomes to >= from + 2 and from >= to - 5; the maximum is thus an edge
    // turned around with its sign changed.
    if (lag.min) _edges.push_back(Edge{fromPoint, toPoint, *lag.min});
    if (lag.max) _edges.push_back(Edge{toPoint, fromPoint, -*lag.max});
    return S_OK;
  }

  // Earliest values where a lower bound reaches; then, for the other points,
  // the latest values that upper bounds and placed points allow; then the
  // earliest values from 0 for the rest.
  Outcome Solve() const {
    // One empty range fails every later solve, whatever else the network holds, so this comes
    // before the other failures.
    if (_emptyRange) return Failure({emptyRange});
    const std::vector<Edge> edges = AllEdges();
    const std::size_t pointCount = _lowerBounds.size();
    const std::vector<char> everyPoint(pointCount, 1);

    std::vector<std::optional<Wide>> values(pointCount);
    for (std::size_t point = 0; point < pointCount; ++point) {
      if (_lowerBounds[point]) values[point] = std::max(minTime, *_lowerBounds[point]);
    }
    MarkReached(values, edges, everyPoint);
    // Values on a positive cycle grow past the end of the time range as well, so either code is
    // accepted.
    if (!Relax(values, edges, everyPoint)) return Failure({positiveCycle, timeOutOfRange});
    for (std::size_t point = 0; point < pointCount; ++point) {
      // Tested before the upper bounds, so a value beyond both is expected as a time out of range,
      // not as an exceeded range.
      if (values[point] && *values[point] > maxTime) return Failure({timeOutOfRange});
    }
    for (std::size_t point = 0; point < pointCount; ++point) {
      if (values[point] && _upperBounds[point] && *values[point] > *_upperBounds[point]) {
        return Failure({rangeExceeded});
      }
    }

    // Latest values, as earliest values of the negated times over the edges
    // turned around.
    std::vector<char> open(pointCount);
    std::vector<std::optional<Wide>> negated(pointCount);
    for (std::size_t point = 0; point < pointCount; ++point) {
      open[point] = !values[point];
      // Points placed by the first pass stay closed but act as sources here. With a = 10, b open
      // and a >= b + 3, the turned edge leads from a to b: -10 + 3 = -7, so b may be 7 at the
      // latest.
      if (values[point]) negated[point] = -*values[point];
    }
    std::vector<Edge> turned;
    for (const Edge& edge : edges) {
      if (open[edge.source]) turned.push_back(Edge{edge.target, edge.source, edge.weight});
    }
    MarkReached(negated, turned, open);
    for (std::size_t point = 0; point < pointCount; ++point) {
      // The greater negated value is the earlier time: upper bounds of 7 and 5 compare as -7 and
      // -5, and 5 wins.
      if (open[point] && _upperBounds[point])
        negated[point] = std::max(negated[point].value_or(minTime), -*_upperBounds[point]);
    }
    if (!Relax(negated, turned, open)) return Failure({positiveCycle, timeOutOfRange});
    for (std::size_t point = 0; point < pointCount; ++point) {
      if (!open[point] || !negated[point]) continue;
      // A negated value above maxTime stands for a time below minTime.
      if (*negated[point] > maxTime) return Failure({timeOutOfRange});
      values[point] = -*negated[point];
      // Closed now, so the last pass cannot move it. A point still open has no upper bound and no
      // edge into a placed point, since either would have placed it above; raising the open ones
      // therefore breaks nothing already decided.
      open[point] = 0;
    }

    for (std::size_t point = 0; point < pointCount; ++point) {
      // Zero is only where the raising starts: two free points with s >= r + 4 end at 0 and 4, and
      // an edge from a placed point can lift them further.
      if (open[point]) values[point] = 0;
    }
    if (!Relax(values, edges, open)) return Failure({positiveCycle, timeOutOfRange});
    Outcome outcome{true, {}, {}};
    for (std::size_t point = 0; point < pointCount; ++point) {
      // Every point has a value by now, so the dereference holds.
      if (*values[point] > maxTime) return Failure({timeOutOfRange});
      outcome.values.push_back(*values[point]);
    }
    return outcome;
  }

 private:
  static int PointOf(const Variable& variable, bool start) {
    return variable.firstPoint + (variable.kind == Kind::Task && !start ? 1 : 0);
  }

  // The flag is never cleared. Callers note a range only after accepting the other arguments, so a
  // refused call does not set it.
  void NoteRange(const Range& range) { _emptyRange = _emptyRange || range.IsEmpty(); }

  // A maximum of the greatest time restricts nothing.
  void RestrictPoint(int point, const Range& range) {
    NoteRange(range);
    auto& lower = _lowerBounds[static_cast<std::size_t>(point)];
    auto& upper = _upperBounds[static_cast<std::size_t>(point)];
    // Restrictions narrow each other without being noted as empty: [0, 3] and then [5, 9] leave a
    // lower bound of 5 above an upper bound of 3, which Solve reports as an exceeded range.
    if (range.min) lower = lower ? std::max(*lower, *range.min) : *range.min;
    if (range.max && *range.max < maxTime) upper = upper ? std::min(*upper, *range.max) : *range.max;
  }

  // Length edges are built for each solve rather than stored, because a later restriction may
  // still change them. Length limits that cross, such as a minimum of 5 and a maximum of 3, make a
  // cycle of weight 5 - 3 = 2 and so a positive cycle.
  std::vector<Edge> AllEdges() const {
    std::vector<Edge> edges = _edges;
    for (const Variable& variable : _variables) {
      if (variable.kind != Kind::Task) continue;
      if (variable.lengthMin) edges.push_back(Edge{variable.firstPoint, variable.firstPoint + 1, *variable.lengthMin});
      if (variable.lengthMax) edges.push_back(Edge{variable.firstPoint + 1, variable.firstPoint, -*variable.lengthMax});
    }
    return edges;
  }

  std::vector<Variable> _variables;
  // Both bound lists hold one entry per point and grow together in Declare; their size is the
  // number of points.
  std::vector<std::optional<Wide>> _lowerBounds;
  std::vector<std::optional<Wide>> _upperBounds;
  std::vector<Edge> _edges;
  bool _emptyRange = false;
};

// Names of variables: a few texts, the empty one included, and null.
const char* const names[] = {"", "a", "b", "c", "d", "e", "f", "g", nullptr};

// Makes the same calls on the manager and on the reference and compares every answer, so the two
// must be given the same choices in the same order. It keeps a reference to the bytes, which must
// outlive it.
class VeltManagerCase {
 public:
  explicit VeltManagerCase(FuzzBytes& bytes) : _bytes(bytes) {
    const bool trace = false;
    _manager.reset(ORXVeltManager::Create(0, 4, trace));
    FuzzCheck(_manager != nullptr, "Create answers a manager");
  }

  void Run() {
    CheckReadings();
    // Each step reads at least one byte, so the input's length bounds the work as well as the
    // limit of 64. A step that runs out midway finishes on zeros.
    for (int operation = 0; operation < 64 && !_bytes.Exhausted(); ++operation) Step();
    // Even an empty input ends with a propagation, so edits made after the last one are compared
    // too.
    Propagate();
    CheckReadings();
  }

 private:
  const char* Name() { return names[_bytes.Below(static_cast<int>(std::size(names)))]; }

  void ChooseRange(ORXVeltValueInterval& interval, Range& range) {
    // Bit 0 asks for a minimum and bit 1 for a maximum, so 0 leaves the range open and 3 sets
    // both. The two are drawn independently, which lets empty ranges occur.
    const int sides = _bytes.Below(4);
    if (sides & 1) {
      const std::int64_t min = _bytes.Time();
      interval.SetMin(ORXVeltValue(min));
      range.min = FromInput(min);
    }
    if (sides & 2) {
      const std::int64_t max = _bytes.Time();
      interval.SetMax(ORXVeltValue(max));
      range.max = FromInput(max);
    }
  }

  void Step() {
    ORXVeltValueInterval interval;
    Range range;
    switch (_bytes.Below(8)) {
      case 0:
      case 1: {
        const char* name = Name();
        const bool task = _bytes.Flag();
        const HRESULT result = task ? _manager->DeclareTask(name) : _manager->DeclareInstant(name);
        FuzzCheck(result == _reference.Declare(name, task ? Kind::Task : Kind::Instant), "Declare answers");
        return;
      }
      case 2: {
        // The names are drawn into locals first: C++ does not fix the order in which arguments are
        // evaluated, and a replay must read the bytes in the same order.
        const char* parent = Name();
        const char* child = Name();
        FuzzCheck(_manager->AddChildTask(parent, child) == _reference.AddChild(parent, child), "AddChildTask answers");
        return;
      }
      case 3: {
        const char* name = Name();
        // Draws 0 to 4, so the refused parts on either side of 1 to 3 are tried as well.
        const auto part = static_cast<unsigned char>(_bytes.Below(5));
        ChooseRange(interval, range);
        FuzzCheck(_manager->RestrictTask(name, part, interval, true) == _reference.RestrictTask(name, part, range),
                  "RestrictTask answers");
        return;
      }
      case 4: {
        const char* name = Name();
        ChooseRange(interval, range);
        FuzzCheck(_manager->RestrictInstant(name, interval) == _reference.RestrictInstant(name, range),
                  "RestrictInstant answers");
        return;
      }
      case 5:
      case 6: {
        const char* from = Name();
        const char* to = Name();
        // Draws 3 to 8, which includes one refused code on either side of 4 to 7.
        const auto code = static_cast<unsigned char>(3 + _bytes.Below(6));
        ChooseRange(interval, range);
        FuzzCheck(_manager->AddTemporalRelation(from, to, code, interval, 1, "") ==
                      _reference.AddRelation(from, to, code, range),
                  "AddTemporalRelation answers");
        return;
      }
      default:
        Propagate();
        CheckReadings();
        return;
    }
  }

  void Propagate() {
    _expected = _reference.Solve();
    _propagated = true;
    // Variables are only ever appended, so this count later separates those the propagation saw
    // from those declared after it.
    _solvedVariables = _reference.Variables().size();
    const HRESULT result = _manager->Propagate(1, 0, 0, false);
    const std::vector<ORXVeltError>& errors = _manager->GetErrors();
    // Neither outcome expects -1, so a status that was not written fails the check.
    int status = -1;
    _manager->GetSolveStatus(status);
    if (_expected.solved) {
      std::string detail = errors.empty() ? "" : errors.back().message;
      FuzzCheck(result == S_OK && status == 0 && errors.empty(), "a network that can hold is solved", detail);
      return;
    }
    FuzzCheck(result == E_FAIL && status == 1, "a network that cannot hold fails");
    FuzzCheck(!errors.empty() && errors.size() <= 2, "a failure has one record, or two with the lag first");
    // The last record carries the cause that is compared; an incoherent lag is accepted only as an
    // additional record before it.
    const int code = errors.back().code;
    FuzzCheck(
        std::find(_expected.allowedCodes.begin(), _expected.allowedCodes.end(), code) != _expected.allowedCodes.end(),
        "the failure has the expected kind",
        "reported " + std::to_string(code) + " " + errors.back().message + ", expected " +
            std::to_string(_expected.allowedCodes[0]));
    if (errors.size() == 2) {
      FuzzCheck(errors[0].code == incoherentLag && errors[0].message == ORXVeltIncoherentMessage,
                "the first of two records is the incoherent lag");
    }
  }

  // Every variable read back: the values of the last propagation for those
  // declared before it, E_FAIL with 0 for the others or after a failure.
  void CheckReadings() const {
    const auto& variables = _reference.Variables();
    for (std::size_t index = 0; index < variables.size(); ++index) {
      const auto& variable = variables[index];
      const char* name = variable.name.c_str();
      // This also guards the lookups in `_expected.values` below, which is empty before the first
      // propagation and after a failure.
      const bool known = _propagated && _expected.solved && index < _solvedVariables;
      // A reading without a known value must write 0, so starting from -1 shows whether it wrote
      // at all. The value is set back before each reading that is compared.
      std::int64_t value = -1;
      if (variable.kind == Kind::Instant) {
        FuzzCheck(_manager->GetTaskValue(name, 1, value) == E_INVALIDARG, "an instant is no task");
        value = -1;
        const HRESULT result = _manager->GetInstantValue(name, value);
        CheckValue(result, value, known, known ? _expected.values[variable.firstPoint] : 0, name);
        continue;
      }
      FuzzCheck(_manager->GetInstantValue(name, value) == E_INVALIDARG, "a task is no instant");
      FuzzCheck(_manager->GetTaskValue(name, 0, value) == E_INVALIDARG, "part 0 is refused");
      FuzzCheck(_manager->GetTaskValue(name, 4, value) == E_INVALIDARG, "part 4 is refused");
      const Wide start = known ? _expected.values[variable.firstPoint] : 0;
      const Wide end = known ? _expected.values[variable.firstPoint + 1] : 0;
      // The ends can lie further apart than 64 bits hold: from minTime to maxTime is twice
      // maxTime, which is expected to read as maxTime.
      const Wide length = std::clamp(end - start, minTime, maxTime);
      const Wide expected[] = {start, end, length};
      for (unsigned char part = 1; part <= 3; ++part) {
        value = -1;
        const HRESULT result = _manager->GetTaskValue(name, part, value);
        CheckValue(result, value, known, expected[part - 1], name + std::string(" part ") + std::to_string(part));
      }
    }
  }

  static void CheckValue(HRESULT result, std::int64_t value, bool known, Wide expected, const std::string& what) {
    FuzzCheck(result == (known ? S_OK : E_FAIL), "a reading answers S_OK exactly when the value is known", what);
    FuzzCheck(Wide{value} == expected, "the value read is the reference's",
              what + ": " + std::to_string(value) + " where the reference has " + Text(expected));
  }

  FuzzBytes& _bytes;
  std::unique_ptr<ORXVeltManager> _manager;
  ReferenceNetwork _reference;
  Outcome _expected;
  bool _propagated = false;
  std::size_t _solvedVariables = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes bytes(data, size);
  // Manager and reference are built anew for each input, so no state carries over and a failing
  // input can be replayed alone.
  VeltManagerCase(bytes).Run();
  return 0;
}
