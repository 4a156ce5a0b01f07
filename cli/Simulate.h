// vandmod simulate: what a test plan will deliver, before the first shot.
#ifndef VANDMOD_CLI_SIMULATE_H
#define VANDMOD_CLI_SIMULATE_H

#include <string>
#include <vector>

namespace cli {

// Runs the simulate command; args are the program's arguments after
// "simulate". Returns the exit status: 0 done, 1 bad input (the series of
// --from, the plot), 2 usage, 130 interrupted.
int Simulate(const std::vector<std::string>& args);

}  // namespace cli

#endif
