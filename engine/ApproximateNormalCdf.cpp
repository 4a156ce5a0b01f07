// Standard normal distribution function, Abramowitz and Stegun 26.2.17.
//
//   for x >= 0:  t = 1 / (1 + a x)
//                P(x) = 1 - phi(x) (b1 t + b2 t^2 + b3 t^3 + b4 t^4 + b5 t^5)
//   for x <  0:  P(x) = 1 - P(-x)
//
// |error| < 7.5e-8 for all x. The polynomial is summed by increasing powers,
// term after term, not by Horner's scheme: the last bits of every fit depend on
// it. Consequences of the formula as it stands: P(0) = 0.5000000005; in doubles
// P(x) + P(-x) = 1 exactly; P(x) is exactly 1 from about x = 8.2937 and exactly 0
// from about x = -8.2937 on.
#include <cmath>

#include "ApproximateNormal.h"
#include "ApproximateNormalConstants.h"

namespace approximate {

double NormalCdf(double x, double density) {
    using namespace normal_constants;
    if (std::isnan(x)) {
        return x;  // a NaN fails the sign test too; mirroring it would never end
    }
    if (!(x >= 0)) {
        // phi(-x) is phi(x) to the bit: (-x)(-x) and x x are the same product.
        return 1.0 - NormalCdf(-x, density);
    }
    const double t = 1.0 / (1.0 + a * x);
    double s = b1 * t + b2 * (t * t);
    s = s + b3 * (t * t * t);
    s = s + b4 * (t * t * t * t);
    s = s + b5 * (t * t * t * t * t);
    return 1.0 - s * density;
}

double NormalCdf(double x) { return NormalCdf(x, NormalDensity(x)); }

}  // namespace approximate
