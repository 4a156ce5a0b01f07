// The summary of a simulation as vandmod simulate prints it on standard
// output: a table in text, or one JSON object.
#ifndef VANDMOD_CLI_SIMULATION_REPORT_H
#define VANDMOD_CLI_SIMULATION_REPORT_H

#include <string>

#include "stats/Simulation.h"

namespace cli {

// from names the series the truth was taken from; empty for a truth given.
void PrintSimulationText(const stats::SimulationPlan& plan, const std::string& from,
                         const stats::SimulationSummary& summary);

// Decimals that read back exactly, null for NaN.
void PrintSimulationJson(const stats::SimulationPlan& plan, const stats::SimulationSummary& summary);

}  // namespace cli

#endif
