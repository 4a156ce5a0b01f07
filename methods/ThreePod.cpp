#include "TestMethods.h"

#include <limits>

namespace methods {

double ThreePodNextLevel(const series::Series&, bool, const ThreePodSettings&) {
    return std::numeric_limits<double>::quiet_NaN();  // not written yet
}

}  // namespace methods
