/*
 * Evaluates the beta distribution and inverts it by a root search. VKTMakeBetaShape finds the log
 * of the beta function once and stores it in the shape, which the other two functions only read.
 * The quantile calls the distribution at each step for its error, and gets the density from
 * LogFront with both exponents lowered by one.
 */
#include "risk/VKTBetaQuantile.h"

#include <cmath>

namespace {

// The continued fraction of I_x(a, b), good for x < (a + 1) / (a + b + 2).
double ContinuedFraction(double x, double a, double b) {
  constexpr double tiny = 1e-300;
  constexpr double epsilon = 1e-15;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    double numerator = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + numerator * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + numerator / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    numerator = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + numerator * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + numerator / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < epsilon) break;
  }
  return h;
}

// log of x^a (1 - x)^b / B(alpha, beta).
double LogFront(double x, double a, double b, double logBeta) { return a * std::log(x) + b * std::log1p(-x) - logBeta; }

}  // namespace

VKTBetaShape VKTMakeBetaShape(double alpha, double beta) {
  return {alpha, beta, std::lgamma(alpha) + std::lgamma(beta) - std::lgamma(alpha + beta)};
}

double VKTBetaDistribution(double x, const VKTBetaShape& shape) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double alpha = shape.alpha;
  const double beta = shape.beta;
  const double front = std::exp(LogFront(x, alpha, beta, shape.logBeta));
  if (x < (alpha + 1.0) / (alpha + beta + 2.0)) return front * ContinuedFraction(x, alpha, beta) / alpha;
  // Past the fraction's range the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) swaps the shapes. With
  // both shapes 2 the limit is 3 / 6 = 0.5, so x = 0.8 is evaluated at 0.2.
  return 1.0 - front * ContinuedFraction(1.0 - x, beta, alpha) / beta;
}

double VKTBetaQuantile(double p, const VKTBetaShape& shape) {
  const double alpha = shape.alpha;
  const double beta = shape.beta;
  double low = 0.0;
  double high = 1.0;
  double x = alpha / (alpha + beta);
  for (int step = 0; step < 100; ++step) {
    const double error = VKTBetaDistribution(x, shape) - p;
    // The distribution rises with x, so the sign of the error tells which end of the bracket x
    // replaces.
    if (error < 0.0) {
      low = x;
    } else {
      high = x;
    }
    if (high - low < 1e-13 || std::fabs(error) < 1e-14) break;
    // The density at x.
    const double density = std::exp(LogFront(x, alpha - 1.0, beta - 1.0, shape.logBeta));
    // An unusable density gives -1, which lies outside the bracket and so leads to bisection. The
    // negated test below also turns a NaN into a bisection.
    double next = density > 0.0 && std::isfinite(density) ? x - error / density : -1.0;
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    x = next;
  }
  return x;
}
