// The series reader on the files users have: every separator, decimal
// separator, encoding, line end and outcome word it takes, and each fault with
// the line it names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "series/SeriesFile.h"

namespace {

using Shots = std::vector<std::pair<double, int>>;

// UTF-8 text as UTF-16 with its byte-order mark, as Excel saves "Unicode text".
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        std::uint32_t c = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(more) + 1;
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    while (times-- > 0) out += text;
    return out;
}

constexpr std::size_t kMaxShots = 10;
const std::string kExcelGerman = "Stufe;Ergebnis\r\n4,5;1\r\n5;0\r\n3,75;1\r\n;\r\n;\r\n";
const Shots kExcelShots = {{4.5, 1}, {5, 0}, {3.75, 1}};

struct ReaderCase {
    const char* name;
    std::string bytes;
    Shots shots;        // what the file holds, when it is no fault
    std::string error;  // else the start of the message
};

const ReaderCase kCases[] = {
    // Separators, decimal separators, line ends.
    {"commas, LF", "level,outcome\n4,0\n6.5,1\n", {{4, 0}, {6.5, 1}}, ""},
    {"German Excel: ';', decimal comma, CRLF, empty rows", kExcelGerman, kExcelShots, ""},
    {"Excel's empty rows and fields of a third column", "Stufe;Ergebnis;\r\n4,5;1;\r\n5;0;\r\n3,75;1;\r\n;;\r\n;;",
     kExcelShots, ""},
    {"decimal point with ';'", "4.5;1\n5;0\n3.75;1\n", kExcelShots, ""},
    {"tab, decimal comma", "Stufe\tErgebnis\r\n4,5\t1\r\n5\t0\r\n3,75\t1\r\n\t\r\n", kExcelShots, ""},
    {"tab, decimal point", "4.5\t1\n5\t0\n3.75\t1\n", kExcelShots, ""},
    {"CR line ends", "Stufe,Ergebnis\r4,0\r6,1\r", {{4, 0}, {6, 1}}, ""},
    {"mixed line ends, no final one", "4,0\r\n6,1\r5,0\n7,1", {{4, 0}, {6, 1}, {5, 0}, {7, 1}}, ""},
    {"blanks, comments, tab before a comment",
     "# shots\n\n  Stufe , Ergebnis  \n 4 ,  0\t# first\n6,1 # second\n", {{4, 0}, {6, 1}}, ""},
    {"tab as a blank beside ';'", "4;\t0\n6 ;1\n", {{4, 0}, {6, 1}}, ""},
    {"one row decides: ';' before tab before ','", "a header without separator\n4,5;1\t\n", {{4.5, 1}}, ""},
    {"empty field after the outcome with ','", "4,0,\n6,1, \n", {{4, 0}, {6, 1}}, ""},
    {"levels in other spellings", "4.0e0;1\n-,5;0\n+6;1\n", {{4, 1}, {-0.5, 0}, {6, 1}}, ""},
    // Quoted fields.
    {"quoted, ';'", "\"Stufe\";\"Ergebnis\"\r\n\"4,5\";\"1\"\r\n\"5\";0\r\n 3,75 ; \"1\" \r\n", kExcelShots, ""},
    {"quoted, ','", "\"level\",\"outcome\"\n\"4.5\",\"1\"\n", {{4.5, 1}}, ""},
    {"quoted header with quotes, separators, '#' and a line end",
     "\"Stufe \"\"A\"\"; #1\nin mm\";Ergebnis\n4,5;1\n", {{4.5, 1}}, ""},
    // Encodings.
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + kExcelGerman, kExcelShots, ""},
    {"UTF-8 header beyond ASCII", "\xC3\x9C" "bergang;Z\xC3\xBCnder\n4,5;1\n5;0\n3,75;1\n", kExcelShots, ""},
    {"Windows-1252 header and comment", "\xDC" "bergang;Ergebnis # Z\xFCnder \x80\r\n4,5;1\r\n5;0\r\n3,75;1\r\n",
     kExcelShots, ""},
    {"UTF-16 LE, Excel's Unicode text", Utf16("Stufe\tErgebnis\r\n4,5\t1\r\n5\t0\r\n3,75\t1\r\n", false), kExcelShots,
     ""},
    {"UTF-16 LE, ';'", Utf16(kExcelGerman, false), kExcelShots, ""},
    {"UTF-16 BE", Utf16("Z\xC3\xBCnder;Ergebnis\n4,5;1\n5;0\n3,75;1\n", true), kExcelShots, ""},
    {"UTF-16 beyond the BMP", Utf16("# \xF0\x9F\x8E\xAF\n4,5;1\n5;0\n3,75;1\n", false), kExcelShots, ""},
    // Outcome words.
    {"outcome words in any case",
     "1;WAHR\n2;FALSCH\n3;wahr\n4;falsch\n5;Ja\n6;nein\n7;TRUE\n8;False\n9;yes\n10;NO\n",
     {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 1}, {8, 0}, {9, 1}, {10, 0}}, ""},

    // Faults, each with its line.
    {"decimal comma with ','", "4,0\n4,5,1\n", {},
     "s.csv:2: expected two fields, level and outcome, with ',' between them, found 3: if \"4,5\" is a level with a "
     "decimal comma"},
    {"quoted decimal comma with ','", "4,0\n\"4,5\",1\n", {},
     "s.csv:2: level \"4,5\" has a decimal comma, which a file with ',' between the fields cannot have"},
    {"thousands separator", "Stufe;Ergebnis\n1.234,5;1\n", {}, "s.csv:2: level \"1.234,5\" is not a number"},
    {"two decimal commas", "4,5,5;1\n", {}, "s.csv:1: level \"4,5,5\" is not a number"},
    {"one field", "4;0\n4\n", {}, "s.csv:2: expected two fields, level and outcome, with ';' between them, found 1"},
    {"three fields", "4\t0\t1\n", {}, "s.csv:1: expected two fields, level and outcome, with a tab between them, found 3"},
    {"level missing", "Stufe;Ergebnis\n;1\n", {}, "s.csv:2: the level is missing"},
    {"level not a number", "4,0\n\n4x,1\n", {}, "s.csv:3: level \"4x\" is not a number"},
    {"line end inside quotes before a level", "\"\n4\";1\n", {}, "s.csv:1: level \" 4\" is not a number"},
    {"level infinite", "1e999,1\n", {}, "s.csv:1: level \"1e999\" is not a finite number"},
    {"level NaN", "nan;1\n", {}, "s.csv:1: level \"nan\" is not a finite number"},
    {"outcome missing", "4;\n", {}, "s.csv:1: the outcome is missing"},
    {"outcome 2", "# c\n4,2\n", {}, "s.csv:2: outcome \"2\" is neither 0 nor 1"},
    {"outcome a word of no meaning", "4;vielleicht\n", {}, "s.csv:1: outcome \"vielleicht\" is neither 0 nor 1"},
    {"outcome with a decimal", "4;1,0\n", {}, "s.csv:1: outcome \"1,0\" is neither 0 nor 1"},
    {"Windows-1252 quoted as UTF-8", "4;\xFC" "ber\n", {}, "s.csv:1: outcome \"\xC3\xBC" "ber\" is neither"},
    {"UTF-8 quoted as it is", "4;\xC3\xBC" "ber\n", {}, "s.csv:1: outcome \"\xC3\xBC" "ber\" is neither"},
    {"header after a shot", "4,0\nlevel,outcome\n", {}, "s.csv:2: level \"level\" is not a number"},
    {"long field cut short", "4;" + std::string(60, 'x') + "\n", {},
     "s.csv:1: outcome \"" + std::string(40, 'x') + "...\" is neither"},
    {"quote never closed", "4;1\n\"5;1\n6;0\n", {}, "s.csv:2: the quote that opens here is never closed"},
    {"text after a closing quote", "4;1\n\"5\"x;1\n", {}, "s.csv:2: text after the closing quote of \"5\""},
    {"line numbers with CR ends", "4,0\r5,1\r4,x\r", {}, "s.csv:3: outcome \"x\""},
    {"line numbers after a quoted line end", "\"a\nb\";c\n4;1\n5;x\n", {}, "s.csv:4: outcome \"x\""},
    {"line numbers with CRLF and blank lines", "4;1\r\n\r\n5;x\r\n", {}, "s.csv:3: outcome \"x\""},
    {"UTF-16 without byte-order mark", std::string("4\0;\0" "1\0\r\0\n\0", 10), {},
     "s.csv:1: a NUL byte: if this is UTF-16 text, it needs its byte-order mark"},
    {"NUL byte after the first line", std::string("4;1\r\n5\0;0\n", 10), {}, "s.csv:2: a NUL byte"},
    {"UTF-16 with a NUL character", Utf16("4;1\n", false) + std::string("\0\0", 2), {},
     "s.csv:2: a NUL character"},
    {"UTF-16 cut in a character", Utf16("4;1\n5;0", false) + "5", {},
     "s.csv:2: the UTF-16 text ends in the middle of a character"},
    {"too many shots", "Stufe;Ergebnis\n" + Repeat("5;1\n", kMaxShots + 1), {}, "s.csv:12: too many"},
    {"as many shots as allowed", Repeat("5;1\n", kMaxShots), Shots(kMaxShots, {5, 1}), ""},
    // A series without shots.
    {"empty file", "", {}, "s.csv: no shots"},
    {"header only", "Stufe;Ergebnis\r\n", {}, "s.csv: no shots"},
    {"empty rows and comments only", "# nothing yet\r\n;;\r\n;;\r\n", {}, "s.csv: no shots"},
    {"UTF-16 byte-order mark only", "\xFF\xFE", {}, "s.csv: no shots"},
};

TEST(SeriesReader, ReadsWhatUsersHaveAndNamesEachFault) {
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        series::Series got;
        got.levels.push_back(99);  // whatever the caller held before is gone
        std::string error;
        const bool ok = series::ParseSeries(c.bytes, "s.csv", kMaxShots, "too many", got, error);
        if (c.error.empty()) {
            EXPECT_TRUE(ok) << error;
            Shots shots;
            for (std::size_t i = 0; i < got.levels.size(); ++i) shots.emplace_back(got.levels[i], got.outcomes[i]);
            EXPECT_EQ(shots, c.shots);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

}  // namespace
