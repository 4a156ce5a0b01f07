#include "EvaluationReport.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "TextNumber.h"

namespace cli {
namespace {

struct End {
    const char* name;  // the JSON key; the text line is "lr" and the name with a capital
    double value;
};

// The shortest decimal that reads back as the same double.
std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// The six ends in the order of the nine results.
std::array<End, 6> Ends(const stats::LikelihoodRatioBounds& lr) {
    return {{{"mueUpper", lr.mueUpper},
             {"mueLower", lr.mueLower},
             {"sigmaLower", lr.sigmaLower},
             {"sigmaUpper", lr.sigmaUpper},
             {"quantileUpper", lr.quantileUpper},
             {"quantileLower", lr.quantileLower}}};
}

}  // namespace

void PrintEvaluationText(std::FILE* out, const stats::Evaluation& evaluation, char decimalSeparator) {
    for (int i = 0; i < stats::kResultCount; ++i) {
        std::fprintf(out, "%-15s %s\n", stats::kResultFields[i].name,
                     TextNumber(evaluation.results[i], decimalSeparator).c_str());
    }
    std::fprintf(out, "%-15s %s\n", "status", stats::StatusName(evaluation.status));
    for (const End& end : Ends(evaluation.likelihoodRatio)) {
        std::string name = std::string("lr") + end.name;
        name[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
        std::fprintf(out, "%-15s %s\n", name.c_str(), TextNumber(end.value, decimalSeparator).c_str());
    }
}

void PrintEvaluationJson(std::FILE* out, const stats::Evaluation& evaluation) {
    std::fprintf(out, "{\n");
    for (int i = 0; i < stats::kResultCount; ++i) {
        std::fprintf(out, "  \"%s\": %s,\n", stats::kResultFields[i].name, JsonNumber(evaluation.results[i]).c_str());
    }
    std::fprintf(out, "  \"status\": \"%s\",\n  \"likelihoodRatio\": {\n", stats::StatusName(evaluation.status));
    const std::array<End, 6> ends = Ends(evaluation.likelihoodRatio);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const double value = ends[i].value;
        const std::string text = std::isinf(value) ? (value > 0 ? "\"inf\"" : "\"-inf\"") : JsonNumber(value);
        std::fprintf(out, "    \"%s\": %s%s\n", ends[i].name, text.c_str(), i + 1 < ends.size() ? "," : "");
    }
    std::fprintf(out, "  }\n}\n");
}

}  // namespace cli
