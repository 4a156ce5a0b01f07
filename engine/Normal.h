// Closed-form approximations of the normal and chi-square distributions on
// which every estimate and bound of the evaluation rests. Their exact forms,
// constants and order of evaluation are part of the results: library
// distribution functions must not take their place.
#ifndef VANDMOD_ENGINE_NORMAL_H
#define VANDMOD_ENGINE_NORMAL_H

double NormalDensity(double x);
double NormalCdf(double x);
// The same, given density = NormalDensity(x): a caller that has the density
// already saves the exponential, with the same result to the bit.
double NormalCdf(double x, double density);
double NormalQuantile(double p);
double ChiSquareQuantile(double p, double nu);

#endif
