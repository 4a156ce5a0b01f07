#include "EvaluationReport.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "TextNumber.h"

namespace cli {
namespace {

struct End {
    const char* name;  // the JSON key; the text line is "lr" and the name with a capital
    double value;
};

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
    nlohmann::ordered_json json;  // keys in the order they are set
    for (int i = 0; i < stats::kResultCount; ++i) json[stats::kResultFields[i].name] = evaluation.results[i];
    json["status"] = stats::StatusName(evaluation.status);
    nlohmann::ordered_json& ends = json["likelihoodRatio"] = nlohmann::ordered_json::object();
    for (const End& end : Ends(evaluation.likelihoodRatio)) {
        if (std::isinf(end.value)) {
            ends[end.name] = end.value > 0 ? "inf" : "-inf";
        } else {
            ends[end.name] = end.value;
        }
    }
    std::fprintf(out, "%s\n", JsonText(json).c_str());
}

}  // namespace cli
