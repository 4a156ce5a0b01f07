// Fuzz target of BerechneBelastung: any count, levels of any bit pattern, any
// outcome bytes, limits and polarity, null pointers, 4-byte alignment and any
// host floating-point state (see FuzzCall.h for the input layout).
#include <cmath>

#include "FuzzCall.h"
#include "interface/VandMod.h"

namespace {

constexpr std::int32_t kMaxCount = 499;  // the next level goes into entry count
constexpr int kPointers = 6;

// The pointer arguments in their order.
double Run(const void* const (&p)[kPointers]) {
    return BerechneBelastung(static_cast<const double*>(p[0]), static_cast<const std::uint8_t*>(p[1]),
                             static_cast<const std::int32_t*>(p[2]), static_cast<const double*>(p[3]),
                             static_cast<const double*>(p[4]), static_cast<const std::int32_t*>(p[5]), "Deutsch",
                             nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Call call = fuzz::Decode(data, size);
    const fuzz::Series series = fuzz::SeriesFor(call, kMaxCount);
    fuzz::Arena arena(call.flags & fuzz::kUnaligned);

    const void* p[kPointers] = {
        arena.Place(series.levels.data(), series.levels.size() * sizeof(double)),
        arena.Place(series.outcomes.data(), series.outcomes.size()),
        arena.Place(call.count),
        arena.Place(call.upper),
        arena.Place(call.lower),
        arena.Place(call.polarity),
    };
    bool anyNull = false;
    if (call.flags & fuzz::kNullInputs) {
        for (int i = 0; i < kPointers; ++i) {
            if (call.nullMask & (1u << i)) {
                p[i] = nullptr;
                anyNull = true;
            }
        }
    }

    double level;
    if (call.flags & fuzz::kHostState) {
        const fuzz::HostFloatingPoint host(call.mxcsr, call.x87);
        host.Load();
        level = Run(p);
        fuzz::Require(host.Restored(), "the host's floating-point state is handed back");
        fuzz::Require(fuzz::SameBits(level, Run(p)), "the host's floating-point state changes nothing");
    } else {
        level = Run(p);
    }

    if (anyNull || call.count < 0 || call.count > kMaxCount) {
        fuzz::Require(std::isnan(level), "no level without a usable series");
    }
    fuzz::Require(!p[0] || fuzz::Holds(p[0], series.levels), "levels are not written");
    fuzz::Require(!p[1] || fuzz::Holds(p[1], series.outcomes), "outcomes are not written");
    return 0;
}
