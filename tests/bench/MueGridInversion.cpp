// What Mue's calibrated interval would hold with the wide, off-centre guess
// at 20 shots if its ends were found by inverting the replayed test on a fine
// grid of trial truths, with the true Sigma given to the replays: each end
// moves, within HALF grid steps of STEP around the calibrated end, to the
// outermost trial Mue whose replays (REPLAYS of them, their roots at that
// Mue) still accept it. The README quotes it to show that even this, which no
// series can afford, does not hold 90 % at one truth of so lumpy a test.
//
//   vandmod_mue_grid_inversion [RUNS [REPLAYS [STEP [HALF]]]]   (defaults 800 400 0.04 12)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "stats/EvaluationStatus.h"
#include "stats/LikelihoodRatioBounds.h"
#include "stats/Simulation.h"

namespace {

// The p-quantile at rank p (R + 1), as the calibration takes it.
double Quantile(std::vector<double>& v, double p) {
    std::sort(v.begin(), v.end());
    const double h = std::min<double>(static_cast<double>(v.size()) - 1, std::max(0.0, p * (v.size() + 1) - 1));
    const std::size_t below = static_cast<std::size_t>(h), above = std::min(below + 1, v.size() - 1);
    return v[below] + (h - static_cast<double>(below)) * (v[above] - v[below]);
}

}  // namespace

int main(int argc, char** argv) {
    stats::SimulationPlan plan;
    plan.mue = 3, plan.sigma = 1, plan.settings.lower = -20, plan.settings.upper = 30, plan.shots = 20;
    plan.runs = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 800;
    plan.calibrated = true, plan.replays = stats::kDefaultReplays, plan.seed = 20261213;
    const int replays = argc > 2 ? std::atoi(argv[2]) : 400;
    const double step = argc > 3 ? std::atof(argv[3]) : 0.04;
    const int half = argc > 4 ? std::atoi(argv[4]) : 12;
    const int n = plan.shots;

    const auto rootAt = [n](const series::Series& s, double mue) {
        return stats::ComputeSignedRoots(s.levels.data(), s.outcomes.data(), n, 1, 90, mue, 1, mue, 1,
                                         stats::kRootOfMue)
            .mue;
    };
    // The p-quantile of Mue's root over replays under the trial truth (mue, the true Sigma).
    const auto replayQuantile = [&](double mue, double p) {
        std::vector<double> roots;
        for (int i = 0; i < replays; ++i) {
            stats::RandomStream random(99, static_cast<std::uint64_t>(i));
            const series::Series t = stats::FireTest(mue, plan.sigma, plan.settings, n, random);
            if (!stats::OutcomesOverlap(t.levels.data(), t.outcomes.data(), n, 1)) continue;
            const double r = rootAt(t, mue);
            if (!std::isnan(r)) roots.push_back(r);
        }
        return Quantile(roots, p);
    };

    int ok = 0, missUpper = 0, missLower = 0, gridMissUpper = 0, gridMissLower = 0;
    for (std::uint64_t run = 0; run < plan.runs; ++run) {
        stats::RandomStream random(plan.seed, run);
        const series::Series s = stats::FireTest(plan.mue, plan.sigma, plan.settings, n, random);
        const stats::RunResult e = stats::SimulateRun(plan, run);
        if (e.status != stats::EvaluationStatus::Ok) continue;
        ++ok;
        const double upper = e.calibrated.ends.mueUpper, lower = e.calibrated.ends.mueLower;
        missUpper += !(upper >= plan.mue);
        missLower += !(lower <= plan.mue);
        double gridUpper = upper - half * step, gridLower = lower + half * step;
        for (int k = -half; k <= half; ++k) {
            if (rootAt(s, upper + k * step) >= replayQuantile(upper + k * step, 0.05)) {
                gridUpper = std::max(gridUpper, upper + k * step);
            }
            if (rootAt(s, lower + k * step) <= replayQuantile(lower + k * step, 0.95)) {
                gridLower = std::min(gridLower, lower + k * step);
            }
        }
        // An end on the grid stands for the half step around it.
        gridMissUpper += !(gridUpper + 0.5 * step >= plan.mue);
        gridMissLower += !(gridLower - 0.5 * step <= plan.mue);
    }
    const double share = 100.0 / ok;
    std::printf("%d of %llu runs with an estimate (truth Mue 3, Sigma 1, limits -20 and 30, 20 shots)\n", ok,
                static_cast<unsigned long long>(plan.runs));
    std::printf("calibrated ends:    miss above %.1f %%, below %.1f %%, interval %.1f %%\n", share * missUpper,
                share * missLower, 100 - share * (missUpper + missLower));
    std::printf("grid inversion:     miss above %.1f %%, below %.1f %%, interval %.1f %% (+- %.1f)\n",
                share * gridMissUpper, share * gridMissLower, 100 - share * (gridMissUpper + gridMissLower),
                std::sqrt(0.9 * 0.1 / ok) * 100);
    return 0;
}
