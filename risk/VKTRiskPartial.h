// The figures of a range of samples of one risk run, before the merge: only
// integer counts and sums, and each sample's finish, so that the partials of
// any split of the samples merge into the figures of the whole run. A
// partial goes to bytes and back, for runs whose ranges are sampled in
// other processes or on other machines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "risk/VKTBinnedCounts.h"

struct VKTRiskPartial {
  __extension__ typedef __int128 WideSum;

  // A position's counts of starts and of finishes side by side.
  struct TimeCounts {
    VKTBinnedCounts start;
    VKTBinnedCounts finish;
  };

  // Names the run the samples belong to: its seed, samples and network.
  std::uint64_t runKey = 0;
  // The samples [first, end).
  std::int64_t first = 0;
  std::int64_t end = 0;
  // By position in the network.
  std::vector<TimeCounts> counts;
  std::vector<std::uint32_t> critical;
  std::vector<WideSum> finishSums;
  std::vector<WideSum> finishSquares;
  std::vector<std::int64_t> eventOccurrences;
  std::int64_t failed = 0;
  std::int64_t firstFailed = -1;
  // Per sample of the range: the plan's finish in steps of the rounding,
  // and whether it succeeded.
  std::vector<std::int64_t> planFinishes;
  std::vector<std::uint8_t> succeeded;

  void Size(std::size_t positions, std::size_t events);
  // Adds the counts and sums of `other`; the ranges and finishes stay.
  void MergeCounts(const VKTRiskPartial& other);

  std::string Serialize() const;
  // False with `error` for bytes that are not a partial this build wrote.
  static bool Deserialize(const std::string& bytes, VKTRiskPartial& partial, std::string& error);
};
