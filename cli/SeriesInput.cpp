#include "SeriesInput.h"

#include <cstdio>

#include "engine/Vandrix.h"

namespace cli {

bool ReadSeriesFile(const std::string& path, SeriesUse use, series::Series& series) {
    const std::string capacity = std::to_string(Vandrix::Capacity);
    const bool next = use == SeriesUse::NextLevel;
    const std::size_t maxShots = Vandrix::Capacity - (next ? 1 : 0);
    const std::string tooMany = "more than " + std::to_string(maxShots) + " shots: a series holds at most " + capacity +
                                (next ? ", and the next level takes one of them" : "");
    std::string error;
    if (series::ReadSeries(path, maxShots, tooMany, series, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

}  // namespace cli
