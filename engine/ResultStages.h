// The engine's evaluation in its two stages, and the small-sample correction
// the second rests on.
//
// Vandrix::ComputeResult runs the stages in order, and every evaluation goes
// through it (stats/Evaluation.h). The stages are open beside it so that the
// tests can check each on its own worked example and the benchmark can time
// the fit alone; a caller of the engine needs only Vandrix.h,
// RunawayQuestion.h and PercentLevel.h.
#ifndef VANDMOD_ENGINE_RESULT_STAGES_H
#define VANDMOD_ENGINE_RESULT_STAGES_H

#include <cstdint>

#include "RunawayQuestion.h"
#include "Vandrix.h"

// What the fit went through, beyond the Mue and Sigma it stores in the record.
struct FitReport {
    double LowestResponse;
    double HighestNonResponse;
    std::int32_t InsideCount;
    double Mue1;
    double Sigma1;
    std::int32_t Iteration;  // passes run
    bool Aborted;            // the caller answered Stop to the runaway question
};

// Stage 1: maximum-likelihood fit of Mue and Sigma; stores both in the record.
// From pass 1002 on, ask decides after every pass whether the fit goes on.
FitReport FitMueSigma(Vandrix& record, const RunawayQuestion& ask);

// Stage 2: corrected Sigma and the confidence bounds, from the record's Mue and
// Sigma; marks QuantileLower with -1.0 when the fit was aborted.
void ComputeResultStatistics(Vandrix& record, bool aborted);

// Small-sample correction factor of Sigma for n shots, and the degrees of
// freedom of the chi-square quantiles that go with it.
double CorrectionFactor(double n);
double DegreesOfFreedom(double cf, double n);

#endif
