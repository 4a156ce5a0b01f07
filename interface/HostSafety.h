// What every export does to keep its host safe.
//
// The host is a spreadsheet process holding the user's unsaved work, so nothing
// may leave an export but its result: no C++ exception, no floating-point trap,
// no change to the caller's floating-point state. (Reading the caller's
// arguments is interface/CallerInputs.h.)
#ifndef VANDMOD_INTERFACE_HOST_SAFETY_H
#define VANDMOD_INTERFACE_HOST_SAFETY_H

#include <cfenv>
#include <limits>

namespace vandmod {

inline constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

// Runs the calculation in one fixed floating-point environment and gives the
// caller's control state back afterwards. A host that runs with unmasked
// exceptions, flush-to-zero, another rounding mode or another x87 precision then
// gets the same results as any other host, and NaN or infinity where it would
// otherwise take a trap inside the library.
//
// During the call: SSE all exceptions masked, round to nearest, no flush-to-zero
// (MXCSR 0x1F80); x87 all exceptions masked, 53-bit precision, round to nearest
// (control word 0x027F, the Windows default, which the runtime's exp, log and pow
// on i686 assume). Afterwards the caller's MXCSR, flags included, and x87
// control word are restored; x87 flags raised meanwhile are cleared first so
// that a restored unmasked exception cannot fire at the caller's next x87
// instruction. The x87 environment is not reloaded whole: that would also reset
// the register stack that carries a 32-bit function's double result.
//
// On x86 the state is spelled out rather than left to <cfenv>: the MinGW
// runtime's feholdexcept leaves SSE exceptions unmasked on i686.
class FloatingPointGuard {
public:
#if defined(__i386__) || defined(__x86_64__)
    FloatingPointGuard() {
        __asm__ __volatile__("fnstcw %0" : "=m"(x87Control_));
        __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr_));
        const unsigned short x87Calculation = 0x027F;
        const unsigned int mxcsrCalculation = 0x1F80;
        __asm__ __volatile__("fldcw %0" : : "m"(x87Calculation));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsrCalculation));
    }
    ~FloatingPointGuard() {
        __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr_));
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(x87Control_));
    }
#else
    FloatingPointGuard() { std::feholdexcept(&saved_); }
    ~FloatingPointGuard() { std::fesetenv(&saved_); }
#endif
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
#if defined(__i386__) || defined(__x86_64__)
    unsigned short x87Control_;
    unsigned int mxcsr_;
#else
    std::fenv_t saved_;
#endif
};

// Runs body() and turns anything it throws into onFailure(), whose result the
// export returns instead, so no exception crosses into the host.
template <typename Body, typename OnFailure>
auto CatchAll(Body body, OnFailure onFailure) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return onFailure();
    }
}

// CatchAll under a FloatingPointGuard: the calculation exports.
template <typename Body, typename OnFailure>
auto Guarded(Body body, OnFailure onFailure) noexcept -> decltype(body()) {
    const FloatingPointGuard guard;
    return CatchAll(body, onFailure);
}

}  // namespace vandmod

#endif
