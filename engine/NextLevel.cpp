// Next stimulus level by up-and-down bisection.
//
// Each new level is the midpoint (a + b) * 0.5 of the previous shot's level and
// a reference level:
//   - first shot:  midpoint of LowerLimit and UpperLimit;
//   - later shots: reference = level of the earliest shot of the shortest final
//     run holding as many responses as non-responses; if no final run balances,
//     LowerLimit after a response, UpperLimit after a non-response.
// A shot is a response when its outcome code equals ResponseValue. The limits are
// used as given, in either order. Midpoints are single IEEE operations, so the
// result is bit-identical on every platform that rounds doubles to nearest.
#include "Vandrix.h"

namespace {

double Midpoint(double a, double b) { return (a + b) * 0.5; }

}  // namespace

void Vandrix::ComputeNextLevel() {
    const std::int32_t n = ShotCount;
    if (n < 0 || n >= Capacity) {
        return;  // nothing to propose, or no entry left to hold the proposal
    }
    if (n == 0) {
        Levels[0] = Midpoint(LowerLimit, UpperLimit);
        return;
    }
    if (n == 1) {
        // A scan over one shot never balances; the working fields stay untouched.
        const double reference = Outcomes[0] == ResponseValue ? LowerLimit : UpperLimit;
        Levels[1] = Midpoint(Levels[0], reference);
        return;
    }

    // Walk back from the last shot; the first return of the balance to zero marks
    // the shortest balanced final run, even where a longer one balances too.
    ScanIndex = n - 1;
    Balance = 0;
    while (ScanIndex >= 0) {
        Balance += Outcomes[ScanIndex] == ResponseValue ? 1 : -1;
        if (Balance == 0) {
            break;
        }
        --ScanIndex;
    }

    if (Balance == 0) {
        Levels[n] = Midpoint(Levels[n - 1], Levels[ScanIndex]);
    } else {
        const double reference = Outcomes[n - 1] == ResponseValue ? LowerLimit : UpperLimit;
        Levels[n] = Midpoint(Levels[n - 1], reference);
    }
}
