// vandmod: the library's next level and evaluation of a series kept in a CSV
// file, the simulation of a test plan and the shots a plan needs, from the
// command line. The numbers come from the code behind the exports
// (stats/SeriesRecord.h, stats/Evaluation.h), so they are exactly what a
// workbook gets from the DLL.
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EvaluationReport.h"
#include "Help.h"
#include "MethodOptions.h"
#include "Options.h"
#include "Plan.h"
#include "Plot.h"
#include "Prompt.h"
#include "SeriesInput.h"
#include "Simulate.h"
#include "TextNumber.h"
#include "interface/VandModVersion.h"
#include "stats/Evaluation.h"
#include "stats/LogLevels.h"
#include "toolkit/FloatFormat.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using cli::kBadInput;
using cli::kOk;

// The options of next and evaluate; next takes the first four.
struct SeriesOptions {
    std::vector<std::string> arguments;  // the series file, if right
    const std::string& file() const { return arguments.front(); }
    stats::EvaluationSettings settings;  // next reads the limits and the polarity
    bool decimalComma = false;
    bool json = false;
    std::string plot;
    cli::AnswerMode answer = cli::AnswerMode::Ask;
    stats::EvaluationParts parts;  // the calibrated bounds where asked for
    std::vector<const CLI::Option*> calibration;  // --replays and --seed, which need --calibrated
    cli::MethodOptions method;  // the test method: next's proposal, the test evaluate's calibration replays
    bool logLevels = false;     // the response curve is normal in ln(level)
};

CLI::App* AddSeriesCommand(CLI::App& program, const char* name, bool evaluate, SeriesOptions& options) {
    CLI::App* command = program.add_subcommand(name);
    cli::AddArguments(*command, options.arguments);
    stats::EvaluationSettings& settings = options.settings;
    cli::AddLimitOptions(*command, settings.lower, settings.upper);
    cli::AddPolarityOption(*command, settings.responseIsOne);
    cli::AddFlag(*command, "--decimal-comma", options.decimalComma);
    cli::AddFlag(*command, "--log-levels", options.logLevels);
    cli::AddMethodOptions(*command, options.method, !evaluate);
    if (evaluate) {
        cli::AddPercentOptions(*command, settings.confidence, settings.probability);
        cli::AddFlag(*command, "--json", options.json);
        cli::AddPlotOption(*command, options.plot);
        command->add_option_function<std::string>("--answer", [&options](const std::string& word) {
            if (!cli::ParseAnswerMode(word, options.answer)) {
                throw CLI::ValidationError("--answer is ask, no or yes, not '" + word + "'");
            }
        });
        stats::EvaluationParts& parts = options.parts;
        options.calibration = {cli::AddCalibratedOptions(*command, parts.calibrated, parts.replays),
                               cli::AddCountOption(*command, "--seed", parts.seed, 0, UINT64_MAX)};
    }
    return command;
}

// What CLI11 cannot tell of the options of next and evaluate; empty if nothing.
std::string SeriesFault(const SeriesOptions& options) {
    const std::string arguments = cli::ArgumentsFault(options.arguments, true);
    if (!arguments.empty()) return arguments;
    const std::string limits = cli::LimitsFault(options.settings.lower, options.settings.upper);
    if (!limits.empty()) return limits;
    const std::string calibration = cli::CalibrationFault(options.parts.calibrated, options.calibration);
    if (!calibration.empty()) return calibration;
    const std::string method = cli::MethodFault(options.method);
    if (!method.empty()) return method;
    if (options.logLevels) {
        const std::string log = cli::LogLimitsFault(options.settings.lower, options.settings.upper);
        if (!log.empty()) return log;
    }
    // The same file by another name ("./s.csv", a link) counts: the plot would overwrite the series.
    std::error_code ignored;
    if (!options.plot.empty() && options.plot != cli::kStandardOutput &&
        std::filesystem::equivalent(options.file(), options.plot, ignored)) {
        return "--plot names the series file '" + options.file() + "', which it would overwrite";
    }
    return std::string();
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Next(const SeriesOptions& options) {
    series::Series series;
    if (!cli::ReadSeriesFile(options.file(), cli::SeriesUse::NextLevel, series)) return kBadInput;
    if (options.logLevels) {
        series::Series check = series;
        if (!cli::SeriesToLogScale("vandmod", options.file(), check)) return kBadInput;
    }
    const methods::MethodSettings method = options.method.For(options.settings);
    const double level = methods::ProposeNextLevel(series, method, options.logLevels);
    if (!std::isfinite(level)) {
        std::fprintf(stderr, "vandmod: %s: --method %s has no next level for this series\n", options.file().c_str(),
                     methods::MethodName(method.method));
        return kBadInput;
    }
    std::printf("%s\n", cli::TextNumber(level, options.decimalComma ? ',' : '.').c_str());
    return kOk;
}

int Evaluate(const SeriesOptions& options) {
    series::Series series;
    if (!cli::ReadSeriesFile(options.file(), cli::SeriesUse::Evaluate, series)) return kBadInput;
    // With --log-levels the fit, the bounds and the plot are on the log scale;
    // the printed levels come back through exp.
    stats::EvaluationSettings settings = options.settings;
    if (options.logLevels &&
        (!cli::SeriesToLogScale("vandmod", options.file(), series) || !stats::LimitsToLog(settings))) {
        return kBadInput;
    }
    const RunawayQuestion ask =
        cli::RunawayAnswerer(options.answer, options.decimalComma ? ',' : toolkit::UserDecimalSeparator());
    stats::EvaluationParts parts = options.parts;
    methods::MethodSettings method = options.method.For(options.settings);
    method.probability = settings.probability;  // 3pod homed in on the level the bounds are asked for
    parts.rule = methods::RuleOf(method, options.logLevels);
    const stats::Evaluation evaluation = stats::EvaluateSeries(series, settings, ask, parts);
    const stats::Evaluation shown = options.logLevels ? stats::EvaluationInLevels(evaluation) : evaluation;
    if (evaluation.status != stats::EvaluationStatus::Ok) {
        std::fprintf(stderr, "vandmod: status %s: %s\n", stats::StatusName(evaluation.status),
                     stats::StatusExplanation(evaluation.status));
    }

    // With the picture on standard output the results go to standard error,
    // so that the picture stays a picture.
    FILE* const results = options.plot == cli::kStandardOutput ? stderr : stdout;
    if (!options.plot.empty()) {
        const cli::PlotInput picture{BaseName(options.file()), series, settings, evaluation, options.parts,
                                     options.logLevels ? "ln(level)" : "level"};
        if (options.plot == cli::kStandardOutput) {
#if defined(_WIN32)
            _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as a file gets
#endif
            std::fputs(cli::PlotSvg(picture).c_str(), stdout);
        } else {
            std::ofstream out(options.plot, std::ios::binary | std::ios::trunc);
            out << cli::PlotSvg(picture);
            out.close();
            if (!out) {
                std::fprintf(stderr, "vandmod: cannot write %s: %s\n", options.plot.c_str(), std::strerror(errno));
                return kBadInput;
            }
        }
    }

    if (options.json) {
        cli::PrintEvaluationJson(results, shown, options.parts);
    } else {
        cli::PrintEvaluationText(results, shown, options.parts, options.decimalComma ? ',' : '.');
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App program;
    cli::ConfigureProgram(program);
    program.set_version_flag("--version", std::string("vandmod ") + VANDMOD_VERSION + " (Vandrix v" +
                                              VANDMOD_PRODUCT_VERSION + ")");
    SeriesOptions seriesOptions;  // only one command runs
    const CLI::App* next = AddSeriesCommand(program, "next", false, seriesOptions);
    const CLI::App* evaluate = AddSeriesCommand(program, "evaluate", true, seriesOptions);
    cli::SimulateOptions simulateOptions;
    const CLI::App* simulate = cli::AddSimulateCommand(program, simulateOptions);
    cli::PlanOptions planOptions;
    const CLI::App* plan = cli::AddPlanCommand(program, planOptions);

    // simulate and plan have a help and a usage line of their own.
    const auto name = [simulate, plan] {
        return std::string(simulate->parsed() ? "vandmod simulate" : plan->parsed() ? "vandmod plan" : "vandmod");
    };
    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        simulate->parsed() ? cli::PrintSimulateHelp() : plan->parsed() ? cli::PrintPlanHelp() : cli::PrintHelp();
        return std::fflush(stdout) == 0 ? kOk : kBadInput;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return std::fflush(stdout) == 0 ? kOk : kBadInput;
    } catch (const CLI::ParseError& error) {
        return cli::Usage(name(), cli::UsageFault(error, argc, argv));
    }
    std::string fault = cli::UnexpectedArgument(program);
    if (fault.empty()) {
        fault = simulate->parsed() ? cli::SimulateFault(simulateOptions)
                : plan->parsed()   ? cli::PlanFault(planOptions)
                                   : SeriesFault(seriesOptions);
    }
    if (!fault.empty()) return cli::Usage(name(), fault);

    const int status = next->parsed()       ? Next(seriesOptions)
                       : evaluate->parsed() ? Evaluate(seriesOptions)
                       : simulate->parsed() ? cli::Simulate(simulateOptions)
                                            : cli::Plan(planOptions);
    return std::fflush(stdout) == 0 ? status : kBadInput;
}
