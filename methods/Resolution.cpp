#include "TestMethods.h"

namespace methods {

double RoundToResolution(double level, double) { return level; }  // not written yet

}  // namespace methods
