// What a risk run finds: the figures of the plan's finish, and per activity
// its percentiles, criticality index and sensitivity. Times are in the
// model's time units, read back from the network as solved times are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class VKTITimedActivity;

// The distribution of one time over the samples that succeeded.
struct VKTRiskTimeFigures {
  double mean = 0.0;
  double deviation = 0.0;
  double least = 0.0;
  double greatest = 0.0;
  // percentiles[k - 1] is the k-th percentile, k = 1 to 99: the value of
  // rank ceil(k * n / 100) among the n values in increasing order.
  std::array<double, 99> percentiles{};
  // The percentiles lie within this of those of the values themselves: 0
  // when they are exact, else a bin of the counts they come from.
  double percentileError = 0.0;
  // Histogram: bin i holds the values in [edges[i], edges[i + 1]), the last
  // one its upper edge too. The plan finish has 20 bins of equal width; an
  // activity's finish has the bins of its counts, the first starting at the
  // least value and the last ending at the greatest.
  std::vector<double> histogramEdges;
  std::vector<std::uint64_t> histogramCounts;

  bool operator==(const VKTRiskTimeFigures&) const = default;
};

struct VKTRiskActivityFigures {
  VKTITimedActivity* activity = nullptr;
  bool hasChildren = false;
  bool milestone = false;
  bool uncertain = false;
  // P10, P50, P80 and P90 of the start and of the finish.
  std::array<double, 4> startPercentiles{};
  std::array<double, 4> finishPercentiles{};
  double percentileError = 0.0;
  // The share of the samples in which it is critical (total float <= 0
  // against the sample's own finish).
  double criticality = 0.0;
  // The rank correlation of its sampled duration with the plan's finish;
  // only for activities with an uncertain duration.
  std::optional<double> sensitivity;
  // The whole distribution of its finish, for activities with children and
  // milestones.
  std::optional<VKTRiskTimeFigures> finish;

  bool operator==(const VKTRiskActivityFigures&) const = default;
};

struct VKTRiskResults {
  std::int64_t samples = 0;
  // Samples whose durations break a constraint (a maximum lag, for
  // instance): counted, and left out of every figure.
  std::int64_t failedSamples = 0;
  std::int64_t firstFailedSample = -1;
  // The plan's finish, exact from every successful sample.
  VKTRiskTimeFigures planFinish;
  std::optional<double> deadline;
  // The share of successful samples that finish at the deadline or before.
  std::optional<double> deadlineProbability;
  // In the order of the network's unit solvers (root first, then breadth
  // first), those with an activity.
  std::vector<VKTRiskActivityFigures> activities;
  // Per risk event, in the order they were given: the samples in which it
  // occurred, failed ones included.
  std::vector<std::int64_t> eventOccurrences;

  bool operator==(const VKTRiskResults&) const = default;
};
