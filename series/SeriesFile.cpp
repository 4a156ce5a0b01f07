#include "SeriesFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace series {
namespace {

// Far beyond 500 shots with comments: a bigger file is no series, and reading
// it all would only cost memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// A field quoted in a message is cut after this many bytes.
constexpr std::size_t kMaxQuotedBytes = 40;
// The separators in the order they win when one row could be split by several.
constexpr char kSeparators[] = {';', '\t', ','};

struct OutcomeWord {
    const char* text;  // lower case
    std::uint8_t outcome;
};
constexpr OutcomeWord kOutcomeWords[] = {
    {"0", 0},     {"1", 1},    {"false", 0}, {"true", 1}, {"falsch", 0},
    {"wahr", 1},  {"no", 0},   {"yes", 1},   {"nein", 0}, {"ja", 1},
};

// Windows-1252's characters 0x80 to 0x9F; its five unused codes become U+FFFD.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// ---- From the file's bytes to UTF-8 text

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. A
// Windows-1252 text with any character beyond ASCII fails it.
bool IsUtf8(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        std::size_t more = 0;
        std::uint32_t c = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, c = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        if (more == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return false;
        if (more == 3 && (c < 0x10000 || c > 0x10FFFF)) return false;
        i += more + 1;
    }
    return true;
}

// A lone surrogate becomes U+FFFD: it can only stand in a header or a comment,
// since no level or outcome has one.
bool DecodeUtf16(const std::string& bytes, bool bigEndian, std::string& text, std::string& fault) {
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const std::uint32_t first = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::size_t i = 2;  // after the byte-order mark
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c == 0) {
            fault = "a NUL character, which no series has";
            return false;
        }
        AppendUtf8(text, c);
    }
    if (i < bytes.size()) {
        fault = "the UTF-16 text ends in the middle of a character";
        return false;
    }
    return true;
}

// The file's text as UTF-8. On a fault, text holds what was decoded before it,
// so that its line can be counted.
bool Decode(const std::string& bytes, std::string& text, std::string& fault) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return DecodeUtf16(bytes, false, text, fault);
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return DecodeUtf16(bytes, true, text, fault);
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        text = bytes.substr(0, nul);
        fault = "a NUL byte: if this is UTF-16 text, it needs its byte-order mark (Excel's \"Unicode text\" has one)";
        return false;
    }
    const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (IsUtf8(bytes)) {
        text = bytes.substr(start);
        return true;
    }
    text.clear();
    for (const char byte : bytes) {
        const unsigned char b = static_cast<unsigned char>(byte);
        AppendUtf8(text, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b);
    }
    return true;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The line a position of the text is on, counting CRLF, LF and CR as one line end each.
int LineAt(const std::string& text, std::size_t end) {
    int line = 1;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    }
    return line;
}

// ---- From the text to rows of fields

// A tab is a blank around the fields unless it separates them.
bool IsBlank(char c, char separator) {
    return c != separator && (c == ' ' || c == '\t' || c == '\f' || c == '\v');
}

std::string Trim(const std::string& field, char separator) {
    std::size_t first = 0, last = field.size();
    while (first < last && IsBlank(field[first], separator)) ++first;
    while (last > first && IsBlank(field[last - 1], separator)) --last;
    return field.substr(first, last - first);
}

// A field for a message: in quotes, on one line, cut short if long (at a
// character's first byte).
std::string Quoted(const std::string& field) {
    std::string shown = field;
    if (shown.size() > kMaxQuotedBytes) {
        std::size_t cut = kMaxQuotedBytes;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut) + "...";
    }
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return "\"" + shown + "\"";
}

struct Row {
    int line = 0;  // where the row starts
    std::vector<std::string> fields;  // unquoted, blanks around them removed
};

struct Rows {
    std::vector<Row> rows;
    std::string fault;  // what ends the rows early, if anything
    int faultLine = 0;
};

// Splits the text into rows at the line ends outside quotes, and the rows into
// fields at the separator. A quote opens a quoted field only at the start of a
// field, as Excel writes them; a quoted field may span lines.
Rows SplitRows(const std::string& text, char separator) {
    Rows out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    int line = 1;
    const auto skipLineEnd = [&] {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
    };
    const auto endsField = [&](std::size_t k) { return text[k] == separator || text[k] == '#' || IsLineEnd(text[k]); };
    while (i < n) {
        Row row;
        row.line = line;
        for (;;) {
            while (i < n && IsBlank(text[i], separator)) ++i;
            std::string field;
            if (i < n && text[i] == '"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i == n) {
                        out.fault = "the quote that opens here is never closed";
                        out.faultLine = opened;
                        return out;
                    }
                    if (text.compare(i, 2, "\"\"") == 0) {
                        field += '"';
                        i += 2;
                    } else if (text[i] == '"') {
                        ++i;
                        break;
                    } else if (IsLineEnd(text[i])) {
                        field += '\n';
                        skipLineEnd();
                    } else {
                        field += text[i++];
                    }
                }
                while (i < n && IsBlank(text[i], separator)) ++i;
                if (i < n && !endsField(i)) {
                    out.fault = "text after the closing quote of " + Quoted(field);
                    out.faultLine = line;
                    return out;
                }
            } else {
                const std::size_t start = i;
                while (i < n && !endsField(i)) ++i;
                field = text.substr(start, i - start);
            }
            row.fields.push_back(Trim(field, separator));
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        while (i < n && !IsLineEnd(text[i])) ++i;  // a comment
        if (i < n) skipLineEnd();
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::size_t FilledFields(const Row& row) {
    std::size_t filled = 0;
    for (const std::string& field : row.fields) filled += field.empty() ? 0 : 1;
    return filled;
}

// The separator that first splits a row into two filled fields or more. A file
// without such a row ("4;" or Excel's empty rows only) is split by the first
// separator it has at all, so that its fault is told in its own terms; one
// without any, by ','.
char FindSeparator(const std::string& text) {
    char filled = 0, split = 0;
    int filledLine = INT_MAX, splitLine = INT_MAX;
    for (const char separator : kSeparators) {
        for (const Row& row : SplitRows(text, separator).rows) {
            if (row.line >= filledLine) break;
            if (row.fields.size() >= 2 && row.line < splitLine) {
                split = separator;
                splitLine = row.line;
            }
            if (FilledFields(row) >= 2) {
                filled = separator;
                filledLine = row.line;
                break;
            }
        }
    }
    return filled ? filled : split ? split : ',';
}

// ---- From the fields to a shot

// The whole field must be the number: "4x" or "4 5" is no level. With ';' or a
// tab between the fields the decimal separator may be a comma.
bool ParseLevel(const std::string& field, char separator, double& value) {
    std::string number = field;
    const std::size_t comma = number.find(',');
    if (separator != ',' && comma != std::string::npos) {
        if (number.find(',', comma + 1) != std::string::npos || number.find('.') != std::string::npos) return false;
        number[comma] = '.';
    }
    // strtod would pass over blanks that a quoted field keeps.
    if (number.empty() || std::isspace(static_cast<unsigned char>(number[0]))) return false;
    char* end = nullptr;
    value = std::strtod(number.c_str(), &end);
    return *end == '\0';
}

// A header names the columns: its first field starts with a letter (or a
// character beyond ASCII, such as the 'Ü' of "Übergang") and is not a number
// such as "nan".
bool LooksLikeHeader(const std::string& first, char separator) {
    if (first.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(first[0]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
    double ignored;
    return letter && !ParseLevel(first, separator, ignored);
}

bool ParseOutcome(const std::string& field, std::uint8_t& outcome) {
    std::string lower = field;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const OutcomeWord& word : kOutcomeWords) {
        if (lower == word.text) {
            outcome = word.outcome;
            return true;
        }
    }
    return false;
}

bool IsDigits(const std::string& field) {
    const std::size_t from = !field.empty() && (field[0] == '-' || field[0] == '+') ? 1 : 0;
    return field.size() > from && field.find_first_not_of("0123456789", from) == std::string::npos;
}

std::string SeparatorName(char separator) { return separator == '\t' ? "a tab" : "'" + std::string(1, separator) + "'"; }

std::string WrongFieldCount(const std::vector<std::string>& fields, char separator) {
    std::string what = "expected two fields, level and outcome, with " + SeparatorName(separator) +
                       " between them, found " + std::to_string(fields.size());
    // "4,5,1": the level 4.5 written with a decimal comma in a file separated by commas.
    if (separator == ',' && fields.size() == 3 && IsDigits(fields[0]) && IsDigits(fields[1])) {
        what += ": if " + Quoted(fields[0] + "," + fields[1]) +
                " is a level with a decimal comma, write it with a point, or put ';' or a tab between the fields";
    } else if (fields.size() > 2) {
        // A column of remarks beside the two is the likely cause: which column is which cannot be guessed.
        what += ": a series file has the level and outcome columns only";
    }
    return what;
}

}  // namespace

bool ParseSeries(const std::string& bytes, const std::string& name, std::size_t maxShots, const std::string& tooMany,
                 Series& series, std::string& error) {
    series = Series();
    const auto fail = [&](int line, const std::string& what) {
        error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    std::string text, fault;
    if (!Decode(bytes, text, fault)) return fail(LineAt(text, text.size()), fault);

    const char separator = FindSeparator(text);
    const Rows rows = SplitRows(text, separator);
    bool headerAllowed = true;
    for (const Row& row : rows.rows) {
        if (FilledFields(row) == 0) continue;
        if (headerAllowed) {
            headerAllowed = false;
            if (LooksLikeHeader(row.fields[0], separator)) continue;
        }
        std::vector<std::string> fields = row.fields;
        while (fields.size() > 2 && fields.back().empty()) fields.pop_back();
        if (fields.size() != 2) return fail(row.line, WrongFieldCount(fields, separator));

        const std::string& levelField = fields[0];
        const std::string& outcomeField = fields[1];
        double level = 0;
        if (levelField.empty()) return fail(row.line, "the level is missing");
        if (separator == ',' && levelField.find(',') != std::string::npos) {
            return fail(row.line, "level " + Quoted(levelField) +
                                      " has a decimal comma, which a file with ',' between the fields cannot have: "
                                      "write it with a point, or put ';' or a tab between the fields");
        }
        if (!ParseLevel(levelField, separator, level)) {
            return fail(row.line, "level " + Quoted(levelField) + " is not a number");
        }
        if (!std::isfinite(level)) return fail(row.line, "level " + Quoted(levelField) + " is not a finite number");
        std::uint8_t outcome = 0;
        if (outcomeField.empty()) return fail(row.line, "the outcome is missing");
        if (!ParseOutcome(outcomeField, outcome)) {
            return fail(row.line, "outcome " + Quoted(outcomeField) +
                                      " is neither 0 nor 1 (nor false/true, falsch/wahr, no/yes, nein/ja)");
        }
        if (series.levels.size() == maxShots) return fail(row.line, tooMany);
        series.levels.push_back(level);
        series.outcomes.push_back(outcome);
    }
    if (!rows.fault.empty()) return fail(rows.faultLine, rows.fault);
    if (series.levels.empty()) {
        error = name + ": no shots: the file has no row with a level and an outcome";
        return false;
    }
    return true;
}

bool ReadSeries(const std::string& path, std::size_t maxShots, const std::string& tooMany, Series& series,
                std::string& error) {
    series = Series();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk), file.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > kMaxFileBytes) {
            error = path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, which no series is";
            return false;
        }
    }
    if (file.bad()) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return ParseSeries(bytes, path, maxShots, tooMany, series, error);
}

}  // namespace series
