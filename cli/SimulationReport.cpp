#include "SimulationReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace cli {
namespace {

const char* const kBoundNames[stats::kBoundCount] = {"mue", "sigma", "quantileUpper", "quantileLower"};
const char* const kKindNames[stats::kKindCount] = {"asymptotic", "likelihoodRatio"};

std::string Percent(double share) {
    if (std::isnan(share)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

std::string Plain(double v) {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The shortest decimal that reads back as the same double; null for NaN.
std::string Json(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    // %.17g always reads back exactly; trim it where a shorter form does too.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return text;
}

const char* StatusName(int k) { return stats::StatusName(static_cast<stats::EvaluationStatus>(k)); }

}  // namespace

void PrintSimulationText(const stats::SimulationPlan& p, const std::string& from, const stats::SimulationSummary& s) {
    std::printf("%llu runs of %d shots, seed %llu\n", static_cast<unsigned long long>(s.runs), p.shots,
                static_cast<unsigned long long>(p.seed));
    std::printf("truth Mue %s, Sigma %s%s; limits %s and %s; a response is outcome %d; confidence %s %%, "
                "probability %s %%\n\n",
                Plain(p.mue).c_str(), Plain(p.sigma).c_str(), from.empty() ? "" : (" (from " + from + ")").c_str(),
                Plain(p.lower).c_str(), Plain(p.upper).c_str(), p.responseIsOne ? 1 : 0, Plain(p.confidence).c_str(),
                Plain(p.probability).c_str());

    std::printf("%-20s %10s %8s\n", "status", "runs", "share");
    for (int k = 0; k < stats::kStatusCount; ++k) {
        const double share = s.runs ? static_cast<double>(s.statusCount[k]) / static_cast<double>(s.runs) : 0;
        std::printf("%-20s %10llu %8s\n", StatusName(k), static_cast<unsigned long long>(s.statusCount[k]),
                    Percent(share).c_str());
    }

    std::printf("\nestimates over the %llu runs with status ok\n%-16s %12s %12s %12s %12s %12s\n",
                static_cast<unsigned long long>(s.statusCount[0]), "", "median", "q25", "q75", "mean", "truth");
    const struct {
        const char* name;
        const stats::Spread& spread;
        double truth;
    } rows[] = {{"mue", s.mue, p.mue}, {"sigma", s.sigma, p.sigma}, {"sigmaCorrected", s.sigmaCorrected, p.sigma}};
    for (const auto& r : rows) {
        std::printf("%-16s %12s %12s %12s %12s %12s\n", r.name, Plain(r.spread.median).c_str(),
                    Plain(r.spread.q25).c_str(), Plain(r.spread.q75).c_str(), Plain(r.spread.mean).c_str(),
                    Plain(r.truth).c_str());
    }

    std::printf("\ncoverage: how often each bound holds the truth (runs with status ok, +- its standard "
                "error; all runs)\n%-14s %8s   %-28s %-28s\n",
                "bound", "nominal", "asymptotic", "likelihood-ratio");
    for (int b = 0; b < stats::kBoundCount; ++b) {
        std::string cells[stats::kKindCount];
        for (int k = 0; k < stats::kKindCount; ++k) {
            char text[64];
            std::snprintf(text, sizeof text, "%s +- %s; %s", Percent(s.coverage[k][b]).c_str(),
                          Percent(s.standardError[k][b]).c_str(), Percent(s.coverageAllRuns[k][b]).c_str());
            cells[k] = text;
        }
        std::printf("%-14s %8s   %-28s %-28s\n", kBoundNames[b], Percent(s.nominal[b]).c_str(), cells[0].c_str(),
                    cells[1].c_str());
    }
}

void PrintSimulationJson(const stats::SimulationPlan& plan, const stats::SimulationSummary& s) {
    std::printf("{\n  \"runs\": %llu,\n  \"shots\": %d,\n  \"seed\": %llu,\n  \"status\": {",
                static_cast<unsigned long long>(s.runs), plan.shots, static_cast<unsigned long long>(plan.seed));
    for (int k = 0; k < stats::kStatusCount; ++k) {
        std::printf("%s\"%s\": %llu", k ? ", " : "", StatusName(k), static_cast<unsigned long long>(s.statusCount[k]));
    }
    std::printf("},\n  \"estimates\": {\n");
    const std::pair<const char*, const stats::Spread*> spreads[] = {
        {"mue", &s.mue}, {"sigma", &s.sigma}, {"sigmaCorrected", &s.sigmaCorrected}};
    for (int i = 0; i < 3; ++i) {
        const stats::Spread& p = *spreads[i].second;
        std::printf("    \"%s\": {\"median\": %s, \"q25\": %s, \"q75\": %s, \"mean\": %s}%s\n", spreads[i].first,
                    Json(p.median).c_str(), Json(p.q25).c_str(), Json(p.q75).c_str(), Json(p.mean).c_str(),
                    i < 2 ? "," : "");
    }
    std::printf("  },\n");
    const std::pair<const char*, const double (*)[stats::kBoundCount]> tables[] = {
        {"coverage", s.coverage}, {"coverageAllRuns", s.coverageAllRuns}, {"standardError", s.standardError}};
    for (int t = 0; t < 3; ++t) {
        std::printf("  \"%s\": {\n", tables[t].first);
        for (int k = 0; k < stats::kKindCount; ++k) {
            std::printf("    \"%s\": {", kKindNames[k]);
            for (int b = 0; b < stats::kBoundCount; ++b) {
                std::printf("%s\"%s\": %s", b ? ", " : "", kBoundNames[b], Json(tables[t].second[k][b]).c_str());
            }
            std::printf("}%s\n", k + 1 < stats::kKindCount ? "," : "");
        }
        std::printf("  }%s\n", t < 2 ? "," : "");
    }
    std::printf("}\n");
}

}  // namespace cli
