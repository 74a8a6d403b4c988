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
#include "tests/support/SplitMixRandom.h"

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

using Random = SplitMixRandom;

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
