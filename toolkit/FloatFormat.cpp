// General number format (15 significant digits) and the user's decimal separator.
#include "FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace toolkit {
namespace {

constexpr int kSignificantDigits = 15;

// The value's magnitude rounded to 15 significant digits: digits d1..d15
// (d1 != 0) and the exponent e with magnitude = 0.d1d2... x 10^e. Both come
// from one correctly rounded "%.14e" conversion, so a carry out of the last
// digit (999999999999999.9 -> 1.00000000000000e+15) already shows in e.
struct Rounded {
    char digits[kSignificantDigits];
    int e;
};

bool RoundMagnitude(double magnitude, Rounded& out) {
    char text[64];
    // MinGW's msvcrt printf rounds differently from C99; its own
    // implementation matches glibc digit for digit.
#if defined(__MINGW32__)
    const int length = __mingw_snprintf(text, sizeof text, "%.14e", magnitude);
#else
    const int length = std::snprintf(text, sizeof text, "%.14e", magnitude);
#endif
    if (length <= 0 || length >= static_cast<int>(sizeof text)) return false;

    // Take the digits before the exponent letter and skip whatever else is
    // there: the C locale's radix character may be anything, even several bytes.
    int count = 0;
    const char* p = text;
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (count == kSignificantDigits) return false;
            out.digits[count++] = *p;
        }
    }
    if (count != kSignificantDigits || out.digits[0] == '0' || *p == '\0') return false;
    out.e = static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1;
    return true;
}

}  // namespace

std::string FormatGeneral(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return "INF";
    // Negative zero is zero too, and zero is written without a sign.
    if (value == 0.0) return "0";

    Rounded r;
    if (!RoundMagnitude(std::fabs(value), r)) return "NAN";  // not reached with a sane printf

    int count = kSignificantDigits;
    while (r.digits[count - 1] == '0') --count;  // d1 != 0 stops this

    std::string out;
    if (value < 0) out += '-';
    if (r.e >= -3 && r.e <= 15) {
        if (r.e <= 0) {
            out += '0';
            out += decimalSeparator;
            out.append(static_cast<std::size_t>(-r.e), '0');
            out.append(r.digits, static_cast<std::size_t>(count));
        } else {
            // Integer part: the first e digits, padded with zeros that were dropped.
            const int integerDigits = r.e < count ? r.e : count;
            out.append(r.digits, static_cast<std::size_t>(integerDigits));
            out.append(static_cast<std::size_t>(r.e - integerDigits), '0');
            if (count > r.e) {
                out += decimalSeparator;
                out.append(r.digits + r.e, static_cast<std::size_t>(count - r.e));
            }
        }
    } else {
        out += r.digits[0];
        if (count > 1) {
            out += decimalSeparator;
            out.append(r.digits + 1, static_cast<std::size_t>(count - 1));
        }
        out += 'E';
        out += std::to_string(r.e - 1);  // "-5" or "20": never a plus, no leading zeros
    }
    return out;
}

char UserDecimalSeparator() {
#ifdef _WIN32
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 &&
        separator[0] != '\0') {
        return separator[0];
    }
#endif
    return '.';
}

}  // namespace toolkit
