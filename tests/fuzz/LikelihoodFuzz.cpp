// Fuzz target of BerechneLikelihoodGrenzen: the inputs of BerechneErgebnis in
// the same encoding (see FuzzCall.h), so the two targets share their seeds;
// null inputs and outputs, 4-byte alignment and any host floating-point state.
// The export must end on every input (libFuzzer's timeout catches a hang),
// write every non-null output, and report bad input as such.
#include <cmath>

#include "FuzzCall.h"
#include "interface/VandMod.h"

namespace {

constexpr std::int32_t kMaxCount = 500;
constexpr int kPointers = 15;  // the 7 inputs, the status, the 6 ends, polarity
constexpr int kStatus = 7;
constexpr int kFirstEnd = 8;
constexpr int kEnds = 6;
constexpr int kPolarity = 14;

double Run(void* const (&p)[kPointers]) {
    const auto in = [&p](int i) { return static_cast<const double*>(p[i]); };
    const auto end = [&p](int i) { return static_cast<double*>(p[kFirstEnd + i]); };
    return BerechneLikelihoodGrenzen(in(0), static_cast<const std::uint8_t*>(p[1]),
                                     static_cast<const std::int32_t*>(p[2]), in(3), in(4), in(5), in(6),
                                     static_cast<std::int32_t*>(p[kStatus]), end(0), end(1), end(2), end(3), end(4),
                                     end(5), static_cast<const std::int32_t*>(p[kPolarity]), "Deutsch", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Call call = fuzz::Decode(data, size);
    const fuzz::Series series = fuzz::SeriesFor(call, kMaxCount);
    fuzz::Arena arena(call.flags & fuzz::kUnaligned);

    const double unset = 0;
    const std::int32_t unsetStatus = 0;
    void* p[kPointers] = {};
    fuzz::PlaceEvaluationInputs(arena, call, series, p);
    p[kStatus] = arena.Place(unsetStatus);
    for (int i = 0; i < kEnds; ++i) p[kFirstEnd + i] = arena.Place(unset);
    p[kPolarity] = arena.Place(call.polarity);
    const bool nullInput =
        fuzz::NullMasked(call, p, kPointers, [](int i) { return i < kStatus || i == kPolarity; });

    fuzz::MarkUnwritten(p, kStatus, kFirstEnd, kEnds);
    const double returned = fuzz::UnderHostState(call, [&p] { return Run(p); });

    fuzz::Require(fuzz::SameBits(returned, 0.0), "returns 0.0");
    const bool badInput = nullInput || call.count < 0 || call.count > kMaxCount;
    if (p[kStatus]) {
        const std::int32_t status = fuzz::ReadAt<std::int32_t>(p[kStatus]);
        fuzz::Require(status != fuzz::kUnwrittenStatus, "the status is written");
        fuzz::Require(badInput ? status == VANDMOD_STATUS_BAD_INPUT
                               : status >= VANDMOD_STATUS_OK && status <= VANDMOD_STATUS_NOT_FINITE,
                      "the status is one of the documented codes, bad input exactly when it is");
        fuzz::Require(!(call.count == 0 && !badInput) || status == VANDMOD_STATUS_EMPTY, "no shots: empty");
    }
    for (int i = 0; i < kEnds; ++i) {
        if (!p[kFirstEnd + i]) continue;
        const double value = fuzz::ReadAt<double>(p[kFirstEnd + i]);
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        fuzz::Require(bits != fuzz::kUnwritten, "every end is written");
        fuzz::Require(!badInput || std::isnan(value), "no bound without a series");
    }
    // The regions are intervals: a lower end never lies above its upper end.
    const auto end = [&p](int i) {
        return p[kFirstEnd + i] ? fuzz::ReadAt<double>(p[kFirstEnd + i]) : NAN;
    };
    fuzz::Require(!(end(1) > end(0)), "mueLower <= mueUpper");
    fuzz::Require(!(end(2) > end(3)), "sigmaLower <= sigmaUpper");
    fuzz::Require(!(end(2) < 0), "sigmaLower >= 0");
    fuzz::Require(!p[0] || fuzz::Holds(p[0], series.levels), "levels are not written");
    fuzz::Require(!p[1] || fuzz::Holds(p[1], series.outcomes), "outcomes are not written");
    return 0;
}
