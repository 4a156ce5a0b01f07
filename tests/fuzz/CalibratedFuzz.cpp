// Fuzz target of BerechneKalibrierteGrenzen: the number of replays and the
// seed (two int32, little-endian) in front of a call in the encoding of
// FuzzCall.h; null inputs and outputs, 4-byte alignment and any host
// floating-point state. A number of replays in range is folded into 1..4, so
// that a run stays fast: what depends on the number is the core's, and the
// export's part is only the range. The export must end on every input, write
// every non-null output, and report bad input as such.
#include <cmath>

#include "FuzzCall.h"
#include "interface/VandMod.h"
#include "stats/CalibratedBounds.h"

namespace {

constexpr std::int32_t kMaxCount = 500;
constexpr std::int32_t kFuzzReplays = 4;
constexpr int kPointers = 23;  // the 7 inputs, replays, seed, the status, 6 ends, 6 errors, polarity
constexpr int kReplays = 7;
constexpr int kSeed = 8;
constexpr int kStatus = 9;
constexpr int kFirstEnd = 10;
constexpr int kOutputs = 12;  // the six ends, then their errors
constexpr int kPolarity = 22;

double Run(void* const (&p)[kPointers]) {
    const auto in = [&p](int i) { return static_cast<const double*>(p[i]); };
    const auto integer = [&p](int i) { return static_cast<const std::int32_t*>(p[i]); };
    const auto out = [&p](int i) { return static_cast<double*>(p[kFirstEnd + i]); };
    return BerechneKalibrierteGrenzen(in(0), static_cast<const std::uint8_t*>(p[1]), integer(2), in(3), in(4), in(5),
                                      in(6), integer(kReplays), integer(kSeed),
                                      static_cast<std::int32_t*>(p[kStatus]), out(0), out(1), out(2), out(3), out(4),
                                      out(5), out(6), out(7), out(8), out(9), out(10), out(11), integer(kPolarity),
                                      "Deutsch", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader head(data, size);
    std::int32_t replays = head.Take<std::int32_t>();
    const std::int32_t seed = head.Take<std::int32_t>();
    const std::size_t headSize = size - head.Left();
    const fuzz::Call call = fuzz::Decode(data + headSize, size - headSize);
    const bool replaysInRange = replays >= 1 && replays <= stats::kMaxReplays;
    if (replaysInRange) replays = 1 + (replays - 1) % kFuzzReplays;
    const fuzz::Series series = fuzz::SeriesFor(call, kMaxCount);
    fuzz::Arena arena(call.flags & fuzz::kUnaligned);

    const double unset = 0;
    const std::int32_t unsetStatus = 0;
    void* p[kPointers] = {};
    fuzz::PlaceEvaluationInputs(arena, call, series, p);
    p[kReplays] = arena.Place(replays);
    p[kSeed] = arena.Place(seed);
    p[kStatus] = arena.Place(unsetStatus);
    for (int i = 0; i < kOutputs; ++i) p[kFirstEnd + i] = arena.Place(unset);
    p[kPolarity] = arena.Place(call.polarity);
    const bool nullInput =
        fuzz::NullMasked(call, p, kPointers, [](int i) { return i < kStatus || i == kPolarity; });

    fuzz::MarkUnwritten(p, kStatus, kFirstEnd, kOutputs);
    const double returned = fuzz::UnderHostState(call, [&p] { return Run(p); });

    fuzz::Require(fuzz::SameBits(returned, 0.0), "returns 0.0");
    const bool badInput = nullInput || call.count < 0 || call.count > kMaxCount || !replaysInRange;
    if (p[kStatus]) {
        const std::int32_t status = fuzz::ReadAt<std::int32_t>(p[kStatus]);
        fuzz::Require(status != fuzz::kUnwrittenStatus, "the status is written");
        fuzz::Require(badInput ? status == VANDMOD_STATUS_BAD_INPUT
                               : status >= VANDMOD_STATUS_OK && status <= VANDMOD_STATUS_NOT_FINITE,
                      "the status is one of the documented codes, bad input exactly when it is");
        fuzz::Require(!(call.count == 0 && !badInput) || status == VANDMOD_STATUS_EMPTY, "no shots: empty");
    }
    const auto output = [&p](int i) { return p[kFirstEnd + i] ? fuzz::ReadAt<double>(p[kFirstEnd + i]) : NAN; };
    for (int i = 0; i < kOutputs; ++i) {
        if (!p[kFirstEnd + i]) continue;
        const double value = output(i);
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        fuzz::Require(bits != fuzz::kUnwritten, "every end and error is written");
        fuzz::Require(!badInput || std::isnan(value), "no bound without a series");
    }
    // Each end is searched on its own side of the estimate, whatever its cut-off.
    fuzz::Require(!(output(1) > output(0)), "mueLower <= mueUpper");
    fuzz::Require(!(output(2) > output(3)), "sigmaLower <= sigmaUpper");
    fuzz::Require(!(output(2) < 0), "sigmaLower >= 0");
    for (int i = 0; i < 6; ++i) {
        fuzz::Require(!(output(6 + i) < 0), "an error is not negative");
        fuzz::Require(std::isnan(output(6 + i)) || !p[kFirstEnd + i] || std::isfinite(output(i)),
                      "an error only beside a finite end");
    }
    fuzz::Require(!p[0] || fuzz::Holds(p[0], series.levels), "levels are not written");
    fuzz::Require(!p[1] || fuzz::Holds(p[1], series.outcomes), "outcomes are not written");
    return 0;
}
