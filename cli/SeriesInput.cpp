/*
 * Reads a command's series through series::ReadSeries and converts it to the log scale through
 * stats::LevelsToLog. Either fault is printed on standard error, and the result is false.
 */
#include "SeriesInput.h"

#include <cstdio>

#include "TextNumber.h"
#include "engine/Vandrix.h"
#include "stats/LogLevels.h"

namespace cli {

bool ReadSeriesFile(const std::string& path, SeriesUse use, series::Series& series) {
    const std::string capacity = std::to_string(Vandrix::Capacity);
    const bool next = use == SeriesUse::NextLevel;
    // Example: for NextLevel one slot is kept free, so a series may hold only Capacity − 1 shots.
    const std::size_t maxShots = Vandrix::Capacity - (next ? 1 : 0);
    const std::string tooMany = "more than " + std::to_string(maxShots) + " shots: a series holds at most " + capacity +
                                (next ? ", and the next level takes one of them" : "");
    std::string error;
    if (series::ReadSeries(path, maxShots, tooMany, series, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

bool SeriesToLogScale(const char* command, const std::string& path, series::Series& series) {
    std::size_t bad = 0;
    if (stats::LevelsToLog(series, &bad)) return true;
    // bad is a zero-based index, so it is shown plus one as the shot number. The level is always
    // written with '.'.
    std::fprintf(stderr, "%s: %s: --log-levels needs levels above 0, and shot %zu is at %s\n", command, path.c_str(),
                 bad + 1, TextNumber(series.levels[bad], '.').c_str());
    return false;
}

}  // namespace cli
