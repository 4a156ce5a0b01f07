// The closed-form approximations of the normal and chi-square distributions on
// which every estimate and bound of the evaluation rests: Abramowitz and Stegun
// 26.2.17 for Phi, 26.2.23 for its quantile, and the Wilson-Hilferty transform
// for chi-square. They are good to about 1e-7 (the quantile to 4.5e-4) and their
// exact forms, constants and order of evaluation are part of the nine results:
// a more accurate function must not take their place here.
//
// The statistics beside those results (status, likelihood-ratio bounds,
// simulation) need the normal distribution to full double precision, far tails
// included: those functions are numeric::NormalCdf, numeric::NormalQuantile and
// the others of numeric/NormalDistribution.h. The namespace keeps the two sets
// apart at every call: approximate::NormalCdf against numeric::NormalCdf.
#ifndef VANDMOD_ENGINE_APPROXIMATE_NORMAL_H
#define VANDMOD_ENGINE_APPROXIMATE_NORMAL_H

#include <cstdint>

namespace approximate {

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

}  // namespace approximate

#endif
