// vandmod simulate: what a test plan will deliver, before the first shot.
#ifndef VANDMOD_CLI_SIMULATE_H
#define VANDMOD_CLI_SIMULATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "MethodOptions.h"
#include "stats/Simulation.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct SimulateOptions {
    static constexpr std::uint64_t kDefaultSeed = 20261212;  // the runs default to the plan's
    SimulateOptions() { plan.seed = kDefaultSeed; }

    std::vector<std::string> arguments;  // none is right
    stats::SimulationPlan plan;
    std::string from;  // the series whose Mue and corrected Sigma are the truth, instead of --mue and --sigma
    unsigned threads = 0;  // 0: all processors
    bool json = false;
    std::string plot;
    // Given on the command line, for the choice between them and --from.
    const CLI::Option* mue = nullptr;
    const CLI::Option* sigma = nullptr;
    const CLI::Option* replays = nullptr;  // needs --calibrated
    MethodOptions method;  // the test method the runs fire
    bool logLevels = false;  // the truth is normal in ln(level): --mue a level, --sigma in ln units
};

// Declares the command and its options on program.
CLI::App* AddSimulateCommand(CLI::App& program, SimulateOptions& options);

// What CLI11 cannot tell of the options as given; empty if nothing.
std::string SimulateFault(const SimulateOptions& options);

// Runs the command. Returns the exit status: 0 done, 1 bad input (the series
// of --from, the plot), 130 interrupted.
int Simulate(SimulateOptions& options);

}  // namespace cli

#endif
