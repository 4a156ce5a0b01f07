// One call of a calculation export as fuzz input, shared by the fuzz targets
// and the seed corpus generator.
//
// Layout, little-endian, read from the front; a short input leaves the rest 0:
//
//   u8   flags        kRawCount:   count is the int32 below, else the shots present
//                     kNullInputs: pointer argument i is null where bit i of nullMask is set
//                     kUnaligned:  every argument at an address that is 4 mod 8,
//                                  as a 32-bit host aligns doubles
//                     kHostState:  called under the host floating-point state below,
//                                  then again under the default state to compare
//   u32  nullMask     bit i: the i-th pointer argument (texts not counted)
//   u32  mxcsr        host MXCSR (low 16 bits)
//   u16  x87          host x87 control word (its reserved bits as the CPU reads them)
//   i32  count
//   i32  polarity
//   f64  upper, lower, confidence, probability
//   u8   answers[3]   the runaway prompt's first answers; then No
//   then the shots present, 9 bytes each: f64 level, u8 outcome byte
//
// Every argument lives in a heap block of its exact size. When the count is in
// the export's range the arrays hold exactly count entries (the shots present,
// repeated, or zeros when none are); otherwise exactly the shots present. A read
// past what the export may read is then an AddressSanitizer report.
#ifndef VANDMOD_TESTS_FUZZ_FUZZ_CALL_H
#define VANDMOD_TESTS_FUZZ_FUZZ_CALL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {

enum Flags : std::uint8_t {
    kRawCount = 1,
    kNullInputs = 2,
    kUnaligned = 4,
    kHostState = 8,
};

// An answer byte of this value makes the responder throw instead of answering.
constexpr std::uint8_t kThrowAnswer = 0xFF;
constexpr int kAnswers = 3;

struct Shot {
    double level;
    std::uint8_t outcome;
};

struct Call {
    std::uint8_t flags = 0;
    std::uint32_t nullMask = 0;
    std::uint32_t mxcsr = 0x1F80;
    std::uint16_t x87 = 0x037F;
    std::int32_t count = 0;
    std::int32_t polarity = 1;
    double upper = 0, lower = 0, confidence = 90, probability = 90;
    std::uint8_t answers[kAnswers] = {7, 7, 7};
    std::vector<Shot> shots;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    T Take() {
        T value{};
        const std::size_t n = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
        std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }
    std::size_t Left() const { return size_ - at_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline Call Decode(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Call c;
    c.flags = in.Take<std::uint8_t>();
    c.nullMask = in.Take<std::uint32_t>();
    c.mxcsr = in.Take<std::uint32_t>() & 0xFFFFu;  // the upper half is reserved: loading it faults
    // Bits 6 and 13 to 15 of the control word are reserved: bit 6 reads as 1,
    // the others as 0, whatever was loaded.
    c.x87 = static_cast<std::uint16_t>((in.Take<std::uint16_t>() & 0x1F3Fu) | 0x0040u);
    c.count = in.Take<std::int32_t>();
    c.polarity = in.Take<std::int32_t>();
    c.upper = in.Take<double>();
    c.lower = in.Take<double>();
    c.confidence = in.Take<double>();
    c.probability = in.Take<double>();
    for (std::uint8_t& a : c.answers) a = in.Take<std::uint8_t>();
    while (in.Left() >= sizeof(double) + 1) {
        const double level = in.Take<double>();
        c.shots.push_back({level, in.Take<std::uint8_t>()});
    }
    if (!(c.flags & kRawCount)) c.count = static_cast<std::int32_t>(c.shots.size());
    return c;
}

inline std::vector<std::uint8_t> Encode(const Call& c) {
    std::vector<std::uint8_t> out;
    const auto put = [&out](const auto& value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof value);
    };
    put(c.flags);
    put(c.nullMask);
    put(c.mxcsr);
    put(c.x87);
    put(c.count);
    put(c.polarity);
    put(c.upper);
    put(c.lower);
    put(c.confidence);
    put(c.probability);
    for (std::uint8_t a : c.answers) put(a);
    for (const Shot& s : c.shots) {
        put(s.level);
        put(s.outcome);
    }
    return out;
}

// Heap blocks of exact size, each freed with the arena. Unaligned blocks start
// 4 bytes into their allocation and still end where it ends.
class Arena {
public:
    explicit Arena(bool unaligned) : unaligned_(unaligned) {}

    void* Place(const void* bytes, std::size_t size) {
        const std::size_t offset = unaligned_ ? 4 : 0;
        blocks_.emplace_back(new std::uint8_t[size + offset]);
        std::uint8_t* at = blocks_.back().get() + offset;
        if (size) std::memcpy(at, bytes, size);
        return at;
    }
    template <typename T>
    T* Place(const T& value) {
        return static_cast<T*>(Place(&value, sizeof value));
    }

private:
    bool unaligned_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
};

// The series as the export gets it: exactly count entries when 0 <= count <=
// maxCount, else exactly the shots present.
struct Series {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
};

inline Series SeriesFor(const Call& c, std::int32_t maxCount) {
    Series s;
    const bool inRange = c.count >= 0 && c.count <= maxCount;
    const std::size_t length = inRange ? static_cast<std::size_t>(c.count) : c.shots.size();
    for (std::size_t i = 0; i < length; ++i) {
        const Shot shot = c.shots.empty() ? Shot{0.0, 0} : c.shots[i % c.shots.size()];
        s.levels.push_back(shot.level);
        s.outcomes.push_back(shot.outcome);
    }
    return s;
}

// The seven inputs of an evaluation (levels, outcomes, count, upper and lower
// limit, confidence, probability) placed in the arena as the first seven
// pointer arguments of an export.
inline void PlaceEvaluationInputs(Arena& arena, const Call& call, const Series& series, void** p) {
    p[0] = arena.Place(series.levels.data(), series.levels.size() * sizeof(double));
    p[1] = arena.Place(series.outcomes.data(), series.outcomes.size());
    p[2] = arena.Place(call.count);
    p[3] = arena.Place(call.upper);
    p[4] = arena.Place(call.lower);
    p[5] = arena.Place(call.confidence);
    p[6] = arena.Place(call.probability);
}

// Nulls pointer i of the `count` where the call asks for null pointers and bit
// i of its mask is set; returns whether one of them was an input, for which
// isInput(i) is true.
template <typename IsInput>
bool NullMasked(const Call& call, void** p, int count, IsInput isInput) {
    bool nullInput = false;
    if (!(call.flags & kNullInputs)) return false;
    for (int i = 0; i < count; ++i) {
        if (call.nullMask & (1u << i)) {
            p[i] = nullptr;
            nullInput = nullInput || isInput(i);
        }
    }
    return nullInput;
}

// A broken promise of the export: report it as a crash with the reason.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "contract broken: %s\n", what);
    std::abort();
}

inline void Require(bool condition, const char* what) {
    if (!condition) Fail(what);
}

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The value an export wrote at p, which may be only 4-byte aligned.
template <typename T>
T ReadAt(const void* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Whether the argument block at p still holds the given entries.
template <typename T>
bool Holds(const void* p, const std::vector<T>& entries) {
    return entries.empty() || std::memcmp(p, entries.data(), entries.size() * sizeof(T)) == 0;
}

// The floating-point state of a host thread, loaded for one call. The export
// must hand it back exactly; between Load and Restored nothing but the call
// may run, since the state may unmask exceptions.
class HostFloatingPoint {
public:
    HostFloatingPoint(std::uint32_t mxcsr, std::uint16_t x87) : mxcsr_(mxcsr), x87_(x87) {}

    void Load() const {
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(x87_));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr_));
    }

    // Whether the state is still the loaded one; puts the default state back.
    bool Restored() const {
        std::uint32_t mxcsr;
        std::uint16_t x87;
        __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
        __asm__ __volatile__("fnstcw %0" : "=m"(x87));
        const std::uint32_t defaultMxcsr = 0x1F80;
        const std::uint16_t defaultX87 = 0x037F;
        __asm__ __volatile__("ldmxcsr %0" : : "m"(defaultMxcsr));
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(defaultX87));
        return mxcsr == mxcsr_ && x87 == x87_;
    }

private:
    std::uint32_t mxcsr_;
    std::uint16_t x87_;
};

// What an output holds before the call, a value no export writes: the checks
// can then tell whether each output was written.
constexpr std::uint64_t kUnwritten = 0x7FF40000DEADBEEFull;  // a signalling NaN
constexpr std::int32_t kUnwrittenStatus = -777;

// Marks the status output at p[status] (where status >= 0) and the count
// double outputs from p[first] as not written; null outputs are skipped.
inline void MarkUnwritten(void* const* p, int status, int first, int count) {
    if (status >= 0 && p[status]) std::memcpy(p[status], &kUnwrittenStatus, sizeof kUnwrittenStatus);
    for (int i = 0; i < count; ++i) {
        if (p[first + i]) std::memcpy(p[first + i], &kUnwritten, sizeof kUnwritten);
    }
}

// run(), under the call's host floating-point state where it has one, which
// the export must hand back.
template <typename Run>
auto UnderHostState(const Call& call, Run run) -> decltype(run()) {
    if (!(call.flags & kHostState)) return run();
    const HostFloatingPoint host(call.mxcsr, call.x87);
    host.Load();
    const auto result = run();
    Require(host.Restored(), "the host's floating-point state is handed back");
    return result;
}

}  // namespace fuzz

#endif
