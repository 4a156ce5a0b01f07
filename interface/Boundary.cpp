#include "Boundary.h"

namespace vandmod {

void FillSeries(Vandrix& record, const double* levels, const std::uint8_t* outcomes, std::int32_t n) {
    record.ShotCount = n;
    std::memcpy(record.Levels.data(), levels, static_cast<std::size_t>(n) * sizeof(double));
    for (std::int32_t i = 0; i < n; ++i) {
        // The engine compares codes with 0, 1 and ResponseValue directly, so any
        // other byte from the caller must become 1 here.
        record.Outcomes[i] = outcomes[i] != 0 ? 1 : 0;
    }
}

std::unique_ptr<Vandrix> ReadEvaluationInputs(const double* levels, const std::uint8_t* outcomes,
                                              const std::int32_t* count, const double* upperLimit,
                                              const double* lowerLimit, const double* confidenceLevel,
                                              const double* probabilityLevel, const std::int32_t* polarity) {
    if (!levels || !outcomes || !count || !upperLimit || !lowerLimit || !confidenceLevel || !probabilityLevel ||
        !polarity) {
        return nullptr;
    }
    const std::int32_t n = ReadInt32(count);
    if (n < 0 || n > Vandrix::Capacity) {
        return nullptr;
    }
    std::unique_ptr<Vandrix> record(new (std::nothrow) Vandrix);
    if (!record) {
        return nullptr;
    }
    record->ResponseValue = ReadInt32(polarity) != 0 ? 1 : 0;
    record->UpperLimit = ReadDouble(upperLimit);
    record->LowerLimit = ReadDouble(lowerLimit);
    record->ConfidenceLevel = ReadDouble(confidenceLevel);
    record->ProbabilityLevel = ReadDouble(probabilityLevel);
    FillSeries(*record, levels, outcomes, n);
    return record;
}

}  // namespace vandmod
