// e^x of many arguments, two at a time: Exp's fast stage (Exp.cpp states its
// method and error bound) on two-lane doubles, each lane rounded by the same
// test; a lane the test leaves, or an argument outside the fast stage's range,
// takes Exp itself. Lane by lane the operations are those of the scalar stage,
// each rounded once to double (IEEE 754, no contraction), so every result is
// Exp's to the bit; only the throughput differs.
//
// Two-lane doubles are the vector extension of GCC and Clang: SSE2 on the
// i686 and x86-64 builds (part of their baseline), NEON on 64-bit ARM, and
// plain scalar code on a target without such registers.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "DoubleDouble.h"
#include "ElementaryFunctions.h"
#include "ElementaryKernels.h"
#include "ElementaryTables.h"

namespace numeric {

namespace {

typedef double Double2 __attribute__((vector_size(16)));

}  // namespace

void ExpEach(const double* x, double* y, std::size_t count) {
    using namespace detail;
    std::size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const double x0 = x[i], x1 = x[i + 1];  // both read before y, which may be x, is written
        if (!(std::fabs(x0) < kExpFastStageLimit && std::fabs(x1) < kExpFastStageLimit)) {
            y[i] = Exp(x0);
            y[i + 1] = Exp(x1);
            continue;
        }
        const Double2 v = {x0, x1};
        const Double2 shifted = ExpFastShifted(v);
        const auto k0 = static_cast<std::uint32_t>(BitsOf(shifted[0]));
        const auto k1 = static_cast<std::uint32_t>(BitsOf(shifted[1]));
        const DoubleEntry& p0 = kExpFastTable[k0 & 511];
        const DoubleEntry& p1 = kExpFastTable[k1 & 511];
        Double2 u, e;
        ExpFastSums(v, shifted, Double2{p0.hi, p1.hi}, Double2{p0.lo, p1.lo}, u, e);
        const Double2 test = u + e * kExpFastRoundingFactor;
        const Double2 scale = {PowerOfTwo(ExpFastExponent(k0)), PowerOfTwo(ExpFastExponent(k1))};
        const Double2 result = u * scale;
        y[i] = test[0] == u[0] ? result[0] : Exp(x0);
        y[i + 1] = test[1] == u[1] ? result[1] : Exp(x1);
    }
    if (i < count) {
        y[i] = Exp(x[i]);
    }
}

}  // namespace numeric
