// Fuzz target of BerechneErgebnis: any count, levels of any bit pattern, any
// outcome bytes, limits, percent levels and polarity, null inputs and outputs,
// 4-byte alignment, any host floating-point state, and the runaway prompt
// answered from the input (see FuzzCall.h for the layout).
#include <cmath>
#include <stdexcept>
#include <string>

#include "FuzzCall.h"
#include "toolkit/MessageBox.h"
#include "interface/VandMod.h"

namespace {

constexpr std::int32_t kMaxCount = 500;
constexpr int kPointers = 17;
constexpr int kFirstOutput = 7;
constexpr int kOutputs = 9;
// A signalling NaN: arithmetic never yields one, so an output still holding it
// was not written.

// Answers the runaway prompt with the input's answers, then No; an answer byte
// kThrowAnswer throws instead. Set for the calling thread while it lives.
class Responder {
public:
    explicit Responder(const fuzz::Call& call) {
        toolkit::headless::SetResponder([&call, this](const std::string&, const std::string& caption, unsigned flags) {
            fuzz::Require(caption == "Fehler", "the prompt is captioned Fehler");
            fuzz::Require(flags == (toolkit::kMbYesNo | toolkit::kMbIconWarning), "the prompt asks Yes or No");
            if (asked_ >= fuzz::kAnswers) return toolkit::kIdNo;
            const std::uint8_t answer = call.answers[asked_++];
            if (answer == fuzz::kThrowAnswer) throw std::runtime_error("no answer");
            return static_cast<int>(answer);
        });
    }
    ~Responder() { toolkit::headless::SetResponder(nullptr); }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

private:
    int asked_ = 0;
};

double Run(const fuzz::Call& call, void* const (&p)[kPointers]) {
    const Responder responder(call);
    const auto in = [&p](int i) { return static_cast<const double*>(p[i]); };
    const auto out = [&p](int i) { return static_cast<double*>(p[kFirstOutput + i]); };
    return BerechneErgebnis(in(0), static_cast<const std::uint8_t*>(p[1]), static_cast<const std::int32_t*>(p[2]),
                            in(3), in(4), in(5), in(6), out(0), out(1), out(2), out(3), out(4), out(5), out(6), out(7),
                            out(8), static_cast<const std::int32_t*>(p[16]), "Deutsch", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Call call = fuzz::Decode(data, size);
    const fuzz::Series series = fuzz::SeriesFor(call, kMaxCount);
    fuzz::Arena arena(call.flags & fuzz::kUnaligned);

    const double unset = 0;
    void* p[kPointers] = {};
    fuzz::PlaceEvaluationInputs(arena, call, series, p);
    for (int i = 0; i < kOutputs; ++i) p[kFirstOutput + i] = arena.Place(unset);
    p[16] = arena.Place(call.polarity);
    const bool nullInput = fuzz::NullMasked(call, p, kPointers, [](int i) { return i < kFirstOutput || i == 16; });

    fuzz::MarkUnwritten(p, -1, kFirstOutput, kOutputs);
    double returned;
    if (call.flags & fuzz::kHostState) {
        const fuzz::HostFloatingPoint host(call.mxcsr, call.x87);
        host.Load();
        returned = Run(call, p);
        fuzz::Require(host.Restored(), "the host's floating-point state is handed back");
        double first[kOutputs];
        for (int i = 0; i < kOutputs; ++i) {
            first[i] = p[kFirstOutput + i] ? fuzz::ReadAt<double>(p[kFirstOutput + i]) : 0;
        }
        fuzz::MarkUnwritten(p, -1, kFirstOutput, kOutputs);
        Run(call, p);
        for (int i = 0; i < kOutputs; ++i) {
            fuzz::Require(!p[kFirstOutput + i] ||
                              fuzz::SameBits(first[i], fuzz::ReadAt<double>(p[kFirstOutput + i])),
                          "the host's floating-point state changes nothing");
        }
    } else {
        returned = Run(call, p);
    }

    fuzz::Require(fuzz::SameBits(returned, 0.0), "returns 0.0");
    const bool noSeries = nullInput || call.count <= 0 || call.count > kMaxCount;
    for (int i = 0; i < kOutputs; ++i) {
        if (!p[kFirstOutput + i]) continue;
        const double value = fuzz::ReadAt<double>(p[kFirstOutput + i]);
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        fuzz::Require(bits != fuzz::kUnwritten, "every output is written");
        fuzz::Require(!noSeries || std::isnan(value), "no result without a series");
    }
    fuzz::Require(!p[0] || fuzz::Holds(p[0], series.levels), "levels are not written");
    fuzz::Require(!p[1] || fuzz::Holds(p[1], series.outcomes), "outcomes are not written");
    return 0;
}
