// BerechneErgebnis: the evaluation export.
#include <cstring>

#include "CallerInputs.h"
#include "HostSafety.h"
#include "RunawayPrompt.h"
#include "VandMod.h"
#include "stats/Evaluation.h"

namespace {

// The nine outputs in argument order, which is the order of stats::ResultField.
struct Outputs {
    double* target[stats::kResultCount];

    void Write(const stats::Results& values) const {
        for (int i = 0; i < stats::kResultCount; ++i) {
            if (target[i]) {
                std::memcpy(target[i], &values[i], sizeof(double));  // 4-byte aligned in 32-bit hosts
            }
        }
    }
    void WriteNaN() const {
        stats::Results none;
        none.fill(vandmod::kQuietNaN);
        Write(none);
    }
};

}  // namespace

VANDMOD_API double VANDMOD_CALL BerechneErgebnis(
    const double* levels, const std::uint8_t* outcomes, const std::int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, double* mue,
    double* sigma, double* sigmaCorrected, double* mueUpper, double* mueLower, double* sigmaLower,
    double* sigmaUpper, double* quantileUpper, double* quantileLower, const std::int32_t* polarity,
    const char* /*languageName*/, const char* /*folderPath*/) {
    const Outputs outputs{
        {mue, sigma, sigmaCorrected, mueUpper, mueLower, sigmaLower, sigmaUpper, quantileUpper, quantileLower}};
    return vandmod::Guarded([&]() -> double {
        const std::optional<vandmod::EvaluationInputs> inputs = vandmod::ReadEvaluationInputs(
            levels, outcomes, count, upperLimit, lowerLimit, confidenceLevel, probabilityLevel, polarity);
        if (!inputs) {
            outputs.WriteNaN();  // no series to evaluate
            return 0.0;
        }
        stats::EvaluationParts parts;
        parts.likelihoodRatio = false;  // this export gives the nine results only
        outputs.Write(
            stats::EvaluateSeries(inputs->series, inputs->settings, vandmod::AskInMessageBox, parts).results);
        return 0.0;
    }, [&] {
        outputs.WriteNaN();
        return 0.0;
    });
}
