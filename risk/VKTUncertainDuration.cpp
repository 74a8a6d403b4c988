/*
 * Builds each kind of uncertain duration and turns a probability into a duration through the
 * inverse of its distribution. The makers store what they are given without refusing it, and work
 * out derived parameters such as the beta shapes, the logarithm's mu and sigma, or the running
 * sums. VKTUncertainDurationFault then judges the stored fields, so it belongs between making a
 * duration and drawing from it. Quantile, Least and Greatest only read the fields and repeat none
 * of those checks.
 */
#include "risk/VKTUncertainDuration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "risk/VKTNormalQuantile.h"

namespace {

// The 90th percentile of the standard normal distribution.
constexpr double kNormal90 = 1.2815515655446004;

}  // namespace

VKTUncertainDuration VKTUncertainDuration::MakeFixed(double value) {
  VKTUncertainDuration duration;
  duration.value = value;
  return duration;
}

VKTUncertainDuration VKTUncertainDuration::MakeTriangular(double minimum, double mostLikely, double maximum) {
  VKTUncertainDuration duration;
  duration.kind = Kind::Triangular;
  duration.minimum = minimum;
  duration.mostLikely = mostLikely;
  duration.maximum = maximum;
  return duration;
}

// The mode's place in the range sets the two shapes, which add up to 2 + shape. With 2, 4, 10 and
// shape 4, alpha is 1 + 4 * 2 / 8 = 2 and beta is 1 + 4 * 6 / 8 = 4. An empty range would divide
// by zero, so both shapes become 1 there and Quantile returns the minimum.
VKTUncertainDuration VKTUncertainDuration::MakePert(double minimum, double mostLikely, double maximum, double shape) {
  VKTUncertainDuration duration = MakeTriangular(minimum, mostLikely, maximum);
  duration.kind = Kind::Pert;
  const double range = maximum - minimum;
  const double alpha = range > 0.0 ? 1.0 + shape * (mostLikely - minimum) / range : 1.0;
  const double beta = range > 0.0 ? 1.0 + shape * (maximum - mostLikely) / range : 1.0;
  duration.beta = VKTMakeBetaShape(alpha, beta);
  return duration;
}

VKTUncertainDuration VKTUncertainDuration::MakeUniform(double minimum, double maximum) {
  VKTUncertainDuration duration;
  duration.kind = Kind::Uniform;
  duration.minimum = minimum;
  duration.maximum = maximum;
  return duration;
}

VKTUncertainDuration VKTUncertainDuration::MakeLognormalFromPercentiles(double p10, double p90) {
  VKTUncertainDuration duration;
  duration.kind = Kind::Lognormal;
  duration.minimum = p10;
  duration.maximum = p90;
  // Bad percentiles, NaN included, skip this and leave sigma at 0, which the fault check refuses.
  if (p10 > 0.0 && p90 > p10) {
    // The logarithm is normal, so mu lies midway between the two logs and they are 2 * kNormal90
    // sigmas apart. For 10 and 40 the median exp(mu) is 20 and sigma is about 0.541.
    duration.mu = 0.5 * (std::log(p10) + std::log(p90));
    duration.sigma = (std::log(p90) - std::log(p10)) / (2.0 * kNormal90);
  }
  return duration;
}

VKTUncertainDuration VKTUncertainDuration::MakeLognormalFromMoments(double mean, double deviation) {
  VKTUncertainDuration duration;
  duration.kind = Kind::Lognormal;
  // The mean and deviation are kept here only for the fault check, which picks its message by
  // them; Quantile reads mu and sigma.
  duration.value = mean;
  duration.mostLikely = deviation;
  if (mean > 0.0 && deviation > 0.0) {
    // log1p keeps precision when the deviation is small against the mean. A mean of 10 with
    // deviation 5 gives a variance of ln 1.25, about 0.223. Half of it comes off mu because a
    // lognormal's mean is exp(mu + variance / 2).
    const double variance = std::log1p((deviation / mean) * (deviation / mean));
    duration.sigma = std::sqrt(variance);
    duration.mu = std::log(mean) - 0.5 * variance;
  }
  return duration;
}

VKTUncertainDuration VKTUncertainDuration::MakeDiscrete(std::vector<double> values,
                                                        const std::vector<double>& probabilities) {
  VKTUncertainDuration duration;
  duration.kind = Kind::Discrete;
  // A NaN has no place in an ordering, and the sort below needs a consistent one.
  const bool numbers = std::none_of(values.begin(), values.end(), [](double given) { return std::isnan(given); });
  if (values.size() != probabilities.size() || !numbers) {
    // Kept as given, for the fault to name.
    duration.values = std::move(values);
    duration.cumulative = probabilities;
    return duration;
  }
  // In increasing order of value, so that the inverse distribution rises
  // with the probability.
  std::vector<std::size_t> order(values.size());
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
  // Indices are sorted, not values, so that each probability stays with its value. Values 5, 2, 9
  // with 0.2, 0.5, 0.3 become 2, 5, 9 with sums 0.5, 0.7, 1.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  double sum = 0.0;
  for (const std::size_t index : order) {
    sum += probabilities[index];
    duration.values.push_back(values[index]);
    duration.cumulative.push_back(sum);
  }
  return duration;
}

double VKTUncertainDuration::Quantile(double p) const {
  switch (kind) {
    case Kind::Fixed:
      return value;
    case Kind::Triangular: {
      const double range = maximum - minimum;
      if (!(range > 0.0)) return minimum;
      const double rise = mostLikely - minimum;
      // The mode sits at probability rise / range, where both branches meet. For 2, 4, 10 that is
      // 0.25: p = 0.0625 gives 2 + sqrt(0.5 * 2) = 3, and p = 0.25 gives 10 - sqrt(0.75 * 8 * 6) =
      // 4.
      if (p * range < rise) return minimum + std::sqrt(p * range * rise);
      return maximum - std::sqrt((1.0 - p) * range * (maximum - mostLikely));
    }
    case Kind::Pert:
      if (!(maximum > minimum)) return minimum;
      return minimum + (maximum - minimum) * VKTBetaQuantile(p, beta);
    case Kind::Uniform:
      return minimum + p * (maximum - minimum);
    case Kind::Lognormal:
      return std::exp(mu + sigma * VKTNormalQuantile(p));
    case Kind::Discrete: {
      // The first value whose running sum reaches p; the last one takes what
      // rounding leaves above the last sum.
      const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), p);
      const auto index = std::min<std::size_t>(static_cast<std::size_t>(found - cumulative.begin()), values.size() - 1);
      return values[index];
    }
  }
  return value;
}

// For the lognormal this is a bound that no draw reaches. A discrete value counts even when its
// probability is 0.
double VKTUncertainDuration::Least() const {
  switch (kind) {
    case Kind::Fixed:
      return value;
    case Kind::Lognormal:
      return 0.0;
    case Kind::Discrete:
      return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    default:
      return minimum;
  }
}

double VKTUncertainDuration::Greatest() const {
  switch (kind) {
    case Kind::Fixed:
      return value;
    case Kind::Lognormal:
      return std::numeric_limits<double>::infinity();
    case Kind::Discrete:
      return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    default:
      return maximum;
  }
}

// Returns the first fault found. Finiteness is tested before order, since a comparison with NaN is
// false and would let "min > max" pass unnoticed.
std::string VKTUncertainDurationFault(const VKTUncertainDuration& duration) {
  const auto finiteAtLeastZero = [](double value) { return std::isfinite(value) && value >= 0.0; };
  switch (duration.kind) {
    case VKTUncertainDuration::Kind::Fixed:
      return finiteAtLeastZero(duration.value) ? "" : "the duration must be a number >= 0";
    case VKTUncertainDuration::Kind::Triangular:
    case VKTUncertainDuration::Kind::Pert:
      if (!finiteAtLeastZero(duration.minimum)) return "min must be a number >= 0";
      if (!std::isfinite(duration.mostLikely) || !std::isfinite(duration.maximum))
        return "mostLikely and max must be numbers";
      if (duration.minimum > duration.maximum) return "min > max";
      if (duration.mostLikely < duration.minimum || duration.mostLikely > duration.maximum) {
        return "mostLikely must lie between min and max";
      }
      if (duration.kind == VKTUncertainDuration::Kind::Pert &&
          !(duration.beta.alpha > 0.0 && duration.beta.beta > 0.0 && std::isfinite(duration.beta.logBeta))) {
        return "shape must be a number > 0";
      }
      return "";
    case VKTUncertainDuration::Kind::Uniform:
      if (!finiteAtLeastZero(duration.minimum)) return "min must be a number >= 0";
      if (!std::isfinite(duration.maximum)) return "max must be a number";
      return duration.minimum > duration.maximum ? "min > max" : "";
    case VKTUncertainDuration::Kind::Lognormal:
      if (duration.sigma > 0.0 && std::isfinite(duration.mu) && std::isfinite(duration.sigma)) return "";
      return duration.value != 0.0 || duration.mostLikely != 0.0 ? "mean and sd must be numbers > 0"
                                                                 : "p10 and p90 must be numbers with 0 < p10 < p90";
    case VKTUncertainDuration::Kind::Discrete: {
      if (duration.values.empty()) return "values must not be empty";
      if (duration.values.size() != duration.cumulative.size()) return "values and probabilities differ in length";
      double before = 0.0;
      for (std::size_t index = 0; index < duration.values.size(); ++index) {
        if (!finiteAtLeastZero(duration.values[index])) return "values must be numbers >= 0";
        // The sums fall where a probability was negative; the negated comparison also catches NaN.
        if (!(duration.cumulative[index] >= before)) return "probabilities must be numbers >= 0";
        before = duration.cumulative[index];
      }
      // The tolerance absorbs rounding: ten probabilities of 0.1 add up to slightly less than 1.
      return std::fabs(before - 1.0) <= 1e-9 ? "" : "probabilities must sum to 1";
    }
  }
  return "";
}
