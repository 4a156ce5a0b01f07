/*
 * Runs the single evaluation path: EvaluateSeries fills a Vandrix record through MakeRecord and
 * runs its ComputeResult with a wrapper around the caller's runaway question that notes any Stop.
 * It copies the record's nine results, classifies the status from the record's shots and the fit's
 * end, and adds likelihood-ratio and calibrated bounds only when parts asks for them.
 */
#include "Evaluation.h"

#include <memory>

#include "engine/Vandrix.h"

namespace stats {

RunawayAnswer StopAtOnce(const RunawayState&) { return RunawayAnswer::Stop; }

Evaluation EvaluateSeries(const series::Series& series, const EvaluationSettings& settings,
                          const RunawayQuestion& ask, EvaluationParts parts) {
    const std::unique_ptr<Vandrix> record = MakeRecord(series, settings);

    // The fit stops when the question is answered Stop or cannot be answered,
    // so the answer as the fit takes it decides the status.
    Evaluation e;
    record->ComputeResult([&ask, &e](const RunawayState& state) {
        const RunawayAnswer answer = AnswerOf(ask, state);
        // The flag only goes from false to true, so a single Stop among many answers marks the
        // whole evaluation stopped.
        e.stopped = e.stopped || answer == RunawayAnswer::Stop;
        return answer;
    });
    e.results = {record->Mue,        record->Sigma,      record->SigmaCorrected,
                 record->MueUpper,   record->MueLower,   record->SigmaLower,
                 record->SigmaUpper, record->QuantileUpper, record->QuantileLower};

    const double* levels = record->Levels.data();
    const std::uint8_t* outcomes = record->Outcomes.data();
    const std::int32_t n = record->ShotCount;
    // The status is judged on the record's own levels, outcomes and response value, so it sees the
    // same shots the fit saw.
    e.status = ClassifyEvaluation(levels, outcomes, n, record->ResponseValue, e.stopped, record->Mue, record->Sigma);
    e.likelihoodRatio = parts.likelihoodRatio
                            ? ComputeLikelihoodRatioBounds(levels, outcomes, n, record->ResponseValue,
                                                           settings.confidence, settings.probability, record->Mue,
                                                           record->Sigma)
                            : kNoBounds;
    if (parts.calibrated) {
        e.calibrated = CalibrateEvaluation(e, series, settings, parts.replays, parts.seed,
                                           ReplayOfRule(settings, static_cast<std::int32_t>(series.levels.size()), parts.rule));
    }
    return e;
}

}  // namespace stats
