// Closed-form approximations of the normal and chi-square distributions on
// which every estimate and bound of the evaluation rests. Their exact forms,
// constants and order of evaluation are part of the results: library
// distribution functions must not take their place.
#ifndef VANDMOD_ENGINE_NORMAL_H
#define VANDMOD_ENGINE_NORMAL_H

#include <cstdint>

double NormalDensity(double x);
// density[i] = NormalDensity(x[i]) for i < count, to the bit; the exponentials
// two at a time. density may be x.
void NormalDensities(const double* x, double* density, std::int32_t count);
double NormalCdf(double x);
// The same, given density = NormalDensity(x): a caller that has the density
// already saves the exponential, with the same result to the bit.
double NormalCdf(double x, double density);
double NormalQuantile(double p);
double ChiSquareQuantile(double p, double nu);

#endif
