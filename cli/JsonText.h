// A JSON document as our programs print it: nlohmann-json builds, escapes and
// indents it, and every number is the shortest decimal that reads back as the
// same double. nlohmann writes numbers that read back exactly, but by Grisu2,
// which gives a digit more than needed for about one double in a thousand;
// std::to_chars gives the shortest.
#ifndef VANDMOD_CLI_JSON_TEXT_H
#define VANDMOD_CLI_JSON_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

namespace cli {

// The document indented by two spaces, without a final line break.
std::string JsonText(const nlohmann::ordered_json& json);

}  // namespace cli

#endif
