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

}  // namespace vandmod
