// Tables and constants of the correctly rounded Exp, Log and Log1p
// (ElementaryFunctions.h). Internal. The values are in ElementaryTables.cpp,
// written by numeric/generate/GenerateElementaryTables.cpp with MPFR and checked
// entry by entry against MPFR by tests/numeric/ElementaryFunctionsTest.cpp.
//
// Conventions: a pair {hi, lo} is the value v as hi = RN(v), lo = RN(v - hi)
// (|v - hi - lo| <= 2^-106 |v|); limbs are v 2^224 rounded toward -inf as a
// two's complement integer of 8 32-bit limbs, lowest first (a Fixed of
// FixedPoint.h, error in [0, 2^-224)).
#ifndef VANDMOD_NUMERIC_ELEMENTARY_TABLES_H
#define VANDMOD_NUMERIC_ELEMENTARY_TABLES_H

#include <cstdint>

namespace numeric {
namespace detail {

struct DoubleEntry {
    double hi;
    double lo;
};

// exp: x = k ln2/128 + r, |r| <= ln2/256, k = 128 E + j, 0 <= j < 128.
extern const double kExpInverseStep;       // RN(128 / ln2)
extern const double kExpStep1;             // ln2/128 to 35 bits: k kExpStep1 exact for |k| < 2^18
extern const double kExpStep2;             // the next 35 bits
extern const double kExpStep3;             // RN(ln2/128 - kExpStep1 - kExpStep2)
extern const std::uint32_t kExpStepLimbs[8];      // ln2/128
extern const DoubleEntry kExpTable[128];          // 2^(j/128)
extern const std::uint32_t kExpTableLimbs[128][8];  // 2^(j/128)

// exp's fast stage: x = k ln2/512 + r, |r| <= ln2/1024, k = 512 E + j, 0 <= j < 512.
extern const double kExpFastInverseStep;      // RN(512 / ln2)
extern const double kExpFastStep1;            // ln2/512 to 34 bits: k kExpFastStep1 exact for |k| < 2^19
extern const double kExpFastStep2;            // RN(ln2/512 - kExpFastStep1)
extern const DoubleEntry kExpFastTable[512];  // 2^(j/512)

// log: x = 2^e m, m in [1, 2) with i the upper 8 bits of m's fraction; for
// i >= kLogHalvingIndex, m/2 and e + 1 take the place of m and e, so that the
// reduced m lies in [0.707, 1.414). kLogInverse[i] (20 significant bits,
// exactly 1 for the two intervals next to 1) is about 1/m, and
// r = m kLogInverse[i] - 1 satisfies |r| < 2^-8 (|r| < 2^-9 (1 + 2^-5)
// but for i = 0 and i = 255);
//   log x = e ln2 + kLog[i] + log(1 + r),  kLog[i] = -log(kLogInverse[i]).
constexpr int kLogHalvingIndex = 106;  // 1 + 106/256 = 1.4140625, just below sqrt(2)
extern const double kLogInverse[256];
extern const DoubleEntry kLog[256];
extern const std::uint32_t kLogLimbs[256][8];
extern const double kLn2Hi;  // ln2 to 42 bits: e kLn2Hi exact for |e| < 2^11
extern const double kLn2Lo;  // RN(ln2 - kLn2Hi)
extern const std::uint32_t kLn2Limbs[8];
extern const DoubleEntry kOneThird;

}  // namespace detail
}  // namespace numeric

#endif
