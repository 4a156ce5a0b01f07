// The help texts of vandmod, printed on standard output: the program's, which
// --help of next and evaluate prints too, and those of simulate and plan.
#ifndef VANDMOD_CLI_HELP_H
#define VANDMOD_CLI_HELP_H

namespace cli {

void PrintHelp();
void PrintSimulateHelp();
void PrintPlanHelp();

}  // namespace cli

#endif
