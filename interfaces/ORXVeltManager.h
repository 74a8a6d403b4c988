// The Velt constraint manager: a temporal constraint propagator over signed
// 64-bit time points. Tasks have a start, an end and a length (start + length
// = end); instants have one value. Variables are named by 8-bit texts.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ORXResult.h"

// A Velt value with its one-byte flag (always 0 in this system).
struct ORXVeltValue {
  std::int64_t value = 0;
  unsigned char flag = 0;

  ORXVeltValue() = default;
  explicit ORXVeltValue(std::int64_t v, unsigned char f = 0) : value(v), flag(f) {}

  bool operator<(const ORXVeltValue& other) const { return value < other.value; }
};

// A range of values, unbounded on both sides until SetMin / SetMax give it
// inclusive bounds.
class ORXVeltValueInterval {
 public:
  ORXVeltValueInterval() = default;

  void SetMin(const ORXVeltValue& min) {
    _min = min;
    _hasMin = true;
  }
  void SetMax(const ORXVeltValue& max) {
    _max = max;
    _hasMax = true;
  }
  void ReSet() {
    _hasMin = false;
    _hasMax = false;
  }

  bool HasMin() const { return _hasMin; }
  bool HasMax() const { return _hasMax; }
  const ORXVeltValue& GetMin() const { return _min; }
  const ORXVeltValue& GetMax() const { return _max; }

 private:
  ORXVeltValue _min;
  ORXVeltValue _max;
  bool _hasMin = false;
  bool _hasMax = false;
};

// One item of an error record: a text (usually a variable name) and a number.
struct ORXVeltErrorItem {
  std::string text;
  std::int32_t value = 0;
};

// One error record of a failed propagation.
struct ORXVeltError {
  std::vector<ORXVeltErrorItem> items;
  std::int32_t code = 0;
  std::string message;
};

// Parts of a task, as RestrictTask and GetTaskValue select them.
inline constexpr unsigned char ORXVeltTaskStart = 1;
inline constexpr unsigned char ORXVeltTaskEnd = 2;
inline constexpr unsigned char ORXVeltTaskLength = 3;

// Relation codes of AddTemporalRelation: which point of `from` and of `to`.
// The relation holds when value(to point) - value(from point) lies in the lag.
inline constexpr unsigned char ORXVeltStartToStart = 4;
inline constexpr unsigned char ORXVeltStartToEnd = 5;
inline constexpr unsigned char ORXVeltEndToStart = 6;
inline constexpr unsigned char ORXVeltEndToEnd = 7;

// The message of the first error record when a cycle runs through the upper
// end of a bounded lag range.
inline constexpr const char* ORXVeltIncoherentMessage = "Incoherent temporal task inference! S + L != E";

// The message of the record when a value carried along a chain of points
// leaves the range of 64-bit times.
inline constexpr const char* ORXVeltTimeOutOfRangeMessage = "Time out of range";

// The message of the record of a Propagate that ran out of memory.
inline constexpr const char* ORXVeltOutOfMemoryMessage = "Out of memory";

// The decimal text of a position ("12" for 12), as a variable's name.
struct ORXVeltPositionName {
  explicit ORXVeltPositionName(int position) { *std::to_chars(text, text + sizeof text - 1, position).ptr = '\0'; }
  char text[16] = {};
};

// The position that `name` spells as ORXVeltPositionName writes it (decimal,
// no sign, no leading zero) when it lies in 1..`largest`; else 0.
inline std::int32_t ORXVeltPositionOfName(std::string_view name, std::int32_t largest) {
  if (name.empty() || name.size() > 10 || name.front() == '0') return 0;
  std::int64_t value = 0;
  for (const char digit : name) {
    if (digit < '0' || digit > '9') return 0;
    value = value * 10 + (digit - '0');
  }
  return value <= largest ? static_cast<std::int32_t>(value) : 0;
}

// While one lives, the storage of managers that end is kept for the managers
// created after them instead of going back to the system, so that networks
// of one model built one after another reuse it. Scopes may nest; the last
// one to end gives the kept storage back.
class ORXVeltStorageScope {
 public:
  ORXVeltStorageScope();
  ~ORXVeltStorageScope();
  ORXVeltStorageScope(const ORXVeltStorageScope&) = delete;
  ORXVeltStorageScope& operator=(const ORXVeltStorageScope&) = delete;
};

class ORXVeltManager {
 public:
  // A new empty manager owned by the caller (delete it), or null.
  static ORXVeltManager* Create(int mode, int options, const bool& trace);

  virtual ~ORXVeltManager() = default;

  // A hint that about `variables` variables and `relations` relations are
  // coming, so that the manager can size its storage once; it states
  // nothing. A manager may ignore it.
  virtual HRESULT Reserve(int /*variables*/, int /*relations*/) { return S_OK; }
  virtual HRESULT DeclareTask(const char* name) = 0;
  virtual HRESULT DeclareInstant(const char* name) = 0;
  // child start >= parent start and child end <= parent end.
  virtual HRESULT AddChildTask(const char* parent, const char* child) = 0;
  virtual HRESULT RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range,
                               bool strict) = 0;
  virtual HRESULT RestrictInstant(const char* name, const ORXVeltValueInterval& range) = 0;
  virtual HRESULT AddTemporalRelation(const char* from, const char* to, unsigned char code,
                                      const ORXVeltValueInterval& lag, int strength, const char* text) = 0;
  virtual HRESULT Propagate(int mode, int depth, int options, bool incremental) = 0;
  virtual HRESULT GetSolveStatus(int& status) const = 0;
  virtual HRESULT GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const = 0;
  virtual HRESULT GetInstantValue(const char* name, std::int64_t& value) const = 0;
  // The start and end of the variable declared `declared`-th (from 0), an
  // instant's end being its start: what GetTaskValue or GetInstantValue
  // answers for its name, without looking the name up. E_INVALIDARG beyond
  // the variables declared; a manager that numbers none answers E_NOTIMPL.
  virtual HRESULT GetDeclaredValues(std::int32_t /*declared*/, std::int64_t& start, std::int64_t& end) const {
    start = 0;
    end = 0;
    return E_NOTIMPL;
  }
  // GetDeclaredValues of the `count` variables declared from `first` on, into
  // starts[i] and ends[i] for the variable `first + i`, in one call: S_OK when
  // every single call would answer it, else the first failure they would
  // answer, each entry holding what its own call gives.
  virtual HRESULT GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                        std::int64_t* ends) const {
    HRESULT answer = S_OK;
    for (std::int32_t i = 0; i < count; ++i) {
      const HRESULT one = GetDeclaredValues(first + i, starts[i], ends[i]);
      if (FAILED(one) && SUCCEEDED(answer)) answer = one;
    }
    return answer;
  }
  virtual const std::vector<ORXVeltError>& GetErrors() const = 0;
  // The places, as GetDeclaredValues numbers them, whose values may differ
  // from those they had at the last call, into `places` (in no order, perhaps
  // more than once), or `all` when any place may differ: at the first call,
  // and after a Propagate that solved in full or failed. A manager that keeps
  // no such record answers E_NOTIMPL with `all`.
  virtual HRESULT TakeChangedDeclaredPlaces(std::vector<std::int32_t>& places, bool& all) {
    places.clear();
    all = true;
    return E_NOTIMPL;
  }

  // Changes of constraints already stated, which the next Propagate takes in.
  // A relation is named by its place among the relations added so far, from 0.
  // ChangeTemporalRelation gives it a new lag; RemoveTemporalRelation drops it
  // (naming it again changes nothing); ChangeTaskLength replaces every range
  // given for a task's length. A manager that keeps no network to change
  // answers E_NOTIMPL.
  virtual HRESULT ChangeTemporalRelation(std::int32_t /*relation*/, const ORXVeltValueInterval& /*lag*/) {
    return E_NOTIMPL;
  }
  virtual HRESULT RemoveTemporalRelation(std::int32_t /*relation*/) { return E_NOTIMPL; }
  virtual HRESULT ChangeTaskLength(const char* /*name*/, const ORXVeltValueInterval& /*length*/) { return E_NOTIMPL; }

  // The calls above for variables named by the decimal text of a position:
  // each is the call with that text as the name. A manager that keeps such
  // names by position finds them without the text; these defaults spell it.
  virtual HRESULT DeclareTaskAt(int position) { return DeclareTask(ORXVeltPositionName(position).text); }
  virtual HRESULT DeclareInstantAt(int position) { return DeclareInstant(ORXVeltPositionName(position).text); }
  virtual HRESULT AddChildTaskAt(int parent, int child) {
    return AddChildTask(ORXVeltPositionName(parent).text, ORXVeltPositionName(child).text);
  }
  virtual HRESULT RestrictTaskAt(int position, unsigned char part, const ORXVeltValueInterval& range, bool strict) {
    return RestrictTask(ORXVeltPositionName(position).text, part, range, strict);
  }
  virtual HRESULT RestrictInstantAt(int position, const ORXVeltValueInterval& range) {
    return RestrictInstant(ORXVeltPositionName(position).text, range);
  }
  virtual HRESULT AddTemporalRelationAt(int from, int to, unsigned char code, const ORXVeltValueInterval& lag,
                                        int strength, const char* text) {
    return AddTemporalRelation(ORXVeltPositionName(from).text, ORXVeltPositionName(to).text, code, lag, strength, text);
  }
  virtual HRESULT GetTaskValueAt(int position, unsigned char part, std::int64_t& value) const {
    return GetTaskValue(ORXVeltPositionName(position).text, part, value);
  }
  virtual HRESULT GetInstantValueAt(int position, std::int64_t& value) const {
    return GetInstantValue(ORXVeltPositionName(position).text, value);
  }

 protected:
  ORXVeltManager() = default;
  ORXVeltManager(const ORXVeltManager&) = delete;
  ORXVeltManager& operator=(const ORXVeltManager&) = delete;
};
