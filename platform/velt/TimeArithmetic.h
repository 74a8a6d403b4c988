// Arithmetic on Velt times. A time is a signed 64-bit integer in the symmetric
// range [kMinTime, kMaxTime] = [-(2^63 - 1), 2^63 - 1]; INT64_MIN is kept aside
// as kUnset, the value of a point that no lower bound reaches. Every rule about
// leaving the range lives here.
#pragma once

#include <cstdint>
#include <limits>

#include "ORXCompiler.h"

namespace velt {

using Time = std::int64_t;

struct TimeArithmetic {
  static constexpr Time kUnset = std::numeric_limits<Time>::min();
  static constexpr Time kMinTime = kUnset + 1;
  static constexpr Time kMaxTime = std::numeric_limits<Time>::max();

  // How a sum relates to the range.
  enum class Sum : std::uint8_t { Exact, RaisedToMin, AboveMax };

  // A bound given by a caller, moved into the range: INT64_MIN reads as kMinTime.
  static constexpr Time fromInput(std::int64_t value) { return value == kUnset ? kMinTime : value; }

  // The opposite of a time or weight; exact because the range is symmetric.
  static constexpr Time negate(Time value) { return -value; }

  // Stores value + weight in `sum` for a value and a weight inside the range.
  // A sum below the range is raised to kMinTime; one above it is reported as
  // AboveMax and leaves `sum` unspecified, since lowering it would break the
  // constraint that produced it.
  static Sum plus(Time value, Time weight, Time& sum) {
    if (ORXAddOverflows(value, weight, sum)) [[unlikely]] {
      if (weight > 0) return Sum::AboveMax;
      sum = kMinTime;
      return Sum::RaisedToMin;
    }
    if (sum == kUnset) [[unlikely]] {
      sum = kMinTime;
      return Sum::RaisedToMin;
    }
    return Sum::Exact;
  }

  // later - earlier, clamped to the range.
  static Time difference(Time later, Time earlier) {
    Time result = 0;
    if (ORXSubtractOverflows(later, earlier, result)) return later > earlier ? kMaxTime : kMinTime;
    return result == kUnset ? kMinTime : result;
  }
};

}  // namespace velt
