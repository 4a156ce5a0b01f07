#include "SimulationPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {
namespace {

constexpr double kWidth = 900, kHeight = 640;
constexpr int kBins = 30;
const char* const kAsymptoticColour = "#6a1b9a";
const char* const kLikelihoodColour = "#e65100";
const char* const kTruthColour = "#c62828";

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v == 0 ? 0.0 : v);
    return text;
}

std::string Label(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

void Text(std::string& svg, double x, double y, const std::string& text, const std::string& style = "") {
    svg += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + (style.empty() ? "" : " " + style) + ">" + text +
           "</text>\n";
}

void Line(std::string& svg, double x1, double y1, double x2, double y2, const std::string& style) {
    svg += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
           style + "/>\n";
}

// A histogram of the values in the box (left, top)-(right, bottom), the truth
// as a vertical line; the range covers the values' middle 99 % and the truth.
void Histogram(std::string& svg, const char* id, const char* title, std::vector<double> values, double truth,
               double left, double top, double right, double bottom) {
    svg += std::string("<g id=\"") + id + "\">\n";
    Text(svg, left, top - 12, title, "font-size=\"14\" font-weight=\"bold\"");
    svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(right - left) + "\" height=\"" +
           Num(bottom - top) + "\" fill=\"none\" stroke=\"#444\"/>\n";
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    if (values.empty()) {
        Text(svg, (left + right) / 2, (top + bottom) / 2, "no run with an estimate", "text-anchor=\"middle\"");
        svg += "</g>\n";
        return;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    double lo = std::min(values[n / 200], truth), hi = std::max(values[n - 1 - n / 200], truth);
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    int counts[kBins] = {};
    for (double v : values) {
        const int bin = static_cast<int>(std::floor((v - lo) / (hi - lo) * kBins));
        if (bin >= 0 && bin < kBins) ++counts[bin];
    }
    const int tallest = std::max(1, *std::max_element(counts, counts + kBins));
    const double binWidth = (right - left) / kBins;
    for (int b = 0; b < kBins; ++b) {
        const double h = (bottom - top - 10) * counts[b] / tallest;
        svg += "<rect class=\"bar\" x=\"" + Num(left + b * binWidth + 1) + "\" y=\"" + Num(bottom - h) +
               "\" width=\"" + Num(binWidth - 2) + "\" height=\"" + Num(h) + "\" fill=\"#90a4ae\"/>\n";
    }
    const double x = left + (truth - lo) / (hi - lo) * (right - left);
    Line(svg, x, top, x, bottom,
         "class=\"truth\" stroke=\"" + std::string(kTruthColour) + "\" stroke-width=\"2\"");
    Text(svg, x + 4, top + 14, "truth " + Label(truth), "font-size=\"11\" fill=\"" + std::string(kTruthColour) + "\"");
    Text(svg, left, bottom + 16, Label(lo), "font-size=\"11\"");
    Text(svg, right, bottom + 16, Label(hi), "font-size=\"11\" text-anchor=\"end\"");
    Text(svg, (left + right) / 2, bottom + 16, std::to_string(n) + " runs, outside the middle 99 % not drawn",
         "font-size=\"11\" text-anchor=\"middle\" fill=\"#555\"");
    svg += "</g>\n";
}

}  // namespace

std::string SimulationPlotSvg(const stats::SimulationPlan& plan, const stats::SimulationSummary& summary,
                              const std::vector<stats::RunResult>& runs) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      Num(kWidth) + "\" height=\"" + Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
                      Num(kHeight) +
                      "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) + "\" fill=\"white\"/>\n";
    Text(svg, 20, 30,
         "Simulated test plan: " + std::to_string(summary.runs) + " runs of " + std::to_string(plan.shots) +
             " shots, seed " + std::to_string(plan.seed),
         "font-size=\"18\" font-weight=\"bold\"");
    Text(svg, 20, 52,
         "truth Mue " + Label(plan.mue) + ", Sigma " + Label(plan.sigma) + "; limits " + Label(plan.lower) + " and " +
             Label(plan.upper) + "; " + std::to_string(summary.statusCount[0]) + " runs with an estimate");

    std::vector<double> mue, sigma;
    for (const stats::RunResult& r : runs) {
        if (r.status != stats::EvaluationStatus::Ok) continue;
        mue.push_back(r.results[stats::kMue]);
        sigma.push_back(r.results[stats::kSigma]);
    }
    Histogram(svg, "mue-histogram", "Mue", mue, plan.mue, 60, 100, 430, 300);
    Histogram(svg, "sigma-histogram", "Sigma", sigma, plan.sigma, 490, 100, 860, 300);

    // Coverage: one row per bound, 50 % to 100 % across, the nominal level as
    // a tick, each kind as a dot with its standard error.
    const double left = 200, right = 820, top = 400, rowHeight = 45;
    const auto x = [&](double share) { return left + (std::max(0.5, std::min(1.0, share)) - 0.5) / 0.5 * (right - left); };
    svg += "<g id=\"coverage\">\n";
    Text(svg, 60, top - 22, "How often each bound holds the truth (runs with an estimate)",
         "font-size=\"14\" font-weight=\"bold\"");
    for (int p = 50; p <= 100; p += 10) {
        Line(svg, x(p / 100.0), top - 8, x(p / 100.0), top + 4 * rowHeight - 10, "stroke=\"#e3e3e3\"");
        Text(svg, x(p / 100.0), top + 4 * rowHeight + 6, std::to_string(p) + " %", "font-size=\"11\" text-anchor=\"middle\"");
    }
    const char* const names[stats::kBoundCount] = {"mue", "sigma", "quantileUpper", "quantileLower"};
    const char* const colours[stats::kKindCount] = {kAsymptoticColour, kLikelihoodColour};
    const char* const kinds[stats::kKindCount] = {"asymptotic", "likelihood-ratio"};
    for (int b = 0; b < stats::kBoundCount; ++b) {
        const double y = top + b * rowHeight + 10;
        Text(svg, 60, y + 4, names[b]);
        Line(svg, x(summary.nominal[b]), y - 12, x(summary.nominal[b]), y + 12, "stroke=\"#111\" stroke-width=\"2\"");
        for (int k = 0; k < stats::kKindCount; ++k) {
            const double share = summary.coverage[k][b];
            if (std::isnan(share)) continue;
            const double yk = y + (k == 0 ? -5 : 5);
            const double e = summary.standardError[k][b];
            Line(svg, x(share - e), yk, x(share + e), yk, "stroke=\"" + std::string(colours[k]) + "\"");
            svg += "<circle class=\"coverage " + std::string(kinds[k]) + "\" cx=\"" + Num(x(share)) + "\" cy=\"" +
                   Num(yk) + "\" r=\"4\" fill=\"" + colours[k] + "\"><title>" + names[b] + ", " + kinds[k] + ": " +
                   Label(100 * share) + " %</title></circle>\n";
        }
    }
    const double legendY = top + 4 * rowHeight + 30;
    Line(svg, 60, legendY - 4, 60, legendY + 8, "stroke=\"#111\" stroke-width=\"2\"");
    Text(svg, 68, legendY + 6, "nominal");
    for (int k = 0; k < stats::kKindCount; ++k) {
        const double lx = 160 + k * 170;
        svg += "<circle cx=\"" + Num(lx) + "\" cy=\"" + Num(legendY + 2) + "\" r=\"4\" fill=\"" + colours[k] + "\"/>\n";
        Text(svg, lx + 10, legendY + 6, std::string(kinds[k]) + " bounds");
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace cli
