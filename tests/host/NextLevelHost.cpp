// Loads the built VandMod.dll the way a workbook does (LoadLibrary and
// GetProcAddress by plain name) and calls BerechneBelastung through a pointer
// of its exact type, so the calling convention and the export table are tested
// for real.
//
// Usage: NextLevelHost.exe PATH\TO\VandMod.dll
#include <windows.h>

#include <xmmintrin.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <cstdio>

#include "HostDll.h"
#include "tests/common/RuleSeries.h"
#include "interface/VandMod.h"

namespace {

struct Case {
    const char* name;
    int32_t count;
    double levels[2];
    uint8_t outcomes[2];
    int32_t polarity;
    double expected;
};

const Case kCases[] = {
    {"count 0 gives the middle of the limits", 0, {0, 0}, {0, 0}, 1, 50},
    {"a response moves halfway to the lower limit", 1, {50, 0}, {1, 0}, 1, 25},
    {"polarity 0 moves halfway to the upper limit", 1, {50, 0}, {1, 0}, 0, 75},
    {"outcome byte 255 counts as 1", 1, {50, 0}, {255, 0}, 1, 25},
    {"a balanced pair gives the midpoint of the shots", 2, {50, 25}, {1, 0}, 1, 37.5},
    {"two responses move toward the lower limit", 2, {50, 25}, {1, 1}, 1, 12.5},
};

void CheckRuleTable(host::Tally& tally, BerechneBelastungFn next) {
    const double upper = 100, lower = 0;
    for (const Case& c : kCases) {
        // The export gets a copy of the row, so the memcmp below shows whether it wrote through
        // any of the pointers it was given, while the original row stays as the reference.
        Case copy = c;
        const double level =
            next(copy.levels, copy.outcomes, &copy.count, &upper, &lower, &copy.polarity, "Deutsch", "C:\\");
        tally.CheckSame(level, c.expected, c.name);
        tally.Check(std::memcmp(&copy, &c, sizeof c) == 0, "the caller's arguments are unchanged");
    }
}

void CheckBadInput(host::Tally& tally, BerechneBelastungFn next) {
    const double levels[1] = {50};
    const uint8_t outcomes[1] = {1};
    const double upper = 100, lower = 0;
    const int32_t polarity = 1;
    // These are the counts just below and just above the accepted range, and the two extremes of
    // int32_t. Each must give NaN even though the arrays hold only one shot, so the count has to
    // be refused before the arrays are read.
    for (int32_t count : {-1, 500, INT32_MAX, INT32_MIN}) {
        tally.Check(std::isnan(next(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr)),
                    "a count outside 0..499 gives NaN");
    }
    // The count is a valid 1 here, so the null array in the next call is the only thing wrong with
    // it.
    const int32_t one = 1;
    tally.Check(std::isnan(next(nullptr, outcomes, &one, &upper, &lower, &polarity, nullptr, nullptr)),
                "a null level array gives NaN");
    tally.Check(std::isnan(next(levels, outcomes, nullptr, &upper, &lower, &polarity, nullptr, nullptr)),
                "a null count gives NaN");
}

// The caller may run with floating-point exceptions unmasked; an overflowing
// midpoint must then come back as infinity, not as a trap, and the caller's
// SSE control and status register must be as it was.
void CheckUnmaskedExceptions(host::Tally& tally, BerechneBelastungFn next) {
    // Kept so the caller's register can be put back after the call, whatever the export leaves
    // behind.
    const unsigned int saved = _mm_getcsr();
    // Clearing all mask bits unmasks every exception, and clearing the status flags means the
    // comparison below also fails if the export leaves a flag raised.
    const unsigned int unmasked = saved & ~(_MM_MASK_MASK | _MM_EXCEPT_MASK);
    const double levels[1] = {0};
    const uint8_t outcomes[1] = {0};
    // Count 0 asks for the middle of the limits, and with both limits at DBL_MAX that midpoint
    // overflows.
    const double upper = DBL_MAX, lower = DBL_MAX;
    const int32_t count = 0, polarity = 1;
    _mm_setcsr(unmasked);
    const double level = next(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    // Read before restoring, so it shows exactly what the export left in MXCSR.
    const unsigned int after = _mm_getcsr();
    // Restored before any check runs, so the rest of the host never runs with exceptions unmasked.
    _mm_setcsr(saved);
    tally.Check(std::isinf(level), "an overflowing midpoint gives infinity without a trap");
    tally.Check(after == unmasked, "the caller's MXCSR is restored");
}

void CheckRuleSeries(host::Tally& tally, BerechneBelastungFn next) {
    // Static storage keeps the series out of this function's stack frame.
    static rule_series::Series series;
    // Build works with plain values, and the lambda turns them into the pointers the export
    // expects, with null language and path strings.
    rule_series::Build(series, [next](const double* levels, const uint8_t* outcomes, int32_t count,
                                      double upper, double lower, int32_t polarity) {
        return next(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    });
    // The first kShots + 1 entries of series.levels go into the fingerprint.
    const uint64_t fingerprint = rule_series::Fingerprint(series.levels, rule_series::kShots + 1);
    if (fingerprint != rule_series::kFingerprint) {
        // The actual fingerprint is printed only on a mismatch, as 16 hex digits, so it can be
        // compared with kFingerprint.
        std::printf("  fingerprint %016llx\n", static_cast<unsigned long long>(fingerprint));
    }
    tally.Check(fingerprint == rule_series::kFingerprint,
                "the 499-shot rule series is bit-identical to the native build");
}

}  // namespace

int main(int argc, char** argv) {
    return host::RunWithDll(argc, argv, [](host::Tally& tally, HMODULE dll) {
        // The four checks run only when ResolveExport gives back a non-null pointer.
        if (const auto next = host::ResolveExport<BerechneBelastungFn>(tally, dll, "BerechneBelastung", 32)) {
            CheckRuleTable(tally, next);
            CheckBadInput(tally, next);
            CheckUnmaskedExceptions(tally, next);
            CheckRuleSeries(tally, next);
        }
    });
}
