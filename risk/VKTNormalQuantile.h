// The standard normal distribution function and its inverse, our own so that
// every build draws the same numbers: the inverse is Acklam's rational
// approximation (relative error below 1.2e-9) refined by one Halley step on
// the distribution function, which brings it to about double precision.
#pragma once

// P(Z <= z) for a standard normal Z.
double VKTNormalDistribution(double z);
// The z with VKTNormalDistribution(z) = p, for p in (0, 1).
double VKTNormalQuantile(double p);
