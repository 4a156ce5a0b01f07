// BerechneErgebnis: the evaluation export.
#include <memory>

#include "Boundary.h"
#include "Evaluation.h"
#include "RunawayPrompt.h"
#include "VandMod.h"

namespace {

// The nine outputs in argument order, with the record fields they receive.
struct Outputs {
    double* target[9];

    void Write(const double (&values)[9]) const {
        for (int i = 0; i < 9; ++i) {
            if (target[i]) {
                std::memcpy(target[i], &values[i], sizeof(double));  // 4-byte aligned in 32-bit hosts
            }
        }
    }
    void WriteNaN() const {
        const double nan = vandmod::kQuietNaN;
        Write({nan, nan, nan, nan, nan, nan, nan, nan, nan});
    }
};

}  // namespace

namespace vandmod {

double EvaluateSeries(const RunawayQuestion& ask, const double* levels, const std::uint8_t* outcomes,
                      const std::int32_t* count, const double* upperLimit, const double* lowerLimit,
                      const double* confidenceLevel, const double* probabilityLevel, double* mue, double* sigma,
                      double* sigmaCorrected, double* mueUpper, double* mueLower, double* sigmaLower,
                      double* sigmaUpper, double* quantileUpper, double* quantileLower, const std::int32_t* polarity) {
    const Outputs outputs{
        {mue, sigma, sigmaCorrected, mueUpper, mueLower, sigmaLower, sigmaUpper, quantileUpper, quantileLower}};
    return vandmod::Guarded([&]() -> double {
        const std::unique_ptr<Vandrix> record = ReadEvaluationInputs(
            levels, outcomes, count, upperLimit, lowerLimit, confidenceLevel, probabilityLevel, polarity);
        if (!record) {
            outputs.WriteNaN();  // no series to evaluate
            return 0.0;
        }
        record->ComputeResult(ask);

        outputs.Write({record->Mue, record->Sigma, record->SigmaCorrected, record->MueUpper, record->MueLower,
                       record->SigmaLower, record->SigmaUpper, record->QuantileUpper, record->QuantileLower});
        return 0.0;
    }, [&] {
        outputs.WriteNaN();
        return 0.0;
    });
}

}  // namespace vandmod

VANDMOD_API double VANDMOD_CALL BerechneErgebnis(
    const double* levels, const std::uint8_t* outcomes, const std::int32_t* count, const double* upperLimit,
    const double* lowerLimit, const double* confidenceLevel, const double* probabilityLevel, double* mue,
    double* sigma, double* sigmaCorrected, double* mueUpper, double* mueLower, double* sigmaLower,
    double* sigmaUpper, double* quantileUpper, double* quantileLower, const std::int32_t* polarity,
    const char* /*languageName*/, const char* /*folderPath*/) {
    return vandmod::EvaluateSeries(vandmod::AskInMessageBox, levels, outcomes, count, upperLimit, lowerLimit,
                                   confidenceLevel, probabilityLevel, mue, sigma, sigmaCorrected, mueUpper, mueLower,
                                   sigmaLower, sigmaUpper, quantileUpper, quantileLower, polarity);
}
