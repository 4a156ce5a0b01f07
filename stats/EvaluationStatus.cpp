#include "EvaluationStatus.h"

#include <cmath>

namespace stats {

const char* StatusName(EvaluationStatus status) {
    switch (status) {
        case EvaluationStatus::Ok: return "ok";
        case EvaluationStatus::Empty: return "empty";
        case EvaluationStatus::NoOverlap: return "no-overlap";
        case EvaluationStatus::SigmaNotPositive: return "sigma-not-positive";
        case EvaluationStatus::Stopped: return "stopped";
        case EvaluationStatus::NotFinite: return "not-finite";
    }
    return "unknown";
}

const char* StatusExplanation(EvaluationStatus status) {
    switch (status) {
        case EvaluationStatus::Ok: return "the fit settled on an estimate";
        case EvaluationStatus::Empty: return "the series has no shots, so there is nothing to estimate";
        case EvaluationStatus::NoOverlap:
            return "responses and non-responses do not mix at any level, so no estimate exists "
                   "and the results are not one";
        case EvaluationStatus::SigmaNotPositive:
            return "the fit ended with a Sigma that is not positive: the results are no estimate";
        case EvaluationStatus::Stopped:
            return "the fit was stopped before it settled: the results are those of its last pass";
        case EvaluationStatus::NotFinite: return "the fit ended without a finite Mue and Sigma";
    }
    return "unknown status";
}

bool OutcomesOverlap(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                     std::uint8_t responseValue) {
    // Comparisons with NaN are false, so a NaN level neither opens nor closes
    // an overlap; its fit ends as not-finite.
    bool anyResponse = false, anyNonResponse = false;
    double lowestResponse = 0, highestNonResponse = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const double level = levels[i];
        if (std::isnan(level)) continue;
        if (outcomes[i] == responseValue) {
            if (!anyResponse || level < lowestResponse) lowestResponse = level;
            anyResponse = true;
        } else {
            if (!anyNonResponse || level > highestNonResponse) highestNonResponse = level;
            anyNonResponse = true;
        }
    }
    return anyResponse && anyNonResponse && lowestResponse < highestNonResponse;
}

EvaluationStatus ClassifyEvaluation(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                    std::uint8_t responseValue, bool stopped, double mue, double sigma) {
    if (count <= 0) return EvaluationStatus::Empty;
    if (!OutcomesOverlap(levels, outcomes, count, responseValue)) return EvaluationStatus::NoOverlap;
    if (stopped) return EvaluationStatus::Stopped;
    if (!std::isfinite(mue) || !std::isfinite(sigma)) return EvaluationStatus::NotFinite;
    if (!(sigma > 0)) return EvaluationStatus::SigmaNotPositive;
    return EvaluationStatus::Ok;
}

}  // namespace stats
