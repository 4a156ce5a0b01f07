// log(1 + x) correctly rounded, on the stages of Log (Log.cpp).
//
//   |x| < 2^-53:          x itself. log(1 + x) lies x^2/2 (1 + O(x)) from x,
//                         toward -inf for either sign, less than half an ulp
//                         of x (at least |x| 2^-54): it rounds to x.
//   2^-53 <= |x| < 2^-8:  x is the reduced argument itself: the polynomials of
//                         Log's fast and first stages, the series of its second.
//   otherwise:            1 + x = s + t exactly (TwoSum), and Log's reduction
//                         of s with t carried into the reduced argument:
//                         r = (s 2^-e) c - 1 + (t 2^-e) c, so the rounding of
//                         1 + x costs nothing. For x <= -1/2, t = 0 (1 + x is
//                         exact, Sterbenz); for large x, t is +-1 and s 2^-e c
//                         holds it at 2^-e, still within the second stage's
//                         reach.
//
// -inf for -1, NaN below -1 and for NaN, +inf for +inf. The error bounds are
// those of Log.cpp: the fast and the first stages' relative bounds hold for the
// reduced argument x itself as they do near 1 for log.
//
// MEASURED against MPFR's correctly rounded results (tests/numeric/
// ElementaryFunctionsTest.cpp; the numbers in brackets with
// VANDMOD_ELEMENTARY_SWEEP=10), x86-64; the i686 and x86-64 Windows builds give
// the same bits on 102,200 fixed arguments (ElementaryBitsCheck.cpp, Wine):
//   arguments                                     count                 not correctly rounded
//   random bit patterns                           300,000 [3,000,000]           0
//   uniform on [-1, 1]                            600,000 [6,000,000]           0
//   +-2^t, t uniform on [-60, -3]                 400,000 [4,000,000]           0
//   2^t, t uniform on [-3, 1024]                  300,000 [3,000,000]           0
//   |x| < 2^-53 returned as they are               40,000                       0
//   edges and neighbours                              252                       0
//   hard cases within 2^-40 ulp of a midpoint         633                       0
//     (500 near 0, 133 from the published ones of log: log1p(y - 1) = log y)
//   first-stage declines of a random scan (within 2^-22 ulp)   60               0
// Fast stage: largest relative error 2^-62.51 in 500,000 arguments of
// +-2^(-53..-8), [-1, 1] and 2^(-8..1024) (bound 2^-61.91); 0.32 % of 50,000
// declined.
// First stage: largest relative error 2^-77.5 for |x| < 2^-8, 2^-82 beyond, in
// 1,000,000 arguments each (bound 2^-73); one random argument in 650,000 reaches
// the second stage, every hard case does.
#include <cmath>
#include <limits>

#include "DoubleDouble.h"
#include "ElementaryFunctions.h"
#include "ElementaryKernels.h"

namespace numeric {

namespace detail {

double Log1pPastFastStage(double x) {
    if (x != x) {
        return x + x;
    }
    if (!(x > -1.0)) {
        return x == -1.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    }
    if (x > std::numeric_limits<double>::max()) {
        return x;
    }
    double result;
    if (std::fabs(x) < 0x1p-8) {
        if (!LogRoundFirstStage(Log1pSmallFirstStage(x), &result)) {
            Log1pSmallSecondStage(x, &result);
        }
        return result;
    }
    const DoubleDouble sum = TwoSum(1.0, x);
    if (!LogRoundFirstStage(LogFirstStage(sum.hi, sum.lo, 0), &result)) {
        LogSecondStage(sum.hi, sum.lo, 0, &result);
    }
    return result;
}

}  // namespace detail

double Log1p(double x) { return detail::InlineLog1p(x); }

}  // namespace numeric
