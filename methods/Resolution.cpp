// Levels the apparatus can set: a multiple of its resolution, the nearest one
// (halves away from zero, as std::round). The quotient is rounded, not the
// level, so 0.1 steps give 0.30000000000000004 for 3 x 0.1 as any product
// does; callers print levels to the digits of the resolution.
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
    const double multiples = level / resolution;
    if (!(std::fabs(multiples) < 0x1p52)) return level;
    return std::round(multiples) * resolution;
}

}  // namespace methods
