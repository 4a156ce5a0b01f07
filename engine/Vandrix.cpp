#include "Vandrix.h"

#include <cstring>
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

void FillSeries(Vandrix& record, const double* levels, const std::uint8_t* outcomes, std::int32_t n) {
    record.ShotCount = n;
    if (n > 0) std::memcpy(record.Levels.data(), levels, static_cast<std::size_t>(n) * sizeof(double));
    for (std::int32_t i = 0; i < n; ++i) {
        record.Outcomes[i] = outcomes[i] != 0 ? 1 : 0;
    }
}
