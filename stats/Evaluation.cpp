#include "Evaluation.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/Vandrix.h"

namespace stats {

RunawayAnswer StopAtOnce(const RunawayState&) { return RunawayAnswer::Stop; }

Evaluation EvaluateSeries(const series::Series& series, const EvaluationSettings& settings,
                          const RunawayQuestion& ask, EvaluationParts parts) {
    const std::size_t shots = series.levels.size();
    if (shots != series.outcomes.size() || shots > static_cast<std::size_t>(Vandrix::Capacity)) {
        throw std::length_error("a series of more shots than a calculation record holds");
    }
    const std::int32_t n = static_cast<std::int32_t>(shots);

    // The record as BerechneErgebnis fills it: on the heap (it holds 500 shots),
    // settings first, then the series.
    const std::unique_ptr<Vandrix> record(new Vandrix);
    record->ResponseValue = settings.responseIsOne ? 1 : 0;
    record->UpperLimit = settings.upper;
    record->LowerLimit = settings.lower;
    record->ConfidenceLevel = settings.confidence;
    record->ProbabilityLevel = settings.probability;
    FillSeries(*record, series.levels.data(), series.outcomes.data(), n);

    // The fit stops when the question is answered Stop (or cannot be answered:
    // an empty question or one that throws), so the answer decides the status.
    Evaluation e;
    record->ComputeResult([&ask, &e](const RunawayState& state) {
        RunawayAnswer answer = RunawayAnswer::Stop;
        try {
            if (ask) answer = ask(state);
        } catch (...) {
        }
        e.stopped = e.stopped || answer == RunawayAnswer::Stop;
        return answer;
    });
    e.results = {record->Mue,        record->Sigma,      record->SigmaCorrected,
                 record->MueUpper,   record->MueLower,   record->SigmaLower,
                 record->SigmaUpper, record->QuantileUpper, record->QuantileLower};

    const double* levels = record->Levels.data();
    const std::uint8_t* outcomes = record->Outcomes.data();
    e.status = ClassifyEvaluation(levels, outcomes, n, record->ResponseValue, e.stopped, record->Mue, record->Sigma);
    if (parts.likelihoodRatio) {
        e.likelihoodRatio = ComputeLikelihoodRatioBounds(levels, outcomes, n, record->ResponseValue,
                                                         settings.confidence, settings.probability, record->Mue,
                                                         record->Sigma);
    } else {
        const double none = std::numeric_limits<double>::quiet_NaN();
        e.likelihoodRatio = {none, none, none, none, none, none};
    }
    return e;
}

}  // namespace stats
