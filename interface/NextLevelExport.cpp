// BerechneBelastung: the next-level export.
#include "CallerInputs.h"
#include "HostSafety.h"
#include "VandMod.h"
#include "engine/Vandrix.h"
#include "stats/SeriesRecord.h"

using vandmod::kQuietNaN;

VANDMOD_API double VANDMOD_CALL BerechneBelastung(const double* levels, const std::uint8_t* outcomes,
                                                  const std::int32_t* count, const double* upperLimit,
                                                  const double* lowerLimit, const std::int32_t* polarity,
                                                  const char* /*languageName*/, const char* /*folderPath*/) {
    return vandmod::Guarded([&]() -> double {
        if (!upperLimit || !lowerLimit || !polarity) {
            return kQuietNaN;
        }
        // The next level lands in the entry after the last shot, so 499 shots
        // is the largest series that leaves room for it; beyond it (or below 0)
        // there is no level to give, and the arrays must not be read.
        const std::optional<series::Series> series =
            vandmod::ReadSeries(levels, outcomes, count, Vandrix::Capacity - 1);
        if (!series) {
            return kQuietNaN;
        }
        stats::EvaluationSettings settings;
        settings.responseIsOne = vandmod::ReadInt32(polarity) != 0;
        settings.upper = vandmod::ReadDouble(upperLimit);
        settings.lower = vandmod::ReadDouble(lowerLimit);
        return stats::NextLevel(*series, settings);
    }, [] { return kQuietNaN; });
}
