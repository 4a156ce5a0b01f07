// Number-to-text conversion in the general format that the runaway prompt uses.
#ifndef VANDMOD_TOOLKIT_FLOAT_FORMAT_H
#define VANDMOD_TOOLKIT_FLOAT_FORMAT_H

#include <string>

namespace toolkit {

// General format, at most 15 significant digits (see FloatFormat.cpp for the
// exact rules): 0.0001, 1E-5, 2.5E20, 123456789012345, -1.5, INF, NAN.
std::string FormatGeneral(double value, char decimalSeparator);

// The decimal separator of the user's regional settings: GetLocaleInfo on
// Windows, '.' on the headless native build.
char UserDecimalSeparator();

}  // namespace toolkit

#endif
