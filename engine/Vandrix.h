// Vandrix: the calculation record of one exported call.
//
// An export constructs one record on the heap, fills the series and the
// settings from the caller's arguments, runs exactly one operation on it,
// copies the results out and destroys it. The record validates nothing; the
// exports establish its invariants (outcome codes and ResponseValue are 0 or 1,
// 0 <= ShotCount <= Capacity) before an operation runs.
//
// Fields are public and in a fixed order because the engine's operations and
// the exports read and write them directly; there are no setters.
#ifndef VANDMOD_ENGINE_VANDRIX_H
#define VANDMOD_ENGINE_VANDRIX_H

#include <array>
#include <cstdint>

#include "RunawayQuestion.h"

class Vandrix {
public:
    // Both arrays hold this many shots. ComputeNextLevel writes the next level
    // into entry ShotCount, so a series handed to it holds at most Capacity - 1.
    static constexpr std::int32_t Capacity = 500;

    Vandrix();
    Vandrix(const Vandrix&) = delete;             // one record per call, never copied
    Vandrix& operator=(const Vandrix&) = delete;

    // Writes the proposed level of shot ShotCount into Levels[ShotCount] by the
    // up-and-down bisection rule. Writes nothing when ShotCount is negative or
    // leaves no room for a next level (ShotCount >= Capacity).
    void ComputeNextLevel();

    // Evaluates the series: fits Mue and Sigma by maximum likelihood, then the
    // corrected Sigma and the confidence bounds at ConfidenceLevel and
    // ProbabilityLevel. A fit that has not settled after 1001 passes asks ask
    // after every further pass whether to go on. Returns 0.
    std::int32_t ComputeResult(const RunawayQuestion& ask);

    std::int32_t ScanIndex;      // working field of ComputeNextLevel: backward scan position
    std::int32_t Balance;        // working field of ComputeNextLevel: responses minus non-responses
    std::uint8_t ResponseValue;  // the outcome code (0 or 1) that counts as a response
    std::array<double, Capacity> Levels;         // stimulus level per shot, in shot order
    std::array<std::uint8_t, Capacity> Outcomes; // outcome code per shot, 0 or 1
    double LowerLimit;           // reference after a response when no final run balances
    double UpperLimit;           // reference after a non-response when no final run balances
    double ConfidenceLevel;      // percent
    double ProbabilityLevel;     // percent
    std::int32_t ShotCount;
    double Mue;
    double Sigma;
    double SigmaCorrected;
    double MueUpper;
    double MueLower;
    double SigmaLower;
    double SigmaUpper;
    double QuantileUpper;
    double QuantileLower;
};

// Fills the series of a record: ShotCount, the first n levels bit for bit and
// the first n outcome bytes as codes, 0 for 0 and 1 for any other byte (the
// engine compares codes with 0, 1 and ResponseValue directly). The caller has
// checked 0 <= n <= Vandrix::Capacity.
void FillSeries(Vandrix& record, const double* levels, const std::uint8_t* outcomes, std::int32_t n);

#endif
