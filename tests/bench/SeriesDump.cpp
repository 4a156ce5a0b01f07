// Prints the 500 overlapping shots as CSV (level,outcome), or with --fit the
// Mue and Sigma that BerechneErgebnis gives for them and the passes of the fit.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/common/EvaluationCases.h"
#include "engine/ResultStages.h"
#include "interface/RunawayPrompt.h"
#include "interface/VandMod.h"

int main(int argc, char** argv) {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    evaluation_cases::Overlapping500(levels, outcomes);
    const std::int32_t n = static_cast<std::int32_t>(levels.size());

    if (argc < 2) {
        std::printf("level,outcome\n");
        for (std::int32_t i = 0; i < n; ++i) {
            std::printf("%.17g,%d\n", levels[i], outcomes[i]);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "--fit") != 0) {
        std::fprintf(stderr, "usage: %s [--fit]\n", argv[0]);
        return 2;
    }

    const double upper = 30, lower = 10, confidence = 90, probability = 90;
    const std::int32_t polarity = 1;
    double r[9];
    BerechneErgebnis(levels.data(), outcomes.data(), &n, &upper, &lower, &confidence, &probability, &r[0], &r[1],
                     &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &polarity, nullptr, nullptr);

    auto record = std::make_unique<Vandrix>();
    record->UpperLimit = upper;
    record->LowerLimit = lower;
    record->ResponseValue = 1;
    record->ShotCount = n;
    for (std::int32_t i = 0; i < n; ++i) {
        record->Levels[i] = levels[i];
        record->Outcomes[i] = outcomes[i];
    }
    std::printf("mue,sigma,passes\n%.17g,%.17g,%d\n", r[0], r[1], FitMueSigma(*record, vandmod::AskInMessageBox).Iteration);
    return 0;
}
