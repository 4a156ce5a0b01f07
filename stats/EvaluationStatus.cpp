/*
 * Turns the end of an evaluation into a status and its words. ClassifyEvaluation checks for no
 * shots, then for overlap through FindOutcomeEdges and OutcomesOverlap, then the stop flag,
 * finiteness and the sign of Sigma. StatusName and StatusExplanation map each status to a fixed
 * word and sentence.
 */
#include "EvaluationStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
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

OutcomeEdges FindOutcomeEdges(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                              std::uint8_t responseValue) {
    // Opposite infinities as starting points mean no response leaves +inf and no non-response
    // leaves -inf, both read as no overlap.
    OutcomeEdges edges{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (std::int32_t i = 0; i < count; ++i) {
        // A NaN level neither opens nor closes an overlap; its fit ends as
        // not-finite.
        if (std::isnan(levels[i])) continue;
        if (outcomes[i] == responseValue) edges.lowestResponse = std::min(edges.lowestResponse, levels[i]);
        else edges.highestNonResponse = std::max(edges.highestNonResponse, levels[i]);
    }
    return edges;
}

bool OutcomesOverlap(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                     std::uint8_t responseValue) {
    const OutcomeEdges edges = FindOutcomeEdges(levels, outcomes, count, responseValue);
    // Strict comparison: a response at 1 and a non-response at 2 overlap, but a response and a
    // non-response both at 3 give 3 < 3, so no overlap.
    return edges.lowestResponse < edges.highestNonResponse;
}

EvaluationStatus ClassifyEvaluation(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                    std::uint8_t responseValue, bool stopped, double mue, double sigma) {
    if (count <= 0) return EvaluationStatus::Empty;
    if (!OutcomesOverlap(levels, outcomes, count, responseValue)) return EvaluationStatus::NoOverlap;
    // Stopped outranks the finiteness and Sigma checks, so a stopped fit reads as stopped whatever
    // numbers it left.
    if (stopped) return EvaluationStatus::Stopped;
    if (!std::isfinite(mue) || !std::isfinite(sigma)) return EvaluationStatus::NotFinite;
    if (!(sigma > 0)) return EvaluationStatus::SigmaNotPositive;
    return EvaluationStatus::Ok;
}

}  // namespace stats
