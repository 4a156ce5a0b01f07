// vandmod: the library's next level and evaluation of a series kept in a CSV
// file, from the command line. The numbers come from the exports themselves,
// linked in, so they are exactly what a workbook gets from the DLL.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "stats/Evaluation.h"
#include "toolkit/FloatFormat.h"
#include "stats/LikelihoodRatioBounds.h"
#include "NumberArgument.h"
#include "Plot.h"
#include "Prompt.h"
#include "engine/ResultStages.h"
#include "series/SeriesFile.h"
#include "Simulate.h"
#include "interface/VandModVersion.h"
#include "engine/Vandrix.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;

const char kHelp[] = R"(vandmod - one-shot sensitivity testing from the command line

Usage:
  vandmod next SERIES.csv --lower L --upper U [--polarity 1|0] [--decimal-comma]
  vandmod evaluate SERIES.csv --lower L --upper U [--confidence C] [--probability P]
                   [--polarity 1|0] [--json] [--decimal-comma] [--plot FILE.svg|-]
                   [--answer ask|no|yes]
  vandmod simulate ...   (see vandmod simulate --help)
  vandmod --help | --version

Commands:
  next       Prints the level of the next shot, with up to 15 significant
             digits. Every shot after the first lies midway between the
             previous level and the start of the shortest final run with as
             many responses as non-responses, or, without such a run, the
             lower limit after a response and the upper limit after a
             non-response. (The first shot of a series lies midway between the
             limits: there is no series to read for it yet.)
  evaluate   Fits a normal response curve to the series by maximum likelihood
             and prints the nine results, one "name value" line each, with up
             to 15 significant digits:
@RESULTS@             A result without a value (too few shots) is NaN. Then the
             status of the fit and the six likelihood-ratio ends.
  simulate   Fires a test plan many times against an assumed truth and
             reports how often it ends without an estimate, how the estimates
             spread and how often each bound holds the truth;
             vandmod simulate --help explains its options.

Options:
  --lower L          the lower limit (required), below the upper one
  --upper U          the upper limit (required)
  --polarity 1|0     1 (default): outcome 1 is the response; 0: outcome 0 is
  --confidence C     evaluate: confidence level of all bounds in percent,
                     strictly between 50 and 99.9999 (default 90)
  --probability P    evaluate: response probability of the quantile bounds in
                     percent, strictly between 50 and 99.9999 (default 90)
  --json             evaluate: print the results as one JSON object with the
                     names above as fields (shortest exact decimal form; null
                     for NaN)
  --decimal-comma    print numbers with ',' as the decimal separator, as a
                     German spreadsheet reads them (JSON keeps its point)
  --plot FILE.svg    evaluate: also write an SVG picture with the test history
                     (level against shot number, the limits) and the fitted
                     response curve (probability against level) with the shots
                     at 0 and 1, Mue with its bounds and the quantile bounds.
                     It never overwrites the series file. With "-" the picture
                     goes to standard output and the results to standard error.
  --answer ask|no|yes
                     evaluate: who answers when the fit does not settle (see
                     below); default ask
  -h, --help         print this help and exit
  --version          print the version and exit
Options may stand before or after the file, as "--name value" or
"--name=value"; "--" ends the options.

Series file:
  One shot per row: the level, then the outcome, as Excel saves a sheet as
  CSV or as Unicode text, or as written by hand. The fields are separated by
  ',', ';' or a tab, whichever the file uses. The level is a decimal number,
  with a decimal point, or with a decimal comma when ';' or a tab separates
  the fields. The outcome is 0 or 1, or a word for it in any case:
  false/true, falsch/wahr, no/yes, nein/ja. Fields may be quoted. A header
  row before the first shot (such as "Stufe;Ergebnis"), blank rows, rows of
  separators only, empty fields after the outcome, and comments from '#' to
  the end of the line are skipped. Read are UTF-8 with or without byte-order
  mark, UTF-16 with byte-order mark, Windows-1252, and CRLF, LF or CR line
  ends. A series has at least one shot; evaluate takes up to 500, next up to
  499 (its answer is one shot more). A file that cannot be read is reported
  as "FILE:LINE: what is wrong" on standard error, and nothing else is
  printed.

Fit that does not settle:
  When the fit has not settled after 1001 passes, the library asks after
  every further pass whether to go on. --answer ask (the default): on a
  terminal (on Windows, a console) the question appears on standard error
  and the answer (y or n, default n) is read from standard input; without one
  the answer is n, and standard error says so. --answer no: n at once.
  --answer yes: y without asking, for at most @MAX_PASSES@ further passes; then n,
  and standard error says so. After n the results are those of the last
  pass, quantileLower is the stop marker -1 and the status is "stopped".

Exit status:
  0  success
  1  bad input: the series file cannot be read, has a bad line, no shot or
     too many shots, or the plot cannot be written
  2  usage: unknown command or option, missing or malformed value, --lower
     not below --upper, --plot naming the series file
)";

// The help text, with the nine results listed where it says @RESULTS@ and the
// bound of --answer yes where it says @MAX_PASSES@.
void PrintHelp() {
    std::string help = kHelp;
    std::string results;
    for (const stats::ResultFieldName& field : stats::kResultFields) {
        char line[160];
        std::snprintf(line, sizeof line, "               %-15s %s\n", field.name, field.meaning);
        results += line;
    }
    const auto fill = [&help](const std::string& mark, const std::string& text) {
        help.replace(help.find(mark), mark.size(), text);
    };
    fill("@RESULTS@", results);
    fill("@MAX_PASSES@", std::to_string(cli::kMaxUnaskedPasses));
    std::fputs(help.c_str(), stdout);
}

struct Options {
    std::string command;
    std::string file;
    std::string plot;
    bool hasLower = false, hasUpper = false;
    double lower = 0, upper = 0;
    double confidence = 90, probability = 90;
    std::int32_t polarity = 1;
    bool json = false;
    bool decimalComma = false;
    cli::AnswerMode answer = cli::AnswerMode::Ask;
};

// What stands for standard output where a file name is expected.
const char kStandardOutput[] = "-";

int Usage(const std::string& message) {
    std::fprintf(stderr, "vandmod: %s\nRun 'vandmod --help' for the usage.\n", message.c_str());
    return kUsage;
}

// Up to 15 significant digits with the given decimal separator; NaN, inf and -inf as words.
std::string TextNumber(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    if (char* point = std::strchr(text, '.')) *point = decimalSeparator;
    return text;
}

// Fills options from the arguments; on a usage fault returns its message.
std::string ParseArguments(const std::vector<std::string>& args, Options& options) {
    if (args.empty()) return "no command given";
    options.command = args[0];
    if (options.command != "next" && options.command != "evaluate") {
        return "unknown command '" + options.command + "' (next or evaluate)";
    }
    const bool evaluate = options.command == "evaluate";
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!options.file.empty()) return "one series file only, not also '" + arg + "'";
            options.file = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        if (name == "--json" || name == "--decimal-comma") {
            if (inlineValue) return name + " takes no value";
            if (name == "--json" && !evaluate) return "--json is an option of evaluate";
            (name == "--json" ? options.json : options.decimalComma) = true;
            continue;
        }
        const bool known = name == "--lower" || name == "--upper" || name == "--polarity" ||
                           name == "--confidence" || name == "--probability" || name == "--plot" ||
                           name == "--answer";
        if (!known) return "unknown option '" + name + "'";
        if (!evaluate && (name == "--confidence" || name == "--probability" || name == "--plot" ||
                          name == "--answer")) {
            return name + " is an option of evaluate";
        }
        std::string value;
        if (inlineValue) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return name + " needs a value";
        }

        if (name == "--plot") {
            if (value.empty()) return "--plot needs a file name";
            options.plot = value;
        } else if (name == "--answer") {
            if (!cli::ParseAnswerMode(value, options.answer)) return "--answer is ask, no or yes, not '" + value + "'";
        } else if (name == "--polarity") {
            if (value != "1" && value != "0") return "--polarity is 1 or 0, not '" + value + "'";
            options.polarity = value == "1" ? 1 : 0;
        } else {
            double number = 0;
            if (!cli::ParseNumber(value, number)) return name + " needs a finite number, not '" + value + "'";
            if (name == "--lower") {
                options.lower = number;
                options.hasLower = true;
            } else if (name == "--upper") {
                options.upper = number;
                options.hasUpper = true;
            } else {
                if (!PercentInRange(number)) {
                    return name + " is a percentage strictly between 50 and 99.9999, not '" + value + "'";
                }
                (name == "--confidence" ? options.confidence : options.probability) = number;
            }
        }
    }
    if (options.file.empty()) return "no series file given";
    if (!options.hasLower) return "--lower is required";
    if (!options.hasUpper) return "--upper is required";
    // Reversed limits would silently turn the next level's steps the other way.
    if (!(options.lower < options.upper)) {
        return "--lower (" + TextNumber(options.lower, '.') + ") must lie below --upper (" +
               TextNumber(options.upper, '.') + ")";
    }
    // The same file by another name ("./s.csv", a link) counts: the plot would overwrite the series.
    std::error_code ignored;
    if (!options.plot.empty() && options.plot != kStandardOutput &&
        std::filesystem::equivalent(options.file, options.plot, ignored)) {
        return "--plot names the series file '" + options.file + "', which it would overwrite";
    }
    return std::string();
}

// The shortest decimal that reads back as the same double.
std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// A likelihood-ratio end: a number, "inf" or "-inf" for an end that does not
// exist, null for none.
std::string JsonEnd(double value) {
    if (std::isinf(value)) return value > 0 ? "\"inf\"" : "\"-inf\"";
    return JsonNumber(value);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Next(const Options& options) {
    series::Series series;
    std::string error;
    if (!series::ReadSeries(options.file, Vandrix::Capacity - 1,
                         "more than 499 shots: a series holds at most 500, and the next level takes one of them",
                         series, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadInput;
    }
    // The record as BerechneBelastung fills it, and its rule.
    const std::unique_ptr<Vandrix> record(new Vandrix);
    record->ResponseValue = options.polarity != 0 ? 1 : 0;
    record->UpperLimit = options.upper;
    record->LowerLimit = options.lower;
    const std::int32_t n = static_cast<std::int32_t>(series.levels.size());
    FillSeries(*record, series.levels.data(), series.outcomes.data(), n);
    record->ComputeNextLevel();
    const double level = record->Levels[n];
    std::printf("%s\n", TextNumber(level, options.decimalComma ? ',' : '.').c_str());
    return kOk;
}

int Evaluate(const Options& options) {
    cli::Evaluation e;
    std::string error;
    if (!series::ReadSeries(options.file, Vandrix::Capacity, "more than 500 shots: a series holds at most 500", e.series,
                         error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadInput;
    }
    e.seriesName = BaseName(options.file);
    e.lower = options.lower;
    e.upper = options.upper;
    e.responseIsOne = options.polarity != 0;
    e.confidence = options.confidence;
    e.probability = options.probability;

    stats::EvaluationSettings settings;
    settings.lower = options.lower;
    settings.upper = options.upper;
    settings.confidence = options.confidence;
    settings.probability = options.probability;
    settings.responseIsOne = options.polarity != 0;
    const char separator = options.decimalComma ? ',' : '.';
    const RunawayQuestion ask =
        cli::RunawayAnswerer(options.answer, options.decimalComma ? ',' : toolkit::UserDecimalSeparator());
    const stats::Evaluation evaluation = stats::EvaluateSeries(e.series, settings, ask);
    std::copy(evaluation.results.begin(), evaluation.results.end(), e.results);
    e.stopped = evaluation.stopped;
    e.status = evaluation.status;
    e.likelihoodRatio = evaluation.likelihoodRatio;
    const stats::Results& r = evaluation.results;
    if (e.status != stats::EvaluationStatus::Ok) {
        std::fprintf(stderr, "vandmod: status %s: %s\n", stats::StatusName(e.status),
                     stats::StatusExplanation(e.status));
    }
    // Lower and upper ends in the order of the nine results.
    const stats::LikelihoodRatioBounds& lr = e.likelihoodRatio;
    const struct {
        const char* json;
        const char* text;
        double value;
    } ends[] = {
        {"mueUpper", "lrMueUpper", lr.mueUpper},
        {"mueLower", "lrMueLower", lr.mueLower},
        {"sigmaLower", "lrSigmaLower", lr.sigmaLower},
        {"sigmaUpper", "lrSigmaUpper", lr.sigmaUpper},
        {"quantileUpper", "lrQuantileUpper", lr.quantileUpper},
        {"quantileLower", "lrQuantileLower", lr.quantileLower},
    };

    // With the picture on standard output the results go to standard error,
    // so that the picture stays a picture.
    FILE* const results = options.plot == kStandardOutput ? stderr : stdout;
    if (options.plot == kStandardOutput) {
#if defined(_WIN32)
        _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as a file gets
#endif
        std::fputs(cli::PlotSvg(e).c_str(), stdout);
    } else if (!options.plot.empty()) {
        std::ofstream out(options.plot, std::ios::binary | std::ios::trunc);
        out << cli::PlotSvg(e);
        out.close();
        if (!out) {
            std::fprintf(stderr, "vandmod: cannot write %s: %s\n", options.plot.c_str(), std::strerror(errno));
            return kBadInput;
        }
    }

    if (options.json) {
        std::fprintf(results, "{\n");
        for (int i = 0; i < stats::kResultCount; ++i) {
            std::fprintf(results, "  \"%s\": %s,\n", stats::kResultFields[i].name, JsonNumber(r[i]).c_str());
        }
        std::fprintf(results, "  \"status\": \"%s\",\n  \"likelihoodRatio\": {\n", stats::StatusName(e.status));
        for (std::size_t i = 0; i < std::size(ends); ++i) {
            std::fprintf(results, "    \"%s\": %s%s\n", ends[i].json, JsonEnd(ends[i].value).c_str(),
                         i + 1 < std::size(ends) ? "," : "");
        }
        std::fprintf(results, "  }\n}\n");
    } else {
        for (int i = 0; i < stats::kResultCount; ++i) {
            std::fprintf(results, "%-15s %s\n", stats::kResultFields[i].name, TextNumber(r[i], separator).c_str());
        }
        std::fprintf(results, "%-15s %s\n", "status", stats::StatusName(e.status));
        for (const auto& end : ends) {
            std::fprintf(results, "%-15s %s\n", end.text, TextNumber(end.value, separator).c_str());
        }
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "simulate") {
        return cli::Simulate(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return kOk;
        }
        if (arg == "--version") {
            std::printf("vandmod %s (Vandrix v%s)\n", VANDMOD_VERSION, VANDMOD_PRODUCT_VERSION);
            return kOk;
        }
    }
    Options options;
    const std::string fault = ParseArguments(args, options);
    if (!fault.empty()) return Usage(fault);
    const int status = options.command == "next" ? Next(options) : Evaluate(options);
    return std::fflush(stdout) == 0 ? status : kBadInput;
}
