// Neyer's D-optimality-based sensitivity test (B. T. Neyer, "A D-Optimality-
// Based Sensitivity Test", Technometrics 36, 1994, Section 2). The method keeps
// no state between shots: the phase it is in, and how far the second phase has
// shrunk the guess of Sigma, follow from the series itself.
//
//   first part   a modified binary search: from the middle of [lower, upper]
//                outwards, the range tested doubling while every shot has the
//                same outcome; once both outcomes are in, halving the gap
//                between the highest non-response and the lowest response
//                until it is no wider than sigmaGuess;
//   second part  until the outcomes overlap (the lowest response below the
//                highest non-response): the D-optimal level at Mue = the middle
//                of that gap and Sigma = sigmaGuess * 0.8^k, k the shots of this
//                part so far;
//   third part   the D-optimal level at the maximum-likelihood fit, Mue kept
//                within the levels tested and Sigma no more than their range.
//
// The D-optimal level maximises the determinant of the Fisher information of
// (Mue, Sigma) of all shots so far plus the candidate (Neyer's eqs. 3 and 4).
#include "methods/TestMethods.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/ElementaryFunctions.h"
#include "numeric/NormalDistribution.h"
#include "stats/LikelihoodRatioBounds.h"

namespace methods {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The factor the second part multiplies the guess of Sigma by for each of its
// shots (Neyer's choice from his simulations).
constexpr double kSigmaShrink = 0.8;

// The candidates the D-optimal search looks at, in units of Sigma about Mue.
// The information of one shot, phi^2 / (Phi (1 - Phi)), falls off like
// z phi(z), so beyond 8 Sigma it is below 1e-13 of its peak while the rest of
// the determinant grows only like z^2: the maximum always lies well inside.
// The grid finds the hump holding the global maximum (the determinant can
// have one on each side of Mue); the root of the derivative then places it to
// the last bits.
constexpr double kSearchHalfWidth = 8.0;
constexpr int kGridSteps = 1600;  // z spacing 0.01

double Middle(double a, double b) { return 0.5 * a + 0.5 * b; }  // no overflow for huge a + b

// log of w(z) = phi(z)^2 / (Phi(z) (1 - Phi(z))), the information of one shot
// at standardised level z in Mue's element of Neyer's matrix (his J_0 times
// Sigma^2; J_1 and J_2 carry an extra z and z^2). w is even; it is taken at
// -|z| where Phi is small and accurate, with phi / Phi from its own function
// so that nothing underflows before the logarithm.
double LogShotWeight(double z) {
    if (!std::isfinite(z)) return -kInf;
    const double t = -std::fabs(z);
    return -0.5 * t * t - 0.5 * numeric::Log(2.0 * 3.14159265358979323846) + numeric::Log(numeric::NormalCdfLogDerivative(t)) -
           numeric::LogNormalCdf(-t);
}

// w(z) itself for the candidates, |z| <= kSearchHalfWidth, where it does not underflow.
double ShotWeight(double z) {
    const double t = -std::fabs(z);
    return numeric::NormalDensity(t) * numeric::NormalCdfLogDerivative(t) / numeric::NormalCdf(-t);
}

// d/dz log w(z) = -2 z - phi(z)/Phi(z) + phi(z)/Phi(-z).
double LogShotWeightSlope(double z) {
    return -2.0 * z - numeric::NormalCdfLogDerivative(z) + numeric::NormalCdfLogDerivative(-z);
}

// With the shots' information A = sum w_i (1, z_i)(1, z_i)^T (in units of
// 1 / Sigma^2), adding a shot at z gives det(A) + w(z) q(z) with
// q(z) = a z^2 - 2 b z + c, a = sum w_i, b = sum w_i z_i, c = sum w_i z_i^2 (the
// matrix determinant lemma). The candidate's whole effect is g(z) = w(z) q(z);
// a, b and c may carry any common positive factor.
struct Moments {
    double a, b, c;
    double Q(double z) const { return (a * z - 2.0 * b) * z + c; }
    double G(double z) const { return ShotWeight(z) * Q(z); }
    // The sign of g'(z) = w(z) (q(z) (log w)'(z) + q'(z)).
    double Slope(double z) const { return Q(z) * LogShotWeightSlope(z) + 2.0 * (a * z - b); }
};

// w(z) at the grid's candidates z_k = -kSearchHalfWidth + step k. They do not
// depend on the series, so they are computed once: each proposal then costs a
// quadratic per candidate instead of three normal functions, with the same
// bits (the same function of the same z).
const std::vector<double>& GridWeights() {
    static const std::vector<double> weights = [] {
        const double step = 2.0 * kSearchHalfWidth / kGridSteps;
        std::vector<double> w(kGridSteps + 1);
        for (int k = 0; k <= kGridSteps; ++k) w[k] = ShotWeight(-kSearchHalfWidth + step * k);
        return w;
    }();
    return weights;
}

// The level that maximises the determinant of the information of the shots at
// levels plus one more, at Mue = mue and Sigma = sigma.
double DOptimalLevel(const std::vector<double>& levels, double mue, double sigma) {
    // The weights are scaled by the largest before they are summed, so that a
    // series whose shots all lie far from Mue still orders the candidates
    // instead of underflowing to no information at all.
    std::vector<double> z(levels.size()), logWeight(levels.size());
    double largest = -kInf;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        z[i] = (levels[i] - mue) / sigma;
        logWeight[i] = LogShotWeight(z[i]);
        largest = std::max(largest, logWeight[i]);
    }
    Moments m{0.0, 0.0, 0.0};
    if (largest == -kInf) {
        m = {0.0, 0.0, 1.0};  // no shot informs (none, or all infinitely far): the candidate alone decides
    } else {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const double w = numeric::Exp(logWeight[i] - largest);
            if (w == 0.0) continue;  // also keeps a huge z from making 0 * inf
            m.a += w;
            m.b += w * z[i];
            m.c += w * z[i] * z[i];
        }
    }

    // The grid. A design symmetric about Mue has two equal humps, both
    // D-optimal; the paper names no preference and rounding picks one (the
    // lower where they tie to the bit).
    const double step = 2.0 * kSearchHalfWidth / kGridSteps;
    const std::vector<double>& weights = GridWeights();  // w at the candidates: g = w q
    int best = 0;
    double bestG = -kInf;
    for (int k = 0; k <= kGridSteps; ++k) {
        const double g = weights[k] * m.Q(-kSearchHalfWidth + step * k);
        if (g > bestG) {
            bestG = g;
            best = k;
        }
    }
    double zBest = -kSearchHalfWidth + step * best;
    // The root of g' between the grid's neighbours, by bisection to the bit.
    if (best > 0 && best < kGridSteps) {
        double lo = zBest - step, hi = zBest + step;
        if (m.Slope(lo) > 0.0 && m.Slope(hi) < 0.0) {
            for (int i = 0; i < 200; ++i) {
                const double mid = Middle(lo, hi);
                if (mid <= lo || mid >= hi) break;
                (m.Slope(mid) > 0.0 ? lo : hi) = mid;
            }
            zBest = m.G(lo) >= m.G(hi) ? lo : hi;
        }
    }
    const double level = mue + sigma * zBest;
    return std::isfinite(level) ? level : kNaN;
}

}  // namespace

double NeyerNextLevel(const series::Series& s, bool responseIsOne, const NeyerSettings& settings) {
    const double lower = settings.lower, upper = settings.upper, sigmaGuess = settings.sigmaGuess;
    if (!std::isfinite(lower) || !std::isfinite(upper) || !(lower < upper)) return kNaN;
    if (!std::isfinite(sigmaGuess) || !(sigmaGuess > 0.0)) return kNaN;
    if (s.levels.size() != s.outcomes.size()) return kNaN;
    if (s.levels.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNaN;
    const std::size_t n = s.levels.size();
    if (n == 0) return Middle(lower, upper);  // first shot: midway between the limits
    const std::uint8_t responseValue = responseIsOne ? 1 : 0;

    // One pass in firing order: the extremes, and the shot after which the
    // second part began (the gap no wider than sigmaGuess). The gap between
    // the highest non-response and the lowest response never widens once both
    // outcomes are in, so the second part, once begun, lasts until overlap.
    double lowest = kInf, highest = -kInf;
    double lowestResponse = kInf, highestNonResponse = -kInf;
    bool secondPart = false;
    std::size_t secondPartFrom = 0;  // shots fired before the second part
    for (std::size_t i = 0; i < n; ++i) {
        const double x = s.levels[i];
        if (!std::isfinite(x)) return kNaN;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        if (s.outcomes[i] == responseValue)
            lowestResponse = std::min(lowestResponse, x);
        else
            highestNonResponse = std::max(highestNonResponse, x);
        if (!secondPart && lowestResponse < kInf && highestNonResponse > -kInf) {
            // Levels typed in decimal carry rounding of their own size: a gap
            // of 4.2 - 4.1 against a guess of 0.1 is equal, as in Neyer's
            // Table 1, where that gap starts the second part.
            const double gap = lowestResponse - highestNonResponse;
            const double slack =
                8.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(lowestResponse), std::fabs(highestNonResponse));
            if (gap <= sigmaGuess + slack) {
                secondPart = true;
                secondPartFrom = i + 1;
            }
        }
    }

    // First part, every shot alike: the range tested doubles. After a single
    // level, halfway to the limit ahead, but at least 2 sigmaGuess.
    if (lowestResponse == kInf || highestNonResponse == -kInf) {
        const bool allResponses = highestNonResponse == -kInf;
        const double range = highest - lowest;
        if (range > 0.0) {
            // x_(n+1) - x_1 = 2 (x_n - x_1) for the method's own series; the
            // step of at least 2 sigmaGuess only matters for series the
            // method did not place (it never narrows the method's own steps).
            const double stepOut = std::max(range, 2.0 * sigmaGuess);
            return allResponses ? lowest - stepOut : highest + stepOut;
        }
        const double x = lowest;
        return allResponses ? std::min(Middle(x, lower), x - 2.0 * sigmaGuess)
                            : std::max(Middle(x, upper), x + 2.0 * sigmaGuess);
    }

    const bool overlap = lowestResponse < highestNonResponse;
    if (!overlap) {
        // First part, both outcomes in: binary search while the gap is wider than sigmaGuess.
        if (!secondPart) return Middle(highestNonResponse, lowestResponse);
        // Second part: Sigma's guess shrinks by 0.8 for each shot of this part.
        // (Multiplied out rather than by pow, so that every platform gets the same bits.)
        double sigma = sigmaGuess;
        for (std::size_t k = secondPartFrom; k < n && sigma > 0.0; ++k) sigma *= kSigmaShrink;
        if (!(sigma > 0.0)) return Middle(highestNonResponse, lowestResponse);  // shrunk below the smallest double
        return DOptimalLevel(s.levels, Middle(highestNonResponse, lowestResponse), sigma);
    }

    // Third part: the maximum-likelihood fit, limited as Neyer limits "wild"
    // estimates: Mue within the levels tested, Sigma at most their range.
    const stats::ProbitFit fit =
        stats::FitProbit(s.levels.data(), s.outcomes.data(), static_cast<std::int32_t>(n), responseValue);
    const double range = highest - lowest;
    double mue, sigma;
    if (fit.interior && std::isfinite(fit.mue) && fit.sigma > 0.0) {
        mue = std::min(std::max(fit.mue, lowest), highest);
        sigma = std::min(fit.sigma, range);
    } else {
        // Overlap alone does not give an interior maximum with Sigma > 0: a
        // series that points to a falling curve (a response at 1, non-responses
        // at 2 and 2.5) has its likelihood rising toward Sigma = infinity. The
        // paper does not treat this case; this takes that estimate limited as
        // the paper limits wild ones: Sigma at the range of the levels, and Mue,
        // which has no finite limit of its own to clip, in the middle of the
        // overlap, where the second part placed it.
        mue = Middle(highestNonResponse, lowestResponse);
        sigma = range;
    }
    if (!std::isfinite(sigma) || !(sigma > 0.0)) return kNaN;
    return DOptimalLevel(s.levels, mue, sigma);
}

}  // namespace methods
