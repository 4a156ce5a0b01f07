// BerechneBelastung: the next-level export.
#include <memory>

#include "CallerInputs.h"
#include "HostSafety.h"
#include "VandMod.h"
#include "engine/Vandrix.h"

using vandmod::kQuietNaN;

VANDMOD_API double VANDMOD_CALL BerechneBelastung(const double* levels, const std::uint8_t* outcomes,
                                                  const std::int32_t* count, const double* upperLimit,
                                                  const double* lowerLimit, const std::int32_t* polarity,
                                                  const char* /*languageName*/, const char* /*folderPath*/) {
    return vandmod::Guarded([&]() -> double {
        if (!levels || !outcomes || !count || !upperLimit || !lowerLimit || !polarity) {
            return kQuietNaN;
        }
        const std::int32_t n = vandmod::ReadInt32(count);
        // The next level lands in entry n, so n = 499 is the largest series that
        // fits; beyond it (or below 0) there is no level to give, and the arrays
        // must not be read.
        if (n < 0 || n > Vandrix::Capacity - 1) {
            return kQuietNaN;
        }
        const std::unique_ptr<Vandrix> record(new (std::nothrow) Vandrix);
        if (!record) {
            return kQuietNaN;
        }
        record->ResponseValue = vandmod::ReadInt32(polarity) != 0 ? 1 : 0;
        record->UpperLimit = vandmod::ReadDouble(upperLimit);
        record->LowerLimit = vandmod::ReadDouble(lowerLimit);
        FillSeries(*record, levels, outcomes, n);
        record->ComputeNextLevel();
        return record->Levels[n];
    }, [] { return kQuietNaN; });
}
