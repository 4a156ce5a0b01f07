/*
 * Prints a simulation summary to standard output in one of two forms. The text form is a heading,
 * a status table, an estimate table and a coverage table. The JSON form is a single object holding
 * the same figures. Both read the plan for the run settings and the summary for counts, spreads
 * and coverage tables, indexed by kind and bound.
 */
#include "SimulationReport.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "Labels.h"

namespace cli {
namespace {


// Turns a status index from the summary's count array into that status's name.
const char* StatusName(int k) { return stats::StatusName(static_cast<stats::EvaluationStatus>(k)); }

}  // namespace

void PrintSimulationText(const stats::SimulationPlan& p, const std::string& from, const stats::SimulationSummary& s) {
    // The calibrated suffix is a temporary string; its c_str stays valid until printf returns.
    std::printf("%llu runs of %d shots, seed %llu%s\n", static_cast<unsigned long long>(s.runs), p.shots,
                static_cast<unsigned long long>(p.seed),
                p.calibrated ? (", each calibrated with " + std::to_string(p.replays) + " replays").c_str() : "");
    std::printf("truth Mue %s, Sigma %s%s; limits %s and %s; a response is outcome %d; confidence %s %%, "
                "probability %s %%\n\n",
                TableNumber(p.mue).c_str(), TableNumber(p.sigma).c_str(), from.empty() ? "" : (" (from " + from + ")").c_str(),
                TableNumber(p.settings.lower).c_str(), TableNumber(p.settings.upper).c_str(), p.settings.responseIsOne ? 1 : 0,
                TableNumber(p.settings.confidence).c_str(), TableNumber(p.settings.probability).c_str());

    std::printf("%-20s %10s %8s\n", "status", "runs", "share");
    for (int k = 0; k < stats::kStatusCount; ++k) {
        // With zero runs every share prints as 0 instead of dividing 0 by 0.
        const double share = s.runs ? static_cast<double>(s.statusCount[k]) / static_cast<double>(s.runs) : 0;
        std::printf("%-20s %10llu %8s\n", StatusName(k), static_cast<unsigned long long>(s.statusCount[k]),
                    ShareText(share).c_str());
    }

    std::printf("\nestimates over the %llu runs with status ok\n%-16s %12s %12s %12s %12s %12s\n",
                static_cast<unsigned long long>(s.statusCount[0]), "", "median", "q25", "q75", "mean", "truth");
    // Each row refers to a spread inside the summary without copying it. The corrected sigma is
    // set against the same truth as sigma.
    const struct {
        const char* name;
        const stats::Spread& spread;
        double truth;
    } rows[] = {{"mue", s.mue, p.mue}, {"sigma", s.sigma, p.sigma}, {"sigmaCorrected", s.sigmaCorrected, p.sigma}};
    for (const auto& r : rows) {
        std::printf("%-16s %12s %12s %12s %12s %12s\n", r.name, TableNumber(r.spread.median).c_str(),
                    TableNumber(r.spread.q25).c_str(), TableNumber(r.spread.q75).c_str(), TableNumber(r.spread.mean).c_str(),
                    TableNumber(r.truth).c_str());
    }

    const char* const headings[stats::kKindCount] = {"asymptotic", "likelihood-ratio", "calibrated"};
    std::printf("\ncoverage: how often each bound holds the truth (runs with status ok, +- its standard "
                "error; all runs)\n%-14s %8s  ", "bound", "nominal");
    // Columns padded to line up, the last one not: no line ends in spaces.
    const auto column = [&s](int k) { return k + 1 < s.kinds ? " %-28s" : " %s"; };
    for (int k = 0; k < s.kinds; ++k) std::printf(column(k), headings[k]);
    std::printf("\n");
    for (int b = 0; b < stats::kBoundCount; ++b) {
        std::printf("%-14s %8s  ", stats::kBoundNames[b], ShareText(s.nominal[b]).c_str());
        for (int k = 0; k < s.kinds; ++k) {
            // snprintf truncates any cell longer than the buffer instead of overrunning it.
            char text[64];
            std::snprintf(text, sizeof text, "%s +- %s; %s", ShareText(s.coverage[k][b]).c_str(),
                          ShareText(s.standardError[k][b]).c_str(), ShareText(s.coverageAllRuns[k][b]).c_str());
            std::printf(column(k), text);
        }
        std::printf("\n");
    }
}

void PrintSimulationJson(const stats::SimulationPlan& plan, const stats::SimulationSummary& s) {
    // An ordered object, so the output keys follow the insertion order below.
    nlohmann::ordered_json json;  // keys in the order they are set
    json["runs"] = s.runs;
    json["shots"] = plan.shots;
    json["seed"] = plan.seed;
    // The replays key appears only for a calibrated plan, matching the text heading.
    if (plan.calibrated) json["replays"] = plan.replays;
    nlohmann::ordered_json& status = json["status"];
    for (int k = 0; k < stats::kStatusCount; ++k) status[StatusName(k)] = s.statusCount[k];
    nlohmann::ordered_json& estimates = json["estimates"];
    const std::pair<const char*, const stats::Spread&> spreads[] = {
        {"mue", s.mue}, {"sigma", s.sigma}, {"sigmaCorrected", s.sigmaCorrected}};
    for (const auto& [name, spread] : spreads) {
        estimates[name] = {{"median", spread.median}, {"q25", spread.q25}, {"q75", spread.q75}, {"mean", spread.mean}};
    }
    // Each entry points to the rows of one summary table, indexed [kind][bound].
    const std::pair<const char*, const double (*)[stats::kBoundCount]> tables[] = {
        {"coverage", s.coverage}, {"coverageAllRuns", s.coverageAllRuns}, {"standardError", s.standardError}};
    for (const auto& [name, table] : tables) {
        nlohmann::ordered_json& kinds = json[name];
        for (int k = 0; k < s.kinds; ++k) {
            // Each table becomes an object of kinds, each kind an object of bounds, holding only
            // the first summary.kinds kinds.
            for (int b = 0; b < stats::kBoundCount; ++b) kinds[stats::kKindNames[k]][stats::kBoundNames[b]] = table[k][b];
        }
    }
    std::printf("%s\n", JsonText(json).c_str());
}

}  // namespace cli
