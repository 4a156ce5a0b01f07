// A 499-shot series built by the next-level rule itself, shared by the native
// tests and the Windows host program so that all three builds are held to the
// same bit patterns.
//
// Each shot is fired at the level the library proposes; its outcome comes from a
// fixed linear congruential generator: a response (code 1) when the level reaches
// a threshold that wanders between 15 and 19. Everything but the library's own
// arithmetic is integer or exactly representable, so any difference in the
// fingerprint is a difference in the library.
#ifndef VANDMOD_TESTS_RULE_SERIES_H
#define VANDMOD_TESTS_RULE_SERIES_H

#include <stdint.h>
#include <string.h>

namespace rule_series {

const int32_t kShots = 499;
const double kLowerLimit = 0.0;
const double kUpperLimit = 40.0;

// FNV-1a over the bit patterns of the 500 levels (499 shots and the proposal
// for the next one), recorded from the first build and expected of every build.
const uint64_t kFingerprint = 0xda24218ebb86e335ULL;

struct Series {
    double levels[kShots + 1];
    uint8_t outcomes[kShots];
};

inline uint64_t Fingerprint(const double* levels, int32_t count) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (int32_t i = 0; i < count; ++i) {
        unsigned char bytes[sizeof(double)];
        memcpy(bytes, &levels[i], sizeof bytes);
        for (unsigned char b : bytes) {
            hash = (hash ^ b) * 0x100000001b3ULL;
        }
    }
    return hash;
}

// next(levels, outcomes, count, upper, lower, polarity) returns the proposed
// level for shot `count`, as BerechneBelastung does.
template <typename Next>
void Build(Series& series, Next next) {
    uint32_t state = 20260101u;
    const int32_t polarity = 1;
    for (int32_t n = 0; n <= kShots; ++n) {
        series.levels[n] = next(series.levels, series.outcomes, n, kUpperLimit, kLowerLimit, polarity);
        if (n == kShots) {
            break;
        }
        state = state * 1664525u + 1013904223u;
        const double threshold = 15.0 + static_cast<double>((state >> 8) % 4097u) / 1024.0;
        series.outcomes[n] = series.levels[n] >= threshold ? 1 : 0;
    }
}

}  // namespace rule_series

#endif
