#include "CalibratedBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Evaluation.h"
#include "GoldenSection.h"
#include "ResultFields.h"
#include "Simulation.h"
#include "numeric/ElementaryFunctions.h"
#include "numeric/NormalDistribution.h"
#include "engine/PercentLevel.h"

namespace stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using EndValues = std::array<double, kEndCount>;
EndValues ValuesOf(const LikelihoodRatioBounds& b) {
    return {b.mueUpper, b.mueLower, b.sigmaLower, b.sigmaUpper, b.quantileUpper, b.quantileLower};
}
EndValues ValuesOf(const EndCutoffs& b) {
    return {b.mueUpper, b.mueLower, b.sigmaLower, b.sigmaUpper, b.quantileUpper, b.quantileLower};
}

// The p-quantile of the signed roots of R replays, ascending: the value at
// rank p (R + 1), interpolated between neighbours. The j-th of R ordered
// replays lies below a further run's root with probability j / (R + 1), so
// this rank gives an end its miss rate on average; the usual rank 1 + p (R - 1)
// would cut each end about (1 - 2p) / R too close, half a point at R = 200.
double ReplayQuantile(const std::vector<double>& sorted, double p) {
    const double last = static_cast<double>(sorted.size()) - 1;
    const double h = std::min(last, std::max(0.0, p * (last + 2) - 1));
    const std::size_t below = static_cast<std::size_t>(h);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (h - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// The cut-off of an end from the p-quantile k of the signed roots, with the
// Monte-Carlo standard error from the quantiles at p +- sqrt(p (1 - p) / R).
// k must lie on the side sign says (the lower end of a region needs k > 0,
// the upper end k < 0); a k on the other side means the estimate itself
// misses the truth more often than the end may, and the end is the estimate
// (cut-off 0).
struct Cutoff {
    double q, error;
};

Cutoff CutoffAt(const std::vector<double>& sortedRoots, double p, double sign) {
    const auto square = [sign](double k) { return k * sign > 0 ? k * k : 0.0; };
    const double spread = std::sqrt(p * (1 - p) / static_cast<double>(sortedRoots.size()));
    const double above = square(ReplayQuantile(sortedRoots, std::min(1.0, p + spread)));
    const double below = square(ReplayQuantile(sortedRoots, std::max(0.0, p - spread)));
    return {square(ReplayQuantile(sortedRoots, p)), 0.5 * std::fabs(above - below)};
}


// One end: which signed root calibrates it, at which quantile of the replays'
// roots (the lower or the upper tail), on which side of 0 its cut-off lies,
// and the level x = Mue + shift z_P Sigma it bounds (shift 0 for Mue; Sigma's
// ends are marked by isSigma).
struct EndRole {
    int root;  // in the order of SignedRoots: mue, sigma, x_P, x_(1-P)
    bool upperTail;
    double side;
    bool isSigma;
    double shift;
};
constexpr EndRole kEndRoles[kEndCount] = {
    {0, false, -1, false, 0},  // mueUpper
    {0, true, +1, false, 0},   // mueLower
    {1, true, +1, true, 0},    // sigmaLower
    {1, false, -1, true, 0},   // sigmaUpper
    {2, false, -1, false, 1},  // quantileUpper, of x_P
    {3, true, +1, false, -1},  // quantileLower, of x_(1-P)
};

double RootOf(const SignedRoots& r, int root) {
    return root == 0 ? r.mue : root == 1 ? r.sigma : root == 2 ? r.quantileAtP : r.quantileAtOneMinusP;
}

// The signed roots of one quantity in the replays that can be evaluated
// (whose outcomes overlap), ascending. replays tests are fired under the
// truth (mue, sigma); replay i draws from RandomStream(seed, i) whatever the
// truth, so the replays of two truths differ by the truth, not by the luck of
// the draw.
std::vector<double> ReplayRoots(const ReplayFiring& fire, double mue, double sigma, int root, std::int32_t replays,
                                std::uint64_t seed, std::uint8_t responseValue, double probability) {
    std::vector<double> roots;
    roots.reserve(replays);
    for (std::int32_t i = 0; i < replays; ++i) {
        RandomStream random(seed, static_cast<std::uint64_t>(i));
        const series::Series replay = fire(mue, sigma, random);  // fired codes are 0 or 1
        const std::int32_t n = static_cast<std::int32_t>(replay.outcomes.size());
        // Only a series with an estimate gets calibrated bounds, so the ends
        // hold their rate among such series: the replays without one are left
        // out. Keeping them (with the root of the supremum) made every end
        // several points too wide at 20 shots, where many tests end without overlap.
        if (!OutcomesOverlap(replay.levels.data(), replay.outcomes.data(), n, responseValue)) continue;
        const SignedRoots r = ComputeSignedRoots(replay.levels.data(), replay.outcomes.data(), n, responseValue,
                                                 probability, mue, sigma, mue, sigma, 1u << root);
        const double value = RootOf(r, root);
        if (!std::isnan(value)) roots.push_back(value);
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

// The log-likelihood of the probit model at (mue, sigma).
double LogLikelihood(const double* levels, const std::uint8_t* outcomes, std::int32_t n, std::uint8_t responseValue,
                     double mue, double sigma) {
    double l = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double u = (levels[i] - mue) / sigma;
        l += numeric::LogNormalCdf(outcomes[i] == responseValue ? u : -u);
    }
    return l;
}

// The held fit to 1e-9 of its bracket's width: the truth to replay needs no more.
constexpr double kHeldFitTolerance = 1e-9;

struct Truth {
    double mue, sigma;
};

// The fit with the end's quantity held at value: the truth nearest the data
// under which the end's quantity is value. Along each such line the
// log-likelihood is concave in 1 / Sigma (for Sigma held, in Mue), so it has
// one maximum; the brackets reach far beyond where the fit of a series can lie.
Truth ConstrainedFit(const double* levels, const std::uint8_t* outcomes, std::int32_t n, std::uint8_t responseValue,
                     const EndRole& role, double value, double zP, double sigmaFit) {
    const auto l = [&](double mue, double sigma) {
        return LogLikelihood(levels, outcomes, n, responseValue, mue, sigma);
    };
    if (role.isSigma) {
        const auto range = std::minmax_element(levels, levels + n);
        const double low = *range.first - 5 * value, high = *range.second + 5 * value;
        const double mue =
            GoldenSectionMaximum([&](double m) { return l(m, value); }, low, high, kHeldFitTolerance * (high - low));
        return {mue, value};
    }
    const double shift = role.shift * zP;  // value = mue + shift sigma
    const double logSigma = numeric::Log(sigmaFit);
    const double low = logSigma - 8, high = logSigma + 8;
    const double u = GoldenSectionMaximum(
        [&](double u) {
            const double sigma = numeric::Exp(u);
            return l(value - shift * sigma, sigma);
        },
        low, high, kHeldFitTolerance * (high - low));
    const double sigma = numeric::Exp(u);
    return {value - shift * sigma, sigma};
}

}  // namespace

ReplayFiring ReplayOfRule(const EvaluationSettings& settings, std::int32_t shots, const LevelRule& rule) {
    return [settings, shots, rule](double mue, double sigma, RandomStream& random) {
        return FireTest(mue, sigma, settings, shots, random, rule);
    };
}

CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed) {
    return ComputeCalibratedBounds(series, settings, replays, seed,
                                   ReplayOfRule(settings, static_cast<std::int32_t>(series.levels.size())));
}

CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed, const ReplayFiring& fire) {
    EvaluationParts fitOnly;
    fitOnly.likelihoodRatio = false;
    const Evaluation fit = EvaluateSeries(series, settings, StopAtOnce, fitOnly);
    return CalibrateEvaluation(fit, series, settings, replays, seed, fire);
}

CalibratedBounds CalibrateEvaluation(const Evaluation& fit, const series::Series& series,
                                     const EvaluationSettings& settings, std::int32_t replays, std::uint64_t seed,
                                     const ReplayFiring& fire) {
    CalibratedBounds c;
    c.status = fit.status;
    c.cutoffs = c.cutoffErrors = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    if (!PercentInRange(settings.confidence) || !PercentInRange(settings.probability)) return c;
    // The series as the evaluation read it: outcome codes 0 or 1.
    const std::unique_ptr<Vandrix> record = MakeRecord(series, settings);
    const std::uint8_t responseValue = record->ResponseValue;
    const double* levels = record->Levels.data();
    const std::uint8_t* outcomes = record->Outcomes.data();
    const std::int32_t n = record->ShotCount;
    const double mue = fit.results[kMue], sigma = fit.results[kSigma];

    // The likelihood-ratio ends first: where the test is not replayed, they
    // are the answer, and otherwise each is where its end's replays are fired.
    const double chiSquare = numeric::ChiSquare1Quantile(settings.confidence * 0.01);
    c.cutoffs = {chiSquare, chiSquare, chiSquare, chiSquare, chiSquare, chiSquare};
    c.ends = ComputeProfileBounds(levels, outcomes, n, responseValue, c.cutoffs, settings.probability, mue, sigma);
    if (fit.status != EvaluationStatus::Ok || replays < 1) return c;

    // Each end inverts the test of its quantity: replays under the fit held
    // at a trial end say where the signed root of a test like this one falls
    // when that end is the truth, and the end moves to where the series' own
    // root reaches the replays' quantile. Two steps: from the likelihood-ratio
    // end with a quarter of the replays, which only has to find where the end
    // lies, then from there with all of them. From the likelihood-ratio end
    // alone, the true end often lies well beyond it (Sigma's upper end at
    // Sigma 0.5 or with wide limits), and its replays gave too small a cut-off:
    // that end missed 7 % of the time where 5 % is claimed.
    const double zP = numeric::NormalQuantile(settings.probability * 0.01);
    const double c1 = settings.confidence * 0.01;
    const double corrected = fit.results[kSigmaCorrected];
    const double sigmaWidening = corrected > sigma && std::isfinite(corrected) ? corrected / sigma : 1.0;
    struct Step {
        EndValues cutoffs, errors;
        bool replayed;
    };
    // An end that is not replayed keeps the cut-off it had: one the first
    // step found unbounded stays so.
    const auto invert = [&](Step step, const EndValues& trial, std::int32_t count) {
        for (int k = 0; k < kEndCount; ++k) {
            const EndRole& role = kEndRoles[k];
            // An end the data leave unbounded stays so; Sigma's lower end 0 too.
            if (!std::isfinite(trial[k]) || (role.isSigma && !(trial[k] > 0))) continue;
            Truth truth = ConstrainedFit(levels, outcomes, n, responseValue, role, trial[k], zP, sigma);
            if (!role.isSigma) {
                // The held fit's Sigma runs small in short tests as the free
                // fit's does: widened by the factor of the corrected Sigma, with
                // the held quantity kept at the end. Measured at 20 shots, this
                // brought the quantile ends 0.5-1.5 points nearer nominal.
                const double widened = truth.sigma * sigmaWidening;
                truth = {trial[k] - role.shift * zP * widened, widened};
            }
            const std::vector<double> roots = ReplayRoots(fire, truth.mue, truth.sigma, role.root, count, seed,
                                                          responseValue, settings.probability);
            if (roots.empty()) continue;
            const Cutoff cut = CutoffAt(roots, role.upperTail ? 0.5 * (1 + c1) : 0.5 * (1 - c1), role.side);
            step.cutoffs[k] = cut.q;
            step.errors[k] = cut.error;
            step.replayed = true;
        }
        return step;
    };
    const auto endsWith = [&](const EndValues& q) {
        return ValuesOf(ComputeProfileBounds(levels, outcomes, n, responseValue, {q[0], q[1], q[2], q[3], q[4], q[5]},
                                             settings.probability, mue, sigma));
    };
    const Step chiSquareStep{ValuesOf(c.cutoffs), ValuesOf(c.cutoffErrors), false};
    const Step locate = invert(chiSquareStep, ValuesOf(c.ends), (replays + 3) / 4);
    const Step step = invert(locate, endsWith(locate.cutoffs), replays);
    const EndValues& q = step.cutoffs;
    const EndValues& error = step.errors;
    const bool replayed = step.replayed;
    if (!replayed) return c;
    c.replays = replays;
    c.cutoffs = {q[0], q[1], q[2], q[3], q[4], q[5]};
    c.cutoffErrors = {error[0], error[1], error[2], error[3], error[4], error[5]};
    c.ends = ComputeProfileBounds(levels, outcomes, n, responseValue, c.cutoffs, settings.probability, mue, sigma);

    const auto shifted = [&c](double direction) {
        const EndValues cut = ValuesOf(c.cutoffs), e = ValuesOf(c.cutoffErrors);
        EndValues s{};
        for (int k = 0; k < kEndCount; ++k) s[k] = std::isnan(e[k]) ? cut[k] : std::max(0.0, cut[k] + direction * e[k]);
        return EndCutoffs{s[0], s[1], s[2], s[3], s[4], s[5]};
    };
    const EndValues wider = ValuesOf(
        ComputeProfileBounds(levels, outcomes, n, responseValue, shifted(+1), settings.probability, mue, sigma));
    const EndValues narrower = ValuesOf(
        ComputeProfileBounds(levels, outcomes, n, responseValue, shifted(-1), settings.probability, mue, sigma));
    const EndValues e = ValuesOf(c.cutoffErrors);
    const EndValues ends = ValuesOf(c.ends);
    EndValues endError{};
    for (int k = 0; k < kEndCount; ++k) {
        if (std::isnan(e[k]) || !std::isfinite(ends[k])) {
            endError[k] = kNaN;
        } else if (!std::isfinite(wider[k]) || !std::isfinite(narrower[k])) {
            endError[k] = kInf;  // an end one error further out would be unbounded: other replays may say any value
        } else {
            endError[k] = 0.5 * std::fabs(wider[k] - narrower[k]);
        }
    }
    c.endErrors = {endError[0], endError[1], endError[2], endError[3], endError[4], endError[5]};
    return c;
}

}  // namespace stats
