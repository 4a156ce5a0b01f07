#include "Plot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "engine/ApproximateNormal.h"

namespace cli {

namespace {

using namespace stats;  // the result fields

// Page layout in pixels: two panels one above the other with the same plot
// width, and a column on the right for the legends and the results. The left
// margin holds tick labels of up to ten characters beside the axis title.
constexpr double kWidth = 980, kHeight = 900;
constexpr double kPlotLeft = 100, kPlotRight = 630, kColumn = 665;
constexpr double kHistoryTop = 100, kHistoryBottom = 340;
constexpr double kCurveTop = 430, kCurveBottom = 690;
// The curve panel keeps a strip along its top and its bottom for the shots
// at 1 and 0 and their counts. Below the top one runs the bar of Mue's
// likelihood-ratio bounds, and below that begin the marker labels.
constexpr double kShotStrip = 24;
constexpr double kBarY = kCurveTop + kShotStrip + 8, kMarkerLabelTop = kBarY + 8;
constexpr double kShotRadius = 5, kSmallestShotRadius = 1.5;

// Text sizes, and the share of the font size that one character and the parts
// of a line above and below the baseline take. They are generous for DejaVu
// Sans (digits 0.636 em), so that labels kept apart by these estimates are
// apart on the page too.
constexpr double kFontSize = 12, kTitleFont = 14, kLabelFont = 11, kCountFont = 10;
constexpr double kCharWidth = 0.64, kAscent = 0.8, kDescent = 0.25;
constexpr double kLabelGap = 3;

// Numbers in labels are written out in full between these magnitudes; beyond
// them, as a mantissa times a power of ten, since a row of zeros is not read
// at a glance.
constexpr double kPlainFrom = 1e-4, kPlainBelow = 1e7;
// Tick labels longer than this are written in a power of ten named once in
// the axis title, where that makes them shorter.
constexpr std::size_t kPlainTickChars = 7;
// Significant digits: in labels on the plot, in the results column, in a
// shot's tooltip (as many as `vandmod evaluate` prints).
constexpr int kLabelDigits = 4, kResultDigits = 6, kTooltipDigits = 15;
// Labels on a level axis tell apart values this share of its range apart.
constexpr double kResolution = 100;

// The level range: what lies within these multiples of the spread of the
// shots (for the limits) or of the shots and limits (for the fit) counts;
// values beyond would squeeze the shots together.
constexpr double kFitReach = 1, kLimitReach = 1.5;
constexpr double kRangePad = 0.04;                // of the range, at each end
constexpr double kNarrowestRange = 1e-9;          // of the level's magnitude
constexpr int kMostTicks = 10, kLevelTicks = 6;

const char* const kResponseColour = "#c62828";
const char* const kNonResponseColour = "#1565c0";
const char* const kMueColour = "#2e7d32";
const char* const kQuantileColour = "#6a1b9a";
const char* const kLikelihoodColour = "#e65100";  // the likelihood-ratio bounds
const char* const kLimitColour = "#555";
const char* const kWarningColour = "#b00020";

// Characters outside ASCII, as UTF-8 bytes so that no compiler's idea of the
// source character set matters.
const char* const kTimes = "\xC3\x97";
const char* const kUpArrow = "\xE2\x86\x91";
const char* const kDownArrow = "\xE2\x86\x93";

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

// A coordinate.
std::string Px(double value) { return Format("%.2f", value); }

// A value with a fixed number of decimals; a negative value that rounds to
// zero is written without its sign.
std::string Fixed(double value, int decimals) {
    char text[400];  // DBL_MAX has 309 digits; longer ones are cut, never overrun
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string TrimZeros(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string Superscript(int power) {
    static const char* const kDigits[] = {"\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",
                                          "\xE2\x81\xB4", "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7",
                                          "\xE2\x81\xB8", "\xE2\x81\xB9"};
    std::string s = power < 0 ? "\xE2\x81\xBB" : "";
    for (const char c : std::to_string(std::abs(power))) s += kDigits[c - '0'];
    return s;
}

std::string PowerOfTen(int power) { return std::string(kTimes) + " 10" + Superscript(power); }

// A value with the given significant digits: in full between kPlainFrom and
// kPlainBelow (every digit left of the point kept), else as 1.234 × 10⁻⁷.
std::string Number(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return "0";
    const double magnitude = std::fabs(value);
    if (magnitude >= kPlainFrom && magnitude < kPlainBelow) {
        return TrimZeros(Fixed(value, std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(magnitude))))));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const std::string s = text;
    const std::size_t e = s.find('e');
    return TrimZeros(s.substr(0, e)) + " " + PowerOfTen(std::atoi(s.c_str() + e + 1));
}

std::string Value(double value) { return Number(value, kLabelDigits); }

// A value on a level axis, with the digits that tell it apart at the axis's
// resolution: a marker at 100000.34 must not read 100000.
std::string Value(double value, double lo, double hi) {
    const double resolution = (hi / 2 - lo / 2) * 2 / kResolution;
    if (value == 0 || !std::isfinite(value) || !(resolution > 0)) return Value(value);
    const int digits = static_cast<int>(std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(resolution))) + 1;
    return Number(value, std::clamp(digits, kLabelDigits, kTooltipDigits));
}

// A percentage as the user gave it: 99.9999 must not round to 100.
std::string Percent(double value) { return Number(value, kResultDigits) + " %"; }

std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Characters, not bytes: the width of a label goes by what is shown.
std::size_t Chars(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double TextWidth(const std::string& text, double size) { return Chars(text) * size * kCharWidth; }

// Text broken into lines of at most width characters, at blanks.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        if (!lines.back().empty() && Chars(lines.back()) + 1 + Chars(word) > width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        from = to + 1;
    }
    return lines;
}

// What a label covers on the page, estimated from its font size and characters.
struct Box {
    double left, top, right, bottom;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Inside(const Box& o) const { return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom; }
};

enum class Anchor { Start, Middle, End };

const char* AnchorName(Anchor anchor) {
    return anchor == Anchor::Start ? "start" : anchor == Anchor::Middle ? "middle" : "end";
}

// A line of text, or one turned to read upward that ends at (x, y) and so
// runs down the page from there.
struct Label {
    double x, y;
    Anchor anchor = Anchor::Start;
    bool upward = false;

    Box Covers(const std::string& text, double size) const {
        const double width = TextWidth(text, size);
        if (upward) return {x - kAscent * size, y, x + kDescent * size, y + width};
        const double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - width / 2 : x - width;
        return {left, y - kAscent * size, left + width, y + kDescent * size};
    }
};

// The labels of one panel, placed one after another where they touch no label
// placed before them, and where possible no shot either.
class Placer {
public:
    explicit Placer(const Box& area) : area_(area) {}

    void Take(const Box& box) { labels_.push_back(Grown(box)); }
    void Mark(const Box& box) { marks_.push_back(box); }

    // The first of the candidates that is free, or -1.
    int Choose(const std::vector<Label>& candidates, const std::string& text, double size) const {
        for (const bool avoidMarks : {true, false}) {
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Box box = candidates[i].Covers(text, size);
                if (box.Inside(area_) && !Hits(labels_, box) && !(avoidMarks && Hits(marks_, box))) {
                    return static_cast<int>(i);
                }
            }
        }
        return -1;
    }

    // Chooses, takes and returns a candidate, or nothing where none is free.
    bool Place(const std::vector<Label>& candidates, const std::string& text, double size, Label& chosen) {
        const int i = Choose(candidates, text, size);
        if (i < 0) return false;
        chosen = candidates[static_cast<std::size_t>(i)];
        Take(chosen.Covers(text, size));
        return true;
    }

private:
    static Box Grown(const Box& b) { return {b.left - kLabelGap, b.top - kLabelGap, b.right + kLabelGap, b.bottom + kLabelGap}; }
    static bool Hits(const std::vector<Box>& boxes, const Box& box) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Overlaps(box); });
    }

    Box area_;
    std::vector<Box> labels_, marks_;
};

// A linear map from data values to pixels. It works on halves so that a range
// as wide as the doubles themselves does not overflow.
struct Scale {
    double lo, hi;        // data range
    double from, to;      // pixels of lo and hi
    double operator()(double v) const { return from + (v / 2 - lo / 2) / (hi / 2 - lo / 2) * (to - from); }
    bool Shows(double v) const { return std::isfinite(v) && v >= lo && v <= hi; }
    // The value a share t of the way from lo to hi.
    double At(double t) const { return lo * (1 - t) + hi * t; }
    // Pixels between two values step apart.
    double Pixels(double step) const { return std::fabs(step / 2 / (hi / 2 - lo / 2) * (to - from)); }
};

// The tick values along an axis, their labels, and the power of ten the
// labels are in when it is not 1 (for the axis title).
struct Axis {
    std::vector<double> ticks;
    std::vector<std::string> labels;
    std::string unit;
    double step = 1;

    double WidestLabel(double size) const {
        double widest = 0;
        for (const std::string& label : labels) widest = std::max(widest, TextWidth(label, size));
        return widest;
    }
};

// Round tick values, 1, 2 or 5 times a power of ten apart, about `count` of
// them inside [lo, hi], never closer than minStep; labelled with as many
// decimals as the step needs, in full, or where that runs long in a power of
// ten.
Axis Ticks(double lo, double hi, int count, double minStep) {
    const double raw = (hi / 2 - lo / 2) / count * 2;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    Axis axis;
    axis.step = std::max((ratio < 1.5 ? 1 : ratio < 3 ? 2 : ratio < 7 ? 5 : 10) * magnitude, minStep);
    const double step = axis.step;
    double largest = 0;
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9 && axis.ticks.size() <= 4 * kMostTicks; k += 1) {
        axis.ticks.push_back(std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
        largest = std::max(largest, std::fabs(axis.ticks.back()));
    }
    const int stepPower = static_cast<int>(std::floor(std::log10(step) + 1e-9));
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

// The most ticks along a horizontal axis whose labels keep apart.
Axis HorizontalTicks(const Scale& x, double minStep) {
    Axis axis;
    for (int count = kMostTicks; count >= 2; --count) {
        axis = Ticks(x.lo, x.hi, count, minStep);
        if (x.Pixels(axis.step) >= axis.WidestLabel(kFontSize) + 4 * kLabelGap) break;
    }
    return axis;
}

class Svg {
public:
    std::string text;

    Svg& operator<<(const std::string& s) {
        text += s;
        return *this;
    }

    void Line(double x1, double y1, double x2, double y2, const std::string& style) {
        *this << "<line x1=\"" << Px(x1) << "\" y1=\"" << Px(y1) << "\" x2=\"" << Px(x2) << "\" y2=\"" << Px(y2)
              << "\" " << style << "/>\n";
    }
    void Text(double x, double y, const std::string& content, const std::string& style = "") {
        *this << "<text x=\"" << Px(x) << "\" y=\"" << Px(y) << "\"" << (style.empty() ? "" : " ") << style << ">"
              << Escape(content) << "</text>\n";
    }
    // A placed label, with a white rim that keeps it legible where a line or
    // the curve runs through it.
    void Text(const Label& at, const std::string& content, double size, const std::string& style) {
        const std::string common = "text-anchor=\"" + std::string(AnchorName(at.anchor)) + "\" font-size=\"" +
                                   Format("%g", size) + "\"" + (style.empty() ? "" : " ") + style +
                                   " stroke=\"white\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
        if (at.upward) {
            *this << "<text transform=\"translate(" << Px(at.x) << "," << Px(at.y) << ") rotate(-90)\" " << common
                  << ">" << Escape(content) << "</text>\n";
        } else {
            Text(at.x, at.y, content, common);
        }
    }
    void Frame(double left, double top, double right, double bottom) {
        *this << "<rect x=\"" << Px(left) << "\" y=\"" << Px(top) << "\" width=\"" << Px(right - left)
              << "\" height=\"" << Px(bottom - top) << "\" fill=\"none\" stroke=\"#444\"/>\n";
    }

    // One shot: a filled circle for a response, an open square for a
    // non-response, with a tooltip naming the shot.
    void Shot(bool response, double x, double y, std::size_t index, double level, int outcome, double radius) {
        Symbol(response, x, y, "shot",
               "<title>shot " + std::to_string(index + 1) + ": level " + Number(level, kTooltipDigits) +
                   ", outcome " + std::to_string(outcome) + (response ? ", response" : ", no response") + "</title>",
               radius);
    }
    void Symbol(bool response, double x, double y, const std::string& kind, const std::string& tip,
                double radius = kShotRadius) {
        if (response) {
            *this << "<circle class=\"" << kind << " response\" cx=\"" << Px(x) << "\" cy=\"" << Px(y) << "\" r=\""
                  << Px(radius) << "\" fill=\"" << kResponseColour << "\" fill-opacity=\"0.85\" stroke=\"#7f0000\""
                  << " stroke-width=\"" << Px(radius / 5) << "\">" << tip << "</circle>\n";
        } else {
            const double half = radius * 0.9;
            *this << "<rect class=\"" << kind << " non-response\" x=\"" << Px(x - half) << "\" y=\"" << Px(y - half)
                  << "\" width=\"" << Px(2 * half) << "\" height=\"" << Px(2 * half) << "\" fill=\"white\" stroke=\""
                  << kNonResponseColour << "\" stroke-width=\"" << Px(radius * 0.4) << "\">" << tip << "</rect>\n";
        }
    }

    // Grid lines and tick labels of a horizontal axis along the bottom of a
    // panel; returns what the labels cover.
    std::vector<Box> BottomAxis(const Scale& x, double top, double bottom, double minStep, const std::string& title) {
        const Axis axis = HorizontalTicks(x, minStep);
        std::vector<Box> covered;
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            const Label at{x(axis.ticks[i]), bottom + 16, Anchor::Middle};
            Line(at.x, top, at.x, bottom, "stroke=\"#e3e3e3\"");
            Text(at.x, at.y, axis.labels[i], "class=\"tick\" text-anchor=\"middle\"");
            covered.push_back(at.Covers(axis.labels[i], kFontSize));
        }
        const Label at{(x.from + x.to) / 2, bottom + 34, Anchor::Middle};
        Text(at.x, at.y, title + axis.unit, "class=\"axis-title\" text-anchor=\"middle\"");
        covered.push_back(at.Covers(title + axis.unit, kFontSize));
        return covered;
    }
    void LeftAxis(const Scale& y, const std::string& title, bool percent) {
        Axis axis;
        if (percent) {
            axis.ticks = {0, 0.25, 0.5, 0.75, 1};
            for (const double v : axis.ticks) axis.labels.push_back(Format("%.0f %%", v * 100));
        } else {
            axis = Ticks(y.lo, y.hi, kLevelTicks, 0);
        }
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            Line(kPlotLeft, y(axis.ticks[i]), kPlotRight, y(axis.ticks[i]), "stroke=\"#e3e3e3\"");
            Text(kPlotLeft - 6, y(axis.ticks[i]) + 4, axis.labels[i], "class=\"tick\" text-anchor=\"end\"");
        }
        // The title turned upward, just clear of the widest tick label.
        const double x = std::max(kAscent * kFontSize + 2, kPlotLeft - 6 - axis.WidestLabel(kFontSize) - kLabelGap -
                                                               kDescent * kFontSize);
        *this << "<text class=\"axis-title\" transform=\"translate(" << Px(x) << "," << Px((y.from + y.to) / 2)
              << ") rotate(-90)\" text-anchor=\"middle\">" << Escape(title + axis.unit) << "</text>\n";
    }
};

// The level range of a panel: every shot, the limits where they lie within
// reach of the shots, and for the curve panel, where there is an estimate,
// Mue, its bounds and the quantile bounds where they lie within reach of all
// that. Values farther out (a limit far from where the test went, a fit that
// ran off) are left off the scale rather than squeezing the shots together.
Scale LevelRange(const Evaluation& e, bool withFit) {
    const std::vector<double>& levels = e.series.levels;
    double lo = std::min(e.lower, e.upper), hi = std::max(e.lower, e.upper);
    if (!levels.empty()) {
        lo = *std::min_element(levels.begin(), levels.end());
        hi = *std::max_element(levels.begin(), levels.end());
    }
    // Half the spread, or where the shots lie at one level a stand-in for it.
    const auto halfWidth = [&] {
        for (const double w : {hi / 2 - lo / 2, std::fabs(e.upper / 2 - e.lower / 2), std::fabs(hi) / 2}) {
            if (w > 0) return w;
        }
        return 0.5;
    };
    const auto widen = [&](const std::vector<double>& values, double reach) {
        const double far = 2 * reach * halfWidth();
        const double from = lo - far, to = hi + far;  // may be infinite, which only widens the reach
        for (const double v : values) {
            if (std::isfinite(v) && v >= from && v <= to) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    };
    widen({e.lower, e.upper}, kLimitReach);
    if (withFit && e.status == stats::EvaluationStatus::Ok) {  // without an estimate nothing of the fit is drawn
        const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
        widen({e.results[kMue], e.results[kMueUpper], e.results[kMueLower], e.results[kQuantileUpper],
               e.results[kQuantileLower], lr.mueLower, lr.mueUpper, lr.quantileUpper, lr.quantileLower},
              kFitReach);
    }
    // Wide enough that the tick labels still tell their values apart.
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    const double narrowest = magnitude > 0 ? std::max(magnitude * kNarrowestRange / 2, DBL_MIN) : 1;
    if (hi / 2 - lo / 2 < narrowest) {
        const double middle = lo / 2 + hi / 2;
        lo = middle - narrowest;
        hi = middle + narrowest;
    }
    const double pad = (hi / 2 - lo / 2) * 2 * kRangePad;
    return {std::max(lo - pad, -DBL_MAX), std::min(hi + pad, DBL_MAX), 0, 0};
}

void History(Svg& svg, const Evaluation& e, Scale level) {
    const std::size_t n = e.series.levels.size();
    const Scale shot{0.5, std::max<std::size_t>(n, 1) + 0.5, kPlotLeft, kPlotRight};
    level.from = kHistoryBottom;
    level.to = kHistoryTop;
    // Markers shrink as shots crowd, so that neighbours stay apart.
    const double radius = std::clamp(0.4 * shot.Pixels(1), kSmallestShotRadius, kShotRadius);

    svg << "<g id=\"history\">\n";
    const Label title{kPlotLeft, kHistoryTop - 14};
    svg.Text(title.x, title.y, "Test history", "font-size=\"" + Format("%g", kTitleFont) + "\" font-weight=\"bold\"");
    // The limits' labels may go above the frame, beside the title, and below
    // it, beside the axis title.
    Placer labels({kPlotLeft, kHistoryTop - 22, kPlotRight, kHistoryBottom + 40});
    labels.Take(title.Covers("Test history", kTitleFont));
    for (const Box& box : svg.BottomAxis(shot, kHistoryTop, kHistoryBottom, 1, "shot number")) labels.Take(box);
    svg.LeftAxis(level, "level", false);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = shot(i + 1.0), y = level(e.series.levels[i]);
        labels.Mark({x - radius, y - radius, x + radius, y + radius});
        if (i > 0) {  // the line from the shot before
            const double before = level(e.series.levels[i - 1]);
            labels.Mark({shot(static_cast<double>(i)), std::min(y, before), x, std::max(y, before)});
        }
    }
    // A limit on the scale is a dashed line, labelled on the side toward the
    // shots; one off the scale is named at the edge it lies beyond, inside the
    // frame or, where shots crowd that edge, outside it. The labels are drawn
    // last, over the shots.
    const double middle = (kHistoryTop + kHistoryBottom) / 2;
    std::vector<std::pair<Label, std::string>> limitLabels, offScale;
    for (const auto& limit : {std::make_pair(e.upper, "upper limit "), std::make_pair(e.lower, "lower limit ")}) {
        const std::string name = limit.second + Number(limit.first, kResultDigits);
        std::vector<Label> candidates;
        if (level.Shows(limit.first)) {
            const double y = level(limit.first);
            svg.Line(kPlotLeft, y, kPlotRight, y,
                     "class=\"limit\" stroke=\"" + std::string(kLimitColour) +
                         "\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"");
            const double inner = y < middle ? y + 13 : y - 5, outer = y < middle ? y - 5 : y + 13;
            for (const double at : {inner, outer}) {
                candidates.push_back({kPlotRight - 4, at, Anchor::End});
                candidates.push_back({kPlotLeft + 4, at, Anchor::Start});
            }
            Label chosen{};
            if (labels.Place(candidates, name, kLabelFont, chosen)) limitLabels.emplace_back(chosen, name);
        } else {
            const bool above = limit.first > level.hi;
            const std::string text = name + ", off scale " + (above ? kUpArrow : kDownArrow);
            for (int row = 0; row < 3; ++row) {
                const double y = above ? kHistoryTop + 13 + row * 14 : kHistoryBottom - 5 - row * 14;
                candidates.push_back({kPlotRight - 4, y, Anchor::End});
                candidates.push_back({kPlotLeft + 4, y, Anchor::Start});
            }
            candidates.push_back({kPlotRight, above ? kHistoryTop - 5 : kHistoryBottom + 34, Anchor::End});
            Label chosen{};
            if (labels.Place(candidates, text, kLabelFont, chosen)) offScale.emplace_back(chosen, text);
        }
    }
    if (n > 1) {
        svg << "<polyline fill=\"none\" stroke=\"#9e9e9e\" points=\"";
        for (std::size_t i = 0; i < n; ++i) {
            svg << (i ? " " : "") << Px(shot(i + 1.0)) << "," << Px(level(e.series.levels[i]));
        }
        svg << "\"/>\n";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int outcome = e.series.outcomes[i];
        svg.Shot((outcome == 1) == e.responseIsOne, shot(i + 1.0), level(e.series.levels[i]), i,
                 e.series.levels[i], outcome, radius);
    }
    svg.Frame(kPlotLeft, kHistoryTop, kPlotRight, kHistoryBottom);
    const std::string style = "fill=\"" + std::string(kLimitColour) + "\"";
    for (const auto& label : limitLabels) svg.Text(label.first, label.second, kLabelFont, style);
    for (const auto& label : offScale) {
        svg << "<g class=\"limit off-scale\">\n";
        svg.Text(label.first, label.second, kLabelFont, style);
        svg << "</g>\n";
    }
    svg << "</g>\n";
}

void ResponseCurve(Svg& svg, const Evaluation& e, Scale level) {
    const double* r = e.results;
    level.from = kPlotLeft;
    level.to = kPlotRight;
    const Scale probability{0, 1, kCurveBottom, kCurveTop};
    const bool estimate = e.status == stats::EvaluationStatus::Ok;
    const bool curve = estimate && std::isfinite(r[kMue]) && std::isfinite(r[kSigma]) && r[kSigma] > 0;

    svg << "<g id=\"response-curve\">\n";
    svg.Text(kPlotLeft, kCurveTop - 14, "Fitted response curve", "font-size=\"" + Format("%g", kTitleFont) + "\" font-weight=\"bold\"");
    svg.BottomAxis(level, kCurveTop, kCurveBottom, 0, "level");
    svg.LeftAxis(probability, "response probability", true);

    // The labels are placed first, the most needed first: why there is no
    // curve, how many shots share a marker, the probability lines, the
    // markers' names. They are drawn on top of everything else at the end.
    Placer labels({kPlotLeft, kCurveTop, kPlotRight, kCurveBottom});
    struct Placed {
        Label at;
        std::string text;
        double size;
        std::string style;
    };
    std::vector<Placed> placed;
    const auto place = [&](const std::vector<Label>& candidates, const std::string& text, double size,
                           const std::string& style) {
        Label chosen{};
        if (!labels.Place(candidates, text, size, chosen)) return false;
        placed.push_back({chosen, text, size, style});
        return true;
    };

    if (!curve) {
        // Why there is no curve, in words: status, then meaning.
        const double centre = (kPlotLeft + kPlotRight) / 2, middle = (kCurveTop + kCurveBottom) / 2;
        const std::string status = estimate ? "ok" : stats::StatusName(e.status);
        const Label heading{centre, middle - 10, Anchor::Middle};
        const std::string title = "No fitted curve (status " + status + "):";
        svg.Text(heading.x, heading.y, title, "class=\"no-estimate\" text-anchor=\"middle\" fill=\"" +
                                                  std::string(kWarningColour) + "\"");
        labels.Take(heading.Covers(title, kFontSize));
        double y = middle + 8;
        const auto width = static_cast<std::size_t>((kPlotRight - kPlotLeft - 20) / (kLabelFont * kCharWidth));
        for (const std::string& line :
             Wrap(estimate ? "the fit gave no curve to draw." : stats::StatusExplanation(e.status), width)) {
            const Label at{centre, y, Anchor::Middle};
            svg.Text(at, line, kLabelFont, "fill=\"" + std::string(kWarningColour) + "\"");
            labels.Take(at.Covers(line, kLabelFont));
            y += 15;
        }
    }

    // Responses at 1, non-responses at 0. Shots at one level share a marker,
    // each still its own element, with their count beside it: stacks of them
    // would read as bars.
    std::map<std::pair<double, bool>, int> shared;
    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        ++shared[{e.series.levels[i], (e.series.outcomes[i] == 1) == e.responseIsOne}];
    }
    for (const auto& group : shared) {
        const double x = level(group.first.first), y = probability(group.first.second ? 1 : 0);
        labels.Mark({x - kShotRadius, y - kShotRadius, x + kShotRadius, y + kShotRadius});
    }
    const double countLine = kCountFont + 2;
    for (const auto& group : shared) {
        if (group.second < 2) continue;
        const bool response = group.first.second;
        const std::string text = kTimes + std::to_string(group.second);
        const double half = TextWidth(text, kCountFont) / 2;  // kept inside the frame
        const double x = std::clamp(level(group.first.first), kPlotLeft + half, kPlotRight - half);
        std::vector<Label> candidates;
        const double first = response ? kCurveTop + kShotRadius + 2 + kAscent * kCountFont
                                       : kCurveBottom - kShotRadius - 2 - kDescent * kCountFont;
        for (double y = first; y > kCurveTop && y < kCurveBottom; y += response ? countLine : -countLine) {
            candidates.push_back({x, y, Anchor::Middle});
        }
        const std::string style = "class=\"count\" fill=\"" + std::string(response ? kResponseColour : kNonResponseColour) + "\"";
        if (!place(candidates, text, kCountFont, style)) placed.push_back({candidates.front(), text, kCountFont, style});
    }

    // The two probabilities to which the quantile bounds refer.
    const double p = e.probability * 0.01;
    if (curve && p > 0 && p < 1) {
        for (const double q : {p, 1 - p}) {
            const double y = probability(q);
            svg.Line(kPlotLeft, y, kPlotRight, y,
                     "stroke=\"" + std::string(kQuantileColour) + "\" stroke-opacity=\"0.5\" stroke-dasharray=\"2 3\"");
            std::vector<Label> candidates;
            for (const double at : {y - 4, y + 4 + kAscent * kLabelFont}) {
                candidates.push_back({kPlotLeft + 4, at, Anchor::Start});
                candidates.push_back({kPlotRight - 4, at, Anchor::End});
            }
            place(candidates, Percent(q * 100), kLabelFont,
                  "fill=\"" + std::string(kQuantileColour) + "\"");
        }
    }

    // A vertical marker line across the panel, its name turned upward beside
    // it: left of the line, else right of it, else lower down where a name
    // above leaves room, else a step or two aside, beside a neighbour's name.
    const auto marker = [&](double value, const char* colour, const std::string& dash, const std::string& name) {
        if (!curve || !level.Shows(value)) return;
        const double x = level(value);
        svg.Line(x, kCurveTop, x, kCurveBottom,
                 "stroke=\"" + std::string(colour) + "\" stroke-width=\"1.5\"" +
                     (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\""));
        const std::string text = name + " " + Value(value, level.lo, level.hi);
        std::vector<double> starts{kMarkerLabelTop};
        for (const Placed& other : placed) {
            if (other.at.upward) starts.push_back(other.at.Covers(other.text, other.size).bottom + 2 * kLabelGap);
        }
        std::sort(starts.begin(), starts.end());
        starts.push_back(kCurveTop + kShotStrip);  // across the bar, for a name too long to fit below it
        std::vector<Label> candidates;
        const double left = x - 4, right = x + 4 + kAscent * kLabelFont;
        for (const double y : starts) {
            candidates.push_back({left, y, Anchor::End, true});
            candidates.push_back({right, y, Anchor::End, true});
        }
        const double aside = (kAscent + kDescent) * kLabelFont + 2 * kLabelGap;
        for (int step = 1; step <= 3; ++step) {
            for (const double y : {starts.front(), starts.back()}) {
                candidates.push_back({left - step * aside, y, Anchor::End, true});
                candidates.push_back({right + step * aside, y, Anchor::End, true});
            }
        }
        place(candidates, text, kLabelFont, "fill=\"" + std::string(colour) + "\"");
    };

    // Mue with its confidence interval as a band.
    if (curve && level.Shows(r[kMueLower]) && level.Shows(r[kMueUpper])) {
        const double a = level(std::min(r[kMueLower], r[kMueUpper]));
        const double b = level(std::max(r[kMueLower], r[kMueUpper]));
        svg << "<rect class=\"mue-bounds\" x=\"" << Px(a) << "\" y=\"" << Px(kCurveTop) << "\" width=\"" << Px(b - a)
            << "\" height=\"" << Px(kCurveBottom - kCurveTop) << "\" fill=\"" << kMueColour
            << "\" fill-opacity=\"0.12\"/>\n";
    }
    marker(r[kMue], kMueColour, "", "Mue");
    marker(r[kQuantileUpper], kQuantileColour, "6 3", "quantileUpper");
    marker(r[kQuantileLower], kQuantileColour, "6 3", "quantileLower");

    // The likelihood-ratio bounds beside them: Mue's interval as a bar near the
    // top (an arrow where it runs off the panel or has no end), the quantile
    // ends as dotted markers.
    const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
    if (curve && !std::isnan(lr.mueLower) && !std::isnan(lr.mueUpper)) {
        const double y = kBarY;
        const double a = level(std::max(lr.mueLower, level.lo)), b = level(std::min(lr.mueUpper, level.hi));
        svg << "<g class=\"lr-mue-bounds\">\n";
        svg.Line(a, y, b, y, "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"2\"");
        for (const auto& end : {std::make_pair(lr.mueLower, a), std::make_pair(lr.mueUpper, b)}) {
            if (level.Shows(end.first)) {
                svg.Line(end.second, y - 6, end.second, y + 6,
                         "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"2\"");
            } else {  // beyond the panel
                const double tip = end.second + (end.second == a ? -6 : 6);
                svg << "<path d=\"M" << Px(end.second) << "," << Px(y - 5) << " L" << Px(tip) << "," << Px(y)
                    << " L" << Px(end.second) << "," << Px(y + 5) << "\" fill=\"" << kLikelihoodColour << "\"/>\n";
            }
        }
        svg << "</g>\n";
    }
    marker(lr.quantileUpper, kLikelihoodColour, "2 3", "LR quantileUpper");
    marker(lr.quantileLower, kLikelihoodColour, "2 3", "LR quantileLower");

    // The fitted model itself, P(response at x) = NormalCdf((x - Mue) / Sigma),
    // and the same curve with the corrected Sigma to which the quantile bounds
    // belong.
    const auto path = [&](double sigma, const std::string& style, const char* name) {
        if (!(curve && std::isfinite(sigma) && sigma > 0)) return;
        svg << "<path class=\"" << name << "\" fill=\"none\" " << style << " d=\"";
        const int steps = 240;
        for (int i = 0; i <= steps; ++i) {
            const double x = level.At(static_cast<double>(i) / steps);
            svg << (i ? " L" : "M") << Px(level(x)) << "," << Px(probability(approximate::NormalCdf((x - r[kMue]) / sigma)));
        }
        svg << "\"/>\n";
    };
    path(r[kSigmaCorrected], "stroke=\"#444\" stroke-width=\"1.2\" stroke-dasharray=\"5 4\"", "curve-corrected");
    path(r[kSigma], "stroke=\"#111\" stroke-width=\"2.2\"", "curve");

    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        const double x = e.series.levels[i];
        const bool response = (e.series.outcomes[i] == 1) == e.responseIsOne;
        svg.Shot(response, level(x), probability(response ? 1 : 0), i, x, e.series.outcomes[i], kShotRadius);
    }
    svg.Frame(kPlotLeft, kCurveTop, kPlotRight, kCurveBottom);
    for (const Placed& label : placed) svg.Text(label.at, label.text, label.size, label.style);
    svg << "</g>\n";
}

void Legend(Svg& svg, const Evaluation& e) {
    const int one = e.responseIsOne ? 1 : 0;
    const double x = kColumn + 18;
    double y = kHistoryTop + 10;
    svg << "<g id=\"legend\" font-size=\"12\">\n";
    svg.Symbol(true, kColumn + 6, y, "key", "");
    svg.Text(x, y + 4, "response (outcome " + std::to_string(one) + ")");
    y += 22;
    svg.Symbol(false, kColumn + 6, y, "key", "");
    svg.Text(x, y + 4, "no response (outcome " + std::to_string(1 - one) + ")");
    y += 22;
    svg.Line(kColumn, y, kColumn + 14, y,
             "stroke=\"" + std::string(kLimitColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"4 2\"");
    svg.Text(x, y + 4, "lower and upper limit");

    // The fit's keys only where the fit is drawn.
    y = kCurveTop + 10;
    if (e.status == stats::EvaluationStatus::Ok) {
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"#111\" stroke-width=\"2.2\"");
        svg.Text(x, y + 4, "fitted curve, Sigma " + Value(e.results[kSigma]));
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"#444\" stroke-width=\"1.2\" stroke-dasharray=\"5 4\"");
        svg.Text(x, y + 4, "with corrected Sigma " + Value(e.results[kSigmaCorrected]));
        y += 20;
        svg << "<rect x=\"" << Px(kColumn) << "\" y=\"" << Px(y - 6) << "\" width=\"14\" height=\"12\" fill=\""
            << kMueColour << "\" fill-opacity=\"0.25\"/>\n";
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kMueColour) + "\" stroke-width=\"1.5\"");
        svg.Text(x, y + 4, "Mue, " + Percent(e.confidence) + " confidence bounds");
        y += 20;
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kQuantileColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"");
        svg.Text(x, y + 4, "level bounds at " + Percent(e.probability) + " and " + Percent(100 - e.probability));
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"2\"");
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"");
        svg.Text(x, y + 4, "likelihood-ratio bounds of both");
    } else {
        svg.Text(kColumn, y + 4, "No estimate:", "fill=\"" + std::string(kWarningColour) + "\"");
        y += 18;
        svg.Text(kColumn, y + 4, "status " + std::string(stats::StatusName(e.status)),
                 "fill=\"" + std::string(kWarningColour) + "\"");
    }
    svg << "</g>\n";

    // The numbers as the evaluation gives them: the nine results, the
    // status, the six likelihood-ratio ends.
    y += 36;
    svg << "<g id=\"results\" font-size=\"12\">\n";
    svg.Text(kColumn, y, e.status == stats::EvaluationStatus::Ok ? "Results" : "Results, not an estimate",
             "font-weight=\"bold\"");
    const auto row = [&](const std::string& name, const std::string& value) {
        y += 16;
        svg.Text(kColumn, y, name);
        svg.Text(kWidth - 20, y, value, "text-anchor=\"end\"");
    };
    const auto number = [](double v) { return Number(v, kResultDigits); };
    for (int i = 0; i < kResultCount; ++i) row(kResultFields[i].name, number(e.results[i]));
    row("status", stats::StatusName(e.status));
    y += 10;
    svg.Text(kColumn, y + 16, "Likelihood-ratio bounds", "font-weight=\"bold\"");
    y += 16;
    const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
    const std::pair<const char*, double> ends[] = {{"mueLower", lr.mueLower},         {"mueUpper", lr.mueUpper},
                                                   {"sigmaLower", lr.sigmaLower},     {"sigmaUpper", lr.sigmaUpper},
                                                   {"quantileUpper", lr.quantileUpper}, {"quantileLower", lr.quantileLower}};
    for (const auto& end : ends) row(end.first, number(end.second));
    if (e.stopped) {
        svg.Text(kColumn, y + 22, "Fit stopped before it settled:", "fill=\"" + std::string(kWarningColour) + "\"");
        svg.Text(kColumn, y + 38, "quantileLower is the stop marker -1.", "fill=\"" + std::string(kWarningColour) + "\"");
    }
    svg << "</g>\n";
}

}  // namespace

std::string PlotSvg(const Evaluation& e) {
    Svg svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px(kWidth) << "\" height=\"" << Px(kHeight)
        << "\" viewBox=\"0 0 " << Px(kWidth) << " " << Px(kHeight)
        << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"12\">\n";
    svg << "<title>" << Escape("VandMod evaluation of " + e.seriesName) << "</title>\n";
    svg << "<rect width=\"" << Px(kWidth) << "\" height=\"" << Px(kHeight) << "\" fill=\"white\"/>\n";
    svg.Text(20, 32, "Evaluation of " + e.seriesName, "font-size=\"18\" font-weight=\"bold\"");
    const std::size_t n = e.series.levels.size();
    svg.Text(20, 56, std::to_string(n) + (n == 1 ? " shot" : " shots") + ", limits " +
                         Number(e.lower, kResultDigits) + " and " + Number(e.upper, kResultDigits) +
                         ", a response is outcome " + (e.responseIsOne ? "1" : "0") + "; confidence " +
                         Percent(e.confidence) + ", response probability " + Percent(e.probability));
    History(svg, e, LevelRange(e, false));
    ResponseCurve(svg, e, LevelRange(e, true));
    Legend(svg, e);
    svg << "</svg>\n";
    return svg.text;
}

}  // namespace cli
