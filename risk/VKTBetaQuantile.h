// The beta distribution of shapes alpha, beta > 0 on [0, 1]: its regularized
// incomplete beta function, by the continued fraction evaluated with Lentz's
// method, and its inverse, by Newton steps kept inside a bracket that
// bisection narrows whenever a step would leave it.
#pragma once

// The shapes with log B(alpha, beta), found once: the draws then call no
// log-gamma, which sets a process-wide sign and so is not for threads.
struct VKTBetaShape {
  double alpha = 1.0;
  double beta = 1.0;
  double logBeta = 0.0;
};
VKTBetaShape VKTMakeBetaShape(double alpha, double beta);

// I_x(alpha, beta) for x in [0, 1].
double VKTBetaDistribution(double x, const VKTBetaShape& shape);
// The x in [0, 1] with VKTBetaDistribution(x, shape) = p, p in (0, 1), to
// about 1e-12.
double VKTBetaQuantile(double p, const VKTBetaShape& shape);
