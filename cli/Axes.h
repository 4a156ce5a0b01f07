// The axes of a plot: the map from values to pixels, round tick values and
// their labels, the grid lines and the axis titles.
#ifndef VANDMOD_CLI_AXES_H
#define VANDMOD_CLI_AXES_H

#include <cmath>
#include <string>
#include <vector>

#include "Labels.h"
#include "Svg.h"

namespace cli {

// A linear map from data values to pixels. It works on halves so that a range
// as wide as the doubles themselves does not overflow.
struct Scale {
    double lo, hi;    // data range
    double from, to;  // pixels of lo and hi
    double operator()(double v) const { return from + (v / 2 - lo / 2) / (hi / 2 - lo / 2) * (to - from); }
    bool Shows(double v) const { return std::isfinite(v) && v >= lo && v <= hi; }
    // The value a share t of the way from lo to hi.
    double At(double t) const { return lo * (1 - t) + hi * t; }
    // Pixels between two values step apart.
    double Pixels(double step) const;
};

// The tick values along an axis, their labels, and the power of ten the
// labels count in where it is not 1 (for the axis title).
struct Axis {
    std::vector<double> ticks;
    std::vector<std::string> labels;
    std::string unit;  // " (× 10⁵)" or empty
    double step = 1;

    double WidestLabel(double size) const;
};

// Round tick values, 1, 2 or 5 times a power of ten apart, about `count` of
// them inside [lo, hi], never closer than minStep; labelled with as many
// decimals as the step needs, in full, or where that runs long in a power of
// ten.
Axis Ticks(double lo, double hi, int count, double minStep);

// The most ticks along a horizontal axis whose labels keep apart.
Axis HorizontalTicks(const Scale& x, double minStep);

// Ticks at the given shares, labelled as whole percentages.
Axis PercentTicks(const std::vector<double>& shares);

// A value on an axis, with the digits that tell it apart at the axis's
// resolution: a marker at 100000.34 must not read 100000.
std::string AxisValue(double value, const Scale& axis);

// Grid lines from top to bottom and tick labels below a horizontal axis, the
// title (where there is one) under them; returns what the labels cover.
std::vector<Box> BottomAxis(Svg& svg, const Scale& x, double top, double bottom, const Axis& axis,
                            const std::string& title);

// Grid lines from left to right and tick labels left of a vertical axis, the
// title turned upward beside them.
void LeftAxis(Svg& svg, const Scale& y, double left, double right, const Axis& axis, const std::string& title);

}  // namespace cli

#endif
