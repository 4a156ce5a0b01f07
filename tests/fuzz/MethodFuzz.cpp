// Fuzz target of BerechneBelastungNachMethode: the method's parameters
// (int32 method, f64 step, start, sigma guess, probability, int32 shots of
// 3pod's second and third phase, f64 resolution, little-endian) in front of a
// call in the encoding of FuzzCall.h; null inputs, 4-byte alignment and any
// host floating-point state. The export must end on every input, give NaN
// where it has no series or method to work with, and write nothing.
#include <cmath>
#include <cstring>

#include "FuzzCall.h"
#include "interface/VandMod.h"
#include "methods/Method.h"

namespace {

constexpr std::int32_t kMaxCount = 499;  // as BerechneBelastung: room for the proposal
constexpr int kPointers = 14;            // levels, outcomes, count, upper, lower, the 8 parameters, polarity

struct Parameters {
    std::int32_t method;
    double step, start, sigmaGuess, probability;
    std::int32_t phaseTwo, phaseThree;
    double resolution;
};

double Run(void* const (&p)[kPointers]) {
    const auto real = [&p](int i) { return static_cast<const double*>(p[i]); };
    const auto integer = [&p](int i) { return static_cast<const std::int32_t*>(p[i]); };
    return BerechneBelastungNachMethode(real(0), static_cast<const std::uint8_t*>(p[1]), integer(2), real(3), real(4),
                                        integer(5), real(6), real(7), real(8), real(9), integer(10), integer(11),
                                        real(12), integer(13), "Deutsch", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader head(data, size);
    Parameters m;
    m.method = head.Take<std::int32_t>();
    m.step = head.Take<double>();
    m.start = head.Take<double>();
    m.sigmaGuess = head.Take<double>();
    m.probability = head.Take<double>();
    m.phaseTwo = head.Take<std::int32_t>();
    m.phaseThree = head.Take<std::int32_t>();
    m.resolution = head.Take<double>();
    const std::size_t headSize = size - head.Left();
    const fuzz::Call call = fuzz::Decode(data + headSize, size - headSize);
    const fuzz::Series series = fuzz::SeriesFor(call, kMaxCount);
    fuzz::Arena arena(call.flags & fuzz::kUnaligned);

    void* p[kPointers] = {
        arena.Place(series.levels.data(), series.levels.size() * sizeof(double)),
        arena.Place(series.outcomes.data(), series.outcomes.size()),
        arena.Place(call.count),
        arena.Place(call.upper),
        arena.Place(call.lower),
        arena.Place(m.method),
        arena.Place(m.step),
        arena.Place(m.start),
        arena.Place(m.sigmaGuess),
        arena.Place(m.probability),
        arena.Place(m.phaseTwo),
        arena.Place(m.phaseThree),
        arena.Place(m.resolution),
        arena.Place(call.polarity),
    };
    const bool anyNull = fuzz::NullMasked(call, p, kPointers, [](int) { return true; });

    const double level = fuzz::UnderHostState(call, [&p] { return Run(p); });
    if (call.flags & fuzz::kHostState) {
        fuzz::Require(fuzz::SameBits(level, Run(p)), "the host's floating-point state changes nothing");
    }

    const bool noMethod = m.method < 0 || m.method >= methods::kMethodCount;
    if (anyNull || noMethod || call.count < 0 || call.count > kMaxCount) {
        fuzz::Require(std::isnan(level), "no level without a usable series and method");
    }
    // The library's rule gives +-inf where the midpoint of the limits overflows, as BerechneBelastung does.
    fuzz::Require(m.method == 0 || !std::isinf(level), "another method's level is finite or NaN");
    fuzz::Require(!p[0] || fuzz::Holds(p[0], series.levels), "levels are not written");
    fuzz::Require(!p[1] || fuzz::Holds(p[1], series.outcomes), "outcomes are not written");
    return 0;
}
