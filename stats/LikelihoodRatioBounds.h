// Likelihood-ratio (profile-likelihood) confidence bounds of the probit model
// P(response at x) = Phi((x - Mue) / Sigma).
//
// For theta one of Mue, Sigma, x_P = Mue + z_P Sigma and x_(1-P) = Mue - z_P
// Sigma, the region at confidence C is
//
//   { theta : 2 (l_max - l_profile(theta)) <= chi-square_1(C) },
//
// l_profile maximised over the other parameter, l_max the maximum of the
// log-likelihood (for a series without overlap its supremum, reached as Sigma
// goes to 0). Every region is an interval, since the log-likelihood is concave
// in (-Mue / Sigma, 1 / Sigma). Its ends are reported the way BerechneErgebnis
// reports its asymptotic bounds: the Mue and Sigma bounds are both ends of
// their regions, quantileUpper the upper end of the region of x_P and
// quantileLower the lower end of the region of x_(1-P), each the end of a
// two-sided region at confidence C. An end that does not exist is +inf or -inf;
// Sigma's lower end without overlap is 0.
//
// The computation never asks anybody and never runs unbounded: its own
// maximisations (Newton steps on concave functions, kept inside a bracket)
// end for every input. It uses the accurate normal functions of numeric/,
// not the approximations of the engine.
#ifndef VANDMOD_STATS_LIKELIHOOD_RATIO_BOUNDS_H
#define VANDMOD_STATS_LIKELIHOOD_RATIO_BOUNDS_H

#include <array>
#include <cstdint>
#include <limits>

namespace stats {

// In the order of BerechneErgebnis's bounds, as every output of ours gives them.
struct LikelihoodRatioBounds {
    double mueUpper, mueLower;
    double sigmaLower, sigmaUpper;
    double quantileUpper;  // upper end of the region of the level with response probability P
    double quantileLower;  // lower end of the region of the level with response probability 1 - P
};

// No bounds: what a series without shots, with a level that is not finite or
// with a percent level out of range gets, and what is not asked for.
constexpr LikelihoodRatioBounds kNoBounds = {
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

// An end with the name under which our outputs (text, JSON, plot) give it.
struct NamedEnd {
    const char* name;
    double value;
};

// The six ends in the struct's order.
constexpr int kEndCount = 6;
inline std::array<NamedEnd, kEndCount> NamedEnds(const LikelihoodRatioBounds& b) {
    return {{{"mueUpper", b.mueUpper},
             {"mueLower", b.mueLower},
             {"sigmaLower", b.sigmaLower},
             {"sigmaUpper", b.sigmaUpper},
             {"quantileUpper", b.quantileUpper},
             {"quantileLower", b.quantileLower}}};
}

// The six ends for the count shots at confidence and probability percent (each
// accepted, as by BerechneErgebnis, strictly between 50 and 99.9999). A shot
// is a response when its outcome code equals responseValue. All six are NaN
// without shots, for a level that is not finite, or for a percent level out
// of range. mueGuess and sigmaGuess, when finite with a positive Sigma (the fit
// of BerechneErgebnis, say), are where the search for the maximum starts; the
// result does not depend on them beyond rounding, only the time it takes.
LikelihoodRatioBounds ComputeLikelihoodRatioBounds(const double* levels, const std::uint8_t* outcomes,
                                                   std::int32_t count, std::uint8_t responseValue,
                                                   double confidence, double probability,
                                                   double mueGuess = std::numeric_limits<double>::quiet_NaN(),
                                                   double sigmaGuess = std::numeric_limits<double>::quiet_NaN());

// The maximum-likelihood fit of the probit model, Mue and Sigma in the
// caller's units, by the same search the bounds start from. interior is false
// where the likelihood has no interior maximum (no overlap of the outcomes,
// every shot alike, no shots, a level that is not finite): Mue and Sigma are
// then NaN. For the test methods that place levels at the current fit.
struct ProbitFit {
    bool interior;
    double mue, sigma;
};
ProbitFit FitProbit(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                    std::uint8_t responseValue);

// One cut-off of 2 (l_max - l_profile) per end, in the order of the ends.
struct EndCutoffs {
    double mueUpper, mueLower;
    double sigmaLower, sigmaUpper;
    double quantileUpper, quantileLower;
};

// The six ends as ComputeLikelihoodRatioBounds finds them, but each end of
// the region {theta : 2 (l_max - l_profile(theta)) <= q} with its own cut-off
// q: +inf leaves the end unbounded (Sigma's lower end 0), 0 makes it the
// estimate where the likelihood has an interior maximum, NaN gives a NaN end.
// ComputeLikelihoodRatioBounds is this with chi-square_1(C) for every end.
LikelihoodRatioBounds ComputeProfileBounds(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                           std::uint8_t responseValue, const EndCutoffs& cutoffs,
                                           double probability,
                                           double mueGuess = std::numeric_limits<double>::quiet_NaN(),
                                           double sigmaGuess = std::numeric_limits<double>::quiet_NaN());

// The signed roots r(theta0) = sign(theta_hat - theta0) sqrt(2 (l_max -
// l_profile(theta0))) of the four bounded quantities at the values a truth
// (mue, sigma) gives them. r falls as theta0 rises, so the region
// {r(theta) <= k} has a lower end, {r(theta) >= k} an upper one. Where the
// maximum is not interior, l_max is the supremum and theta_hat where it is
// approached: Sigma 0 and the levels in the gap between the outcomes without
// overlap (r = 0 inside the gap), Sigma infinite and the levels at the
// infinity whose binomial limit is higher for the constant model. All NaN
// for the inputs that give no bounds, or a truth that is not finite with a
// positive Sigma.
struct SignedRoots {
    double mue, sigma;
    double quantileAtP;          // of x_P = Mue + z_P Sigma
    double quantileAtOneMinusP;  // of x_(1-P) = Mue - z_P Sigma
};
// Which roots to compute (the others are NaN): a replay that calibrates one
// end needs one profile, not four.
enum RootMask : unsigned {
    kRootOfMue = 1,
    kRootOfSigma = 2,
    kRootOfQuantileAtP = 4,
    kRootOfQuantileAtOneMinusP = 8,
    kAllRoots = 15
};
SignedRoots ComputeSignedRoots(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                               std::uint8_t responseValue, double probability, double mue, double sigma,
                               double mueGuess = std::numeric_limits<double>::quiet_NaN(),
                               double sigmaGuess = std::numeric_limits<double>::quiet_NaN(),
                               unsigned wanted = kAllRoots);

}  // namespace stats

#endif
