// The generator, the inverse distribution functions and the mergeable
// counts of risk runs, against published vectors and values worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "risk/VKTBinnedCounts.h"
#include "risk/VKTNormalQuantile.h"
#include "risk/VKTRiskDraws.h"
#include "risk/VKTRiskRandom.h"
#include "risk/VKTUncertainDuration.h"
#include "support/SplitMixRandom.h"

namespace {

// The known-answer vectors published with Philox4x32-10.
TEST(RiskRandomTest, PhiloxGivesThePublishedBlocks) {
  struct Case {
    std::array<std::uint32_t, 4> counter;
    std::array<std::uint32_t, 2> key;
    std::array<std::uint32_t, 4> block;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
       {0xffffffff, 0xffffffff},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
       {0xa4093822, 0x299f31d0},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
  };
  for (const Case& test : cases) EXPECT_EQ(VKTRiskRandom::Block(test.counter, test.key), test.block);
}

TEST(RiskRandomTest, UniformsLieInsideTheOpenIntervalAndDependOnEveryKey) {
  const double first = VKTRiskRandom::Uniform(7, 0, 0);
  EXPECT_GT(first, 0.0);
  EXPECT_LT(first, 1.0);
  EXPECT_NE(first, VKTRiskRandom::Uniform(8, 0, 0));
  EXPECT_NE(first, VKTRiskRandom::Uniform(7, 1, 0));
  EXPECT_NE(first, VKTRiskRandom::Uniform(7, 0, 1));
  EXPECT_EQ(first, VKTRiskRandom::Uniform(7, 0, 0));
}

TEST(UncertainDurationTest, QuantilesWorkedByHand) {
  struct Case {
    const char* what;
    VKTUncertainDuration duration;
    double probability;
    double expected;
  };
  const Case cases[] = {
      // Triangular 2, 4, 9: F(4) = 2/7; F(x) = 1 - (9 - x)^2 / 35 above 4.
      {"triangular at its mode", VKTUncertainDuration::MakeTriangular(2, 4, 9), 2.0 / 7.0, 4.0},
      {"triangular median", VKTUncertainDuration::MakeTriangular(2, 4, 9), 0.5, 9.0 - std::sqrt(17.5)},
      {"triangular low tail", VKTUncertainDuration::MakeTriangular(2, 4, 9), 0.1, 2.0 + std::sqrt(1.4)},
      // PERT 0, 5, 10: beta(3, 3), F(x) = 10x^3 - 15x^4 + 6x^5, F(1/4) = 106/1024.
      {"pert quarter", VKTUncertainDuration::MakePert(0, 5, 10, 4), 106.0 / 1024.0, 2.5},
      {"pert median", VKTUncertainDuration::MakePert(0, 5, 10, 4), 0.5, 5.0},
      // Shape 0 leaves beta(1, 1): the uniform distribution.
      {"pert shape 0", VKTUncertainDuration::MakePert(0, 9, 10, 0), 0.3, 3.0},
      {"uniform", VKTUncertainDuration::MakeUniform(2, 6), 0.25, 3.0},
      {"lognormal p10", VKTUncertainDuration::MakeLognormalFromPercentiles(4, 16), 0.1, 4.0},
      {"lognormal p90", VKTUncertainDuration::MakeLognormalFromPercentiles(4, 16), 0.9, 16.0},
      {"lognormal median", VKTUncertainDuration::MakeLognormalFromPercentiles(4, 16), 0.5, 8.0},
      // Mean 10, deviation 5: the median is the mean / sqrt(1 + 1/4).
      {"lognormal by moments", VKTUncertainDuration::MakeLognormalFromMoments(10, 5), 0.5, 10.0 / std::sqrt(1.25)},
      {"discrete at a step", VKTUncertainDuration::MakeDiscrete({1, 2, 3}, {0.2, 0.5, 0.3}), 0.2, 1.0},
      {"discrete inside", VKTUncertainDuration::MakeDiscrete({1, 2, 3}, {0.2, 0.5, 0.3}), 0.5, 2.0},
      {"discrete top", VKTUncertainDuration::MakeDiscrete({1, 2, 3}, {0.2, 0.5, 0.3}), 0.99, 3.0},
      // Values in any order are drawn in increasing order: 1 (0.2), 2 (0.5), 3 (0.3).
      {"discrete unordered low", VKTUncertainDuration::MakeDiscrete({3, 1, 2}, {0.3, 0.2, 0.5}), 0.1, 1.0},
      {"discrete unordered middle", VKTUncertainDuration::MakeDiscrete({3, 1, 2}, {0.3, 0.2, 0.5}), 0.5, 2.0},
      {"discrete unordered top", VKTUncertainDuration::MakeDiscrete({3, 1, 2}, {0.3, 0.2, 0.5}), 0.8, 3.0},
      {"fixed", VKTUncertainDuration::MakeFixed(4), 0.7, 4.0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(VKTUncertainDurationFault(test.duration), "") << test.what;
    EXPECT_NEAR(test.duration.Quantile(test.probability), test.expected, 1e-9) << test.what;
  }
  EXPECT_NEAR(VKTNormalQuantile(0.975), 1.959963984540054, 1e-13);
  EXPECT_NEAR(VKTNormalQuantile(1e-10), -6.361340902404056, 1e-10);
  EXPECT_EQ(VKTNormalQuantile(0.5), 0.0);
}

TEST(UncertainDurationTest, FaultsNameWhatIsWrong) {
  struct Case {
    VKTUncertainDuration duration;
    const char* fault;
  };
  const Case cases[] = {
      {VKTUncertainDuration::MakeTriangular(5, 4, 3), "min > max"},
      {VKTUncertainDuration::MakeTriangular(1, 5, 3), "mostLikely must lie between min and max"},
      {VKTUncertainDuration::MakeTriangular(-1, 0, 3), "min must be a number >= 0"},
      {VKTUncertainDuration::MakeUniform(4, 3), "min > max"},
      {VKTUncertainDuration::MakeDiscrete({1, 2}, {0.5, 0.4}), "probabilities must sum to 1"},
      {VKTUncertainDuration::MakeDiscrete({1, 2}, {1.5, -0.5}), "probabilities must be numbers >= 0"},
      {VKTUncertainDuration::MakeDiscrete({1, 2}, {1.0}), "values and probabilities differ in length"},
      {VKTUncertainDuration::MakeLognormalFromPercentiles(5, 4), "p10 and p90 must be numbers with 0 < p10 < p90"},
  };
  for (const Case& test : cases) EXPECT_EQ(VKTUncertainDurationFault(test.duration), test.fault);
}

// The sample rank correlation of two lists, by the definition.
double SpearmanOf(const std::vector<double>& x, const std::vector<double>& y) {
  const auto ranks = [](const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<double>(i);
    return rank;
  };
  const std::vector<double> rx = ranks(x);
  const std::vector<double> ry = ranks(y);
  const double n = static_cast<double>(x.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += (rx[i] - ry[i]) * (rx[i] - ry[i]);
  return 1.0 - 6.0 * sum / (n * (n * n - 1.0));
}

// A correlated group's members have the rank correlation asked for, within
// four standard errors of a sample of 20000 (below 0.02 for these values),
// and keep their own distributions.
TEST(RiskDrawsTest, CorrelatedMembersHaveTheGivenRankCorrelation) {
  struct Case {
    std::size_t members;
    double rho;
  };
  const Case cases[] = {{2, 0.6}, {2, -0.5}, {4, 0.3}, {3, -0.45}};
  constexpr int kSamples = 20000;
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.members << " members, rho " << test.rho);
    VKTRiskDraws draws;
    draws.seed = 11;
    std::vector<std::int32_t> members;
    for (std::size_t index = 0; index < test.members; ++index) {
      draws.durations.push_back(VKTUncertainDuration::MakeTriangular(1, 2, 6));
      draws.lengths.push_back({static_cast<std::int32_t>(index), 0.0});
      members.push_back(static_cast<std::int32_t>(index));
    }
    ASSERT_GE(test.rho, VKTLeastRankCorrelation(test.members));
    draws.groups.push_back(VKTRiskDraws::MakeGroup(members, test.rho));
    std::vector<std::vector<double>> values(test.members);
    std::vector<double> grades(test.members);
    std::vector<double> lengths(test.members);
    for (int sample = 0; sample < kSamples; ++sample) {
      draws.Draw(static_cast<std::uint64_t>(sample), grades.data(), lengths.data(), nullptr);
      for (std::size_t index = 0; index < test.members; ++index) values[index].push_back(lengths[index]);
    }
    EXPECT_NEAR(SpearmanOf(values[0], values[1]), test.rho, 0.02);
    EXPECT_NEAR(SpearmanOf(values[test.members - 1], values[0]), test.rho, 0.02);
    // The triangular 1, 2, 6 has mean 3.
    double sum = 0.0;
    for (const double value : values[0]) sum += value;
    EXPECT_NEAR(sum / kSamples, 3.0, 0.03);
  }
  // Three members can hold at least 6/pi asin(-1/4), about -0.4826.
  EXPECT_NEAR(VKTLeastRankCorrelation(3), 6.0 / M_PI * std::asin(-0.25), 1e-15);
}

// Counts of any split, merged, equal the counts of all values; a quantile
// lies within a bin of the value of its rank, and is exact at width 1.
TEST(BinnedCountsTest, MergedSplitsEqualTheWholeAndQuantilesStayWithinABin) {
  SplitMixRandom random(5);
  for (const std::int64_t spread :
       {std::int64_t{100}, std::int64_t{300}, std::int64_t{100000}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(spread);
    std::vector<std::int64_t> values;
    for (int i = 0; i < 5000; ++i)
      values.push_back(static_cast<std::int64_t>(random.next() % static_cast<std::uint64_t>(spread)) - spread / 3);
    VKTBinnedCounts whole;
    VKTBinnedCounts parts[3];
    for (std::size_t i = 0; i < values.size(); ++i) {
      whole.Add(values[i]);
      parts[(i * 7 + i / 13) % 3].Add(values[i]);
    }
    VKTBinnedCounts merged = parts[2];
    merged.Merge(parts[0]);
    merged.Merge(parts[1]);
    std::sort(values.begin(), values.end());
    for (const double fraction : {0.01, 0.1, 0.5, 0.8, 0.9, 0.99}) {
      EXPECT_EQ(merged.Quantile(fraction), whole.Quantile(fraction));
      const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
      const std::int64_t exact = values[rank - 1];
      EXPECT_LE(std::llabs(whole.Quantile(fraction) - exact), whole.Width()) << fraction;
      if (spread <= VKTBinnedCounts::kMaxBins) {
        EXPECT_EQ(whole.Quantile(fraction), exact);
      }
    }
    EXPECT_EQ(merged.Level(), whole.Level());
    EXPECT_EQ(whole.Quantile(0.0001), values.front());
    EXPECT_EQ(whole.Quantile(1.0), values.back());
    EXPECT_EQ(merged.Count(), whole.Count());
  }
}

}  // namespace
