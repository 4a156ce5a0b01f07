// The second stage of the correctly rounded functions (ElementaryFunctions.h)
// and Cube's exact path compute with integers of 32-bit limbs only, the same
// operations on every build. Internal.
//
// Fixed is a real number as a signed 256-bit integer in two's complement times
// 2^-224: 32 integer bits and 224 fraction bits, limb[0] the lowest. Every
// operation below is exact or truncates to a multiple of 2^-224, with an error
// below 2^-224 (stated per function), so an error bound of a computation is a
// count of its operations.
#ifndef VANDMOD_NUMERIC_FIXED_POINT_H
#define VANDMOD_NUMERIC_FIXED_POINT_H

#include <cstdint>

namespace numeric {
namespace detail {

constexpr int kFixedLimbs = 8;
constexpr int kFixedFractionBits = 224;

struct Fixed {
    std::uint32_t limb[kFixedLimbs];
};

// n, exact.
Fixed FixedFromInt(std::int32_t n);
// x, |x| < 2^31: exact when x is a multiple of 2^-224, else truncated toward
// zero (error below 2^-224).
Fixed FixedFromDouble(double x);
// From limbs stored lowest first (the tables of ElementaryTables.h).
Fixed FixedFromLimbs(const std::uint32_t* limbs);

bool FixedIsNegative(const Fixed& a);
Fixed FixedNegate(const Fixed& a);
Fixed FixedAdd(const Fixed& a, const Fixed& b);
Fixed FixedSubtract(const Fixed& a, const Fixed& b);
// a b, the product of the magnitudes truncated (error below 2^-224); |a b| < 2^31.
Fixed FixedMultiply(const Fixed& a, const Fixed& b);
// a k, exact; |a k| < 2^31.
Fixed FixedMultiplyInt(const Fixed& a, std::int32_t k);
// a / d, the magnitude truncated (error below 2^-224); d > 0.
Fixed FixedDivide(const Fixed& a, std::uint32_t d);
// The position of the highest set bit of |a| above 2^-224 (0 for 2^-224 itself),
// -1 for a == 0.
int FixedMagnitudeTopBit(const Fixed& a);

// M 2^scale rounded to the nearest double, ties to even, with gradual
// underflow and overflow to infinity, M the unsigned integer of `count` limbs
// (lowest first). With errorBit < 0, M 2^scale is the exact value. With
// errorBit >= 0 it is an approximation whose error is below 2^(errorBit + scale):
// then the rounding is decided only when no rounding boundary (a midpoint
// between doubles) lies within that distance, and the function returns false
// otherwise, leaving *result the rounding of the approximation itself.
bool RoundMagnitude(const std::uint32_t* magnitude, int count, int scale, bool negative, int errorBit,
                    double* result);

// y 2^exponent rounded the same way; |error of y| < 2^(errorBit - 224).
bool RoundFixed(const Fixed& y, int exponent, int errorBit, double* result);

}  // namespace detail
}  // namespace numeric

#endif
