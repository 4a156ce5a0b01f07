/*
 * Fires simulated tests against a known normal response curve, evaluates each one and summarises
 * the estimates and bound coverage over the runs. FireTest draws each outcome from a RandomStream,
 * placing levels either through a caller's LevelRule or through the record's next-level rule.
 * SimulateRun ties one stream to one run number, so a run's result does not depend on call order.
 * Summarize then counts statuses, estimate spreads and hits for each bound kind.
 */
#include "Simulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "RandomStream.h"
#include "numeric/NormalDistribution.h"
#include "engine/Vandrix.h"
#include "series/Series.h"

namespace stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the values by copy because it sorts them, and an empty list gives NaN in every field.
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) {
        s.median = s.q25 = s.q75 = s.mean = kNaN;
        return s;
    }
    std::sort(values.begin(), values.end());
    // Quantiles by linear interpolation between order statistics (R's type 7).
    const auto at = [&values](double p) {
        // With 5 values and p = 0.25, h = 1 and the result is values[1]; with 4 values, h = 0.75,
        // giving values[0] + 0.75 (values[1] - values[0]).
        const double h = (static_cast<double>(values.size()) - 1) * p;
        const std::size_t below = static_cast<std::size_t>(std::floor(h));
        // With a single value h is 0 and above is clamped to index 0, so the interpolation weight
        // multiplies a zero difference.
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (h - static_cast<double>(below)) * (values[above] - values[below]);
    };
    s.median = at(0.5);
    s.q25 = at(0.25);
    s.q75 = at(0.75);
    double sum = 0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    return s;
}

}  // namespace

series::Series FireTest(double mue, double sigma, const EvaluationSettings& settings, std::int32_t shots,
                        RandomStream& random, const LevelRule& rule) {
    const std::uint8_t responseValue = settings.responseIsOne ? 1 : 0;
    // A negative shot count fires nothing, and a count past Vandrix::Capacity is cut to it, in
    // both branches.
    const std::int32_t count = std::max(0, std::min(shots, Vandrix::Capacity));
    if (rule) {
        series::Series fired;
        fired.levels.reserve(count);
        fired.outcomes.reserve(count);
        for (std::int32_t n = 0; n < count; ++n) {
            // The rule sees only the shots fired so far, as it would in a live test.
            const double level = rule(fired);
            if (!std::isfinite(level)) break;
            // Uniform lies in [0, 1), so a probability of 1 always gives a response and a
            // probability of 0 never does.
            const bool response = random.Uniform() < numeric::NormalCdf((level - mue) / sigma);
            fired.levels.push_back(level);
            // Outcome codes follow the polarity: with responseIsOne false, a response is stored as
            // 0 and a non-response as 1.
            fired.outcomes.push_back(response ? responseValue : static_cast<std::uint8_t>(1 - responseValue));
        }
        return fired;
    }

    // The rule proposes, the truth answers.
    const std::unique_ptr<Vandrix> test = MakeRecord(series::Series(), settings);
    for (std::int32_t n = 0; n < count; ++n) {
        // Setting ShotCount to n makes the rule read shots 0 to n-1 and write its level into entry
        // n; outcome n must be set before the next pass reads it.
        test->ShotCount = n;
        test->ComputeNextLevel();
        const double level = test->Levels[n];
        const bool response = random.Uniform() < numeric::NormalCdf((level - mue) / sigma);
        test->Outcomes[n] = response ? responseValue : static_cast<std::uint8_t>(1 - responseValue);
    }
    series::Series fired;
    // Only the first count entries belong to the test.
    fired.levels.assign(test->Levels.begin(), test->Levels.begin() + count);
    fired.outcomes.assign(test->Outcomes.begin(), test->Outcomes.begin() + count);
    return fired;
}

RunResult SimulateRun(const SimulationPlan& plan, std::uint64_t run) {
    RandomStream random(plan.seed, run);
    const series::Series fired = FireTest(plan.mue, plan.sigma, plan.settings, plan.shots, random, plan.rule);
    // Its evaluation, as BerechneErgebnis gives it, with nobody to ask.
    EvaluationParts parts;
    parts.rule = plan.rule;
    parts.calibrated = plan.calibrated;
    parts.replays = plan.replays;
    // The next 53 bits of the run's own stream: a seed that depends on the
    // plan's seed and the run's number only, and differs from run to run.
    if (plan.calibrated) parts.seed = static_cast<std::uint64_t>(random.Uniform() * 0x1.0p53);
    return EvaluateSeries(fired, plan.settings, StopAtOnce, parts);
}

SimulationSummary Summarize(const SimulationPlan& plan, const std::vector<RunResult>& runs) {
    SimulationSummary s;
    s.runs = runs.size();
    // For probability 90, zP is about 1.2816, so mue 0 and sigma 1 give truths of 1.2816 and
    // -1.2816.
    const double zP = numeric::NormalQuantile(plan.settings.probability * 0.01);
    s.quantileUpperTruth = plan.mue + zP * plan.sigma;
    s.quantileLowerTruth = plan.mue - zP * plan.sigma;
    const double c = plan.settings.confidence * 0.01;
    s.nominal[kMueBound] = c;
    s.nominal[kSigmaBound] = c;
    // Confidence 90 gives 1 - 0.1 / 2 = 0.95 for each quantile end.
    s.nominal[kQuantileUpperBound] = s.nominal[kQuantileLowerBound] = 1 - (1 - c) / 2;

    s.kinds = plan.calibrated ? kKindCount : kCalibrated;
    std::vector<double> mue, sigma, sigmaCorrected;
    std::uint64_t hits[kKindCount][kBoundCount] = {};
    for (const RunResult& r : runs) {
        ++s.statusCount[static_cast<int>(r.status)];
        // Runs with any other status only raise statusCount and the denominator of
        // coverageAllRuns.
        if (r.status != EvaluationStatus::Ok) continue;
        const Results& a = r.results;
        mue.push_back(a[kMue]);
        sigma.push_back(a[kSigma]);
        sigmaCorrected.push_back(a[kSigmaCorrected]);
        // Comparisons with NaN are false: a bound without a value is a miss.
        const auto heldBy = [&plan, &s](const LikelihoodRatioBounds& b) {
            return std::array<bool, kBoundCount>{b.mueLower <= plan.mue && plan.mue <= b.mueUpper,
                                                 b.sigmaLower <= plan.sigma && plan.sigma <= b.sigmaUpper,
                                                 s.quantileUpperTruth <= b.quantileUpper,
                                                 s.quantileLowerTruth >= b.quantileLower};
        };
        // The rows follow the BoundKind order, and the asymptotic row repacks the result fields as
        // a bounds struct; a calibrated row is built for every run but counted only when kinds
        // includes it.
        const std::array<bool, kBoundCount> held[kKindCount] = {
            heldBy({a[kMueUpper], a[kMueLower], a[kSigmaLower], a[kSigmaUpper], a[kQuantileUpper], a[kQuantileLower]}),
            heldBy(r.likelihoodRatio), heldBy(r.calibrated.ends)};
        for (int k = 0; k < s.kinds; ++k) {
            for (int b = 0; b < kBoundCount; ++b) hits[k][b] += held[k][b] ? 1 : 0;
        }
    }
    s.mue = SpreadOf(mue);
    s.sigma = SpreadOf(sigma);
    s.sigmaCorrected = SpreadOf(sigmaCorrected);
    // mue gets exactly one entry per ok run, so its size is the ok count.
    const double ok = static_cast<double>(mue.size());
    for (int k = 0; k < kKindCount; ++k) {
        for (int b = 0; b < kBoundCount; ++b) {
            if (k >= s.kinds) {
                s.coverage[k][b] = s.standardError[k][b] = s.coverageAllRuns[k][b] = kNaN;
                continue;
            }
            const double p = ok > 0 ? static_cast<double>(hits[k][b]) / ok : kNaN;
            s.coverage[k][b] = p;
            // 950 hits in 1000 ok runs give p = 0.95 and sqrt(0.95 * 0.05 / 1000), about 0.0069.
            s.standardError[k][b] = ok > 0 ? std::sqrt(p * (1 - p) / ok) : kNaN;
            // With 950 hits, 990 ok runs and 1000 runs in all, coverage is 0.9596 but
            // coverageAllRuns is 0.95.
            s.coverageAllRuns[k][b] =
                s.runs > 0 ? static_cast<double>(hits[k][b]) / static_cast<double>(s.runs) : kNaN;
        }
    }
    return s;
}

}  // namespace stats
