/*
 * Turns the plan's per-method results into a text table, a JSON document or an SVG chart. Each
 * PlanMethod holds its rows by increasing shots and a recommended shot count, where 0 means none.
 * The text and JSON output walk the methods and then their rows, and report each recommendation
 * after them. The requirement sentence comes from Requirement and is used both in the text heading
 * and in the plot subtitle.
 */
#include "PlanReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Axes.h"
#include "JsonText.h"
#include "Labels.h"
#include "Svg.h"

namespace cli {
namespace {

// "0.5, 1 and 2"
std::string Listed(const std::vector<std::string>& items, const char* last) {
    // Puts ", " between items and `last` before the final one. For {"0.5", "1", "2"} with " and ",
    // the result is "0.5", then ", 1", then " and 2". A single item comes back alone, and an empty
    // list gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 < items.size() ? ", " : last) + items[i];
    }
    return text;
}

// Always starts with "an estimate". Each calibrated bound is added only when its option is not
// NaN, so a NaN option drops that condition from the sentence.
std::string Requirement(const PlanOptions& o) {
    std::vector<std::string> parts{"an estimate"};
    if (!std::isnan(o.allFireBelow)) parts.push_back("calibrated quantileUpper <= " + TableNumber(o.allFireBelow));
    if (!std::isnan(o.noFireAbove)) parts.push_back("calibrated quantileLower >= " + TableNumber(o.noFireAbove));
    return Listed(parts, " and ");
}

// With a single Sigma, only that number is shown. Over a range, every Sigma from Sigmas() is
// listed, along with the SigmaGuess that the methods' parameters use.
std::string TruthSigma(const PlanOptions& o) {
    if (!o.SigmaRange()) return TableNumber(o.sigmaLow);
    std::vector<std::string> sigmas;
    for (const double s : o.Sigmas()) sigmas.push_back(TableNumber(s));
    return TableNumber(o.sigmaLow) + " to " + TableNumber(o.sigmaHigh) + " (each row the worst of Sigma " +
           Listed(sigmas, " and ") + "; the methods' parameters take " + TableNumber(o.SigmaGuess()) + ")";
}

}  // namespace

void PrintPlanText(const PlanOptions& o, const std::vector<PlanMethod>& methods) {
    std::printf("%llu runs per method and shot count, seed %llu, each calibrated with %d replays\n",
                static_cast<unsigned long long>(o.runs), static_cast<unsigned long long>(o.seed), o.replays);
    std::printf("truth Mue %s, Sigma %s; limits %s and %s; confidence %s %%, probability %s %%\n",
                TableNumber(o.mue).c_str(), TruthSigma(o).c_str(), TableNumber(o.settings.lower).c_str(),
                TableNumber(o.settings.upper).c_str(), TableNumber(o.settings.confidence).c_str(),
                TableNumber(o.settings.probability).c_str());
    if (o.logLevels) {
        std::printf("levels on the log scale: Mue, the limits and the ends are levels, Sigma in ln units\n");
    }
    std::printf("a test meets the requirement with %s\n\n", Requirement(o).c_str());

    // The group headings are as wide as the two columns beneath them. 25 = 12 + 1 + 12 for the
    // widths, and 27 = 13 + 1 + 13 for the ends, so each heading sits right-aligned over its pair.
    std::printf("%-9s %5s  %-18s %8s  %25s  %27s\n", "", "", "meeting the", "without", "median width, calibrated",
                "median calibrated end");
    std::printf("%-9s %5s  %-18s %8s  %12s %12s  %13s %13s\n", "method", "shots", "requirement", "estimate", "mue",
                "sigma", "quantileUpper", "quantileLower");
    for (const PlanMethod& m : methods) {
        for (const PlanRow& r : m.rows) {
            // The share is printed with its Monte-Carlo standard error, both formatted by
            // ShareText.
            const std::string meeting = ShareText(r.meeting) + " +- " + ShareText(r.standardError);
            std::printf("%-9s %5d  %-18s %8s  %12s %12s  %13s %13s\n", methods::MethodName(m.method), r.shots,
                        meeting.c_str(), ShareText(r.withoutEstimate).c_str(),
                        TableNumber(r.median[stats::kMueBound]).c_str(), TableNumber(r.median[stats::kSigmaBound]).c_str(),
                        TableNumber(r.median[stats::kQuantileUpperBound]).c_str(),
                        TableNumber(r.median[stats::kQuantileLowerBound]).c_str());
        }
    }

    // o.wanted is a percentage, while the rows hold shares between 0 and 1.
    std::printf("\nfewest shots meeting the requirement in at least %s %% of the tests\n", TableNumber(o.wanted).c_str());
    for (const PlanMethod& m : methods) {
        // A recommendation of 0 means no shot count in the rows met the wanted share.
        if (m.recommended > 0) {
            std::printf("%-9s %5d\n", methods::MethodName(m.method), m.recommended);
        } else {
            std::printf("%-9s  none of the shot counts tried\n", methods::MethodName(m.method));
        }
    }
}

void PrintPlanJson(const std::vector<PlanMethod>& methods) {
    // Keys come out in insertion order, so every row reads shots, probabilityOfMeeting,
    // medianWidth, withoutEstimate.
    nlohmann::ordered_json json;  // keys in the order they are set
    nlohmann::ordered_json& list = json["methods"] = nlohmann::ordered_json::array();
    for (const PlanMethod& m : methods) {
        nlohmann::ordered_json method;
        method["method"] = methods::MethodName(m.method);
        nlohmann::ordered_json& rows = method["shots"] = nlohmann::ordered_json::array();
        for (const PlanRow& r : m.rows) {
            nlohmann::ordered_json row;
            row["shots"] = r.shots;
            row["probabilityOfMeeting"] = r.meeting;
            nlohmann::ordered_json& widths = row["medianWidth"];
            // Adds one key per stats::Bound, named by kBoundNames, in the same order as the median
            // array.
            for (int b = 0; b < stats::kBoundCount; ++b) widths[stats::kBoundNames[b]] = r.median[b];
            row["withoutEstimate"] = r.withoutEstimate;
            rows.push_back(row);
        }
        if (m.recommended > 0) {
            method["recommendedShots"] = m.recommended;
        } else {
            // When there is no recommendation, the JSON gets null rather than the 0 used
            // internally.
            method["recommendedShots"] = nullptr;
        }
        list.push_back(method);
    }
    std::printf("%s\n", JsonText(json).c_str());
}

namespace {

// The plot area spans x 80 to 580 and y 90 to 400 on a 760 by 450 page. The strip right of kRight
// holds the legend.
constexpr double kWidth = 760, kHeight = 450;
constexpr double kLeft = 80, kRight = 580, kTop = 90, kBottom = 400;
constexpr double kLabelFont = 11;
// Indexed by the numeric value of the Method enum, so its length must stay kMethodCount.
const char* const kMethodColours[methods::kMethodCount] = {"#1565c0", "#e65100", "#2e7d32", "#6a1b9a"};
const char* const kWantedColour = "#c62828";

}  // namespace

std::string PlanPlotSvg(const PlanOptions& o, const std::vector<PlanMethod>& methods) {
    Svg svg(kWidth, kHeight, "VandMod test plan: shots needed by method");
    svg.Text(20, 30, "Share of tests meeting the requirement, by method and shots",
             Attributes().Set("font-size", "18").Set("font-weight", "bold"));
    svg.Text(20, 52,
             "truth Mue " + Value(o.mue) + ", Sigma " +
                 (o.SigmaRange() ? Value(o.sigmaLow) + " to " + Value(o.sigmaHigh) + " (the worst)"
                                 : Value(o.sigmaLow)) +
                 "; " + std::to_string(o.runs) + " runs each, " + std::to_string(o.replays) + " replays");
    svg.Text(20, 70, "requirement: " + Requirement(o), Attributes().Set("fill", "#555"));

    // The x axis runs from the first to the last entry of o.shots, which are taken as the fewest
    // and the most.
    const double fewest = o.shots.front(), most = o.shots.back();
    // The padding is 5 % of the span and at least one shot. Shots 10 to 50 give pad 2 and an axis
    // of 8 to 52. A single count of 20 gives 19 to 21, so the scale never has zero width.
    const double pad = std::max(1.0, (most - fewest) * 0.05);
    const Scale x{fewest - pad, most + pad, kLeft, kRight};
    // From and to are reversed in pixels, so a share of 1 sits at the top.
    const Scale y{0, 1, kBottom, kTop};
    BottomAxis(svg, x, kTop, kBottom, HorizontalTicks(x, 1), "shots");
    LeftAxis(svg, y, kLeft, kRight, PercentTicks({0, 0.2, 0.4, 0.6, 0.8, 1}), "tests meeting the requirement");

    // Each point is marked as a 10-pixel box so that the wanted label is placed where no point
    // lies.
    Placer labels({kLeft, kTop, kRight, kBottom});
    for (const PlanMethod& m : methods) {
        const char* const colour = kMethodColours[static_cast<int>(m.method)];
        std::string points;
        // Joins the pixel coordinates as space-separated "x,y" pairs, in row order, for the
        // polyline.
        for (const PlanRow& r : m.rows) points += (points.empty() ? "" : " ") + Px(x(r.shots)) + "," + Px(y(r.meeting));
        svg.Empty("polyline", Attributes()
                                  .Set("class", std::string("curve ") + methods::MethodName(m.method))
                                  .Set("fill", "none")
                                  .Set("stroke", colour)
                                  .Set("stroke-width", "2")
                                  .Set("points", points));
        for (const PlanRow& r : m.rows) {
            svg.Circle(std::string("point ") + methods::MethodName(m.method), x(r.shots), y(r.meeting), 4,
                       Attributes().Set("fill", colour),
                       std::string(methods::MethodName(m.method)) + ", " + std::to_string(r.shots) +
                           " shots: " + Value(100 * r.meeting) + " %");
            labels.Mark({x(r.shots) - 5, y(r.meeting) - 5, x(r.shots) + 5, y(r.meeting) + 5});
        }
    }

    // The wanted share across the plot, its label where no point sits.
    const double wanted = y(o.wanted / 100);
    // The share is converted from a percentage, so 80 % is drawn at y(0.8).
    svg.Line(kLeft, wanted, kRight, wanted,
             Attributes().Set("class", "wanted").Set("stroke", kWantedColour).Set("stroke-width", "1.5").Set(
                 "stroke-dasharray", "6 4"));
    const std::string text = "wanted " + Value(o.wanted) + " %";
    std::vector<Label> candidates;
    // Builds six candidates: 5 pixels above or 15 below the line, each at the left, right and
    // middle. They are tried in that order.
    for (const double dy : {-5.0, 15.0}) {
        candidates.push_back({kLeft + 6, wanted + dy, Anchor::Start});
        candidates.push_back({kRight - 6, wanted + dy, Anchor::End});
        candidates.push_back({(kLeft + kRight) / 2, wanted + dy, Anchor::Middle});
    }
    Label chosen{};
    // If no candidate is free, the label still goes in the first one, left and above the line, so
    // it is never omitted.
    if (!labels.Place(candidates, text, kLabelFont, chosen)) chosen = candidates.front();
    WriteLabel(svg, chosen, text, kLabelFont, Attributes().Set("fill", kWantedColour));
    svg.Frame(kLeft, kTop, kRight, kBottom);

    // The legend right of the plot, one line per method.
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Legend rows are 22 pixels apart, starting 10 below the plot's top, one row per entry of
        // methods in the order given.
        const double ly = kTop + 10 + 22 * static_cast<double>(i);
        const char* const colour = kMethodColours[static_cast<int>(methods[i].method)];
        svg.Line(kRight + 20, ly, kRight + 44, ly, Attributes().Set("stroke", colour).Set("stroke-width", "2"));
        svg.Circle("", kRight + 32, ly, 4, Attributes().Set("fill", colour), "");
        svg.Text(kRight + 52, ly + 4, methods::MethodName(methods[i].method));
    }
    return svg.Finish();
}

}  // namespace cli
