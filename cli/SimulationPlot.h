// The summary of a simulation as a picture: histograms of Mue and Sigma over
// the runs with an estimate, the truth marked, and the coverage of each bound
// of each kind summarised beside its nominal level.
#ifndef VANDMOD_CLI_SIMULATION_PLOT_H
#define VANDMOD_CLI_SIMULATION_PLOT_H

#include <string>
#include <vector>

#include "stats/Simulation.h"

namespace cli {

// The SVG document. Groups "mue-histogram", "sigma-histogram" and "coverage";
// every histogram bar is a rect of class "bar", the truth a line of class
// "truth", every coverage value a circle of class "coverage asymptotic",
// "coverage likelihood-ratio" or "coverage calibrated".
std::string SimulationPlotSvg(const stats::SimulationPlan& plan, const stats::SimulationSummary& summary,
                              const std::vector<stats::RunResult>& runs);

}  // namespace cli

#endif
