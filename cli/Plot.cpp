#include "Plot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Axes.h"
#include "Labels.h"
#include "Svg.h"
#include "engine/ApproximateNormal.h"

namespace cli {

namespace {

using namespace stats;  // the result fields

// Page layout in pixels: two panels one above the other with the same plot
// width, and a column on the right for the legends and the results. The left
// margin holds tick labels of up to ten characters beside the axis title.
constexpr double kWidth = 980, kHeight = 900;
// The results column's rows, and the room the calibrated bounds add below the
// others: a gap, a heading, the replays, the seed and the six ends; the page
// grows by it.
constexpr double kRowHeight = 16, kCalibratedRoom = 10 + 9 * kRowHeight;
constexpr double kPlotLeft = 100, kPlotRight = 630, kColumn = 665;
constexpr double kHistoryTop = 100, kHistoryBottom = 340;
constexpr double kCurveTop = 430, kCurveBottom = 690;
// The curve panel keeps a strip along its top and its bottom for the shots
// at 1 and 0 and their counts. Below the top one runs the bar of Mue's
constexpr double kShotStrip = 24;
// likelihood-ratio bounds, below that the bar of the calibrated ones where
// they are drawn, and below the bars begin the marker labels.
constexpr double kBarY = kCurveTop + kShotStrip + 8, kBarGap = 10;
constexpr double kShotRadius = 5, kSmallestShotRadius = 1.5;
// Below the curve panel's axis title: the names of markers off its scale.
constexpr double kOffScaleNoteTop = 58;

constexpr double kTitleFont = 14, kLabelFont = 11, kCountFont = 10;
// Significant digits of the numbers in the results column, as of the limits
// and percentages the user gave.
constexpr int kResultDigits = 6;

// The level range: what lies within these multiples of the spread of the
// shots (for the limits) or of the shots and limits (for the fit) counts;
// values beyond would squeeze the shots together.
constexpr double kFitReach = 1, kLimitReach = 1.5;
constexpr double kRangePad = 0.04;                // of the range, at each end
constexpr double kNarrowestRange = 1e-9;          // of the level's magnitude
constexpr int kLevelTicks = 6;

const char* const kResponseColour = "#c62828";
const char* const kNonResponseColour = "#1565c0";
const char* const kMueColour = "#2e7d32";
const char* const kQuantileColour = "#6a1b9a";
const char* const kLikelihoodColour = "#e65100";  // the likelihood-ratio bounds
const char* const kCalibratedColour = "#00838f";  // the calibrated bounds
const char* const kLimitColour = "#555";
const char* const kWarningColour = "#b00020";

// Arrows as UTF-8 bytes, so that no compiler's idea of the source character
// set matters.
const char* const kUpArrow = "\xE2\x86\x91";
const char* const kDownArrow = "\xE2\x86\x93";
const char* const kLeftArrow = "\xE2\x86\x90";
const char* const kRightArrow = "\xE2\x86\x92";
const char* const kPlusMinus = "\xC2\xB1";

// A percentage as the user gave it: 99.9999 must not round to 100.
std::string Percent(double value) { return Number(value, kResultDigits) + " %"; }

Attributes Fill(const char* colour) { return Attributes().Set("fill", colour); }
// A stroke, dashed where a dash pattern is given.
Attributes Stroke(const char* colour, const char* width, const char* dash = "") {
    Attributes stroke = Attributes().Set("stroke", colour).Set("stroke-width", width);
    if (*dash) stroke.Set("stroke-dasharray", dash);
    return stroke;
}
Attributes Bold() { return Attributes().Set("font-weight", "bold"); }
Attributes PanelTitle() { return Attributes().Set("font-size", Format("%g", kTitleFont)).Add(Bold()); }
// The fitted curve, and the one with the corrected Sigma.
Attributes CurveStroke() { return Stroke("#111", "2.2"); }
Attributes CorrectedCurveStroke() { return Stroke("#444", "1.2", "5 4"); }

// A filled circle for a response, an open square for a non-response.
void Symbol(Svg& svg, bool response, double x, double y, const std::string& kind, const std::string& tooltip,
            double radius = kShotRadius) {
    if (response) {
        Attributes paint = Fill(kResponseColour).Set("fill-opacity", "0.85").Set("stroke", "#7f0000");
        svg.Circle(kind + " response", x, y, radius, paint.Set("stroke-width", radius / 5), tooltip);
    } else {
        const double half = radius * 0.9;
        svg.Titled("rect",
                   Attributes()
                       .Set("class", kind + " non-response")
                       .Set("x", x - half)
                       .Set("y", y - half)
                       .Set("width", 2 * half)
                       .Set("height", 2 * half)
                       .Set("fill", "white")
                       .Set("stroke", kNonResponseColour)
                       .Set("stroke-width", radius * 0.4),
                   tooltip);
    }
}

// One shot, with a tooltip naming it.
void Shot(Svg& svg, bool response, double x, double y, std::size_t index, double level, int outcome, double radius) {
    Symbol(svg, response, x, y, "shot",
           "shot " + std::to_string(index + 1) + ": level " + Number(level, kPrintedDigits) + ", outcome " +
               std::to_string(outcome) + (response ? ", response" : ", no response"),
           radius);
}

// The level range of a panel: every shot, the limits where they lie within
// reach of the shots, and for the curve panel, where there is an estimate,
// Mue, its bounds and the quantile bounds where they lie within reach of all
// that. Values farther out (a limit far from where the test went, a fit that
// ran off) are left off the scale rather than squeezing the shots together.
Scale LevelRange(const PlotInput& e, bool withFit) {
    const std::vector<double>& levels = e.series.levels;
    double lo = std::min(e.settings.lower, e.settings.upper), hi = std::max(e.settings.lower, e.settings.upper);
    if (!levels.empty()) {
        lo = *std::min_element(levels.begin(), levels.end());
        hi = *std::max_element(levels.begin(), levels.end());
    }
    // Half the spread, or where the shots lie at one level a stand-in for it.
    const auto halfWidth = [&] {
        for (const double w : {hi / 2 - lo / 2, std::fabs(e.settings.upper / 2 - e.settings.lower / 2), std::fabs(hi) / 2}) {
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
    widen({e.settings.lower, e.settings.upper}, kLimitReach);
    if (withFit && e.evaluation.status == stats::EvaluationStatus::Ok) {  // without an estimate nothing of the fit is drawn
        const stats::LikelihoodRatioBounds& lr = e.evaluation.likelihoodRatio;
        const Results& r = e.evaluation.results;
        std::vector<double> fit{r[kMue], r[kMueUpper], r[kMueLower], r[kQuantileUpper], r[kQuantileLower],
                                lr.mueLower, lr.mueUpper, lr.quantileUpper, lr.quantileLower};
        if (e.parts.calibrated) {
            const stats::LikelihoodRatioBounds& c = e.evaluation.calibrated.ends;
            fit.insert(fit.end(), {c.mueLower, c.mueUpper, c.quantileUpper, c.quantileLower});
        }
        widen(fit, kFitReach);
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

void History(Svg& svg, const PlotInput& e, Scale level) {
    const std::size_t n = e.series.levels.size();
    const Scale shot{0.5, std::max<std::size_t>(n, 1) + 0.5, kPlotLeft, kPlotRight};
    level.from = kHistoryBottom;
    level.to = kHistoryTop;
    // Markers shrink as shots crowd, so that neighbours stay apart.
    const double radius = std::clamp(0.4 * shot.Pixels(1), kSmallestShotRadius, kShotRadius);

    svg.OpenGroup(Attributes().Set("id", "history"));
    const Label title{kPlotLeft, kHistoryTop - 14};
    svg.Text(title.x, title.y, "Test history", PanelTitle());
    // The limits' labels may go above the frame, beside the title, and below
    // it, beside the axis title.
    Placer labels({kPlotLeft, kHistoryTop - 22, kPlotRight, kHistoryBottom + 40});
    labels.Take(title.Covers("Test history", kTitleFont));
    for (const Box& box : BottomAxis(svg, shot, kHistoryTop, kHistoryBottom, HorizontalTicks(shot, 1), "shot number")) {
        labels.Take(box);
    }
    LeftAxis(svg, level, kPlotLeft, kPlotRight, Ticks(level.lo, level.hi, kLevelTicks, 0), e.levelName);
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
    for (const auto& limit : {std::make_pair(e.settings.upper, "upper limit "), std::make_pair(e.settings.lower, "lower limit ")}) {
        const std::string name = limit.second + Number(limit.first, kResultDigits);
        std::vector<Label> candidates;
        if (level.Shows(limit.first)) {
            const double y = level(limit.first);
            svg.Line(kPlotLeft, y, kPlotRight, y,
                     Attributes().Set("class", "limit").Add(Stroke(kLimitColour, "1.5", "8 4")));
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
        std::string points;
        for (std::size_t i = 0; i < n; ++i) {
            points += (i ? " " : "") + Px(shot(i + 1.0)) + "," + Px(level(e.series.levels[i]));
        }
        svg.Empty("polyline", Attributes().Set("fill", "none").Set("stroke", "#9e9e9e").Set("points", points));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int outcome = e.series.outcomes[i];
        Shot(svg, (outcome == 1) == e.settings.responseIsOne, shot(i + 1.0), level(e.series.levels[i]), i,
                 e.series.levels[i], outcome, radius);
    }
    svg.Frame(kPlotLeft, kHistoryTop, kPlotRight, kHistoryBottom);
    for (const auto& label : limitLabels) WriteLabel(svg, label.first, label.second, kLabelFont, Fill(kLimitColour));
    for (const auto& label : offScale) {
        svg.OpenGroup(Attributes().Set("class", "limit off-scale"));
        WriteLabel(svg, label.first, label.second, kLabelFont, Fill(kLimitColour));
        svg.CloseGroup();
    }
    svg.CloseGroup();
}

void ResponseCurve(Svg& svg, const PlotInput& e, Scale level) {
    const stats::Results& r = e.evaluation.results;
    level.from = kPlotLeft;
    level.to = kPlotRight;
    const Scale probability{0, 1, kCurveBottom, kCurveTop};
    const bool estimate = e.evaluation.status == stats::EvaluationStatus::Ok;
    const bool curve = estimate && std::isfinite(r[kMue]) && std::isfinite(r[kSigma]) && r[kSigma] > 0;

    svg.OpenGroup(Attributes().Set("id", "response-curve"));
    svg.Text(kPlotLeft, kCurveTop - 14, "Fitted response curve", PanelTitle());
    BottomAxis(svg, level, kCurveTop, kCurveBottom, HorizontalTicks(level, 0), e.levelName);
    LeftAxis(svg, probability, kPlotLeft, kPlotRight, PercentTicks({0, 0.25, 0.5, 0.75, 1}), "response probability");

    // The labels are placed first, the most needed first: why there is no
    // curve, how many shots share a marker, the probability lines, the
    // markers' names. They are drawn on top of everything else at the end.
    Placer labels({kPlotLeft, kCurveTop, kPlotRight, kCurveBottom});
    struct Placed {
        Label at;
        std::string text;
        double size;
        Attributes style;
    };
    std::vector<Placed> placed;
    const auto place = [&](const std::vector<Label>& candidates, const std::string& text, double size,
                           const Attributes& style) {
        Label chosen{};
        if (!labels.Place(candidates, text, size, chosen)) return false;
        placed.push_back({chosen, text, size, style});
        return true;
    };

    if (!curve) {
        // Why there is no curve, in words: status, then meaning.
        const double centre = (kPlotLeft + kPlotRight) / 2, middle = (kCurveTop + kCurveBottom) / 2;
        const std::string status = estimate ? "ok" : stats::StatusName(e.evaluation.status);
        const Label heading{centre, middle - 10, Anchor::Middle};
        const std::string title = "No fitted curve (status " + status + "):";
        svg.Text(heading.x, heading.y, title,
                 Attributes().Set("class", "no-estimate").Set("text-anchor", Anchor::Middle).Add(Fill(kWarningColour)));
        labels.Take(heading.Covers(title, kFontSize));
        double y = middle + 8;
        const auto width = static_cast<std::size_t>((kPlotRight - kPlotLeft - 20) / (kLabelFont * kCharWidth));
        for (const std::string& line :
             Wrap(estimate ? "the fit gave no curve to draw." : stats::StatusExplanation(e.evaluation.status), width)) {
            const Label at{centre, y, Anchor::Middle};
            WriteLabel(svg, at, line, kLabelFont, Fill(kWarningColour));
            labels.Take(at.Covers(line, kLabelFont));
            y += 15;
        }
    }

    // Responses at 1, non-responses at 0. Shots at one level share a marker,
    // each still its own element, with their count beside it: stacks of them
    // would read as bars.
    std::map<std::pair<double, bool>, int> shared;
    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        ++shared[{e.series.levels[i], (e.series.outcomes[i] == 1) == e.settings.responseIsOne}];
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
        const Attributes style =
            Attributes().Set("class", "count").Add(Fill(response ? kResponseColour : kNonResponseColour));
        if (!place(candidates, text, kCountFont, style)) {
            placed.push_back({candidates.front(), text, kCountFont, style});
        }
    }

    // The two probabilities to which the quantile bounds refer.
    const double p = e.settings.probability * 0.01;
    if (curve && p > 0 && p < 1) {
        for (const double q : {p, 1 - p}) {
            const double y = probability(q);
            svg.Line(kPlotLeft, y, kPlotRight, y,
                     Attributes().Set("stroke", kQuantileColour).Set("stroke-opacity", "0.5").Set("stroke-dasharray",
                                                                                                 "2 3"));
            std::vector<Label> candidates;
            for (const double at : {y - 4, y + 4 + kAscent * kLabelFont}) {
                candidates.push_back({kPlotLeft + 4, at, Anchor::Start});
                candidates.push_back({kPlotRight - 4, at, Anchor::End});
            }
            place(candidates, Percent(q * 100), kLabelFont, Fill(kQuantileColour));
        }
    }

    // The marker labels begin below the bars.
    const double markerLabelTop = kBarY + (e.parts.calibrated ? kBarGap : 0) + 8;

    // A vertical marker line across the panel, its name turned upward beside
    // it: left of the line, else right of it, else lower down where a name
    // above leaves room, else a step or two aside, beside a neighbour's name.
    // One off the scale, or without an end, is named below the panel on its
    // side with an arrow, under the axis title, so that it is not silently
    // missing; each side's names one under the other.
    int offScale[2] = {0, 0};  // left, right
    const auto marker = [&](double value, const char* colour, const char* dash, const std::string& name) {
        if (!curve || std::isnan(value)) return;
        if (!level.Shows(value)) {
            const bool right = value > level.hi;
            const std::string number = std::isfinite(value) ? AxisValue(value, level) : Value(value);
            const std::string text = right ? name + " " + number + " " + kRightArrow
                                           : std::string(kLeftArrow) + " " + name + " " + number;
            const double y = kCurveBottom + kOffScaleNoteTop + offScale[right]++ * (kLabelFont + 3);
            svg.Text(right ? kPlotRight : kPlotLeft, y, text,
                     Fill(colour).Set("font-size", Format("%g", kLabelFont)).Set("text-anchor",
                                                                                  right ? Anchor::End : Anchor::Start));
            return;
        }
        const double x = level(value);
        svg.Line(x, kCurveTop, x, kCurveBottom, Stroke(colour, "1.5", dash));
        const std::string text = name + " " + AxisValue(value, level);
        std::vector<double> starts{markerLabelTop};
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
        place(candidates, text, kLabelFont, Fill(colour));
    };

    // Mue with its confidence interval as a band.
    if (curve && level.Shows(r[kMueLower]) && level.Shows(r[kMueUpper])) {
        const double a = level(std::min(r[kMueLower], r[kMueUpper]));
        const double b = level(std::max(r[kMueLower], r[kMueUpper]));
        svg.Empty("rect", Attributes()
                              .Set("class", "mue-bounds")
                              .Add(RectArea(a, kCurveTop, b, kCurveBottom))
                              .Add(Fill(kMueColour))
                              .Set("fill-opacity", "0.12"));
    }
    marker(r[kMue], kMueColour, "", "Mue");
    marker(r[kQuantileUpper], kQuantileColour, "6 3", "quantileUpper");
    marker(r[kQuantileLower], kQuantileColour, "6 3", "quantileLower");

    // The likelihood-ratio bounds beside them: Mue's interval as a bar near the
    // top (an arrow where it runs off the panel or has no end), the quantile
    // ends as dotted markers; the calibrated ones the same way, a bar below
    // and dash-dotted markers, in a colour of their own.
    const auto bar = [&](double lower, double upper, double y, const char* colour, const char* name) {
        if (!curve || std::isnan(lower) || std::isnan(upper)) return;
        const double a = level(std::max(lower, level.lo)), b = level(std::min(upper, level.hi));
        svg.OpenGroup(Attributes().Set("class", name));
        svg.Line(a, y, b, y, Stroke(colour, "2"));
        for (const auto& end : {std::make_pair(lower, a), std::make_pair(upper, b)}) {
            if (level.Shows(end.first)) {
                svg.Line(end.second, y - 6, end.second, y + 6, Stroke(colour, "2"));
            } else {  // beyond the panel
                const double tip = end.second + (end.second == a ? -6 : 6);
                svg.Empty("path", Attributes()
                                      .Set("d", "M" + Px(end.second) + "," + Px(y - 5) + " L" + Px(tip) + "," + Px(y) +
                                                    " L" + Px(end.second) + "," + Px(y + 5))
                                      .Add(Fill(colour)));
            }
        }
        svg.CloseGroup();
    };
    const stats::LikelihoodRatioBounds& lr = e.evaluation.likelihoodRatio;
    bar(lr.mueLower, lr.mueUpper, kBarY, kLikelihoodColour, "lr-mue-bounds");
    marker(lr.quantileUpper, kLikelihoodColour, "2 3", "LR quantileUpper");
    marker(lr.quantileLower, kLikelihoodColour, "2 3", "LR quantileLower");
    if (e.parts.calibrated) {
        const stats::LikelihoodRatioBounds& c = e.evaluation.calibrated.ends;
        bar(c.mueLower, c.mueUpper, kBarY + kBarGap, kCalibratedColour, "cal-mue-bounds");
        marker(c.quantileUpper, kCalibratedColour, "7 3 2 3", "cal quantileUpper");
        marker(c.quantileLower, kCalibratedColour, "7 3 2 3", "cal quantileLower");
    }

    // The fitted model itself, P(response at x) = approximate::NormalCdf((x - Mue) / Sigma),
    // and the same curve with the corrected Sigma to which the quantile bounds
    // belong.
    const auto path = [&](double sigma, const Attributes& style, const char* name) {
        if (!(curve && std::isfinite(sigma) && sigma > 0)) return;
        std::string d;
        const int steps = 240;
        for (int i = 0; i <= steps; ++i) {
            const double x = level.At(static_cast<double>(i) / steps);
            d += (i ? " L" : "M") + Px(level(x)) + "," + Px(probability(approximate::NormalCdf((x - r[kMue]) / sigma)));
        }
        svg.Empty("path", Attributes().Set("class", name).Set("fill", "none").Add(style).Set("d", d));
    };
    path(r[kSigmaCorrected], CorrectedCurveStroke(), "curve-corrected");
    path(r[kSigma], CurveStroke(), "curve");

    for (std::size_t i = 0; i < e.series.levels.size(); ++i) {
        const double x = e.series.levels[i];
        const bool response = (e.series.outcomes[i] == 1) == e.settings.responseIsOne;
        Shot(svg, response, level(x), probability(response ? 1 : 0), i, x, e.series.outcomes[i], kShotRadius);
    }
    svg.Frame(kPlotLeft, kCurveTop, kPlotRight, kCurveBottom);
    for (const Placed& label : placed) WriteLabel(svg, label.at, label.text, label.size, label.style);
    svg.CloseGroup();
}

void Legend(Svg& svg, const PlotInput& e) {
    const int one = e.settings.responseIsOne ? 1 : 0;
    const double x = kColumn + 18;
    double y = kHistoryTop + 10;
    svg.OpenGroup(Attributes().Set("id", "legend").Set("font-size", Format("%g", kFontSize)));
    Symbol(svg, true, kColumn + 6, y, "key", "");
    svg.Text(x, y + 4, "response (outcome " + std::to_string(one) + ")");
    y += 22;
    Symbol(svg, false, kColumn + 6, y, "key", "");
    svg.Text(x, y + 4, "no response (outcome " + std::to_string(1 - one) + ")");
    y += 22;
    svg.Line(kColumn, y, kColumn + 14, y, Stroke(kLimitColour, "1.5", "4 2"));
    svg.Text(x, y + 4, "lower and upper limit");

    // The fit's keys only where the fit is drawn.
    y = kCurveTop + 10;
    if (e.evaluation.status == stats::EvaluationStatus::Ok) {
        svg.Line(kColumn, y, kColumn + 14, y, CurveStroke());
        svg.Text(x, y + 4, "fitted curve, Sigma " + Value(e.evaluation.results[kSigma]));
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, CorrectedCurveStroke());
        svg.Text(x, y + 4, "with corrected Sigma " + Value(e.evaluation.results[kSigmaCorrected]));
        y += 20;
        svg.Empty("rect", Attributes()
                              .Set("x", kColumn)
                              .Set("y", y - 6)
                              .Set("width", "14")
                              .Set("height", "12")
                              .Add(Fill(kMueColour))
                              .Set("fill-opacity", "0.25"));
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6, Stroke(kMueColour, "1.5"));
        svg.Text(x, y + 4, "Mue, " + Percent(e.settings.confidence) + " confidence bounds");
        y += 20;
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6, Stroke(kQuantileColour, "1.5", "3 2"));
        svg.Text(x, y + 4, "level bounds at " + Percent(e.settings.probability) + " and " + Percent(100 - e.settings.probability));
        y += 20;
        svg.Line(kColumn, y, kColumn + 14, y, Stroke(kLikelihoodColour, "2"));
        svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6, Stroke(kLikelihoodColour, "1.5", "2 3"));
        svg.Text(x, y + 4, "likelihood-ratio bounds of both");
        if (e.parts.calibrated) {
            y += 20;
            svg.Line(kColumn, y, kColumn + 14, y, Stroke(kCalibratedColour, "2"));
            svg.Line(kColumn + 7, y - 6, kColumn + 7, y + 6, Stroke(kCalibratedColour, "1.5", "3 1 1 1"));
            svg.Text(x, y + 4, "calibrated bounds of both");
        }
    } else {
        svg.Text(kColumn, y + 4, "No estimate:", Fill(kWarningColour));
        y += 18;
        svg.Text(kColumn, y + 4, "status " + std::string(stats::StatusName(e.evaluation.status)), Fill(kWarningColour));
    }
    svg.CloseGroup();

    // The numbers as the evaluation gives them: the nine results, the
    // status, the six likelihood-ratio ends.
    y += 36;
    svg.OpenGroup(Attributes().Set("id", "results").Set("font-size", Format("%g", kFontSize)));
    svg.Text(kColumn, y, e.evaluation.status == stats::EvaluationStatus::Ok ? "Results" : "Results, not an estimate", Bold());
    const auto row = [&](const std::string& name, const std::string& value) {
        y += kRowHeight;
        svg.Text(kColumn, y, name);
        svg.Text(kWidth - 20, y, value, Attributes().Set("text-anchor", Anchor::End));
    };
    const auto number = [](double v) { return Number(v, kResultDigits); };
    for (int i = 0; i < kResultCount; ++i) row(kResultFields[i].name, number(e.evaluation.results[i]));
    row("status", stats::StatusName(e.evaluation.status));
    y += 10;
    svg.Text(kColumn, y + kRowHeight, "Likelihood-ratio bounds", Bold());
    y += kRowHeight;
    for (const stats::NamedEnd& end : stats::NamedEnds(e.evaluation.likelihoodRatio)) {
        row(end.name, number(end.value));
    }
    if (e.parts.calibrated) {
        // Each end with its Monte-Carlo error. Without replays (no estimate to
        // replay) they are the likelihood-ratio ends, and the heading says why.
        const stats::CalibratedBounds& c = e.evaluation.calibrated;
        y += 10;
        svg.Text(kColumn, y + kRowHeight,
                 c.replays > 0 ? std::string("Calibrated bounds")
                               : "Calibrated: none, status " + std::string(stats::StatusName(c.status)),
                 c.replays > 0 ? Bold() : Bold().Add(Fill(kWarningColour)));
        y += kRowHeight;
        row("replays", std::to_string(c.replays));
        row("seed", std::to_string(e.parts.seed));
        const auto ends = stats::NamedEnds(c.ends);
        const auto errors = stats::NamedEnds(c.endErrors);
        for (int k = 0; k < stats::kEndCount; ++k) {
            const double error = errors[k].value;
            const std::string withError = std::isnan(error) ? "" : std::string(" ") + kPlusMinus + " " + Value(error);
            row(ends[k].name, number(ends[k].value) + withError);
        }
    }
    if (e.evaluation.stopped) {
        svg.Text(kColumn, y + 22, "Fit stopped before it settled:", Fill(kWarningColour));
        svg.Text(kColumn, y + 38, "quantileLower is the stop marker -1.", Fill(kWarningColour));
    }
    svg.CloseGroup();
}

}  // namespace

std::string PlotSvg(const PlotInput& e) {
    Svg svg(kWidth, kHeight + (e.parts.calibrated ? kCalibratedRoom : 0), "VandMod evaluation of " + e.seriesName);
    svg.Text(20, 32, "Evaluation of " + e.seriesName, Attributes().Set("font-size", "18").Add(Bold()));
    const std::size_t n = e.series.levels.size();
    svg.Text(20, 56, std::to_string(n) + (n == 1 ? " shot" : " shots") + ", limits " +
                         Number(e.settings.lower, kResultDigits) + " and " + Number(e.settings.upper, kResultDigits) +
                         ", a response is outcome " + (e.settings.responseIsOne ? "1" : "0") + "; confidence " +
                         Percent(e.settings.confidence) + ", response probability " + Percent(e.settings.probability));
    History(svg, e, LevelRange(e, false));
    ResponseCurve(svg, e, LevelRange(e, true));
    Legend(svg, e);
    return svg.Finish();
}

}  // namespace cli
