#include "CalibratedBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Evaluation.h"
#include "ResultFields.h"
#include "Simulation.h"
#include "numeric/NormalDistribution.h"
#include "engine/PercentLevel.h"

namespace stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

}  // namespace

ReplayFiring ReplayOfRule(const EvaluationSettings& settings, std::int32_t shots) {
    return [settings, shots](double mue, double sigma, RandomStream& random) {
        return FireTest(mue, sigma, settings, shots, random);
    };
}

CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed) {
    return ComputeCalibratedBounds(series, settings, replays, seed,
                                   ReplayOfRule(settings, static_cast<std::int32_t>(series.levels.size())));
}

CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed, const ReplayFiring& fire) {
    const Evaluation fit = EvaluateSeries(series, settings, StopAtOnce, EvaluationParts{false});
    return CalibrateEvaluation(fit, series, settings, replays, seed, fire);
}

CalibratedBounds CalibrateEvaluation(const Evaluation& fit, const series::Series& series,
                                     const EvaluationSettings& settings, std::int32_t replays, std::uint64_t seed,
                                     const ReplayFiring& fire) {
    CalibratedBounds c;
    c.status = fit.status;
    if (!PercentInRange(settings.confidence) || !PercentInRange(settings.probability)) {
        c.cutoffs = c.cutoffErrors = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
        return c;
    }
    // The series as the evaluation read it: outcome codes 0 or 1.
    const std::unique_ptr<Vandrix> record = MakeRecord(series, settings);
    const std::uint8_t responseValue = record->ResponseValue;
    const double mue = fit.results[kMue], sigma = fit.results[kSigma];
    // The replays' truth: the corrected Sigma rather than the fitted one, which
    // runs small in short tests; the coverage measured with either was alike
    // within its Monte-Carlo error, the corrected one a little closer at 20 shots.
    const double corrected = fit.results[kSigmaCorrected];
    const double replaySigma = corrected > 0 && std::isfinite(corrected) ? corrected : sigma;

    const double chiSquare = numeric::ChiSquare1Quantile(settings.confidence * 0.01);
    c.cutoffs = {chiSquare, chiSquare, chiSquare, chiSquare, chiSquare, chiSquare};
    c.cutoffErrors = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    if (fit.status == EvaluationStatus::Ok && replays >= 1) {
        std::vector<double> roots[4];
        for (std::vector<double>& r : roots) r.reserve(replays);
        for (std::int32_t i = 0; i < replays; ++i) {
            RandomStream random(seed, static_cast<std::uint64_t>(i));
            const series::Series replay = fire(mue, replaySigma, random);  // fired codes are 0 or 1
            // A replay without overlap keeps the signed root of its supremum:
            // such tests happen under the truth too, and leaving them out made
            // the cut-offs too small.
            const SignedRoots r =
                ComputeSignedRoots(replay.levels.data(), replay.outcomes.data(),
                                   static_cast<std::int32_t>(replay.outcomes.size()),
                                   responseValue, settings.probability, mue, replaySigma, mue, replaySigma);
            const double values[4] = {r.mue, r.sigma, r.quantileAtP, r.quantileAtOneMinusP};
            for (int k = 0; k < 4; ++k) {
                if (!std::isnan(values[k])) roots[k].push_back(values[k]);
            }
        }
        for (std::vector<double>& r : roots) std::sort(r.begin(), r.end());
        if (std::all_of(std::begin(roots), std::end(roots), [](const std::vector<double>& r) { return !r.empty(); })) {
            const double c1 = settings.confidence * 0.01;
            const double high = 0.5 * (1 + c1), low = 0.5 * (1 - c1);
            const Cutoff ends[kEndCount] = {CutoffAt(roots[0], low, -1),  CutoffAt(roots[0], high, +1),
                                            CutoffAt(roots[1], high, +1), CutoffAt(roots[1], low, -1),
                                            CutoffAt(roots[2], low, -1),  CutoffAt(roots[3], high, +1)};
            c.cutoffs = {ends[0].q, ends[1].q, ends[2].q, ends[3].q, ends[4].q, ends[5].q};
            c.cutoffErrors = {ends[0].error, ends[1].error, ends[2].error, ends[3].error, ends[4].error, ends[5].error};
            c.replays = replays;
        }
    }
    const double* levels = record->Levels.data();
    const std::uint8_t* outcomes = record->Outcomes.data();
    const std::int32_t n = record->ShotCount;
    c.ends = ComputeProfileBounds(levels, outcomes, n, responseValue, c.cutoffs, settings.probability, mue, sigma);
    if (c.replays > 0) {
        const auto shifted = [&c](double direction) {
            const EndValues q = ValuesOf(c.cutoffs), e = ValuesOf(c.cutoffErrors);
            EndValues s{};
            for (int k = 0; k < kEndCount; ++k) s[k] = std::max(0.0, q[k] + direction * e[k]);
            return EndCutoffs{s[0], s[1], s[2], s[3], s[4], s[5]};
        };
        const EndValues wider = ValuesOf(
            ComputeProfileBounds(levels, outcomes, n, responseValue, shifted(+1), settings.probability, mue, sigma));
        const EndValues narrower = ValuesOf(
            ComputeProfileBounds(levels, outcomes, n, responseValue, shifted(-1), settings.probability, mue, sigma));
        EndValues error{};
        for (int k = 0; k < kEndCount; ++k) {
            error[k] = std::isfinite(wider[k]) && std::isfinite(narrower[k]) ? 0.5 * std::fabs(wider[k] - narrower[k])
                                                                             : kNaN;
        }
        c.endErrors = {error[0], error[1], error[2], error[3], error[4], error[5]};
    }
    return c;
}

}  // namespace stats
