#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TextNumber.h"
#include "engine/PercentLevel.h"
#include "stats/CalibratedBounds.h"

namespace cli {
namespace {

// The whole text must be one finite decimal number, so "4x", "" and "inf" are refused.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

bool IsOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// "--name" of "--name=value".
std::string OptionName(const std::string& argument) { return argument.substr(0, argument.find('=')); }

// What an app left: its unknown options and arguments beyond its positional
// ones. CLI11 also keeps there the "--" that ended the options, for a program
// that hands the rest on; it is no fault here.
std::vector<std::string> LeftOver(const CLI::App& app) {
    std::vector<std::string> left = app.remaining();
    if (app.remaining_size() < left.size()) left.erase(std::find(left.begin(), left.end(), "--"));
    return left;
}

}  // namespace

void ConfigureProgram(CLI::App& program) {
    // Before any option is added: every option, the commands' too, takes this.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program.require_subcommand(0, 1);
    // Passed on to the commands added later: unknown arguments kept, and no
    // "/name" options, which CLI11 reads on Windows, so that a file named
    // "/data/s.csv" stays a file, as on Linux.
    program.allow_extras();
    program.allow_windows_style_options(false);
}

void AddLimitOptions(CLI::App& command, double& lower, double& upper) {
    AddNumberOption(command, "--lower", lower)->required();
    AddNumberOption(command, "--upper", upper)->required();
}

void AddPolarityOption(CLI::App& command, bool& responseIsOne) {
    command.add_option_function<std::string>("--polarity", [&responseIsOne](const std::string& text) {
        if (text != "1" && text != "0") throw CLI::ValidationError("--polarity is 1 or 0, not '" + text + "'");
        responseIsOne = text == "1";
    });
}

void AddPercentOptions(CLI::App& command, double& confidence, double& probability) {
    const char* const requirement = "is a percentage strictly between 50 and 99.9999";
    AddNumberOption(command, "--confidence", confidence, PercentInRange, requirement);
    AddNumberOption(command, "--probability", probability, PercentInRange, requirement);
}

void AddPlotOption(CLI::App& command, std::string& plot) { AddFileOption(command, "--plot", plot, "a file name"); }

void AddFlag(CLI::App& command, const std::string& name, bool& value) {
    // CLI11 passes a flag given alone as "true", and a value written after '='
    // as it stands; a flag read as false from "--json=no" would surprise.
    const auto set = [name, &value](const std::string& text) {
        if (text != "true") throw CLI::ValidationError(name + " takes no value");
        value = true;
    };
    command.add_option_function<std::string>(name, set)->expected(0);
}

const CLI::Option* AddCalibratedOptions(CLI::App& command, bool& calibrated, std::int32_t& replays) {
    AddFlag(command, "--calibrated", calibrated);
    return AddCountOption(command, "--replays", replays, 1, stats::kMaxReplays);
}

std::string CalibrationFault(bool calibrated, const std::vector<const CLI::Option*>& options) {
    if (calibrated) return std::string();
    for (const CLI::Option* option : options) {
        // Silently ignored, it would let a user believe the bounds were calibrated.
        if (option->count() > 0) return option->get_name() + " needs --calibrated";
    }
    return std::string();
}

CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, double& value, bool (*accept)(double),
                             const char* requirement) {
    const auto read = [name, &value, accept, requirement](const std::string& text) {
        double number = 0;
        if (!ParseNumber(text, number)) {
            throw CLI::ValidationError(name + " needs a finite number, not '" + text + "'");
        }
        if (accept && !accept(number)) throw CLI::ValidationError(name + " " + requirement + ", not '" + text + "'");
        value = number;
    };
    return command.add_option_function<std::string>(name, read);
}

CLI::Option* AddFileOption(CLI::App& command, const std::string& name, std::string& path, const char* what) {
    return command.add_option_function<std::string>(name, [name, &path, what](const std::string& text) {
        if (text.empty()) throw CLI::ValidationError(name + " needs " + what);
        path = text;
    });
}

std::uint64_t CountValue(const std::string& name, const std::string& text, std::uint64_t least, std::uint64_t most) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    errno = 0;
    const unsigned long long count = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
    if (!digits || errno == ERANGE) {
        throw CLI::ValidationError(name + " needs a whole number, not '" + text + "'");
    }
    if (count < least || count > most) {
        throw CLI::ValidationError(name + " is " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
                                   text);
    }
    return count;
}

std::string UnexpectedArgument(const CLI::App& program) {
    const std::vector<std::string> beforeCommand = LeftOver(program);
    const std::vector<const CLI::App*> commands =
        program.get_subcommands([](const CLI::App*) { return true; });
    if (!beforeCommand.empty()) {
        const std::string& first = beforeCommand.front();
        if (IsOption(first)) return "unknown option '" + OptionName(first) + "'";
        std::string names;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            names += (i == 0 ? "" : i + 1 < commands.size() ? ", " : " or ") + commands[i]->get_name();
        }
        return "unknown command '" + first + "' (" + names + ")";
    }
    const std::vector<CLI::App*> chosen = program.get_subcommands();
    if (chosen.empty()) return "no command given";
    const CLI::App& command = *chosen.front();
    const std::vector<std::string> unknown = LeftOver(command);
    if (unknown.empty()) return std::string();
    // The command's arguments took every word: these are options. One of
    // another command is likely a slip of the command, not of the option.
    const std::string name = OptionName(unknown.front());
    std::vector<std::string> owners;
    for (const CLI::App* other : commands) {
        if (other != &command && other->get_option_no_throw(name) != nullptr) owners.push_back(other->get_name());
    }
    if (owners.empty()) return "unknown option '" + name + "'";
    std::string names;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        names += (i == 0 ? "" : i + 1 < owners.size() ? ", " : " and ") + owners[i];
    }
    return name + " is an option of " + names;
}

void AddArguments(CLI::App& command, std::vector<std::string>& arguments) {
    command.add_option("arguments", arguments)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args();
}

std::string ArgumentsFault(const std::vector<std::string>& arguments, bool seriesFile) {
    if (!seriesFile) return arguments.empty() ? std::string() : "no file argument, but '" + arguments.front() + "'";
    if (arguments.empty()) return "no series file given";
    if (arguments.size() > 1) return "one series file only, not also '" + arguments[1] + "'";
    return std::string();
}

std::string LimitsFault(double lower, double upper) {
    if (lower < upper) return std::string();
    return "--lower (" + TextNumber(lower) + ") must lie below --upper (" + TextNumber(upper) + ")";
}

std::string LogLimitsFault(double lower, double upper) {
    if (lower > 0 && upper > 0) return std::string();
    return "--log-levels needs --lower and --upper above 0";
}

std::string UsageFault(const CLI::ParseError& error, int argc, const char* const* argv) {
    // With every option keeping its last value, CLI11 finds a count of values
    // wrong only when the arguments end before an option's value: the option
    // is the last argument ("--plot" or "--plot=").
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && argc > 1) {
        return OptionName(argv[argc - 1]) + " needs a value";
    }
    return error.what();
}

int Usage(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for the usage.\n", command.c_str(), message.c_str(), command.c_str());
    return kUsage;
}

}  // namespace cli
