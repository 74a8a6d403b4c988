// An uncertain duration of a risk run: one of the distributions below, drawn
// by its inverse distribution function from a number in (0, 1), so that a
// rank correlation between numbers carries over to the durations.
#pragma once

#include <string>
#include <vector>

#include "risk/VKTBetaQuantile.h"

struct VKTUncertainDuration {
  enum class Kind { Fixed, Triangular, Pert, Uniform, Lognormal, Discrete };

  Kind kind = Kind::Fixed;
  // Fixed: value. Triangular and Pert: minimum, mostLikely, maximum.
  // Uniform: minimum, maximum. Lognormal: mu and sigma of the logarithm.
  double value = 0.0;
  double minimum = 0.0;
  double mostLikely = 0.0;
  double maximum = 0.0;
  double mu = 0.0;
  double sigma = 0.0;
  // Pert: the beta shapes on [minimum, maximum].
  VKTBetaShape beta;
  // Discrete: the values and the running sums of their probabilities.
  std::vector<double> values;
  std::vector<double> cumulative;

  static VKTUncertainDuration MakeFixed(double value);
  static VKTUncertainDuration MakeTriangular(double minimum, double mostLikely, double maximum);
  // PERT-beta with the given shape (4 is the usual one).
  static VKTUncertainDuration MakePert(double minimum, double mostLikely, double maximum, double shape);
  static VKTUncertainDuration MakeUniform(double minimum, double maximum);
  // The lognormal distribution whose 10th and 90th percentiles are p10 < p90.
  static VKTUncertainDuration MakeLognormalFromPercentiles(double p10, double p90);
  static VKTUncertainDuration MakeLognormalFromMoments(double mean, double deviation);
  // Probabilities summing to 1 (within 1e-9), one per value.
  static VKTUncertainDuration MakeDiscrete(std::vector<double> values, const std::vector<double>& probabilities);

  // The duration at probability p in (0, 1): the least d with P(D <= d) >= p.
  double Quantile(double p) const;
  // The least and greatest durations it can take (the greatest is infinite
  // for the lognormal).
  double Least() const;
  double Greatest() const;
};

// Why the parameters cannot make a distribution (a field named as in the
// model, "min > max" or the like), or empty when they can.
std::string VKTUncertainDurationFault(const VKTUncertainDuration& duration);
