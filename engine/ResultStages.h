// The engine's evaluation in its two stages, and the rules they rest on that
// callers beyond the engine share.
//
// Vandrix::ComputeResult runs the stages in order, and every evaluation goes
// through it (stats/Evaluation.h); the stages are public so that each can be
// checked on its own worked example and the fit timed alone. PercentInRange is
// public because everything that takes a percent level (the likelihood-ratio
// bounds, the command line) accepts exactly the levels the evaluation accepts.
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

// The range test of the percent levels: true strictly between 50 and 99.9999
// percent, false for NaN. Outside it the evaluation gives only Mue and Sigma,
// and everything beside it (the likelihood-ratio bounds, the command line)
// accepts the same levels.
bool PercentInRange(double percent);

// Small-sample correction factor of Sigma for n shots, and the degrees of
// freedom of the chi-square quantiles that go with it.
double CorrectionFactor(double n);
double DegreesOfFreedom(double cf, double n);

#endif
