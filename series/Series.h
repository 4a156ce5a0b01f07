// A test series: the shots in the order they were fired, as the file reader
// gives them and as the evaluation takes them.
#ifndef VANDMOD_SERIES_SERIES_H
#define VANDMOD_SERIES_SERIES_H

#include <cstdint>
#include <vector>

namespace series {

struct Series {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;  // outcome codes: 0 or 1 from the reader, whatever word the file used
};

}  // namespace series

#endif
