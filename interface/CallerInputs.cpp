#include "CallerInputs.h"

#include <utility>

#include "engine/Vandrix.h"

namespace vandmod {

std::optional<series::Series> ReadSeries(const double* levels, const std::uint8_t* outcomes,
                                         const std::int32_t* count, std::int32_t maxShots) {
    if (!levels || !outcomes || !count) return std::nullopt;
    const std::int32_t n = ReadInt32(count);
    if (n < 0 || n > maxShots) return std::nullopt;
    series::Series series;
    series.levels.resize(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(series.levels.data(), levels, static_cast<std::size_t>(n) * sizeof(double));
    series.outcomes.assign(outcomes, outcomes + n);
    return series;
}

std::optional<EvaluationInputs> ReadEvaluationInputs(const double* levels, const std::uint8_t* outcomes,
                                                     const std::int32_t* count, const double* upperLimit,
                                                     const double* lowerLimit, const double* confidenceLevel,
                                                     const double* probabilityLevel, const std::int32_t* polarity) {
    if (!upperLimit || !lowerLimit || !confidenceLevel || !probabilityLevel || !polarity) return std::nullopt;
    std::optional<series::Series> series = ReadSeries(levels, outcomes, count, Vandrix::Capacity);
    if (!series) return std::nullopt;
    EvaluationInputs inputs;
    inputs.series = std::move(*series);
    inputs.settings.responseIsOne = ReadInt32(polarity) != 0;
    inputs.settings.upper = ReadDouble(upperLimit);
    inputs.settings.lower = ReadDouble(lowerLimit);
    inputs.settings.confidence = ReadDouble(confidenceLevel);
    inputs.settings.probability = ReadDouble(probabilityLevel);
    return inputs;
}

}  // namespace vandmod
