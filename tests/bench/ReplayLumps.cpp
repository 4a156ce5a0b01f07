// How lumpy the tests of one plan are: fires TESTS tests of SHOTS shots by
// the next-level rule between the limits under each truth (MUE, SIGMA) and
// prints, over those with an estimate, how many different series occurred,
// the shares of the commonest, and the 5 % and 95 % points of Mue's signed
// root of the likelihood ratio at the true Mue with the share of the value
// found there. A test that can end in few ways has a root in lumps, and no
// bound that does not know the truth can hold its rate at every truth; the
// README's table of what the bounds hold quotes these figures.
//
//   vandmod_replay_lumps LOWER UPPER SHOTS TESTS MUE SIGMA [MUE SIGMA ...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "stats/EvaluationStatus.h"
#include "stats/LikelihoodRatioBounds.h"
#include "stats/Simulation.h"

int main(int argc, char** argv) {
    if (argc < 7 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s LOWER UPPER SHOTS TESTS MUE SIGMA [MUE SIGMA ...]\n", argv[0]);
        return 2;
    }
    stats::EvaluationSettings settings;
    settings.lower = std::atof(argv[1]);
    settings.upper = std::atof(argv[2]);
    const std::int32_t shots = std::atoi(argv[3]);
    const int tests = std::atoi(argv[4]);
    for (int a = 5; a + 1 < argc; a += 2) {
        const double mue = std::atof(argv[a]), sigma = std::atof(argv[a + 1]);
        std::map<std::vector<double>, int> seriesCount;
        std::map<double, int> rootCount;
        int withEstimate = 0;
        for (int i = 0; i < tests; ++i) {
            stats::RandomStream random(1, static_cast<std::uint64_t>(i));
            const series::Series s = stats::FireTest(mue, sigma, settings, shots, random);
            if (!stats::OutcomesOverlap(s.levels.data(), s.outcomes.data(), shots, 1)) continue;
            ++withEstimate;
            std::vector<double> key = s.levels;
            key.insert(key.end(), s.outcomes.begin(), s.outcomes.end());
            ++seriesCount[key];
            ++rootCount[stats::ComputeSignedRoots(s.levels.data(), s.outcomes.data(), shots, 1, 90, mue, sigma, mue,
                                                  sigma, stats::kRootOfMue)
                            .mue];
        }
        if (withEstimate == 0) {
            std::printf("Mue %g, Sigma %g: no test with an estimate\n", mue, sigma);
            continue;
        }
        std::vector<int> shares;
        for (const auto& entry : seriesCount) shares.push_back(entry.second);
        std::sort(shares.rbegin(), shares.rend());
        std::printf("Mue %g, Sigma %g: %d tests with an estimate, %zu different series; commonest:", mue, sigma,
                    withEstimate, seriesCount.size());
        for (std::size_t k = 0; k < 7 && k < shares.size(); ++k) std::printf(" %.1f %%", 100.0 * shares[k] / withEstimate);
        std::printf("\n");
        // The points of the root: the first value whose cumulative share reaches p.
        for (const double p : {0.05, 0.95}) {
            double cumulative = 0;
            for (const auto& [root, count] : rootCount) {
                cumulative += static_cast<double>(count) / withEstimate;
                if (cumulative >= p) {
                    std::printf("  %2.0f %% point of Mue's signed root: %.3f, taken by %.1f %% of the tests\n", 100 * p,
                                root, 100.0 * count / withEstimate);
                    break;
                }
            }
        }
    }
    return 0;
}
