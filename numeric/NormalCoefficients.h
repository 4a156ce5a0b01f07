// Coefficients of the published approximations behind numeric/, named as their
// authors name them, with the decimals they print (each constant is the double
// nearest to the decimal shown).
//
//   Cody, W. J. (1969). Rational Chebyshev approximations for the error
//   function. Math. Comp. 23, 631-637; as used in ANORM of Cody, W. J. (1993),
//   Algorithm 715, ACM TOMS 19, 22-32. Arrays a, b, c, d, p, q.
//
//   Wichura, M. J. (1988). Algorithm AS 241: The percentage points of the
//   normal distribution. Applied Statistics 37, 477-484, routine PPND16.
//   Coefficients A0..A7, B1..B7, C0..C7, D1..D7, E0..E7, F1..F7.
#ifndef VANDMOD_NUMERIC_NORMAL_COEFFICIENTS_H
#define VANDMOD_NUMERIC_NORMAL_COEFFICIENTS_H

namespace numeric {
namespace cody {

// Phi(x) = 1/2 + x R(x^2), |x| <= thrsh: R = (a3 + a2 t + ...) / (b3 + b2 t + ...),
// numerator a[4] t^4 + a[0] t^3 + a[1] t^2 + a[2] t + a[3], denominator
// t^4 + b[0] t^3 + b[1] t^2 + b[2] t + b[3] (ANORM's nesting order).
constexpr double a[5] = {2.2352520354606839287, 161.02823106855587881, 1067.6894854603709582,
                         18154.981253343561249, 0.065682337918207449113};
constexpr double b[4] = {47.20258190468824187, 976.09855173777669322, 10260.932208618978205,
                         45507.789335026729956};

// Phi(-y) = exp(-y^2 / 2) c(y) / d(y), thrsh < y <= sqrt(32): numerator
// c[8] y^8 + c[0] y^7 + ... + c[7], denominator y^8 + d[0] y^7 + ... + d[7].
constexpr double c[9] = {0.39894151208813466764, 8.8831497943883759412, 93.506656132177855979,
                         597.27027639480026226,  2494.5375852903726711, 6848.1904505362823326,
                         11602.651437647350124,  9842.7148383839780218, 1.0765576773720192317e-8};
constexpr double d[8] = {22.266688044328115691, 235.38790178262499861, 1519.377599407554805,
                         6485.558298266760755,  18615.571640885098091, 34900.952721145977266,
                         38912.003286093271411, 19685.429676859990727};

// Phi(-y) = exp(-y^2 / 2) (1 / sqrt(2 pi) - z P(z) / Q(z)) / y, z = 1 / y^2,
// y > sqrt(32): P(z) = p[5] z^5 + p[0] z^4 + ... + p[4], Q(z) = z^5 + q[0] z^4 + ... + q[4].
constexpr double p[6] = {0.21589853405795699,     0.1274011611602473639, 0.022235277870649807,
                         0.001421619193227893466, 2.9112874951168792e-5, 0.02307344176494017303};
constexpr double q[5] = {1.28426009614491121, 0.468238212480865118, 0.0659881378689285515,
                         0.00378239633202758244, 7.29751555083966205e-5};

// Where the three forms meet: thrsh = 0.67448975 (the upper quartile) and sqrt(32).
constexpr double thrsh = 0.67448975;
constexpr double sqrt32 = 5.656854249492380195206754896838792;

}  // namespace cody

namespace as241 {

// |q| <= split1, q = p - 1/2: x = q A(r) / B(r), r = const1 - q^2.
constexpr double split1 = 0.425;
constexpr double const1 = 0.180625;
constexpr double A[8] = {3.387132872796366608,   133.14166789178437745, 1971.5909503065514427,
                         13731.693765509461125,  45921.953931549871457, 67265.770927008700853,
                         33430.575583588128105,  2509.0809287301226727};
constexpr double B[8] = {1.0,                    42.313330701600911252, 687.1870074920579083,
                         5394.1960214247511077,  21213.794301586595867, 39307.89580009271061,
                         28729.085735721942674,  5226.495278852854561};

// r = sqrt(-log(min(p, 1 - p))) <= split2: x = C(r - const2) / D(r - const2).
constexpr double split2 = 5.0;
constexpr double const2 = 1.6;
constexpr double C[8] = {1.42343711074968357734, 4.6303378461565452959,  5.7694972214606914055,
                         3.64784832476320460504, 1.27045825245236838258, 0.24178072517745061177,
                         0.0227238449892691845833, 7.7454501427834140764e-4};
constexpr double D[8] = {1.0,                    2.05319162663775882187, 1.6763848301838038494,
                         0.68976733498510000455, 0.14810397642748007459, 0.0151986665636164571966,
                         5.475938084995344946e-4, 1.05075007164441684324e-9};

// r > split2: x = E(r - split2) / F(r - split2).
constexpr double E[8] = {6.6579046435011037772,   5.4637849111641143699,   1.7848265399172913358,
                         0.29656057182850489123,  0.026532189526576123093, 0.0012426609473880784386,
                         2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double F[8] = {1.0,                     0.59983220655588793769,  0.13692988092273580531,
                         0.0148753612908506148525, 7.868691311456132591e-4, 1.8463183175100546818e-5,
                         1.4215117583164458887e-7, 2.04426310338993978564e-15};

}  // namespace as241

// 1 / sqrt(2 pi) = 0.39894228040143267793994605993438..., as the double nearest
// to it and the double nearest to the remainder.
constexpr double kOneOverSqrtTwoPi = 0.3989422804014327;
constexpr double kOneOverSqrtTwoPiLow = -2.49232720227773e-17;

// sqrt(2 pi) and log(sqrt(2 pi)), as the doubles nearest to them.
constexpr double kSqrtTwoPi = 2.5066282746310007;
constexpr double kLogSqrtTwoPi = 0.91893853320467278;

}  // namespace numeric

#endif
