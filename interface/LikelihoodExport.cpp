// BerechneLikelihoodGrenzen: the status of an evaluation and its
// likelihood-ratio bounds, beside BerechneErgebnis.
#include "CallerInputs.h"
#include "CallerOutputs.h"
#include "HostSafety.h"
#include "VandMod.h"
#include "stats/Evaluation.h"

namespace {

// The status and the six ends, in argument order.
struct Outputs {
    std::int32_t* status;
    vandmod::EndOutputs ends;

    void Write(std::int32_t code, const stats::LikelihoodRatioBounds& bounds) const {
        vandmod::WriteInt32(status, code);
        ends.Write(bounds);
    }
    void WriteBadInput() const { Write(VANDMOD_STATUS_BAD_INPUT, stats::kNoBounds); }
};

}  // namespace

VANDMOD_API double VANDMOD_CALL BerechneLikelihoodGrenzen(
    const double* levels, const std::uint8_t* outcomes, const std::int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, std::int32_t* status,
    double* mueUpper, double* mueLower, double* sigmaLower, double* sigmaUpper, double* quantileUpper,
    double* quantileLower, const std::int32_t* polarity, const char* /*languageName*/, const char* /*folderPath*/) {
    const Outputs outputs{status, {{mueUpper, mueLower, sigmaLower, sigmaUpper, quantileUpper, quantileLower}}};
    return vandmod::Guarded([&]() -> double {
        const std::optional<vandmod::EvaluationInputs> inputs = vandmod::ReadEvaluationInputs(
            levels, outcomes, count, upperLimit, lowerLimit, confidenceLevel, probabilityLevel, polarity);
        if (!inputs) {
            outputs.WriteBadInput();
            return 0.0;
        }
        // The fit of BerechneErgebnis, to tell how it ends. Nobody is asked: a
        // fit that has not settled after 1001 passes stops there, as after No.
        const stats::Evaluation e = stats::EvaluateSeries(inputs->series, inputs->settings, stats::StopAtOnce);
        outputs.Write(static_cast<std::int32_t>(e.status), e.likelihoodRatio);
        return 0.0;
    }, [&] {
        outputs.WriteBadInput();
        return 0.0;
    });
}
