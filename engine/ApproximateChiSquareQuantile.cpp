// Chi-square quantile by the Wilson-Hilferty approximation, Abramowitz and
// Stegun 26.4.17:
//
//   h = 2 / (9 nu)
//   chi2(P, nu) = nu (1 - h + z sqrt(h))^3,   z = NormalQuantile(P)
//
// Good to a few parts in a thousand for nu >= 3 and 0.5 <= P < 1. Below P = 0.5
// z is the value NormalQuantile gives there, not the true quantile, so
// chi2(0.05, 10) = 4.1489, where the true normal quantile would give 3.9315.
// The cube keeps the sign of its base: for small nu and small P the result is
// negative. nu <= 0 divides by zero or takes the root of a negative number and
// yields the IEEE result.
#include <cmath>

#include "ApproximateNormal.h"

namespace approximate {

double ChiSquareQuantile(double p, double nu) {
    const double z = NormalQuantile(p);
    const double h = 2.0 / (9.0 * nu);
    const double base = 1.0 - h + z * std::sqrt(h);
    return nu * (base * base * base);
}

}  // namespace approximate
