/*
 * Turns a data range into round, labelled tick values and draws them into an Svg as grid lines,
 * tick labels and axis titles. HorizontalTicks calls Ticks with ever fewer ticks until the labels
 * fit the pixel gap that Scale::Pixels gives. BottomAxis and LeftAxis read an Axis by index, so
 * labels needs an entry for every tick. Scale arithmetic runs on halves of values so that hi − lo
 * stays finite.
 */
#include "Axes.h"

#include <algorithm>
#include <utility>

namespace cli {

namespace {

// HorizontalTicks starts from this count. Four times it also caps the loop in Ticks, which pushes
// while the vector holds at most 40, so an axis has at most 41 ticks.
constexpr int kMostTicks = 10;
// Tick labels longer than this are written in a power of ten named once in
// the axis title, where that makes them shorter.
constexpr std::size_t kPlainTickChars = 7;
// Labels on an axis tell apart values this share of its range apart.
constexpr double kResolution = 100;

const char* const kGridColour = "#e3e3e3";

}  // namespace

// Halving both the step and the span keeps their ratio. fabs keeps the distance positive when to
// lies below from. Example: lo 0, hi 100, pixels 50 to 550 and step 10 give 5 / 50 × 500 = 50
// pixels.
double Scale::Pixels(double step) const { return std::fabs(step / 2 / (hi / 2 - lo / 2) * (to - from)); }

double Axis::WidestLabel(double size) const {
    double widest = 0;
    for (const std::string& label : labels) widest = std::max(widest, TextWidth(label, size));
    return widest;
}

Axis Ticks(double lo, double hi, int count, double minStep) {
    // magnitude is the power of ten at or below raw, so ratio lies in [1, 10). Example: lo 0, hi
    // 37 and count 10 give raw 3.7 and ratio 3.7, hence step 5 and ticks 0, 5, …, 35.
    const double raw = (hi / 2 - lo / 2) / count * 2;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    Axis axis;
    axis.step = std::max((ratio < 1.5 ? 1 : ratio < 3 ? 2 : ratio < 7 ? 5 : 10) * magnitude, minStep);
    const double step = axis.step;
    double largest = 0;
    // k counts multiples of step from the first at or above lo. The 1e-9 step slack keeps hi
    // itself as a tick when rounding puts k × step just above it.
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9 && axis.ticks.size() <= 4 * kMostTicks; k += 1) {
        axis.ticks.push_back(std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
        largest = std::max(largest, std::fabs(axis.ticks.back()));
    }
    // The 1e-9 keeps a step such as 0.001 at exponent −3 when log10 returns a hair below it.
    const int stepPower = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    // Labels count in units of 10^power with power − stepPower decimals, never fewer than 0. A
    // step of 0.05 at power 0 gives two decimals; a step of 500 gives none.
    const auto labels = [&](int power) {
        std::vector<std::string> out;
        const double unit = std::pow(10.0, power);
        for (const double v : axis.ticks) out.push_back(Fixed(v / unit, std::max(0, power - stepPower)));
        return out;
    };
    const auto longest = [](const std::vector<std::string>& labels) {
        std::size_t n = 0;
        for (const std::string& label : labels) n = std::max(n, Chars(label));
        return n;
    };
    axis.labels = labels(0);
    // largest > 0 keeps log10 off zero. Example: ticks up to 12000000 at step 2000000 give power 7
    // and stepPower 6, so "12000000" becomes "1.2" and the title names the power 7.
    if (longest(axis.labels) > kPlainTickChars && largest > 0) {
        const int power = static_cast<int>(std::floor(std::log10(largest)));
        std::vector<std::string> scaled = labels(power);
        if (longest(scaled) < longest(axis.labels)) {
            axis.labels = std::move(scaled);
            axis.unit = " (" + PowerOfTen(power) + ")";
        }
    }
    return axis;
}

Axis HorizontalTicks(const Scale& x, double minStep) {
    Axis axis;
    for (int count = kMostTicks; count >= 2; --count) {
        axis = Ticks(x.lo, x.hi, count, minStep);
        // If no count fits, the loop ends with the axis made for two ticks.
        if (x.Pixels(axis.step) >= axis.WidestLabel(kFontSize) + 4 * kLabelGap) break;
    }
    return axis;
}

Axis PercentTicks(const std::vector<double>& shares) {
    Axis axis;
    axis.ticks = shares;
    for (const double share : shares) axis.labels.push_back(Format("%.0f %%", share * 100));
    return axis;
}

std::string AxisValue(double value, const Scale& axis) {
    const double resolution = (axis.hi / 2 - axis.lo / 2) * 2 / kResolution;
    // Zero, non-finite values and an empty or NaN span would send log10 to infinity or NaN, so
    // they are formatted plainly.
    if (value == 0 || !std::isfinite(value) || !(resolution > 0)) return Value(value);
    // These are the significant digits that reach the resolution. A span of 1 gives resolution
    // 0.01, so 100000.34 gets 5 + 2 + 1 = 8 digits before the clamp.
    const int digits =
        static_cast<int>(std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(resolution))) + 1;
    return Number(value, std::clamp(digits, kLabelDigits, kPrintedDigits));
}

std::vector<Box> BottomAxis(Svg& svg, const Scale& x, double top, double bottom, const Axis& axis,
                            const std::string& title) {
    std::vector<Box> covered;
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        // Labels sit 16 pixels below bottom; the title sits 34 pixels below, centred on the pixel
        // span.
        const Label at{x(axis.ticks[i]), bottom + 16, Anchor::Middle};
        svg.Line(at.x, top, at.x, bottom, Attributes().Set("stroke", kGridColour));
        svg.Text(at.x, at.y, axis.labels[i], Attributes().Set("class", "tick").Set("text-anchor", Anchor::Middle));
        covered.push_back(at.Covers(axis.labels[i], kFontSize));
    }
    if (!title.empty()) {
        const Label at{(x.from + x.to) / 2, bottom + 34, Anchor::Middle};
        svg.Text(at.x, at.y, title + axis.unit,
                 Attributes().Set("class", "axis-title").Set("text-anchor", Anchor::Middle));
        covered.push_back(at.Covers(title + axis.unit, kFontSize));
    }
    return covered;
}

void LeftAxis(Svg& svg, const Scale& y, double left, double right, const Axis& axis, const std::string& title) {
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        svg.Line(left, y(axis.ticks[i]), right, y(axis.ticks[i]), Attributes().Set("stroke", kGridColour));
        svg.Text(left - 6, y(axis.ticks[i]) + 4, axis.labels[i],
                 Attributes().Set("class", "tick").Set("text-anchor", Anchor::End));
    }
    // The title just clear of the widest tick label, and of the page's edge.
    const double x =
        std::max(kAscent * kFontSize + 2, left - 6 - axis.WidestLabel(kFontSize) - kLabelGap - kDescent * kFontSize);
    svg.Element("text",
                Attributes()
                    .Set("class", "axis-title")
                    .Set("transform", Upward(x, (y.from + y.to) / 2))
                    .Set("text-anchor", Anchor::Middle),
                title + axis.unit);
}

}  // namespace cli
