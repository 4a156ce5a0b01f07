// Levels the apparatus can set: a multiple of its resolution, the nearest one
// (halves away from zero, as std::round). A resolution of 0.1, 0.01, 0.5 ...
// (one over a whole number) divides by that number, so that 7 steps of 0.1 are
// 0.7, the double nearest the decimal a user types, and not 7 x 0.1 =
// 0.7000000000000001.
#include "TestMethods.h"

#include <cmath>
#include <limits>

namespace methods {

double RoundToResolution(double level, double resolution) {
    if (resolution == 0) return level;
    if (!(resolution > 0) || !std::isfinite(resolution) || !std::isfinite(level)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // From 2^52 multiples on, the resolution is finer than the spacing of the
    // doubles there (and the quotient may overflow): the level stays as it is.
    const double inverse = 1 / resolution;
    if (inverse >= 1 && inverse == std::round(inverse) && std::fabs(level * inverse) < 0x1p52) {
        return std::round(level * inverse) / inverse;
    }
    const double multiples = level / resolution;
    if (!(std::fabs(multiples) < 0x1p52)) return level;
    return std::round(multiples) * resolution;
}

}  // namespace methods
