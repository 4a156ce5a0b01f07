// Reading a test series from a CSV file: one "level,outcome" line per shot.
#ifndef VANDMOD_SERIES_SERIES_FILE_H
#define VANDMOD_SERIES_SERIES_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace series {

struct Series {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;  // 0 or 1, as written in the file
};

// Reads path into series, keeping at most maxShots shots. Accepted: an optional
// header line before the first shot, lines that are blank or start with '#',
// comments after '#', blanks around the fields, CRLF line ends and a UTF-8
// byte-order mark. A level is a finite decimal number, an outcome exactly 0 or
// 1. On the first fault returns false and sets error to "FILE:LINE: what"
// ("FILE: what" when the file cannot be read); a shot beyond maxShots is a
// fault, reported with the text tooMany.
bool ReadSeries(const std::string& path, std::size_t maxShots, const std::string& tooMany, Series& series,
                std::string& error);

}  // namespace series

#endif
