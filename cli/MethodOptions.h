// --method and its parameters, which next, evaluate and simulate share: the
// test method that placed (or will place) the shots.
//
//   MethodOptions method;
//   AddMethodOptions(*command, method, true);     // next also takes --probability for 3pod
//   ... parse ...
//   fault = MethodFault(method);                  // a parameter missing or meant for another method
//   const methods::MethodSettings m = method.For(settings);   // with the command's limits and polarity
#ifndef VANDMOD_CLI_METHOD_OPTIONS_H
#define VANDMOD_CLI_METHOD_OPTIONS_H

#include <string>
#include <vector>

#include "methods/Method.h"
#include "stats/SeriesRecord.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct MethodOptions {
    methods::MethodSettings settings;
    // The parameters' options, to name one given for a method that does not
    // take it: one of each per command that declares them (next and evaluate
    // share these settings, and only one command runs).
    std::vector<const CLI::Option*> step, start, sigmaGuess;
    // The settings with the command's limits, polarity and percent level.
    methods::MethodSettings For(const stats::EvaluationSettings& evaluation) const;
};

// --method langlie|bruceton|neyer|3pod (default langlie, the library's own
// rule), --step, --start, --sigma-guess and --resolution; with probability
// also --probability (3pod's target, for next, which has no percent levels).
void AddMethodOptions(CLI::App& command, MethodOptions& options, bool probability);

// A parameter the chosen method needs and lacks, or one given that it does not
// take; empty when none.
std::string MethodFault(const MethodOptions& options);

}  // namespace cli

#endif
