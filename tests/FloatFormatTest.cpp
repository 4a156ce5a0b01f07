// FormatGeneral: fixed and scientific layout, rounding to 15 digits, specials.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "toolkit/FloatFormat.h"

namespace {

struct FormatCase {
    double value;
    char separator;
    const char* expected;
};

// The cases write a value as 0.d × 10^e. Fixed layout holds for e from -3 (0.0001) to 15
// (123456789012345); 0.00001 (e = -4) and 1e15 (e = 16) go scientific. Digits round to 15
// significant places, an infinity of either sign prints INF, a NaN of either sign prints NAN, and
// the separator replaces the point in both layouts.
TEST(FloatFormat, GeneralFormat) {
    const double inf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        {0.0, '.', "0"},
        {-0.0, '.', "0"},
        {1.0, '.', "1"},
        {-1.5, '.', "-1.5"},
        {100.0, '.', "100"},
        {0.0001, '.', "0.0001"},  // e = -3: last fixed exponent below 1
        {0.00001, '.', "1E-5"},
        {-0.00001, '.', "-1E-5"},
        {0.001234, '.', "0.001234"},
        {0.000123456, '.', "0.000123456"},
        {0.0000123456, '.', "1.23456E-5"},
        {2.5e20, '.', "2.5E20"},
        {1e16, '.', "1E16"},
        {1e15, '.', "1E15"},  // 0.1 x 10^16: e = 16
        {123456789012345.0, '.', "123456789012345"},  // e = 15: still fixed
        {100000000000000.0, '.', "100000000000000"},  // padded with the dropped zeros
        {1234567890123456.0, '.', "1.23456789012346E15"},
        {999999999999999.9, '.', "1E15"},  // rounding carries into e
        {0.00099999999999999999, '.', "0.001"},
        {0.1 + 0.2, '.', "0.3"},
        {1.0 / 3.0, '.', "0.333333333333333"},
        {2.0 / 3.0, '.', "0.666666666666667"},
        {5.40440788373459e-5, '.', "5.40440788373459E-5"},
        {5.404407883734594, '.', "5.40440788373459"},
        {1.2345678901234567, '.', "1.23456789012346"},  // 16th digit rounds up
        {123456.78901234549, '.', "123456.789012345"},  // and down
        {1e-300, '.', "1E-300"},
        {DBL_MAX, '.', "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), '.', "4.94065645841247E-324"},
        {inf, '.', "INF"},
        {-inf, '.', "INF"},
        {std::nan(""), '.', "NAN"},
        {-std::nan(""), '.', "NAN"},
        {1.5, ',', "1,5"},
        {0.0001, ',', "0,0001"},
        {2.5e20, ',', "2,5E20"},
        {-1.23456e-7, ',', "-1,23456E-7"},
    };
    // Printed in hexfloat so a failure names the exact input bits, which a decimal print could
    // round away.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(toolkit::FormatGeneral(c.value, c.separator), c.expected)
            << "value " << std::hexfloat << c.value << " separator '" << c.separator << "'";
    }
}

// Outside the toolkit's user settings, the decimal separator defaults to a point.
TEST(FloatFormat, NativeBuildUsesPoint) { EXPECT_EQ(toolkit::UserDecimalSeparator(), '.'); }

}  // namespace
