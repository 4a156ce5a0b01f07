// The range test of the percent levels (ConfidenceLevel, ProbabilityLevel).
//
// Outside it the evaluation gives only Mue and Sigma, so everything that takes
// a percent level beside the evaluation (the likelihood-ratio bounds, the
// command line) accepts exactly the levels the evaluation accepts.
#ifndef VANDMOD_ENGINE_PERCENT_LEVEL_H
#define VANDMOD_ENGINE_PERCENT_LEVEL_H

// True strictly between 50 and 99.9999 percent, false for NaN.
bool PercentInRange(double percent);

#endif
