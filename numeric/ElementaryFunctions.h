// Correctly rounded elementary functions: for every double argument the
// result is the exact value rounded to the nearest double, ties to even, with
// gradual underflow, overflow to infinity and the special values of IEEE 754
// and C99 Annex F. They compute with doubles and integers only (no platform
// math library), so every build (native, i686 and x86-64 Windows) returns the
// same bits. The floating-point exception flags they leave are not specified.
//
// Exp, Log and Log1p evaluate in stages after Ziv: a fast one in
// double-double arithmetic with a proven error bound, whose result is returned
// when both ends of its error interval round to the same double, and, for the
// rest (one random argument in 5 million for exp, in 650,000 for log), an
// exact-integer one accurate to 2^-200, beyond the known worst cases of these
// functions in double precision. Each puts a stage in plain doubles in front
// (error below 2^-61.4 for exp, |x| < 512, and 2^-61.9 for log and log(1 + x),
// every argument), which decides 99 arguments in 100.
// The sources state the methods and the measured accuracy;
// tests/bench/ElementaryBench.cpp measures the speed.
#ifndef VANDMOD_NUMERIC_ELEMENTARY_FUNCTIONS_H
#define VANDMOD_NUMERIC_ELEMENTARY_FUNCTIONS_H

#include <cstddef>

namespace numeric {

// e^x. 1 for +-0, +0 for -inf and from -745.1332191019412 down (where
// e^x < 2^-1075), +inf for +inf and above 709.782712893384 (where e^x rounds
// beyond DBL_MAX), NaN for NaN; subnormal results from about -708.4 down,
// rounded on the subnormal grid.
double Exp(double x);

// y[i] = Exp(x[i]) for i < count, the same bits, two arguments at a time;
// y may be x.
void ExpEach(const double* x, double* y, std::size_t count);

// The natural logarithm: +0 for 1, -inf for +-0, NaN below 0 (-0 excepted)
// and for NaN, +inf for +inf; subnormal arguments included.
double Log(double x);

// log(1 + x) without the rounding of 1 + x: x itself for |x| < 2^-53 (+-0 and
// subnormals included), -inf for -1, NaN below -1 and for NaN, +inf for +inf.
double Log1p(double x);

// x^2: the product x * x, which IEEE 754 already rounds correctly.
double Square(double x);

// x^3 rounded once: x^2 exactly as a double-double (Dekker), times x, the
// three-term sum rounded; exact integer arithmetic where that sum lies too
// close to a midpoint between doubles, and where x^3 overflows, underflows
// or is subnormal.
double Cube(double x);

}  // namespace numeric

#endif
