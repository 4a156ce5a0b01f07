/*
 * Draws a simulation's results as one SVG page: a title, two histograms of the Mue and Sigma
 * estimates from runs with status Ok, and a coverage panel. The histograms come from the
 * anonymous-namespace Histogram helper, and the coverage panel is drawn inline by
 * SimulationPlotSvg. Everything is appended to one Svg in drawing order, so later elements paint
 * over earlier ones. Each panel is wrapped in a group that is opened and closed around it.
 */
#include "SimulationPlot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "Axes.h"
#include "Labels.h"
#include "Svg.h"

namespace cli {
namespace {

constexpr double kWidth = 900, kHeight = 640;
constexpr int kBins = 30;
constexpr double kTitleFont = 14, kLabelFont = 11;
const char* const kAsymptoticColour = "#6a1b9a";
const char* const kLikelihoodColour = "#e65100";
const char* const kCalibratedColour = "#00838f";
const char* const kTruthColour = "#c62828";
const char* const kBarColour = "#90a4ae";
const char* const kNoteColour = "#555";

Attributes Bold() { return Attributes().Set("font-weight", "bold"); }
Attributes Size(double size) { return Attributes().Set("font-size", Format("%g", size)); }

// A histogram of the values in the box (left, top)-(right, bottom), the truth
// as a vertical line; the range covers the values' middle 99 % and the truth.
void Histogram(Svg& svg, const char* id, const char* title, std::vector<double> values, double truth,
               double left, double top, double right, double bottom) {
    svg.OpenGroup(Attributes().Set("id", id));
    svg.Text(left, top - 12, title, Size(kTitleFont).Add(Bold()));
    // Non-finite estimates are dropped before sorting and counting, so NaN or infinities never
    // reach the range or the bins.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    // With no finite value left, the panel keeps its frame and title but gets a note instead of
    // bars and the truth line.
    if (values.empty()) {
        svg.Frame(left, top, right, bottom);
        svg.Text((left + right) / 2, (top + bottom) / 2, "no run with an estimate",
                 Attributes().Set("text-anchor", Anchor::Middle));
        svg.CloseGroup();
        return;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    svg.Text(right, top - 12, std::to_string(n) + " runs, the middle 99 % drawn",
             Size(kLabelFont).Set("text-anchor", Anchor::End).Set("fill", kNoteColour));

    // In halves, as the scales work, so that no range of doubles overflows.
    double lo = std::min(values[n / 200], truth), hi = std::max(values[n - 1 - n / 200], truth);
    // Example: every value and the truth at 50 gives 49.5 to 50.5. At 0 there is no size to take a
    // hundredth of, so the range is -1 to 1.
    if (!(hi > lo)) {  // all at one value: a range about it
        const double half = lo != 0 ? std::fabs(lo) / 100 : 1;
        lo -= half;
        hi += half;
    }
    // The pad is a twentieth of the range on each side. The clamps to ±DBL_MAX keep a range near
    // the limits of double finite.
    const double pad = (hi / 2 - lo / 2) * 0.1;
    const Scale x{std::max(lo - pad, -DBL_MAX), std::min(hi + pad, DBL_MAX), left, right};
    const Scale bins{x.lo, x.hi, 0, kBins};
    int counts[kBins] = {};
    for (double v : values) {
        // The index is checked against 0 to kBins - 1, so a value that maps outside the bins is
        // not counted and never indexes past the array.
        const double bin = std::floor(bins(v));
        if (bin >= 0 && bin < kBins) ++counts[static_cast<int>(bin)];
    }

    BottomAxis(svg, x, top, bottom, HorizontalTicks(x, 0), title);
    // At least 1 so the height division below never divides by zero.
    const int tallest = std::max(1, *std::max_element(counts, counts + kBins));
    const double binWidth = (right - left) / kBins;
    Placer labels({left, top, right, bottom});
    for (int b = 0; b < kBins; ++b) {
        // The tallest bar stops 10 px below the top. Example: in a 200 px box, a bin of 20 against
        // a tallest of 40 is 190 * 20 / 40 = 95 px high.
        const double h = (bottom - top - 10) * counts[b] / tallest;
        const double barLeft = left + b * binWidth + 1, barRight = barLeft + binWidth - 2;
        svg.Rect(barLeft, bottom - h, barRight, bottom, Attributes().Set("class", "bar").Set("fill", kBarColour));
        // Each bar is recorded with the placer so the truth label can look for a spot clear of it.
        labels.Mark({barLeft, bottom - h, barRight, bottom});
    }
    const double at = x(truth);
    svg.Line(at, top, at, bottom,
             Attributes().Set("class", "truth").Set("stroke", kTruthColour).Set("stroke-width", "2"));
    svg.Frame(left, top, right, bottom);

    // The truth's value beside its line, where it is clear of the bars if it
    // can be, over them if not.
    const std::string text = "truth " + Value(truth);
    std::vector<Label> candidates;
    // Six candidates: right of the line, then left of it, at each of three heights from the top.
    for (const double y : {top + 14, top + 28, top + 42}) {
        candidates.push_back({at + 4, y, Anchor::Start});
        candidates.push_back({at - 4, y, Anchor::End});
    }
    Label chosen{};
    // If no candidate is clear, the label goes right of the line on the top row, over whatever is
    // there.
    if (!labels.Place(candidates, text, kLabelFont, chosen)) chosen = candidates.front();
    WriteLabel(svg, chosen, text, kLabelFont, Attributes().Set("fill", kTruthColour));
    svg.CloseGroup();
}

}  // namespace

// Returns the whole SVG document as a string. It writes a two-line heading from the plan and
// summary, then the two histograms, then the coverage panel with its legend.
std::string SimulationPlotSvg(const stats::SimulationPlan& plan, const stats::SimulationSummary& summary,
                              const std::vector<stats::RunResult>& runs) {
    Svg svg(kWidth, kHeight, "VandMod simulation of a test plan");
    svg.Text(20, 30,
             "Simulated test plan: " + std::to_string(summary.runs) + " runs of " + std::to_string(plan.shots) +
                 " shots, seed " + std::to_string(plan.seed),
             Size(18).Add(Bold()));
    // statusCount[0] is the count shown as runs with an estimate, the same index the text report
    // calls status ok.
    svg.Text(20, 52,
             "truth Mue " + Value(plan.mue) + ", Sigma " + Value(plan.sigma) + "; limits " + Value(plan.settings.lower) +
                 " and " + Value(plan.settings.upper) + "; " + std::to_string(summary.statusCount[0]) +
                 " runs with an estimate");

    // Only Ok runs are collected, so the histograms and this count describe the same runs.
    std::vector<double> mue, sigma;
    for (const stats::RunResult& r : runs) {
        if (r.status != stats::EvaluationStatus::Ok) continue;
        mue.push_back(r.results[stats::kMue]);
        sigma.push_back(r.results[stats::kSigma]);
    }
    // The two panels sit side by side, 60 to 430 and 490 to 860 px, over the same vertical band.
    Histogram(svg, "mue-histogram", "Mue", mue, plan.mue, 60, 100, 430, 300);
    Histogram(svg, "sigma-histogram", "Sigma", sigma, plan.sigma, 490, 100, 860, 300);

    // Coverage: one row per bound, 50 % to 100 % across, the nominal level as
    // a tick, each kind as a dot with its standard error.
    const double left = 200, right = 820, top = 400, rowHeight = 45;
    const Scale coverage{0.5, 1, left, right};
    // Shares below 50 % are drawn at the left edge, so a poor coverage still shows a dot rather
    // than falling off the panel.
    const auto x = [&](double share) { return coverage(std::clamp(share, 0.5, 1.0)); };
    svg.OpenGroup(Attributes().Set("id", "coverage"));
    svg.Text(60, top - 22, "How often each bound holds the truth (runs with an estimate)",
             Size(kTitleFont).Add(Bold()));
    BottomAxis(svg, coverage, top - 8, top + 4 * rowHeight - 10, PercentTicks({0.5, 0.6, 0.7, 0.8, 0.9, 1}), "");
    const char* const colours[stats::kKindCount] = {kAsymptoticColour, kLikelihoodColour, kCalibratedColour};
    const char* const classes[stats::kKindCount] = {"asymptotic", "likelihood-ratio", "calibrated"};  // of the circles
    const Attributes nominal = Attributes().Set("stroke", "#111").Set("stroke-width", "2");
    for (int b = 0; b < stats::kBoundCount; ++b) {
        const double y = top + b * rowHeight + 10;
        svg.Text(60, y + 4, stats::kBoundNames[b]);
        svg.Line(x(summary.nominal[b]), y - 12, x(summary.nominal[b]), y + 12, nominal);
        // Only summary.kinds of the kinds are drawn. The colour and class arrays are sized for all
        // of them.
        for (int k = 0; k < summary.kinds; ++k) {
            const double share = summary.coverage[k][b];
            // A NaN coverage leaves no dot and no error bar for that kind and bound.
            if (std::isnan(share)) continue;
            // Example: with three kinds the dots sit 10 px above, on, and 10 px below the row
            // line; with two, 5 px above and below.
            const double yk = y + (k - (summary.kinds - 1) / 2.0) * 10;  // the kinds one under the other
            const double e = summary.standardError[k][b];
            svg.Line(x(share - e), yk, x(share + e), yk, Attributes().Set("stroke", colours[k]));
            svg.Circle(std::string("coverage ") + classes[k], x(share), yk, 4, Attributes().Set("fill", colours[k]),
                       std::string(stats::kBoundNames[b]) + ", " + classes[k] + ": " + Value(100 * share) + " %");
        }
    }
    const double legendY = top + 4 * rowHeight + 30;
    svg.Line(60, legendY - 4, 60, legendY + 8, nominal);
    svg.Text(68, legendY + 6, "nominal");
    for (int k = 0; k < summary.kinds; ++k) {
        const double lx = 160 + k * 190;
        svg.Circle("", lx, legendY + 2, 4, Attributes().Set("fill", colours[k]), "");
        // Only the calibrated entry names the replay count.
        svg.Text(lx + 10, legendY + 6,
                 std::string(classes[k]) + " bounds" +
                     (k == stats::kCalibrated ? " (" + std::to_string(plan.replays) + " replays)" : ""));
    }
    svg.CloseGroup();
    return svg.Finish();
}

}  // namespace cli
