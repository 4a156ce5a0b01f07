// Reading the caller's arguments: through memcpy, because a 32-bit host aligns
// doubles only to 4 bytes, and every input before any output is written, so an
// output that shares memory with an input cannot change the calculation.
#ifndef VANDMOD_INTERFACE_CALLER_INPUTS_H
#define VANDMOD_INTERFACE_CALLER_INPUTS_H

#include <cstdint>
#include <cstring>
#include <optional>

#include "series/Series.h"
#include "stats/Evaluation.h"

namespace vandmod {

inline double ReadDouble(const double* p) {
    double value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline std::int32_t ReadInt32(const std::int32_t* p) {
    std::int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The first *count shots of the caller's arrays; none when a pointer is null
// or the count lies outside 0..maxShots (the arrays are then not read).
std::optional<series::Series> ReadSeries(const double* levels, const std::uint8_t* outcomes,
                                         const std::int32_t* count, std::int32_t maxShots);

// The inputs of an evaluation (BerechneErgebnis and the exports beside it).
struct EvaluationInputs {
    series::Series series;  // outcome bytes as given: the evaluation reads any but 0 as code 1
    stats::EvaluationSettings settings;
};

// The inputs, every one read; none when an input pointer is null or the count
// lies outside 0..Vandrix::Capacity (the arrays are then not read).
std::optional<EvaluationInputs> ReadEvaluationInputs(const double* levels, const std::uint8_t* outcomes,
                                                     const std::int32_t* count, const double* upperLimit,
                                                     const double* lowerLimit, const double* confidenceLevel,
                                                     const double* probabilityLevel, const std::int32_t* polarity);

}  // namespace vandmod

#endif
