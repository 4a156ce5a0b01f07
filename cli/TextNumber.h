// A number as vandmod prints it in text: up to 15 significant digits, the
// decimal separator given, NaN as "NaN", infinities as "inf" and "-inf".
#ifndef VANDMOD_CLI_TEXT_NUMBER_H
#define VANDMOD_CLI_TEXT_NUMBER_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace cli {

inline std::string TextNumber(double value, char decimalSeparator = '.') {
    if (std::isnan(value)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    if (char* point = std::strchr(text, '.')) *point = decimalSeparator;
    return text;
}

}  // namespace cli

#endif
