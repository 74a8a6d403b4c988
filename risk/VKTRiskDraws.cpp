/*
 * Turns a seed and a sample index into activity lengths. Draw first has DrawGrades fill the
 * grades, then maps them through the quantiles, then adds the events' durations on top. Nothing is
 * kept between calls, so samples can be drawn in any order.
 */
#include "risk/VKTRiskDraws.h"

#include <algorithm>
#include <cmath>

#include "risk/VKTNormalQuantile.h"
#include "risk/VKTRiskRandom.h"

namespace {

double PearsonOfRank(double rho) { return 2.0 * std::sin(M_PI * rho / 6.0); }

}  // namespace

double VKTLeastRankCorrelation(std::size_t members) {
  if (members < 2) return -1.0;
  // The Pearson correlation of n exchangeable normals is at least -1/(n - 1).
  const double pearson = -1.0 / static_cast<double>(members - 1);
  // Inverts PearsonOfRank. Two members give asin(-0.5), hence -1; three give a Pearson bound of
  // -0.5 and about -0.483 here.
  return 6.0 / M_PI * std::asin(pearson / 2.0);
}

VKTRiskDraws::Group VKTRiskDraws::MakeGroup(std::vector<std::int32_t> members, double rho) {
  Group group;
  const double r = PearsonOfRank(rho);
  const double n = static_cast<double>(members.size());
  group.members = std::move(members);
  group.a = std::sqrt(std::max(0.0, 1.0 - r));
  // At the least correlation 1 - r + n r is zero in exact terms, and rounding may take it just
  // below; without the max the root would be NaN.
  group.b = std::sqrt(std::max(0.0, 1.0 - r + n * r)) - group.a;
  return group;
}

void VKTRiskDraws::Draw(std::uint64_t sample, double* grades, double* lengthValues, std::uint8_t* occurred) const {
  DrawGrades(sample, grades);
  for (std::size_t index = 0; index < lengths.size(); ++index) {
    const Length& length = lengths[index];
    lengthValues[index] =
        length.uncertain >= 0 ? durations[length.uncertain].Quantile(grades[length.uncertain]) : length.fixed;
  }
  for (std::size_t index = 0; index < events.size(); ++index) {
    const Event& event = events[index];
    occurred[index] = VKTRiskRandom::Uniform(seed, sample, VKTRiskRandom::EventStream(index)) < event.probability;
    if (occurred[index] == 0) continue;
    // Adds to lengths already set above, so this loop must come second; events that share a length
    // add up.
    for (const std::int32_t length : event.lengths) lengthValues[length] += event.addedDuration;
  }
}

void VKTRiskDraws::DrawGrades(std::uint64_t sample, double* grades) const {
  // Two streams per block: the pairs first, then the last one alone.
  const std::size_t count = durations.size();
  for (std::size_t index = 0; index + 1 < count; index += 2) {
    VKTRiskRandom::UniformPair(seed, sample, VKTRiskRandom::DurationStream(index) >> 1, grades + index);
  }
  if (count % 2 == 1)
    grades[count - 1] = VKTRiskRandom::Uniform(seed, sample, VKTRiskRandom::DurationStream(count - 1));
  for (const Group& group : groups) {
    double sum = 0.0;
    // The sum is finished before any member's grade is overwritten below, since each one needs the
    // mean of the original normals.
    for (const std::int32_t member : group.members) sum += VKTNormalQuantile(grades[member]);
    const double mean = sum / static_cast<double>(group.members.size());
    for (const std::int32_t member : group.members) {
      const double z = group.a * VKTNormalQuantile(grades[member]) + group.b * mean;
      // Kept inside (0, 1) where the normal distribution rounds to its ends.
      grades[member] = std::clamp(VKTNormalDistribution(z), 0x1p-54, 1.0 - 0x1p-53);
    }
  }
}
