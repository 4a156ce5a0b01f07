// Writing the caller's outputs: through memcpy, because a 32-bit host aligns
// doubles only to 4 bytes, and only those the caller passed (a null output is
// skipped, the others are still written).
#ifndef VANDMOD_INTERFACE_CALLER_OUTPUTS_H
#define VANDMOD_INTERFACE_CALLER_OUTPUTS_H

#include <cstdint>
#include <cstring>

#include "stats/LikelihoodRatioBounds.h"

namespace vandmod {

inline void WriteInt32(std::int32_t* p, std::int32_t value) {
    if (p) std::memcpy(p, &value, sizeof value);
}

// Six outputs in the order of the ends of stats::LikelihoodRatioBounds, which
// is the order in which every bounds export takes them.
struct EndOutputs {
    double* end[stats::kEndCount];

    void Write(const stats::LikelihoodRatioBounds& bounds) const {
        const auto ends = stats::NamedEnds(bounds);
        for (int i = 0; i < stats::kEndCount; ++i) {
            if (end[i]) std::memcpy(end[i], &ends[i].value, sizeof(double));
        }
    }
};

}  // namespace vandmod

#endif
