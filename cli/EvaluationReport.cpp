#include "EvaluationReport.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "TextNumber.h"

namespace cli {

void PrintEvaluationText(std::FILE* out, const stats::Evaluation& evaluation, char decimalSeparator) {
    for (int i = 0; i < stats::kResultCount; ++i) {
        std::fprintf(out, "%-15s %s\n", stats::kResultFields[i].name,
                     TextNumber(evaluation.results[i], decimalSeparator).c_str());
    }
    std::fprintf(out, "%-15s %s\n", "status", stats::StatusName(evaluation.status));
    for (const stats::NamedEnd& end : stats::NamedEnds(evaluation.likelihoodRatio)) {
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
    for (const stats::NamedEnd& end : stats::NamedEnds(evaluation.likelihoodRatio)) {
        if (std::isinf(end.value)) {
            ends[end.name] = end.value > 0 ? "inf" : "-inf";
        } else {
            ends[end.name] = end.value;
        }
    }
    std::fprintf(out, "%s\n", JsonText(json).c_str());
}

}  // namespace cli
