// BerechneKalibrierteGrenzen: the likelihood-ratio ends with cut-offs
// calibrated by replays of the test, and each end's Monte-Carlo standard
// error, beside BerechneLikelihoodGrenzen.
#include "CallerInputs.h"
#include "CallerOutputs.h"
#include "HostSafety.h"
#include "VandMod.h"
#include "stats/CalibratedBounds.h"

namespace {

// The status, the six ends and their six errors, in argument order.
struct Outputs {
    std::int32_t* status;
    vandmod::EndOutputs ends;
    vandmod::EndOutputs errors;

    void Write(std::int32_t code, const stats::LikelihoodRatioBounds& endValues,
               const stats::LikelihoodRatioBounds& errorValues) const {
        vandmod::WriteInt32(status, code);
        ends.Write(endValues);
        errors.Write(errorValues);
    }
    void WriteBadInput() const { Write(VANDMOD_STATUS_BAD_INPUT, stats::kNoBounds, stats::kNoBounds); }
};

}  // namespace

VANDMOD_API double VANDMOD_CALL BerechneKalibrierteGrenzen(
    const double* levels, const std::uint8_t* outcomes, const std::int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel,
    const std::int32_t* replays, const std::int32_t* seed, std::int32_t* status, double* mueUpper, double* mueLower,
    double* sigmaLower, double* sigmaUpper, double* quantileUpper, double* quantileLower, double* mueUpperError,
    double* mueLowerError, double* sigmaLowerError, double* sigmaUpperError, double* quantileUpperError,
    double* quantileLowerError, const std::int32_t* polarity, const char* /*languageName*/,
    const char* /*folderPath*/) {
    const Outputs outputs{status,
                          {{mueUpper, mueLower, sigmaLower, sigmaUpper, quantileUpper, quantileLower}},
                          {{mueUpperError, mueLowerError, sigmaLowerError, sigmaUpperError, quantileUpperError,
                            quantileLowerError}}};
    return vandmod::Guarded([&]() -> double {
        const std::optional<vandmod::EvaluationInputs> inputs = vandmod::ReadEvaluationInputs(
            levels, outcomes, count, upperLimit, lowerLimit, confidenceLevel, probabilityLevel, polarity);
        if (!inputs || !replays || !seed) {
            outputs.WriteBadInput();
            return 0.0;
        }
        const std::int32_t replayCount = vandmod::ReadInt32(replays);
        if (replayCount < 1 || replayCount > stats::kMaxReplays) {
            outputs.WriteBadInput();
            return 0.0;
        }
        // The seed's 32 bits as an unsigned number: a negative seed names the
        // same streams on every build, as any other does.
        const std::uint64_t streamSeed = static_cast<std::uint32_t>(vandmod::ReadInt32(seed));
        const stats::CalibratedBounds c =
            stats::ComputeCalibratedBounds(inputs->series, inputs->settings, replayCount, streamSeed);
        outputs.Write(static_cast<std::int32_t>(c.status), c.ends, c.endErrors);
        return 0.0;
    }, [&] {
        outputs.WriteBadInput();
        return 0.0;
    });
}
