// log Phi(x) and its derivative phi(x) / Phi(x) together, for the sums over
// shots of probit log-likelihoods, which need both at every point.
//
// The same formulas as LogNormalCdf and NormalCdfLogDerivative, evaluated in
// the same order, so both results are those functions' bit for bit; only the
// pieces they share are computed once: Cody's central term for |x| <= 0.674,
// the upper tail Phi(-x) for x > 0.674, the scaled tail c(y)/d(y) or the far
// term for y = -x > 0.674. That saves one rational function and, in the upper
// tail, one exponential per call.
#include <cmath>

#include "ElementaryFunctions.h"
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
        double cdf, logCdf;
        if (x <= cody::thrsh) {
            const double central = detail::CentralTerm(x);  // the term of -x is its negative, exactly
            cdf = 0.5 + central;
            logCdf = x >= 0 ? Log1p(-(0.5 - central)) : Log(cdf);
        } else {
            const double tail = detail::UpperTail(x);
            cdf = 1.0 - tail;
            logCdf = Log1p(-tail);
        }
        return {logCdf, NormalDensity(x) / cdf};
    }
    const double y = -x;
    const double halfSquare = (0.5 * y) * y;
    if (y <= cody::sqrt32) {
        const double scaled = detail::MiddleScaledTail(y);
        constexpr double relLow = kOneOverSqrtTwoPiLow / kOneOverSqrtTwoPi;
        const double ratio = kOneOverSqrtTwoPi / scaled;
        return {-halfSquare + Log(scaled), ratio + ratio * relLow};
    }
    const double far = detail::FarTailTerm(y);
    return {((-halfSquare - Log(y)) - kLogSqrtTwoPi) + Log1p(-kSqrtTwoPi * far),
            y / (1.0 - kSqrtTwoPi * far)};
}

}  // namespace numeric
