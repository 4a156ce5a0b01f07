// BerechneBelastungNachMethode: the next level by a test method of the
// caller's choice, beside BerechneBelastung's own rule.
#include "CallerInputs.h"
#include "HostSafety.h"
#include "VandMod.h"
#include "engine/Vandrix.h"
#include "methods/Method.h"

using vandmod::kQuietNaN;

VANDMOD_API double VANDMOD_CALL BerechneBelastungNachMethode(
    const double* levels, const std::uint8_t* outcomes, const std::int32_t* count, const double* upperLimit,
    const double* lowerLimit, const std::int32_t* method, const double* stepSize, const double* start,
    const double* sigmaGuess, const double* probabilityLevel, const std::int32_t* phaseTwoShots,
    const std::int32_t* phaseThreeShots, const double* resolution, const std::int32_t* polarity,
    const char* /*languageName*/, const char* /*folderPath*/) {
    return vandmod::Guarded([&]() -> double {
        if (!upperLimit || !lowerLimit || !method || !stepSize || !start || !sigmaGuess || !probabilityLevel ||
            !phaseTwoShots || !phaseThreeShots || !resolution || !polarity) {
            return kQuietNaN;
        }
        const std::int32_t methodCode = vandmod::ReadInt32(method);
        if (methodCode < 0 || methodCode >= methods::kMethodCount) return kQuietNaN;
        // As for BerechneBelastung: the record of the library's own rule keeps
        // an entry for the proposal, so 499 shots is the longest series for
        // every method.
        const std::optional<series::Series> series =
            vandmod::ReadSeries(levels, outcomes, count, Vandrix::Capacity - 1);
        if (!series) return kQuietNaN;
        methods::MethodSettings m;
        m.method = static_cast<methods::Method>(methodCode);
        m.upper = vandmod::ReadDouble(upperLimit);
        m.lower = vandmod::ReadDouble(lowerLimit);
        m.responseIsOne = vandmod::ReadInt32(polarity) != 0;
        m.step = vandmod::ReadDouble(stepSize);
        m.start = vandmod::ReadDouble(start);
        m.sigmaGuess = vandmod::ReadDouble(sigmaGuess);
        m.probability = vandmod::ReadDouble(probabilityLevel);
        m.phaseTwoShots = vandmod::ReadInt32(phaseTwoShots);
        m.phaseThreeShots = vandmod::ReadInt32(phaseThreeShots);
        m.resolution = vandmod::ReadDouble(resolution);
        return methods::ProposeNextLevel(*series, m);
    }, [] { return kQuietNaN; });
}
