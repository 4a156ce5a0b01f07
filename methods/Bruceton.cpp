#include "TestMethods.h"

#include <limits>

namespace methods {

double BrucetonNextLevel(const series::Series&, bool, const BrucetonSettings&) {
    return std::numeric_limits<double>::quiet_NaN();  // not written yet
}

}  // namespace methods
