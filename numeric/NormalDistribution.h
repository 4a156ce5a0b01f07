// The normal distribution to full double precision, for the statistics beyond
// the nine results of the evaluation (likelihood-ratio bounds, simulation).
// Unlike the engine's NormalCdf and NormalQuantile, whose low-precision
// published approximations those results depend on bit for bit, these are
// accurate to a few units in the last place over the whole range, the far
// tails included: Cody's rational approximations for Phi, Wichura's AS 241 for
// the quantile. Each source file states its formula and its measured accuracy.
#ifndef VANDMOD_NUMERIC_NORMAL_DISTRIBUTION_H
#define VANDMOD_NUMERIC_NORMAL_DISTRIBUTION_H

#include <cstddef>

namespace numeric {

// phi(x) = exp(-x^2 / 2) / sqrt(2 pi).
double NormalDensity(double x);

// Phi(x), the standard normal distribution function, with small relative error
// also deep in the lower tail (until it underflows near x = -38.5).
double NormalCdf(double x);

// log Phi(x) for every x: accurate where Phi(x) is close to 1 (tiny negative
// values) and far into the lower tail, where Phi(x) itself underflows.
double LogNormalCdf(double x);

// phi(x) / Phi(x), the derivative of log Phi, for every x: about -x for very
// negative x, about phi(x) for large x.
double NormalCdfLogDerivative(double x);

// Both of the above at once, bit for bit as they are, for less than the two
// calls cost: what a log-likelihood sum and its gradient need at each shot.
struct LogCdfAndDerivative {
    double logCdf;      // LogNormalCdf(x)
    double derivative;  // NormalCdfLogDerivative(x)
};
LogCdfAndDerivative LogNormalCdfWithDerivative(double x);
// The same of count arguments into out, several at a time: each result is
// LogNormalCdfWithDerivative's bit for bit; only the throughput differs.
void LogNormalCdfWithDerivativeEach(const double* x, LogCdfAndDerivative* out, std::size_t count);

// The p-quantile of the standard normal distribution, 0 < p < 1; -inf at 0,
// +inf at 1, NaN outside [0, 1] and for NaN.
double NormalQuantile(double p);

// The C-quantile of the chi-square distribution with one degree of freedom,
// 0 <= C < 1: NormalQuantile((1 - C) / 2) squared, computed from the small tail
// so that C close to 1 keeps its accuracy.
double ChiSquare1Quantile(double c);

}  // namespace numeric

#endif
