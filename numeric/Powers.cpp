// x^2 and x^3 correctly rounded.
//
// Square: one IEEE multiplication is already the exact x^2 rounded once, with
// gradual underflow and overflow to infinity.
//
// Cube, for 2^-300 <= |x| <= 2^300 (no overflow, and every error term of
// Dekker's products a normal number): x^2 = h + l exactly and h x = p + q
// exactly (Dekker's product, Veltkamp's split), so
//   x^3 = p + q + l x,  |q| <= ulp(p)/2,  |l x| <= 2^-53 |p| (1 + 2^-52).
// tail = RN(q + RN(l x)) is within 2^-104 |p| of q + l x, and with
// d = 2^-100 |p| the result is RN(p + (tail + d)) when that equals
// RN(p + (tail - d)) (Ziv's test; rounding is monotonic). Otherwise x^3 lies
// within 2^-100 relative of a midpoint, or is one: x with at most 18
// significant bits (an odd integer below 2^18, say) can have a cube of 54
// bits, exactly halfway between two doubles, where the tie goes to even. Those
// x, and all outside the range above (overflow, underflow and subnormal
// results), take the exact path: x = M 2^q with M the 53-bit integer
// significand, M^3 (159 bits) in 32-bit limbs, rounded once (FixedPoint.h's
// RoundMagnitude).
//
// MEASURED against MPFR's correctly rounded results (tests/numeric/
// ElementaryFunctionsTest.cpp; the numbers in brackets with
// VANDMOD_ELEMENTARY_SWEEP=10), x86-64; the i686 and x86-64 Windows builds give
// the same bits on 102,200 fixed arguments (ElementaryBitsCheck.cpp, Wine):
//   arguments                                     count                 not correctly rounded
//   Cube: random bit patterns                     300,000 [3,000,000]           0
//   Cube: uniform on [-10, 10]                    300,000 [3,000,000]           0
//   Cube: +-2^t, t uniform on [-365, 345]         300,000 [3,000,000]           0
//   Cube: exact ties (all 27,040 odd x in [2^(53/3), 2^18), scaled)  30,903     0
//   Cube: exact path alone, random                200,000                       0
//   Square: random bit patterns                   200,000 [2,000,000]           0
// Every exact tie takes the exact path.
#include <cmath>
#include <cstdint>
#include <limits>

#include "DoubleDouble.h"
#include "ElementaryFunctions.h"
#include "ElementaryKernels.h"
#include "FixedPoint.h"

namespace numeric {
namespace detail {

bool CubeDoubleDouble(double x, double* result) {
    const double size = std::fabs(x);
    if (!(size >= 0x1p-300 && size <= 0x1p300)) {
        return false;
    }
    const DoubleDouble square = TwoProduct(x, x);
    const DoubleDouble p = TwoProduct(square.hi, x);
    const double tail = p.lo + square.lo * x;
    const double d = 0x1p-100 * std::fabs(p.hi);
    const double up = p.hi + (tail + d);
    *result = up;
    return up == p.hi + (tail - d);
}

namespace {

// product (n + 2 limbs, zero on entry) = a (n limbs) times b (2 limbs), lowest
// limb first: the schoolbook method.
void MultiplyByTwoLimbs(const std::uint32_t* a, int n, const std::uint32_t (&b)[2], std::uint32_t* product) {
    for (int i = 0; i < n; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t t = static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + 2] = static_cast<std::uint32_t>(carry);
    }
}

}  // namespace

double CubeExact(double x) {
    const std::uint64_t bits = BitsOf(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & 0x000FFFFFFFFFFFFFu;
    int exponent = -1074;
    if (biased != 0) {
        significand |= std::uint64_t(1) << 52;
        exponent = biased - 1075;
    }
    const std::uint32_t m[2] = {static_cast<std::uint32_t>(significand), static_cast<std::uint32_t>(significand >> 32)};
    // M^2 in 4 limbs, then M^3 in 6
    std::uint32_t square[4] = {};
    std::uint32_t cube[6] = {};
    MultiplyByTwoLimbs(m, 2, m, square);
    MultiplyByTwoLimbs(square, 4, m, cube);
    double result;
    RoundMagnitude(cube, 6, 3 * exponent, (bits >> 63) != 0, -1, &result);
    return result;
}

}  // namespace detail

double Square(double x) { return x * x; }

double Cube(double x) {
    double result;
    if (detail::CubeDoubleDouble(x, &result)) {
        return result;
    }
    if (x == 0 || !(std::fabs(x) <= std::numeric_limits<double>::max())) {
        return x * x * x;  // +-0, +-inf and NaN as they are
    }
    return detail::CubeExact(x);
}

}  // namespace numeric
