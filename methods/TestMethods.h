// Test methods beside the library's own next-level rule: each proposes the
// level of the next shot of a series from its shots so far and the method's
// parameters, as the engineer's standard or paper describes the method.
//
//   series::Series s = ...;                      // the shots so far, in firing order
//   const double x = methods::BrucetonNextLevel(s, true, {5.0, 0.25});
//
// A shot is a response when its outcome code is 1 (responseIsOne) or 0 (not
// responseIsOne). A series or parameters a method cannot work with give NaN,
// never an exception: the DLL hands its callers' inputs straight through.
#ifndef VANDMOD_METHODS_TEST_METHODS_H
#define VANDMOD_METHODS_TEST_METHODS_H

#include "series/Series.h"

namespace methods {

// Bruceton up-and-down (Dixon and Mood 1948): the first shot at start, then
// one step down after a response and one step up after a non-response.
struct BrucetonSettings {
    double start, step;  // step > 0
};
double BrucetonNextLevel(const series::Series& s, bool responseIsOne, const BrucetonSettings& settings);

// Neyer's D-optimal method (Neyer 1994): lower and upper bound the range of
// Mue the engineer expects, sigmaGuess is a guess of Sigma; once responses and
// non-responses overlap, each level maximises the determinant of the Fisher
// information of (Mue, Sigma) at the current maximum-likelihood fit.
struct NeyerSettings {
    double lower, upper, sigmaGuess;  // lower < upper, sigmaGuess > 0
};
double NeyerNextLevel(const series::Series& s, bool responseIsOne, const NeyerSettings& settings);

// 3pod (Wu and Tian 2014): three phases, to find both outcomes and their
// overlap, to spread shots for the fit, and to home in on the level of
// response probability probability (percent).
struct ThreePodSettings {
    double lower, upper, sigmaGuess;  // lower < upper, sigmaGuess > 0
    double probability;               // percent, strictly between 0 and 100
    int phaseTwoShots, phaseThreeShots;  // shots planned for the second and third phase
};
double ThreePodNextLevel(const series::Series& s, bool responseIsOne, const ThreePodSettings& settings);

// level rounded to the nearest multiple of resolution, the steps the
// apparatus can set; level itself for a resolution of 0 (none).
double RoundToResolution(double level, double resolution);

}  // namespace methods

#endif
