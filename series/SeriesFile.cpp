#include "SeriesFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace series {
namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(Trim(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

// The whole field must be the number: "4x" or "4 5" is no level.
bool ParseLevel(const std::string& field, double& value) {
    if (field.empty()) return false;
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return *end == '\0';
}

// A header names the columns: its first field is a word, not a number.
bool LooksLikeHeader(const std::vector<std::string>& fields) {
    double ignored;
    return !fields[0].empty() && std::isalpha(static_cast<unsigned char>(fields[0][0])) &&
           !ParseLevel(fields[0], ignored);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool ReadSeries(const std::string& path, std::size_t maxShots, const std::string& tooMany, Series& series,
                std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    series = Series();
    std::string line;
    int number = 0;
    bool headerAllowed = true;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(file, line)) {
        ++number;
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (Trim(line).empty()) continue;

        const std::vector<std::string> fields = SplitFields(line);
        if (headerAllowed && LooksLikeHeader(fields)) {
            headerAllowed = false;
            continue;
        }
        headerAllowed = false;
        if (fields.size() != 2) {
            return fail("expected two fields \"level,outcome\", found " + std::to_string(fields.size()));
        }
        double level = 0;
        if (fields[0].empty()) return fail("the level is missing");
        if (!ParseLevel(fields[0], level)) return fail("level " + Quoted(fields[0]) + " is not a number");
        if (!std::isfinite(level)) return fail("level " + Quoted(fields[0]) + " is not a finite number");
        if (fields[1].empty()) return fail("the outcome is missing");
        if (fields[1] != "0" && fields[1] != "1") {
            return fail("outcome " + Quoted(fields[1]) + " is neither 0 nor 1");
        }
        if (series.levels.size() == maxShots) {
            return fail(tooMany);
        }
        series.levels.push_back(level);
        series.outcomes.push_back(fields[1] == "1" ? 1 : 0);
    }
    if (file.bad()) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace series
