#include "Vandrix.h"

#include <limits>

namespace {
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
}

// The series arrays are left as they come: entries beyond ShotCount are never
// read. Every scalar gets a definite value, the limits and the result fields a
// quiet NaN, so a field that no operation set can never hand stale memory to a
// caller.
Vandrix::Vandrix()
    : ScanIndex(0),
      Balance(0),
      ResponseValue(1),
      LowerLimit(kNoValue),
      UpperLimit(kNoValue),
      ConfidenceLevel(90.0),
      ProbabilityLevel(90.0),
      ShotCount(0),
      Mue(kNoValue),
      Sigma(kNoValue),
      SigmaCorrected(kNoValue),
      MueUpper(kNoValue),
      MueLower(kNoValue),
      SigmaLower(kNoValue),
      SigmaUpper(kNoValue),
      QuantileUpper(kNoValue),
      QuantileLower(kNoValue) {}
