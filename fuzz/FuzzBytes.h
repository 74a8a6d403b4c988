// Reads the choices of a structured fuzz target from the input's bytes; an
// input that runs out answers zeros, so every input stands for some case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

  bool Exhausted() const { return _position >= _size; }

  std::uint8_t Byte() { return Exhausted() ? 0 : _data[_position++]; }

  // A number from 0 to count - 1.
  int Below(int count) { return Byte() % count; }

  bool Flag() { return (Byte() & 1) != 0; }

  // A 64-bit time: mostly small, sometimes one of the limits of the range or
  // a value next to them, sometimes any 64 bits.
  std::int64_t Time() {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::uint8_t selector = Byte();
    if (selector < 200) return static_cast<std::int64_t>(selector % 21) - 10;
    switch (selector % 8) {
      case 0:
        return max;
      case 1:
        return min;
      case 2:
        return min + 1;
      case 3:
        return max - 1;
      case 4:
        return max / 2 + 1;
      case 5:
        return -(max / 2) - 1;
      case 6:
        return static_cast<std::int64_t>(Byte()) * 1000000007;
      default:
        break;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    return static_cast<std::int64_t>(bits);
  }

 private:
  const std::uint8_t* _data;
  std::size_t _size;
  std::size_t _position = 0;
};
