// log Phi(x) and its derivative phi(x) / Phi(x) together, for the sums over
// shots of probit log-likelihoods, which need both at every point.
//
// The same formulas as LogNormalCdf and NormalCdfLogDerivative, evaluated in
// the same order, so both results are those functions' bit for bit; only the
// pieces they share are computed once: Cody's central term for |x| <= 0.674,
// the upper tail Phi(-x) for x > 0.674, the scaled tail c(y)/d(y) or the far
// term for y = -x > 0.674, and in the upper tail the factor exp(-x^2 / 2) of
// both Phi(-x) and phi(x). That saves one rational function and, in the upper
// tail, two exponentials per call. The fast stages of Exp, Log and Log1p are
// inline here, as is Cody's arithmetic, so that a call saves no registers.
#include <cmath>

#include "ElementaryFunctions.h"
#include "ElementaryKernels.h"
#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

LogCdfAndDerivative LogNormalCdfWithDerivative(double x) {
    if (std::isnan(x)) {
        return {x, x};
    }
    if (x >= -cody::thrsh) {
        // LogNormalCdf: log1p(-Phi(-x)) for x >= 0, else log(Phi(x));
        // NormalCdfLogDerivative: phi(x) / Phi(x).
        if (x <= cody::thrsh) {
            const double central = detail::CentralTerm(x);  // the term of -x is its negative, exactly
            const double cdf = 0.5 + central;
            // NormalDensity(x), its exponential inline
            const double density = detail::TimesHalfSquareExp(detail::ExpMinusHalfSquare(std::fabs(x)), kOneOverSqrtTwoPi,
                                                              kOneOverSqrtTwoPiLow);
            return {x >= 0 ? detail::InlineLog1p(-(0.5 - central)) : detail::InlineLog(cdf), density / cdf};
        }
        // The tail and the density share exp(-x^2 / 2).
        if (!(x < 40.0)) {
            return {-0.0, 0.0};  // Phi(-x) and phi(x) are far below the smallest subnormal
        }
        const detail::HalfSquareExp e = detail::ExpMinusHalfSquare(x);
        const detail::ScaledTail scaled = detail::UpperTailScaled(x);
        const double tail = detail::TimesHalfSquareExp(e, scaled.s, scaled.sLow);
        const double density = detail::TimesHalfSquareExp(e, kOneOverSqrtTwoPi, kOneOverSqrtTwoPiLow);
        return {detail::InlineLog1p(-tail), density / (1.0 - tail)};
    }
    const double y = -x;
    const double halfSquare = (0.5 * y) * y;
    if (y <= cody::sqrt32) {
        const double scaled = detail::MiddleScaledTail(y);
        constexpr double relLow = kOneOverSqrtTwoPiLow / kOneOverSqrtTwoPi;
        const double ratio = kOneOverSqrtTwoPi / scaled;
        return {-halfSquare + detail::InlineLog(scaled), ratio + ratio * relLow};
    }
    const double far = detail::FarTailTerm(y);
    return {((-halfSquare - detail::InlineLog(y)) - kLogSqrtTwoPi) + detail::InlineLog1p(-kSqrtTwoPi * far),
            y / (1.0 - kSqrtTwoPi * far)};
}

}  // namespace numeric
