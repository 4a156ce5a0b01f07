// 3pod, the three-phase optimal design of Wu and Tian (C. F. J. Wu and Y. Tian
// 2014, "Three-phase optimal design of sensitivity experiments", J. Statist.
// Plann. Inference 149), section numbers and equations as in the paper:
//
//   Phase I   (3.1) I1 finds a response and a non-response from the range
//             (lower, upper) and the guess sg of Sigma, I2 drives the levels
//             into an overlap of the outcomes (the largest non-response above
//             the smallest response, eq. 5), I3 strengthens the overlap;
//   Phase II  (3.2) phaseTwoShots levels each maximising the determinant of
//             the Fisher information at the truncated fit of eq. 7;
//   Phase III (3.3) phaseThreeShots Robbins-Monro-Joseph steps (eq. 3, 9)
//             from the quantile of the fit (eq. 8) towards x_p.
//
// The series is replayed shot by shot to find the step it has reached: the
// rules go by the outcomes and by the levels actually fired, so a level the
// engineer had to set otherwise (or rounded to the apparatus) is where the
// method goes on from. Phase I has no planned length; Phase II starts with
// the shot after Phase I ends, Phase III phaseTwoShots shots later. The
// paper's n1 counts Phases I and II together; here, as phaseTwoShots, only
// Phase II. phaseThreeShots ends the plan but not the sequence (see below).
#include "TestMethods.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/NormalDistribution.h"
#include "stats/GoldenSection.h"
#include "stats/LikelihoodRatioBounds.h"

namespace methods {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shots so far with the outcomes as 1 (response) and 0, and what the
// rules of Phase I look at: the smallest response m1, the largest
// non-response M0 and the counts of each.
struct Shots {
    std::vector<double> levels;
    std::vector<std::uint8_t> responses;
    double m1 = std::numeric_limits<double>::infinity();
    double M0 = -std::numeric_limits<double>::infinity();
    int k1 = 0, k0 = 0;

    void Add(double level, bool response) {
        levels.push_back(level);
        responses.push_back(response ? 1 : 0);
        if (response) {
            ++k1;
            if (level < m1) m1 = level;
        } else {
            ++k0;
            if (level > M0) M0 = level;
        }
    }
    bool Overlap() const { return m1 < M0; }  // eq. 5
    std::size_t Count() const { return levels.size(); }
};

// The maximum-likelihood Mue of the probit model with Sigma fixed at sigma,
// as stage I2(i)(b) asks for. The log-likelihood is concave in Mue, so its
// derivative falls; with both outcomes among the shots it is positive far
// below the levels and negative far above, and bisection finds its root.
double MueAtFixedSigma(const Shots& shots, double sigma) {
    double lowest = shots.levels[0], highest = shots.levels[0];
    for (double x : shots.levels) {
        if (x < lowest) lowest = x;
        if (x > highest) highest = x;
    }
    const auto slope = [&](double mue) {
        double sum = 0.0;
        for (std::size_t i = 0; i < shots.Count(); ++i) {
            const double z = (shots.levels[i] - mue) / sigma;
            sum += shots.responses[i] ? -numeric::NormalCdfLogDerivative(z) : numeric::NormalCdfLogDerivative(-z);
        }
        return sum;
    };
    // Ten Sigma beyond the levels every term has its far sign: a non-response
    // adds more than 10 there, a response takes off less than 1e-22.
    double lo = lowest - 10.0 * sigma, hi = highest + 10.0 * sigma;
    for (int i = 0; i < 2000; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (!(mid > lo && mid < hi)) break;
        (slope(mid) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The fit of eq. 7: the maximum-likelihood (Mue, Sigma) of all shots, Mue
// kept within the levels fired and Sigma not above their range. Where the
// likelihood has no interior maximum though the outcomes overlap (responses
// only below the non-responses, so that the fit runs off to Sigma infinite),
// Sigma is that bound, the range, and Mue the maximum-likelihood Mue there:
// the paper does not say, and this is the fit eq. 7 reaches as Sigma grows.
struct Fit {
    double mue, sigma;
};
Fit TruncatedFit(const Shots& shots) {
    double lowest = shots.levels[0], highest = shots.levels[0];
    for (double x : shots.levels) {
        if (x < lowest) lowest = x;
        if (x > highest) highest = x;
    }
    const double range = highest - lowest;
    const stats::ProbitFit fit = stats::FitProbit(shots.levels.data(), shots.responses.data(),
                                                  static_cast<std::int32_t>(shots.Count()), 1);
    Fit f;
    if (fit.interior && std::isfinite(fit.mue) && fit.sigma > 0 && std::isfinite(fit.sigma)) {
        f = {fit.mue, fit.sigma < range ? fit.sigma : range};
    } else {
        f = {MueAtFixedSigma(shots, range), range};
    }
    if (f.mue < lowest) f.mue = lowest;
    if (f.mue > highest) f.mue = highest;
    return f;
}

// The Fisher information a shot at standardised level z carries about the
// probit model, phi(z)^2 / (Phi(z) (1 - Phi(z))), written as phi(z) times the
// Mills ratio of the far tail over Phi of the near one, so that it goes to 0
// far out instead of 0 / 0.
double InformationWeight(double z) {
    const double a = std::fabs(z);
    return numeric::NormalDensity(z) * numeric::NormalCdfLogDerivative(-a) / numeric::NormalCdf(a);
}

// The sums of the information of the shots at the fit: with w the weight and
// z the standardised level, the information matrix of (Mue, Sigma) is
// [[A, B], [B, C]] / Sigma^2 with A = sum w, B = sum w z, C = sum w z^2.
struct InformationSums {
    double a = 0.0, b = 0.0, c = 0.0;
};
InformationSums SumInformation(const Shots& shots, const Fit& fit) {
    InformationSums s;
    for (double x : shots.levels) {
        const double z = (x - fit.mue) / fit.sigma;
        const double w = InformationWeight(z);
        s.a += w;
        s.b += w * z;
        s.c += w * z * z;
    }
    return s;
}

// Phase II (3.2): the level whose shot, added to those fired, maximises the
// determinant of the information at the fit of eq. 7. A shot at z adds
// w(z) (C - 2 B z + A z^2) to the determinant A C - B^2 (times 1 / Sigma^4),
// a smooth function of one variable that falls like z^3 phi(z) far out; its
// maximum lies within a few Sigma of the fit, where a grid finds the best
// hump and golden-section search the top of it. Of equal humps the lower
// level is taken.
constexpr double kReach = 8.0, kStep = 1.0 / 64.0;
constexpr int kGridPoints = static_cast<int>(2 * kReach / kStep) + 1;

// The weight at the grid's candidates -kReach + i kStep. They do not depend on
// the shots, so they are computed once: each proposal then costs a quadratic
// per candidate instead of three normal functions, with the same bits.
const std::vector<double>& GridWeights() {
    static const std::vector<double> weights = [] {
        std::vector<double> w(kGridPoints);
        for (int i = 0; i < kGridPoints; ++i) w[i] = InformationWeight(-kReach + i * kStep);
        return w;
    }();
    return weights;
}

double DOptimalLevel(const Shots& shots) {
    const Fit fit = TruncatedFit(shots);
    const InformationSums s = SumInformation(shots, fit);
    const auto gain = [&](double z) { return InformationWeight(z) * (s.c - 2.0 * s.b * z + s.a * z * z); };
    const std::vector<double>& weights = GridWeights();
    double bestZ = 0.0, bestGain = 0.0;
    for (int i = 0; i < kGridPoints; ++i) {
        const double z = -kReach + i * kStep;
        const double g = weights[i] * (s.c - 2.0 * s.b * z + s.a * z * z);
        if (g > bestGain) {
            bestGain = g;
            bestZ = z;
        }
    }
    if (!(bestGain > 0.0)) return fit.mue;  // no shot carries information at the fit: its Mue
    // To 1e-12 of the grid's step: far below any digit an apparatus sets.
    const double z = stats::GoldenSectionMaximum(gain, bestZ - kStep, bestZ + kStep, 2e-12 * kStep);
    return fit.mue + z * fit.sigma;
}

// Phase III (3.3): the Robbins-Monro-Joseph steps of eq. 9 after the shots
// of Phase III fired so far (those from phaseThreeStart on), the first at
// x_p of the fit of the shots before them (eq. 8). Sigma stays the one of that fit
// through the phase ("once we start the RMJ, we will not use the MLE
// estimation any more", 3.4): beta = 1 / Sigma for the normal G, halved as
// eq. 9 says. tau_1^2 is eq. 8a, I^11 + z_p^2 I^22 of the inverse information
// at the fit (no covariance term, as printed), truncated to [2.3429, 6.5079]:
// the paper's c of eq. 4 within [3, 5], c / Phi^-1(0.975) squared. Those
// bounds are in the units of the levels, as the paper gives them (and as its
// table 1 comes out with them); the paper's simulations have Sigma 1.
double RobbinsMonroJosephLevel(const Shots& shots, std::size_t phaseThreeStart, double zP) {
    Shots atStart;
    for (std::size_t i = 0; i < phaseThreeStart; ++i) atStart.Add(shots.levels[i], shots.responses[i] != 0);
    const Fit fit = TruncatedFit(atStart);
    if (shots.Count() == phaseThreeStart) return fit.mue + zP * fit.sigma;  // eq. 8

    const InformationSums s = SumInformation(atStart, fit);
    const double det = s.a * s.c - s.b * s.b;
    const double z975 = numeric::NormalQuantile(0.975);
    const double tauSquaredLow = (3.0 / z975) * (3.0 / z975), tauSquaredHigh = (5.0 / z975) * (5.0 / z975);
    // A singular information (no shot informative at the fit) leaves x_p
    // unknown: the widest prior the truncation allows.
    double tauSquared = tauSquaredHigh;
    if (det > 0.0 && std::isfinite(det)) {
        const double sigmaSquared = fit.sigma * fit.sigma;
        tauSquared = sigmaSquared * s.c / det + zP * zP * sigmaSquared * s.a / det;
        if (!(tauSquared >= tauSquaredLow)) tauSquared = tauSquaredLow;
        if (tauSquared > tauSquaredHigh) tauSquared = tauSquaredHigh;
    }
    const double beta = 0.5 / fit.sigma;
    double next = kNaN;
    for (std::size_t i = phaseThreeStart; i < shots.Count(); ++i) {
        const double root = std::sqrt(1.0 + beta * beta * tauSquared);
        const double b = numeric::NormalCdf(zP / root);
        const double a = beta * tauSquared / root * numeric::NormalDensity(zP / root) / (b * (1.0 - b));
        next = shots.levels[i] - a * (shots.responses[i] - b);
        tauSquared -= b * (1.0 - b) * a * a;
    }
    return next;
}

// Where Phase I stands after a shot, and so which rule places the next one.
enum class Step {
    First,          // I1: x1 = 3/4 lower + 1/4 upper
    Second,         // I1: x2 = 1/4 lower + 3/4 upper
    Up,             // I1(i): both non-responses; upward until a response
    Down,           // I1(ii): both responses; downward until a non-response
    Widen,          // I1(iv): a response below a non-response; two shots outside the range
    Search,         // I2(i)(b): the fit at Sigma = sg
    PairFirst,      // I2(i)(c) or (d), first of its two shots
    PairSecond,     // the second of them
    Enhance,        // I3, its first (or only) shot
    EnhanceSecond,  // I3, its second shot
    Done,           // Phase I over
};

}  // namespace

double ThreePodNextLevel(const series::Series& s, bool responseIsOne, const ThreePodSettings& settings) {
    const double lower = settings.lower, upper = settings.upper;
    if (!std::isfinite(lower) || !std::isfinite(upper) || !(lower < upper)) return kNaN;
    if (!(settings.sigmaGuess > 0) || !std::isfinite(settings.sigmaGuess)) return kNaN;
    if (!(settings.probability > 0 && settings.probability < 100)) return kNaN;
    if (settings.phaseTwoShots < 0 || settings.phaseThreeShots < 0) return kNaN;
    if (s.levels.size() != s.outcomes.size()) return kNaN;
    if (s.levels.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNaN;
    for (double x : s.levels) {
        if (!std::isfinite(x)) return kNaN;
    }
    const double zP = numeric::NormalQuantile(settings.probability * 0.01);

    // Replay Phase I. sg is the guess of Sigma, reduced by I2(ii).
    double sg = settings.sigmaGuess;
    Step step = Step::First;
    int searchShots = 0;          // shots of I1(i), I1(ii) or I1(iv) so far
    bool pairAboveFirst = false;  // I2(i)(c): m1 + 0.3 sg first; (d): M0 - 0.3 sg first
    double enhanceMid = 0.0;      // I3: (M0 + m1) / 2 when it began
    bool enhanceTwice = false;    // I3: two shots, for an overlap narrower than sg
    std::size_t phaseOneEnd = 0;  // the number of shots of Phase I, once it is over

    // After a shot of I2 or on coming to it: (a) the overlap ends I2; (b) a
    // separation at least 1.5 sg wide (eq. 6 not yet met) keeps to the fit at
    // sg; else the pair of (c) (more non-responses) or (d).
    Shots shots;
    const auto search = [&]() {
        if (shots.Overlap()) {
            enhanceMid = 0.5 * (shots.M0 + shots.m1);
            enhanceTwice = shots.M0 - shots.m1 < sg;
            step = Step::Enhance;
        } else if (shots.m1 - shots.M0 >= 1.5 * sg) {
            step = Step::Search;
        } else {
            pairAboveFirst = shots.k0 > shots.k1;
            step = Step::PairFirst;
        }
    };

    for (std::size_t i = 0; i < s.levels.size(); ++i) {
        const bool response = (s.outcomes[i] != 0) == responseIsOne;
        shots.Add(s.levels[i], response);
        switch (step) {
            case Step::First:
                step = Step::Second;
                break;
            case Step::Second: {
                const bool y1 = shots.responses[0] != 0, y2 = response;
                if (!y1 && y2) {
                    search();  // I1(iii)
                } else if (y1 && !y2) {
                    step = Step::Widen;
                } else {
                    step = y1 ? Step::Down : Step::Up;
                }
                searchShots = 0;
                break;
            }
            case Step::Up:
            case Step::Down:
                ++searchShots;
                if (response == (step == Step::Up)) search();
                break;
            case Step::Widen:
                if (++searchShots == 2) search();
                break;
            case Step::Search:
                search();
                break;
            case Step::PairFirst:
                // The paper's outcome tests of (c) and (d) are the overlap
                // test at its levels; testing the overlap itself also judges
                // a shot fired off those levels by what it shows.
                if (shots.Overlap()) {
                    search();
                } else {
                    step = Step::PairSecond;
                }
                break;
            case Step::PairSecond:
                // I2(ii): no overlap after both shots, so sg was too large.
                if (!shots.Overlap()) sg *= 2.0 / 3.0;
                search();
                break;
            case Step::Enhance:
                step = enhanceTwice ? Step::EnhanceSecond : Step::Done;
                break;
            case Step::EnhanceSecond:
                step = Step::Done;
                break;
            case Step::Done:
                break;
        }
        if (step == Step::Done && phaseOneEnd == 0) phaseOneEnd = i + 1;
    }

    double next = kNaN;
    switch (step) {
        case Step::First:
            next = 0.75 * lower + 0.25 * upper;
            break;
        case Step::Second:
            next = 0.25 * lower + 0.75 * upper;
            break;
        case Step::Up:
            // x3 = upper + 1.5 sg, x4 = upper + 3 sg, then 1.5 sg above the last.
            next = searchShots < 2 ? upper + 1.5 * (searchShots + 1) * sg : shots.levels.back() + 1.5 * sg;
            break;
        case Step::Down:
            next = searchShots < 2 ? lower - 1.5 * (searchShots + 1) * sg : shots.levels.back() - 1.5 * sg;
            break;
        case Step::Widen:
            next = searchShots == 0 ? lower - 3.0 * sg : upper + 3.0 * sg;
            break;
        case Step::Search:
            next = MueAtFixedSigma(shots, sg);
            break;
        case Step::PairFirst:
            next = pairAboveFirst ? shots.m1 + 0.3 * sg : shots.M0 - 0.3 * sg;
            break;
        case Step::PairSecond:
            next = pairAboveFirst ? shots.M0 - 0.3 * sg : shots.m1 + 0.3 * sg;
            break;
        case Step::Enhance:
            // Both shots of a narrow overlap are placed from its middle as I3
            // found it, "at (M0 + m1)/2 + 0.5 sg and (M0 + m1)/2 - 0.5 sg".
            next = enhanceTwice ? enhanceMid + 0.5 * sg : enhanceMid;
            break;
        case Step::EnhanceSecond:
            next = enhanceMid - 0.5 * sg;
            break;
        case Step::Done: {
            // Phase III goes on past its planned shots: the level after the
            // last planned one is the paper's estimate of x_p, and each
            // further shot one more step of the same sequence.
            const std::size_t phaseThreeStart = phaseOneEnd + static_cast<std::size_t>(settings.phaseTwoShots);
            next = shots.Count() < phaseThreeStart ? DOptimalLevel(shots)
                                                   : RobbinsMonroJosephLevel(shots, phaseThreeStart, zP);
            break;
        }
    }
    return std::isfinite(next) ? next : kNaN;
}

}  // namespace methods
