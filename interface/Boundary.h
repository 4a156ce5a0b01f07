// What every export does at the line between the host and the engine.
//
// The host is a spreadsheet process holding the user's unsaved work, so nothing
// may leave an export but its result: no C++ exception, no floating-point trap,
// no change to the caller's floating-point state. Caller memory is read through
// memcpy because a 32-bit host aligns doubles only to 4 bytes.
#ifndef VANDMOD_INTERFACE_BOUNDARY_H
#define VANDMOD_INTERFACE_BOUNDARY_H

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "Vandrix.h"

namespace vandmod {

inline constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

// Masks every floating-point exception (x87 and SSE) for the calculation and
// puts the caller's complete environment, flags included, back afterwards. A
// host that runs with unmasked exceptions then sees NaN or infinity in the
// results instead of a trap inside the library.
class FloatingPointGuard {
public:
    FloatingPointGuard() { std::feholdexcept(&saved_); }
    ~FloatingPointGuard() { std::fesetenv(&saved_); }
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    std::fenv_t saved_;
};

inline double ReadDouble(const double* p) {
    double value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline std::int32_t ReadInt32(const std::int32_t* p) {
    std::int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Fills the series of a fresh record: ShotCount, the first n levels bit for bit
// and the first n outcome bytes as codes 0 or 1. The caller has checked
// 0 <= n <= Vandrix::Capacity.
void FillSeries(Vandrix& record, const double* levels, const std::uint8_t* outcomes, std::int32_t n);

// Runs body() under a FloatingPointGuard and turns anything it throws into
// fallback, so no exception crosses into the host.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) noexcept {
    const FloatingPointGuard guard;
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

}  // namespace vandmod

#endif
