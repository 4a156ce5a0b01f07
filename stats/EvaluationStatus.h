// What an evaluation of a series amounts to: whether its Mue and Sigma are a
// maximum-likelihood estimate at all, and if not, why.
//
// The fit of BerechneErgebnis reports none of this: a series without a zone of
// mixed results has no estimate, yet comes out as ordinary-looking numbers (a
// negative Sigma beside tidy bounds). The status says so in one word.
#ifndef VANDMOD_STATS_EVALUATION_STATUS_H
#define VANDMOD_STATS_EVALUATION_STATUS_H

#include <cstdint>

namespace stats {

// The numbers are those the status export reports; they never change.
enum class EvaluationStatus : std::int32_t {
    Ok = 0,                // the fit settled with a positive, finite Sigma
    Empty = 1,             // no shots
    NoOverlap = 2,         // every response at or above every non-response, or one kind only:
                           // no finite estimate exists
    SigmaNotPositive = 3,  // the outcomes overlap, but the fit ended with Sigma <= 0
    Stopped = 4,           // the fit did not settle and was stopped at the runaway question
    NotFinite = 5,         // Mue or Sigma not finite for another reason
};
constexpr int kStatusCount = 6;  // the statuses above, numbered from 0

// The status as a word: "ok", "empty", "no-overlap", "sigma-not-positive",
// "stopped", "not-finite".
const char* StatusName(EvaluationStatus status);

// One sentence for a reader of the results: what the status means for them.
const char* StatusExplanation(EvaluationStatus status);

// The lowest level with a response and the highest with a non-response: the
// edges of the zone where the outcomes mix. +inf when there is no response,
// -inf when there is no non-response. A shot is a response when its outcome
// code equals responseValue. NaN levels are passed over.
struct OutcomeEdges {
    double lowestResponse;
    double highestNonResponse;
};
OutcomeEdges FindOutcomeEdges(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                              std::uint8_t responseValue);

// True when some response lies strictly below some non-response: only then
// has the probit likelihood a maximum with a finite, positive Sigma.
bool OutcomesOverlap(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                     std::uint8_t responseValue);

// The status of an evaluation from its series and the end of its fit, in this
// order of precedence: empty, no-overlap, stopped, not-finite,
// sigma-not-positive, ok.
EvaluationStatus ClassifyEvaluation(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                    std::uint8_t responseValue, bool stopped, double mue, double sigma);

}  // namespace stats

#endif
