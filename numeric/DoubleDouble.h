// Error-free transformations of doubles, the first stage of the correctly
// rounded functions (ElementaryFunctions.h). Internal.
//
//   TwoSum       Knuth (TAOCP vol. 2, 4.2.2): a + b = s + e exactly, any a, b.
//   FastTwoSum   Dekker (1971): the same in three operations when a == 0 or
//                the exponent of a is at least that of b.
//   TwoProduct   Dekker (1971) with Veltkamp's split: a b = p + e exactly when
//                nothing overflows and e does not underflow (|a b| >= 2^-969).
//
// Every one of them relies on each operation being rounded once to double:
// the project compiles with -ffp-contract=off (no fused multiply-add) and, on
// i686, with SSE2 arithmetic instead of the x87's wider registers.
#ifndef VANDMOD_NUMERIC_DOUBLE_DOUBLE_H
#define VANDMOD_NUMERIC_DOUBLE_DOUBLE_H

#include <cstdint>
#include <cstring>

namespace numeric {
namespace detail {

struct DoubleDouble {
    double hi;
    double lo;
};

inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    return {s, (a - av) + (b - bv)};
}

inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with hi holding the upper 26 bits of a's significand and lo the
// rest (sign included), so that products of halves are exact; |a| < 2^995.
inline void Split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

inline DoubleDouble TwoProduct(double a, double b) {
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// TwoProduct for a b whose b has at most 26 significant bits: b is its own
// upper half, so only a is split.
inline DoubleDouble TwoProductShort(double a, double b) {
    double ah, al;
    Split(a, ah, al);
    const double p = a * b;
    return {p, (ah * b - p) + al * b};
}

inline std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double FromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^n for -1022 <= n <= 1023, built from its bits.
inline double PowerOfTwo(int n) { return FromBits(static_cast<std::uint64_t>(n + 1023) << 52); }

// x 2^n, exact whenever the result is a double (every intermediate product
// then is one too); +-inf when it overflows.
inline double ScaleByPowerOfTwo(double x, int n) {
    while (n > 1000) {
        x *= PowerOfTwo(1000);
        n -= 1000;
    }
    while (n < -1000) {
        x *= PowerOfTwo(-1000);
        n += 1000;
    }
    return x * PowerOfTwo(n);
}

}  // namespace detail
}  // namespace numeric

#endif
