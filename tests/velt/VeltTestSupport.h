// Small helpers shared by the Velt manager tests: ranges in one call, a manager
// that deletes itself, and readers that fail the test when a call fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ORXVeltManager.h"

namespace velt_test {

inline ORXVeltValueInterval unbounded() { return ORXVeltValueInterval(); }

inline ORXVeltValueInterval atLeast(std::int64_t min) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(min));
  return range;
}

inline ORXVeltValueInterval atMost(std::int64_t max) {
  ORXVeltValueInterval range;
  range.SetMax(ORXVeltValue(max));
  return range;
}

inline ORXVeltValueInterval between(std::int64_t min, std::int64_t max) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(min));
  range.SetMax(ORXVeltValue(max));
  return range;
}

inline ORXVeltValueInterval exactly(std::int64_t value) { return between(value, value); }

using ManagerPtr = std::unique_ptr<ORXVeltManager>;

inline ManagerPtr createManager() {
  const bool trace = false;
  return ManagerPtr(ORXVeltManager::Create(0, 4, trace));
}

inline int solveStatus(const ORXVeltManager& manager) {
  int status = -1;
  EXPECT_EQ(manager.GetSolveStatus(status), S_OK);
  return status;
}

inline std::int64_t taskValue(const ORXVeltManager& manager, const char* name, unsigned char part) {
  std::int64_t value = 0;
  EXPECT_EQ(manager.GetTaskValue(name, part, value), S_OK) << name << " part " << int(part);
  return value;
}

inline std::int64_t instantValue(const ORXVeltManager& manager, const char* name) {
  std::int64_t value = 0;
  EXPECT_EQ(manager.GetInstantValue(name, value), S_OK) << name;
  return value;
}

// The items of an error record as (text, value) pairs, for whole comparisons.
inline std::vector<std::pair<std::string, std::int32_t>> itemsOf(const ORXVeltError& error) {
  std::vector<std::pair<std::string, std::int32_t>> items;
  for (const ORXVeltErrorItem& item : error.items) items.emplace_back(item.text, item.value);
  return items;
}

// splitmix64: the same networks on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool oneIn(std::uint64_t count) { return next() % count == 0; }
  template <typename Item>
  const Item& pick(const std::vector<Item>& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

// True when `cycle` lists the same cyclic sequence as `expected`, starting
// anywhere.
template <typename Item>
bool isRotationOf(const std::vector<Item>& cycle, const std::vector<Item>& expected) {
  if (cycle.size() != expected.size()) return false;
  for (std::size_t shift = 0; shift < cycle.size(); ++shift) {
    bool same = true;
    for (std::size_t i = 0; i < cycle.size() && same; ++i) same = cycle[(i + shift) % cycle.size()] == expected[i];
    if (same) return true;
  }
  return cycle.empty();
}

}  // namespace velt_test
