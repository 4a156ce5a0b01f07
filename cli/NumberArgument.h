// A number given on the command line: the whole text must be one finite
// decimal number, so "4x", "" and "inf" are refused.
#ifndef VANDMOD_CLI_NUMBER_ARGUMENT_H
#define VANDMOD_CLI_NUMBER_ARGUMENT_H

#include <cmath>
#include <cstdlib>
#include <string>

namespace cli {

inline bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

}  // namespace cli

#endif
