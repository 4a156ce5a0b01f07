// What vandmod plan found, as it prints it: a table in text or one JSON
// object on standard output, and the picture of --plot.
#ifndef VANDMOD_CLI_PLAN_REPORT_H
#define VANDMOD_CLI_PLAN_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "Plan.h"
#include "methods/Method.h"
#include "stats/Simulation.h"

namespace cli {

// One method at one shot count; over a Sigma range, the worst over its Sigmas.
struct PlanRow {
    std::int32_t shots = 0;
    double meeting = 0;        // share of the runs that meet the requirement
    double standardError = 0;  // its Monte-Carlo standard error
    double withoutEstimate = 0;
    // Over the runs with an estimate, by stats::Bound: the median width of the
    // calibrated Mue and Sigma intervals, the median of the calibrated
    // quantileUpper and quantileLower ends. NaN without such runs.
    double median[stats::kBoundCount] = {};
};

struct PlanMethod {
    methods::Method method = methods::Method::Langlie;
    std::vector<PlanRow> rows;  // by increasing shots
    std::int32_t recommended = 0;  // the fewest shots that meet the requirement often enough; 0: none
};

void PrintPlanText(const PlanOptions& options, const std::vector<PlanMethod>& methods);

// Decimals that read back exactly, null for a number that is not finite.
void PrintPlanJson(const std::vector<PlanMethod>& methods);

// The share meeting the requirement against shots, one curve per method, the
// wanted share as a line.
std::string PlanPlotSvg(const PlanOptions& options, const std::vector<PlanMethod>& methods);

}  // namespace cli

#endif
