#include "JsonText.h"

#include <charconv>
#include <cstdlib>

namespace cli {

std::string JsonText(const nlohmann::ordered_json& json) {
    const std::string dumped = json.dump(2);
    std::string text;
    text.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size();) {
        const char c = dumped[i];
        if (c == '"') {
            // A string, escapes included, goes through as it is.
            std::size_t end = i + 1;
            while (end < dumped.size() && dumped[end] != '"') end += dumped[end] == '\\' ? 2 : 1;
            text.append(dumped, i, end + 1 - i);
            i = end + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < dumped.size() && std::string("+-.0123456789eE").find(dumped[end]) != std::string::npos) ++end;
            const std::string number = dumped.substr(i, end - i);
            if (number.find_first_of(".eE") == std::string::npos) {
                text += number;  // an integer is exact as it stands
            } else {
                // nlohmann's digits read back as the double itself, so strtod
                // recovers it exactly.
                char shortest[32];
                const std::to_chars_result r =
                    std::to_chars(shortest, shortest + sizeof shortest, std::strtod(number.c_str(), nullptr));
                text.append(shortest, r.ptr);
            }
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

}  // namespace cli
