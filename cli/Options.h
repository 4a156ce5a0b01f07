// The command line of every vandmod command, read by CLI11: the exit statuses,
// the options that several commands take, each declared here once with its
// value checked and its fault worded as users and scripts know them, and the
// faults that CLI11 leaves to the program to word. A fault of ours is thrown
// from the option's callback as a CLI::ValidationError whose message is the
// whole fault.
//
//   CLI::App program;
//   ConfigureProgram(program);
//   CLI::App* next = program.add_subcommand("next");
//   AddLimitOptions(*next, settings.lower, settings.upper);
//   ... program.parse(argc, argv) in a try block; a CLI::ParseError's message is UsageFault(error, argc, argv).
#ifndef VANDMOD_CLI_OPTIONS_H
#define VANDMOD_CLI_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;

// What stands for standard output where a file name is expected.
constexpr char kStandardOutput[] = "-";

// The program's own settings: the commands are its subcommands, at most one;
// -h/--help, its own and every command's, ends the parsing with
// CLI::CallForHelp, so that the program prints its help text. A repeated option
// keeps its last value. An option a command does not know and an argument
// before a command are left for UnexpectedArgument, which can tell which
// other command takes the option.
void ConfigureProgram(CLI::App& program);

// --lower and --upper, both required finite numbers.
void AddLimitOptions(CLI::App& command, double& lower, double& upper);

// --polarity 1|0: whether outcome 1 or outcome 0 is the response.
void AddPolarityOption(CLI::App& command, bool& responseIsOne);

// --confidence and --probability, percent levels that PercentInRange accepts.
void AddPercentOptions(CLI::App& command, double& confidence, double& probability);

// --plot FILE: the picture's file, kStandardOutput for standard output.
void AddPlotOption(CLI::App& command, std::string& plot);

// A flag such as --json: set when given, refused with a value.
void AddFlag(CLI::App& command, const std::string& name, bool& value);

// --calibrated and --replays R (1 to kMaxReplays): the calibrated bounds, from
// R replays of the test. Returns --replays, for CalibrationFault.
const CLI::Option* AddCalibratedOptions(CLI::App& command, bool& calibrated, std::int32_t& replays);

// The fault of an option given for the calibrated bounds (--replays, and
// whatever else extra names) without --calibrated; empty if none.
std::string CalibrationFault(bool calibrated, const std::vector<const CLI::Option*>& options);

// An option taking a finite number; with accept, the number must also pass it,
// else the fault is "NAME requirement, not 'TEXT'".
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, double& value,
                             bool (*accept)(double) = nullptr, const char* requirement = nullptr);

// An option taking a file name, which must not be empty; the fault is "NAME needs what".
CLI::Option* AddFileOption(CLI::App& command, const std::string& name, std::string& path, const char* what);

// The value of a count option: digits only, least to most; else throws the
// usage fault as a CLI::ValidationError.
std::uint64_t CountValue(const std::string& name, const std::string& text, std::uint64_t least, std::uint64_t most);

template <typename Count>
CLI::Option* AddCountOption(CLI::App& command, const std::string& name, Count& value, std::uint64_t least,
                            std::uint64_t most) {
    return command.add_option_function<std::string>(name, [name, &value, least, most](const std::string& text) {
        value = static_cast<Count>(CountValue(name, text, least, most));
    });
}

// The arguments of a command that are not options, all of them, so that one
// too many is named by ArgumentsFault, after "--" as well (a command without
// room for another argument would hand the rest back to the program).
void AddArguments(CLI::App& command, std::vector<std::string>& arguments);

// The fault of the arguments: a command with a series file takes exactly one,
// the others none. Empty when they are right.
std::string ArgumentsFault(const std::vector<std::string>& arguments, bool seriesFile);

// After a parse: the first option that the program or its command does not
// know, or an argument before the command, as a usage fault, or that no
// command was given; empty when there is none.
std::string UnexpectedArgument(const CLI::App& program);

// The fault of limits that are not in order; empty when lower < upper.
// Reversed limits would silently turn the next level's steps the other way.
std::string LimitsFault(double lower, double upper);
// The fault of limits that have no logarithm, for --log-levels; empty when both are above 0.
std::string LogLimitsFault(double lower, double upper);

// The message of a parse error: CLI11's own, or ours where CLI11 names no
// option. argv are the arguments that were parsed.
std::string UsageFault(const CLI::ParseError& error, int argc, const char* const* argv);

// Says the fault on standard error with where to find the usage; returns kUsage.
// command is the program's name with the command's where it has a help of its own.
int Usage(const std::string& command, const std::string& message);

}  // namespace cli

#endif
