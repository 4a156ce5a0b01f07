#include "MethodOptions.h"

#include <CLI/CLI.hpp>

#include "Options.h"

namespace cli {

namespace {

bool Positive(double value) { return value > 0; }
bool NotNegative(double value) { return value >= 0; }
bool OpenPercent(double value) { return value > 0 && value < 100; }

}  // namespace

methods::MethodSettings MethodOptions::For(const stats::EvaluationSettings& evaluation) const {
    methods::MethodSettings m = settings;
    m.lower = evaluation.lower;
    m.upper = evaluation.upper;
    m.responseIsOne = evaluation.responseIsOne;
    return m;
}

void AddMethodOptions(CLI::App& command, MethodOptions& options, bool probability) {
    methods::MethodSettings& m = options.settings;
    command.add_option_function<std::string>("--method", [&m](const std::string& name) {
        if (!methods::MethodByName(name, m.method)) {
            throw CLI::ValidationError("--method is langlie, bruceton, neyer or 3pod, not '" + name + "'");
        }
    });
    options.step.push_back(AddNumberOption(command, "--step", m.step, Positive, "must be positive"));
    options.start.push_back(AddNumberOption(command, "--start", m.start));
    options.sigmaGuess.push_back(
        AddNumberOption(command, "--sigma-guess", m.sigmaGuess, Positive, "must be positive"));
    AddNumberOption(command, "--resolution", m.resolution, NotNegative, "must not be negative");
    if (probability) {
        AddNumberOption(command, "--probability", m.probability, OpenPercent,
                        "is a percentage strictly between 0 and 100");
    }
}

std::string MethodFault(const MethodOptions& options) {
    const methods::Method method = options.settings.method;
    const std::string name = methods::MethodName(method);
    const auto given = [](const std::vector<const CLI::Option*>& options) {
        for (const CLI::Option* option : options) {
            if (option->count() > 0) return true;
        }
        return false;
    };
    // Silently ignored, a parameter would let a user believe it placed the shots.
    if (method != methods::Method::Bruceton) {
        if (given(options.step)) return "--step is for --method bruceton, not " + name;
        if (given(options.start)) return "--start is for --method bruceton, not " + name;
    }
    if (method != methods::Method::Neyer && method != methods::Method::ThreePod && given(options.sigmaGuess)) {
        return "--sigma-guess is for --method neyer or 3pod, not " + name;
    }
    const std::string missing = methods::MissingSetting(options.settings);
    if (!missing.empty()) return "--method " + name + " needs " + missing;
    return std::string();
}

}  // namespace cli
