// Standard normal density.
//
//   phi(x) = exp(-x^2 * 0.5) * c,   c = 1 / sqrt(6.283185307179586)
//
// Accurate to the rounding of exp. For |x| above about 38.6 the exponential
// underflows and the result is 0, which is not an error. NormalDensities gives
// the same values for a whole series, with the exponentials two at a time.
#include <cmath>

#include "numeric/ElementaryFunctions.h"
#include "ApproximateNormal.h"
#include "ApproximateNormalConstants.h"

namespace approximate {

double NormalDensity(double x) {
    const double c = 1.0 / std::sqrt(normal_constants::two_pi);
    return numeric::Exp(-(x * x) * 0.5) * c;
}

void NormalDensities(const double* x, double* density, std::int32_t count) {
    const double c = 1.0 / std::sqrt(normal_constants::two_pi);
    for (std::int32_t i = 0; i < count; ++i) {
        density[i] = -(x[i] * x[i]) * 0.5;
    }
    numeric::ExpEach(density, density, count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t i = 0; i < count; ++i) {
        density[i] = density[i] * c;
    }
}

}  // namespace approximate
