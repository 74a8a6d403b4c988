/*
 * Computes the normal distribution from the complementary error function and inverts it with one
 * of three rational approximations, chosen by where p lies. The shared last step corrects the
 * approximation with the distribution function itself.
 */
#include "risk/VKTNormalQuantile.h"

#include <cmath>

// Using erfc keeps the digits of small probabilities, which 1 + erf would lose by cancellation for
// z far below zero.
double VKTNormalDistribution(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

double VKTNormalQuantile(double p) {
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01, -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  constexpr double lowTail = 0.02425;
  double z = 0.0;
  if (p < lowTail) {
    const double q = std::sqrt(-2.0 * std::log(p));
    z = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else if (p > 1.0 - lowTail) {
    // The upper tail mirrors the lower one: p = 0.99 uses the q of 0.01 and negates the result.
    const double q = std::sqrt(-2.0 * std::log(1.0 - p));
    z = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else {
    const double q = p - 0.5;
    const double r = q * q;
    z = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  }
  // One Halley step: e is the error of the distribution function at z.
  const double e = VKTNormalDistribution(z) - p;
  // Here u is the error divided by the density at z, the plain Newton step. The divisor below adds
  // Halley's correction, as the density's slope is -z times the density.
  const double u = e * std::sqrt(2.0 * M_PI) * std::exp(z * z / 2.0);
  return z - u / (1.0 + z * u / 2.0);
}
