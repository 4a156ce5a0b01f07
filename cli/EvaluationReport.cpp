#include "EvaluationReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "TextNumber.h"

namespace cli {
namespace {

// The name of an end in text: prefix, then the end's name capitalised ("lrMueUpper").
std::string TextName(const char* prefix, const char* end) {
    std::string name = std::string(prefix) + end;
    const std::size_t at = std::char_traits<char>::length(prefix);
    name[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[at])));
    return name;
}

// Six ends as a JSON object by name; an end that does not exist is "inf" or
// "-inf", a number without a value null.
nlohmann::ordered_json EndsJson(const stats::LikelihoodRatioBounds& bounds) {
    nlohmann::ordered_json ends = nlohmann::ordered_json::object();
    for (const stats::NamedEnd& end : stats::NamedEnds(bounds)) {
        if (std::isinf(end.value)) {
            ends[end.name] = end.value > 0 ? "inf" : "-inf";
        } else {
            ends[end.name] = end.value;
        }
    }
    return ends;
}

}  // namespace

void PrintEvaluationText(std::FILE* out, const stats::Evaluation& evaluation, const stats::EvaluationParts& parts,
                         char decimalSeparator) {
    struct Line {
        std::string name, value, error;  // error only for a calibrated end
    };
    std::vector<Line> lines;
    const auto number = [decimalSeparator](double v) { return TextNumber(v, decimalSeparator); };
    for (int i = 0; i < stats::kResultCount; ++i) {
        lines.push_back({stats::kResultFields[i].name, number(evaluation.results[i]), ""});
    }
    lines.push_back({"status", stats::StatusName(evaluation.status), ""});
    for (const stats::NamedEnd& end : stats::NamedEnds(evaluation.likelihoodRatio)) {
        lines.push_back({TextName("lr", end.name), number(end.value), ""});
    }
    if (parts.calibrated) {
        const stats::CalibratedBounds& c = evaluation.calibrated;
        lines.push_back({"replays", std::to_string(c.replays), ""});
        lines.push_back({"seed", std::to_string(parts.seed), ""});
        const auto ends = stats::NamedEnds(c.ends);
        const auto errors = stats::NamedEnds(c.endErrors);
        for (int k = 0; k < stats::kEndCount; ++k) {
            lines.push_back({TextName("cal", ends[k].name), number(ends[k].value), number(errors[k].value)});
        }
    }
    // Names in a column as wide as the longest, at least the 15 of the nine results.
    std::size_t width = 15;
    for (const Line& line : lines) width = std::max(width, line.name.size());
    for (const Line& line : lines) {
        if (line.error.empty()) {
            std::fprintf(out, "%-*s %s\n", static_cast<int>(width), line.name.c_str(), line.value.c_str());
        } else {
            std::fprintf(out, "%-*s %-21s +- %s\n", static_cast<int>(width), line.name.c_str(), line.value.c_str(),
                         line.error.c_str());
        }
    }
}

void PrintEvaluationJson(std::FILE* out, const stats::Evaluation& evaluation, const stats::EvaluationParts& parts) {
    nlohmann::ordered_json json;  // keys in the order they are set
    for (int i = 0; i < stats::kResultCount; ++i) json[stats::kResultFields[i].name] = evaluation.results[i];
    json["status"] = stats::StatusName(evaluation.status);
    json["likelihoodRatio"] = EndsJson(evaluation.likelihoodRatio);
    if (parts.calibrated) {
        json["calibrated"] = EndsJson(evaluation.calibrated.ends);
        json["calibratedErrors"] = EndsJson(evaluation.calibrated.endErrors);
        json["replays"] = evaluation.calibrated.replays;
        json["seed"] = parts.seed;
    }
    std::fprintf(out, "%s\n", JsonText(json).c_str());
}

}  // namespace cli
