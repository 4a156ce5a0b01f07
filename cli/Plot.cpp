#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "Normal.h"

namespace cli {

namespace {

using namespace vandmod;  // the result fields

// Page layout in pixels: two panels one above the other with the same plot
// width, and a column on the right for the legends and the results.
constexpr double kWidth = 940, kHeight = 870;
constexpr double kPlotLeft = 80, kPlotRight = 620, kColumn = 655;
constexpr double kHistoryTop = 100, kHistoryBottom = 340;
constexpr double kCurveTop = 430, kCurveBottom = 690;

const char* const kResponseColour = "#c62828";
const char* const kNonResponseColour = "#1565c0";
const char* const kMueColour = "#2e7d32";
const char* const kQuantileColour = "#6a1b9a";
const char* const kLikelihoodColour = "#e65100";  // the likelihood-ratio bounds

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

// A coordinate.
std::string Px(double value) { return Format("%.2f", value); }

// A value in a label.
std::string Value(double value) { return std::isnan(value) ? "NaN" : Format("%.4g", value); }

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

// Text broken into lines of at most width characters, at blanks.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        from = to + 1;
    }
    return lines;
}

// A linear map from data values to pixels.
struct Scale {
    double lo, hi;        // data range
    double from, to;      // pixels of lo and hi
    double operator()(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
    bool Shows(double v) const { return std::isfinite(v) && v >= lo && v <= hi; }
};

// Round tick values, 1, 2 or 5 times a power of ten apart, about `count` of
// them inside [lo, hi], never closer than minStep.
std::vector<double> Ticks(double lo, double hi, int count, double minStep) {
    const double raw = (hi - lo) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    double step = (ratio < 1.5 ? 1 : ratio < 3 ? 2 : ratio < 7 ? 5 : 10) * magnitude;
    step = std::max(step, minStep);
    std::vector<double> ticks;
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; k += 1) {
        ticks.push_back(std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
    }
    return ticks;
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
    void Frame(double left, double top, double right, double bottom) {
        *this << "<rect x=\"" << Px(left) << "\" y=\"" << Px(top) << "\" width=\"" << Px(right - left)
              << "\" height=\"" << Px(bottom - top) << "\" fill=\"none\" stroke=\"#444\"/>\n";
    }

    // One shot: a filled circle for a response, an open square for a
    // non-response, with a tooltip naming the shot.
    void Shot(bool response, double x, double y, std::size_t index, double level, int outcome) {
        Symbol(response, x, y, "shot",
               "<title>shot " + std::to_string(index + 1) + ": level " + Value(level) + ", outcome " +
                   std::to_string(outcome) + (response ? ", response" : ", no response") + "</title>");
    }
    void Symbol(bool response, double x, double y, const std::string& kind, const std::string& tip) {
        if (response) {
            *this << "<circle class=\"" << kind << " response\" cx=\"" << Px(x) << "\" cy=\"" << Px(y)
                  << "\" r=\"5\" fill=\"" << kResponseColour << "\" fill-opacity=\"0.85\" stroke=\"#7f0000\">"
                  << tip << "</circle>\n";
        } else {
            *this << "<rect class=\"" << kind << " non-response\" x=\"" << Px(x - 4.5) << "\" y=\"" << Px(y - 4.5)
                  << "\" width=\"9\" height=\"9\" fill=\"white\" stroke=\"" << kNonResponseColour
                  << "\" stroke-width=\"2\">" << tip << "</rect>\n";
        }
    }

    // Grid lines and tick labels of a horizontal axis along the bottom of a panel.
    void BottomAxis(const Scale& x, double top, double bottom, double minStep, const std::string& title) {
        for (const double v : Ticks(x.lo, x.hi, 8, minStep)) {
            Line(x(v), top, x(v), bottom, "stroke=\"#e3e3e3\"");
            Text(x(v), bottom + 16, Format("%.10g", v), "text-anchor=\"middle\"");
        }
        Text((x.from + x.to) / 2, bottom + 34, title, "text-anchor=\"middle\"");
    }
    void LeftAxis(const Scale& y, double minStep, const std::string& title, bool percent) {
        const std::vector<double> ticks = percent ? std::vector<double>{0, 0.25, 0.5, 0.75, 1}
                                                  : Ticks(y.lo, y.hi, 6, minStep);
        for (const double v : ticks) {
            Line(kPlotLeft, y(v), kPlotRight, y(v), "stroke=\"#e3e3e3\"");
            Text(kPlotLeft - 6, y(v) + 4, percent ? Format("%.0f %%", v * 100) : Format("%.10g", v),
                 "text-anchor=\"end\"");
        }
        const double middle = (y.from + y.to) / 2;
        *this << "<text transform=\"translate(" << Px(kPlotLeft - 52) << "," << Px(middle)
              << ") rotate(-90)\" text-anchor=\"middle\">" << Escape(title) << "</text>\n";
    }

    // A vertical marker line across the curve panel, labelled along its top.
    void Marker(double x, const std::string& colour, const std::string& dash, const std::string& label) {
        Line(x, kCurveTop, x, kCurveBottom,
             "stroke=\"" + colour + "\" stroke-width=\"1.5\"" + (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\""));
        *this << "<text transform=\"translate(" << Px(x - 4) << "," << Px(kCurveTop + 6)
              << ") rotate(-90)\" text-anchor=\"end\" font-size=\"11\" fill=\"" << colour << "\">" << Escape(label)
              << "</text>\n";
    }
};

// The level range both panels show: the limits and every shot, widened to Mue,
// its bounds and the quantile bounds where they lie reasonably close; values
// far outside (a fit that ran off) are left off the scale rather than
// squeezing the shots together.
Scale LevelRange(const Evaluation& e) {
    double lo = std::min(e.lower, e.upper), hi = std::max(e.lower, e.upper);
    for (const double level : e.series.levels) {
        lo = std::min(lo, level);
        hi = std::max(hi, level);
    }
    const double span = hi > lo ? hi - lo : std::max(1.0, std::fabs(hi));
    const double reachLo = lo - span, reachHi = hi + span;
    // Without an estimate nothing of the fit is drawn, so nothing widens the range.
    const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
    const double fitted[] = {e.results[kMue],           e.results[kMueUpper],     e.results[kMueLower],
                             e.results[kQuantileUpper], e.results[kQuantileLower], lr.mueLower,
                             lr.mueUpper,               lr.quantileUpper,          lr.quantileLower};
    for (const double v : fitted) {
        if (e.status != stats::EvaluationStatus::Ok) break;
        if (std::isfinite(v) && v >= reachLo && v <= reachHi) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.04;
    return {lo - pad, hi + pad, 0, 0};
}

void History(Svg& svg, const Evaluation& e, Scale level) {
    const std::size_t n = e.series.levels.size();
    const Scale shot{0.5, std::max<std::size_t>(n, 1) + 0.5, kPlotLeft, kPlotRight};
    level.from = kHistoryBottom;
    level.to = kHistoryTop;

    svg << "<g id=\"history\">\n";
    svg.Text(kPlotLeft, kHistoryTop - 14, "Test history", "font-size=\"14\" font-weight=\"bold\"");
    svg.BottomAxis(shot, kHistoryTop, kHistoryBottom, 1, "shot number");
    svg.LeftAxis(level, 0, "level", false);
    // The labels go on the inner side of the limit lines.
    const bool upperOnTop = e.upper >= e.lower;
    for (const auto& limit : {std::make_pair(e.upper, "upper limit "), std::make_pair(e.lower, "lower limit ")}) {
        const bool top = (limit.first == e.upper) == upperOnTop;
        svg.Line(kPlotLeft, level(limit.first), kPlotRight, level(limit.first),
                 "stroke=\"#555\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"");
        svg.Text(kPlotRight - 4, level(limit.first) + (top ? 13 : -5), limit.second + Value(limit.first),
                 "text-anchor=\"end\" font-size=\"11\" fill=\"#555\"");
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
                 e.series.levels[i], outcome);
    }
    svg.Frame(kPlotLeft, kHistoryTop, kPlotRight, kHistoryBottom);
    svg << "</g>\n";
}

void ResponseCurve(Svg& svg, const Evaluation& e, Scale level) {
    const double* r = e.results;
    level.from = kPlotLeft;
    level.to = kPlotRight;
    const Scale probability{0, 1, kCurveBottom, kCurveTop};

    svg << "<g id=\"response-curve\">\n";
    svg.Text(kPlotLeft, kCurveTop - 14, "Fitted response curve", "font-size=\"14\" font-weight=\"bold\"");
    svg.BottomAxis(level, kCurveTop, kCurveBottom, 0, "level");
    svg.LeftAxis(probability, 0, "response probability", true);

    // The two probabilities to which the quantile bounds refer.
    const double p = e.probability * 0.01;
    if (p > 0 && p < 1) {
        for (const double q : {p, 1 - p}) {
            svg.Line(kPlotLeft, probability(q), kPlotRight, probability(q),
                     "stroke=\"" + std::string(kQuantileColour) + "\" stroke-opacity=\"0.5\" stroke-dasharray=\"2 3\"");
            svg.Text(kPlotLeft + 4, probability(q) - 4, Format("%.4g %%", q * 100),
                     "font-size=\"11\" fill=\"" + std::string(kQuantileColour) + "\"");
        }
    }

    const bool estimate = e.status == stats::EvaluationStatus::Ok;

    // Mue with its confidence interval as a band.
    if (estimate && level.Shows(r[kMueLower]) && level.Shows(r[kMueUpper])) {
        const double a = level(std::min(r[kMueLower], r[kMueUpper]));
        const double b = level(std::max(r[kMueLower], r[kMueUpper]));
        svg << "<rect class=\"mue-bounds\" x=\"" << Px(a) << "\" y=\"" << Px(kCurveTop) << "\" width=\"" << Px(b - a)
            << "\" height=\"" << Px(kCurveBottom - kCurveTop) << "\" fill=\"" << kMueColour
            << "\" fill-opacity=\"0.12\"/>\n";
    }
    if (estimate && level.Shows(r[kMue])) svg.Marker(level(r[kMue]), kMueColour, "", "Mue " + Value(r[kMue]));
    if (estimate && level.Shows(r[kQuantileUpper])) {
        svg.Marker(level(r[kQuantileUpper]), kQuantileColour, "6 3", "quantileUpper " + Value(r[kQuantileUpper]));
    }
    if (estimate && level.Shows(r[kQuantileLower])) {
        svg.Marker(level(r[kQuantileLower]), kQuantileColour, "6 3", "quantileLower " + Value(r[kQuantileLower]));
    }

    // The likelihood-ratio bounds beside them: Mue's interval as a bar near the
    // top (an arrow where it runs off the panel or has no end), the quantile
    // ends as dotted markers.
    const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
    if (estimate && !std::isnan(lr.mueLower) && !std::isnan(lr.mueUpper)) {
        const double y = kCurveTop + 40;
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
    if (estimate && level.Shows(lr.quantileUpper)) {
        svg.Marker(level(lr.quantileUpper), kLikelihoodColour, "2 3", "LR quantileUpper " + Value(lr.quantileUpper));
    }
    if (estimate && level.Shows(lr.quantileLower)) {
        svg.Marker(level(lr.quantileLower), kLikelihoodColour, "2 3", "LR quantileLower " + Value(lr.quantileLower));
    }

    // The fitted model itself, P(response at x) = NormalCdf((x - Mue) / Sigma),
    // and the same curve with the corrected Sigma to which the quantile bounds
    // belong.
    const auto curve = [&](double sigma, const std::string& style, const char* name) {
        if (!estimate || !(std::isfinite(r[kMue]) && std::isfinite(sigma) && sigma > 0)) return false;
        svg << "<path class=\"" << name << "\" fill=\"none\" " << style << " d=\"";
        const int steps = 240;
        for (int i = 0; i <= steps; ++i) {
            const double x = level.lo + (level.hi - level.lo) * i / steps;
            svg << (i ? " L" : "M") << Px(level(x)) << "," << Px(probability(NormalCdf((x - r[kMue]) / sigma)));
        }
        svg << "\"/>\n";
        return true;
    };
    curve(r[kSigmaCorrected], "stroke=\"#444\" stroke-width=\"1.2\" stroke-dasharray=\"5 4\"", "curve-corrected");
    if (!curve(r[kSigma], "stroke=\"#111\" stroke-width=\"2.2\"", "curve")) {
        // Why there is no curve, in words, on two lines: status, then meaning.
        const double middle = (kCurveTop + kCurveBottom) / 2;
        const std::string status = estimate ? "ok" : stats::StatusName(e.status);
        svg.Text((kPlotLeft + kPlotRight) / 2, middle - 10, "No fitted curve (status " + status + "):",
                 "class=\"no-estimate\" text-anchor=\"middle\" fill=\"#b00020\"");
        double y = middle + 8;
        for (const std::string& line :
             Wrap(estimate ? "the fit gave no curve to draw." : stats::StatusExplanation(e.status), 80)) {
            svg.Text((kPlotLeft + kPlotRight) / 2, y, line, "text-anchor=\"middle\" font-size=\"11\" fill=\"#b00020\"");
            y += 15;
        }
    }

    // Responses at 1, non-responses at 0; repeated levels stack inward so that
    // every shot stays visible.
    std::map<double, int> stackedResponses, stackedNonResponses;
    int tallest = 1;
    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        const bool response = (e.series.outcomes[i] == 1) == e.responseIsOne;
        tallest = std::max(tallest, ++(response ? stackedResponses : stackedNonResponses)[e.series.levels[i]]);
    }
    const double step = std::min(8.0, 110.0 / tallest);
    stackedResponses.clear();
    stackedNonResponses.clear();
    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        const double x = e.series.levels[i];
        const bool response = (e.series.outcomes[i] == 1) == e.responseIsOne;
        const int below = (response ? stackedResponses : stackedNonResponses)[x]++;
        const double y = response ? probability(1) + below * step : probability(0) - below * step;
        svg.Shot(response, level(x), y, i, x, e.series.outcomes[i]);
    }
    svg.Frame(kPlotLeft, kCurveTop, kPlotRight, kCurveBottom);
    svg << "</g>\n";
}

void Legend(Svg& svg, const Evaluation& e) {
    const int one = e.responseIsOne ? 1 : 0;
    double y = kHistoryTop + 10;
    svg << "<g id=\"legend\" font-size=\"12\">\n";
    svg.Symbol(true, kColumn + 6, y, "key", "");
    svg.Text(kColumn + 18, y + 4, "response (outcome " + std::to_string(one) + ")");
    y += 22;
    svg.Symbol(false, kColumn + 6, y, "key", "");
    svg.Text(kColumn + 18, y + 4, "no response (outcome " + std::to_string(1 - one) + ")");
    y += 22;
    svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"#555\" stroke-width=\"1.5\" stroke-dasharray=\"4 2\"");
    svg.Text(kColumn + 18, y + 4, "lower and upper limit");

    // The fit's keys only where the fit is drawn.
    y = kCurveTop + 10;
    if (e.status == stats::EvaluationStatus::Ok) {
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"#111\" stroke-width=\"2.2\"");
        svg.Text(kColumn + 18, y + 4, "fitted curve, Sigma " + Value(e.results[kSigma]));
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"#444\" stroke-width=\"1.2\" stroke-dasharray=\"5 4\"");
        svg.Text(kColumn + 18, y + 4, "with corrected Sigma " + Value(e.results[kSigmaCorrected]));
        y += 20;
        svg << "<rect x=\"" << Px(kColumn) << "\" y=\"" << Px(y - 6) << "\" width=\"14\" height=\"12\" fill=\""
            << kMueColour << "\" fill-opacity=\"0.25\"/>\n";
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kMueColour) + "\" stroke-width=\"1.5\"");
        svg.Text(kColumn + 18, y + 4, "Mue, " + Value(e.confidence) + " % confidence bounds");
        y += 20;
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kQuantileColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"");
        svg.Text(kColumn + 18, y + 4, "level bounds at " + Value(e.probability) + " % and " +
                                          Value(100 - e.probability) + " %");
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"2\"");
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6,
                 "stroke=\"" + std::string(kLikelihoodColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"");
        svg.Text(kColumn + 18, y + 4, "likelihood-ratio bounds of both");
    } else {
        svg.Text(kColumn, y + 4, "No estimate: status " + std::string(stats::StatusName(e.status)),
                 "fill=\"#b00020\"");
    }
    svg << "</g>\n";

    // The numbers as the evaluation gives them: the nine results, the
    // status, the six likelihood-ratio ends.
    y += 36;
    svg << "<g id=\"results\" font-size=\"12\">\n";
    svg.Text(kColumn, y, "Results", "font-weight=\"bold\"");
    const auto row = [&](const std::string& name, const std::string& value) {
        y += 16;
        svg.Text(kColumn, y, name);
        svg.Text(kWidth - 20, y, value, "text-anchor=\"end\"");
    };
    const auto number = [](double v) { return std::isnan(v) ? std::string("NaN") : Format("%.6g", v); };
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
        svg.Text(kColumn, y + 22, "Fit stopped before it settled:", "fill=\"#b00020\"");
        svg.Text(kColumn, y + 38, "quantileLower is the stop marker -1.", "fill=\"#b00020\"");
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
    svg.Text(20, 56, std::to_string(n) + (n == 1 ? " shot" : " shots") + ", limits " + Value(e.lower) + " and " +
                         Value(e.upper) + ", a response is outcome " + (e.responseIsOne ? "1" : "0") +
                         "; confidence " + Value(e.confidence) + " %, response probability " +
                         Value(e.probability) + " %");
    const Scale level = LevelRange(e);
    History(svg, e, level);
    ResponseCurve(svg, e, level);
    Legend(svg, e);
    svg << "</svg>\n";
    return svg.text;
}

}  // namespace cli
