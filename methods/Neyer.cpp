#include "TestMethods.h"

#include <limits>

namespace methods {

double NeyerNextLevel(const series::Series&, bool, const NeyerSettings&) {
    return std::numeric_limits<double>::quiet_NaN();  // not written yet
}

}  // namespace methods
