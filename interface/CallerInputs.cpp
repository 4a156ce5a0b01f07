#include "CallerInputs.h"

#include "engine/Vandrix.h"

namespace vandmod {

std::optional<EvaluationInputs> ReadEvaluationInputs(const double* levels, const std::uint8_t* outcomes,
                                                     const std::int32_t* count, const double* upperLimit,
                                                     const double* lowerLimit, const double* confidenceLevel,
                                                     const double* probabilityLevel, const std::int32_t* polarity) {
    if (!levels || !outcomes || !count || !upperLimit || !lowerLimit || !confidenceLevel || !probabilityLevel ||
        !polarity) {
        return std::nullopt;
    }
    const std::int32_t n = ReadInt32(count);
    if (n < 0 || n > Vandrix::Capacity) {
        return std::nullopt;
    }
    EvaluationInputs inputs;
    inputs.settings.responseIsOne = ReadInt32(polarity) != 0;
    inputs.settings.upper = ReadDouble(upperLimit);
    inputs.settings.lower = ReadDouble(lowerLimit);
    inputs.settings.confidence = ReadDouble(confidenceLevel);
    inputs.settings.probability = ReadDouble(probabilityLevel);
    inputs.series.levels.resize(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(inputs.series.levels.data(), levels, static_cast<std::size_t>(n) * sizeof(double));
    inputs.series.outcomes.assign(outcomes, outcomes + n);
    return inputs;
}

}  // namespace vandmod
