// Minimal checking for the Windows host programs: they run under Wine, where
// GoogleTest is not available, and report in the "N passed, N failed" form
// that CTest's log readers understand.
#ifndef VANDMOD_TESTS_HOST_CHECK_H
#define VANDMOD_TESTS_HOST_CHECK_H

#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {

struct Tally {
    int passed = 0;
    int failed = 0;

    void Check(bool ok, const char* what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: %s\n", what);
        }
    }

    // Bit-for-bit comparison: the Windows builds must give exactly the levels of
    // the native build.
    void CheckSame(double actual, double expected, const char* what) {
        const bool same = std::memcmp(&actual, &expected, sizeof actual) == 0;
        if (!same) {
            std::printf("  got %.17g, expected %.17g\n", actual, expected);
        }
        Check(same, what);
    }

    int Finish() const {
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed == 0 ? 0 : 1;
    }
};

}  // namespace host

#endif
