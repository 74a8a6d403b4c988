// A signed 128-bit integer in two 64-bit words, with the few operations that
// sums of 64-bit times need: exact addition and subtraction of a few values
// and comparison, then a clamp back into 64 bits. Plain C++, for compilers
// without a 128-bit type.
#pragma once

#include <compare>
#include <cstdint>

class ORXWideInteger {
 public:
  constexpr ORXWideInteger() = default;
  // Implicit, so that 64-bit values take part in sums and comparisons.
  constexpr ORXWideInteger(std::int64_t value)
      : _high(value < 0 ? ~std::uint64_t{0} : 0), _low(static_cast<std::uint64_t>(value)) {}

  // The value clamped to [lowest, highest].
  constexpr std::int64_t Clamped(std::int64_t lowest, std::int64_t highest) const {
    if (*this < ORXWideInteger(lowest)) return lowest;
    if (ORXWideInteger(highest) < *this) return highest;
    return static_cast<std::int64_t>(_low);
  }

  // Words wrap modulo 2^64, so that the pair is the value modulo 2^128.
  friend constexpr ORXWideInteger operator+(ORXWideInteger a, ORXWideInteger b) {
    ORXWideInteger sum;
    sum._low = a._low + b._low;
    sum._high = a._high + b._high + (sum._low < a._low ? 1 : 0);
    return sum;
  }
  friend constexpr ORXWideInteger operator-(ORXWideInteger a) {
    ORXWideInteger negated;
    negated._low = ~a._low + 1;
    negated._high = ~a._high + (negated._low == 0 ? 1 : 0);
    return negated;
  }
  friend constexpr ORXWideInteger operator-(ORXWideInteger a, ORXWideInteger b) { return a + -b; }
  constexpr ORXWideInteger& operator+=(ORXWideInteger other) { return *this = *this + other; }
  constexpr ORXWideInteger& operator-=(ORXWideInteger other) { return *this = *this - other; }
  friend constexpr bool operator==(ORXWideInteger a, ORXWideInteger b) {
    return a._high == b._high && a._low == b._low;
  }
  friend constexpr std::strong_ordering operator<=>(ORXWideInteger a, ORXWideInteger b) {
    const auto highA = static_cast<std::int64_t>(a._high);
    const auto highB = static_cast<std::int64_t>(b._high);
    if (highA != highB) return highA <=> highB;
    return a._low <=> b._low;
  }

 private:
  std::uint64_t _high = 0;
  std::uint64_t _low = 0;
};
