// Calls BerechneBelastung, BerechneErgebnis, BerechneLikelihoodGrenzen and
// BerechneKalibrierteGrenzen the way a careless or hostile host might, and
// checks that the DLL survives every call with the right answer:
//
//   1. counts out of range, with the caller's arrays ending at a no-access page;
//   2. every pointer argument null in turn, and every argument at an odd address;
//   3. floating-point exceptions unmasked (x87 and SSE), odd rounding, flush to
//      zero, with inputs that overflow, divide by zero or are invalid;
//   4. (32-bit) the stack misaligned by 4, 8 and 12 bytes at the call;
//   5. two threads evaluating at once.
//
// BerechneLikelihoodGrenzen goes through 1 to 4 in a section of its own (6),
// BerechneKalibrierteGrenzen too, with its number of replays out of range (7),
// and BerechneBelastungNachMethode with each method (8).
//
// A fault inside the DLL would take a spreadsheet down; here it ends the process.
// A vectored exception handler names the case that faulted before the process
// exits, so the log says where it happened. Every case prints one line, "pass"
// or "FAIL" and its name, then the tally follows.
//
// Usage: HostileHost.exe PATH\TO\VandMod.dll
#include <windows.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/common/EvaluationCases.h"
#include "HostDll.h"
#include "tests/common/RuleSeries.h"
#include "interface/VandMod.h"

namespace {

// ---------------------------------------------------------------------------
// Reporting: one line per case, and the name of the case that faulted.

const char* volatile gCurrentCase = nullptr;

// Sorts exception codes into those ReportFault treats as a crash inside a case and the rest.
// Memory faults, every floating-point and integer trap, illegal or privileged instructions, stack
// overflow and the buffer-overrun status count as crashes. Any other code returns false and goes
// on to the normal handlers.
bool IsFatal(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
        case 0xC00002B4:  // STATUS_FLOAT_MULTIPLE_FAULTS
        case 0xC00002B5:  // STATUS_FLOAT_MULTIPLE_TRAPS
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_STACK_OVERFLOW:
        case 0xC0000409:  // STATUS_STACK_BUFFER_OVERRUN
            return true;
        default:
            return false;
    }
}

// Reports only; the process ends here, as it would in a real host. Writes with
// WriteFile so that no lock of the C runtime is needed.
LONG CALLBACK ReportFault(EXCEPTION_POINTERS* info) {
    // Read once into a local because the pointer is volatile and Row clears it after each case. An
    // exception raised outside any case finds it null, and the search continues as if this handler
    // were absent.
    const char* const name = gCurrentCase;
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    // A vectored handler sees an exception before any frame-based handler. So a fatal code raised
    // inside a case ends the process here even when code in the DLL would have caught it.
    if (!name || !IsFatal(code)) return EXCEPTION_CONTINUE_SEARCH;
    char line[512];
    // The report goes into a 512-byte stack buffer. snprintf truncates a longer case name, and a
    // negative length (an encoding error) skips the write but still terminates.
    const int length = std::snprintf(line, sizeof line, "FAULT %s: exception 0x%08lx at %p\n", name,
                                     static_cast<unsigned long>(code), info->ExceptionRecord->ExceptionAddress);
    DWORD written = 0;
    if (length > 0) WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    // Exit code 3 keeps a fault apart from the codes RunWithDll returns: 0 when all passed, 1 when
    // some failed or the DLL did not load, 2 for bad usage.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Runs one case: body(detail) returns whether it passed and may explain a
// failure in detail.
template <typename Body>
void Row(host::Tally& tally, const std::string& name, Body body) {
    // Points at the name string, which lives until Row returns. It is cleared right after body, so
    // a fault in the printing or tallying below is not blamed on this case.
    gCurrentCase = name.c_str();
    std::string detail;
    const bool ok = body(detail);
    gCurrentCase = nullptr;
    std::printf("%s  %s\n", ok ? "pass" : "FAIL", name.c_str());
    if (!ok && !detail.empty()) std::printf("        %s\n", detail.c_str());
    // Counts directly rather than through Tally::Check, which would print a second "FAILED:" line
    // for a case already printed as FAIL.
    ++(ok ? tally.passed : tally.failed);
}

// Compares bit patterns: a NaN equals a NaN with the same payload, and +0.0 differs from -0.0,
// neither of which operator== does. References must therefore match the DLL bit for bit.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 17 significant digits print any double so that it reads back to the same value. Detail lines
// need this when two results differ only in the last bit.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// ---------------------------------------------------------------------------
// Calling the exports with their arguments as an array of pointers, so that any
// one of them can be replaced.

// A series of no shots still has arrays: null ones would make the call fail for
// that reason alone.
double gNoLevel = 0;
uint8_t gNoOutcome = 0;
// data() of an empty vector may be null, so an empty series is passed as the address of a shared
// dummy instead. A count of 0 then tests the count handling, not the null handling; the two
// dummies are shared by every binder below.
double* Levels(std::vector<double>& v) { return v.empty() ? &gNoLevel : v.data(); }
uint8_t* Outcomes(std::vector<uint8_t>& v) { return v.empty() ? &gNoOutcome : v.data(); }

// Holds the eight argument pointers as untyped slots in the export's order. A test can replace any
// one slot with null, a guard-page copy or an odd-address copy before CallNext casts them back.
struct NextArgs {
    const void* p[8];  // levels, outcomes, count, upper, lower, polarity, languageName, folderPath
};

// Casts each slot back to the type its position has in BerechneBelastung, so the slot order must
// stay that of kNextArgNames.
double CallNext(BerechneBelastungFn next, const NextArgs& a) {
    return next(static_cast<const double*>(a.p[0]), static_cast<const uint8_t*>(a.p[1]),
                static_cast<const int32_t*>(a.p[2]), static_cast<const double*>(a.p[3]),
                static_cast<const double*>(a.p[4]), static_cast<const int32_t*>(a.p[5]),
                static_cast<const char*>(a.p[6]), static_cast<const char*>(a.p[7]));
}

// Row labels, indexed like NextArgs::p.
const char* const kNextArgNames[8] = {"levels", "outcomes", "count", "upperLimit", "lowerLimit", "polarity",
                                      "languageName", "folderPath"};

// The inputs of a BerechneBelastung call.
struct NextInputs {
    std::vector<double> levels;
    std::vector<uint8_t> outcomes;
    int32_t count;
    double upper, lower;
    int32_t polarity;

    // The returned pointers point into this object, so the NextInputs must outlive every call made
    // with them; binding a copy points into the copy. The texts are fixed: language "Deutsch" and
    // folder "C:\".
    NextArgs Bind() {
        return {{Levels(levels), Outcomes(outcomes), &count, &upper, &lower, &polarity, "Deutsch", "C:\\"}};
    }
};

// A BerechneErgebnis call: 7 inputs, 9 outputs, polarity, 2 texts.
struct ResultArgs {
    void* p[19];
};
// Slots 0 to 6 are the inputs, 7 to 15 the nine outputs, 16 the polarity, and 17 and 18 the
// language and folder texts.
enum { kFirstOutput = 7, kOutputs = 9, kPolarityArg = 16 };

const char* const kResultArgNames[19] = {
    "levels", "outcomes", "count", "upperLimit", "lowerLimit", "confidenceLevel", "probabilityLevel",
    "mue", "sigma", "sigmaCorrected", "mueUpper", "mueLower", "sigmaLower", "sigmaUpper", "quantileUpper",
    "quantileLower", "polarity", "languageName", "folderPath"};

// What the outputs hold before a call: every output that is passed must be
// overwritten.
const double kStale = -777.25;

// Every output and the return value start at kStale. An output a call leaves alone still compares
// equal to kStale with Same, which the null-output tests rely on.
struct Results {
    double returned = kStale;
    double out[kOutputs] = {kStale, kStale, kStale, kStale, kStale, kStale, kStale, kStale, kStale};
};

// Slots are cast back in the order of kResultArgNames; d serves the double inputs and outputs
// alike, since the callee's const parameters accept a double*.
double CallResult(BerechneErgebnisFn evaluate, const ResultArgs& a) {
    const auto d = [&](int i) { return static_cast<double*>(a.p[i]); };
    return evaluate(d(0), static_cast<const uint8_t*>(a.p[1]), static_cast<const int32_t*>(a.p[2]), d(3), d(4),
                    d(5), d(6), d(7), d(8), d(9), d(10), d(11), d(12), d(13), d(14), d(15),
                    static_cast<const int32_t*>(a.p[16]), static_cast<const char*>(a.p[17]),
                    static_cast<const char*>(a.p[18]));
}

struct ResultInputs {
    std::vector<double> levels;
    std::vector<uint8_t> outcomes;
    int32_t count;
    double upper, lower, confidence, probability;
    int32_t polarity;

    // The aggregate fills the seven input slots and leaves the rest null until the loop and
    // assignments below. Outputs point into r, so both this object and r must live across the
    // call. const_cast only drops const for the untyped slot; CallResult casts the texts back to
    // const char*.
    ResultArgs Bind(Results& r) {
        ResultArgs a = {{Levels(levels), Outcomes(outcomes), &count, &upper, &lower, &confidence, &probability}};
        for (int i = 0; i < kOutputs; ++i) a.p[kFirstOutput + i] = &r.out[i];
        a.p[kPolarityArg] = &polarity;
        a.p[17] = const_cast<char*>("Deutsch");
        a.p[18] = const_cast<char*>("C:\\");
        return a;
    }
};

// The count is the number of recorded levels, so a test that needs another count overwrites it
// after this call.
ResultInputs FromCase(const evaluation_cases::Case& c) {
    return {c.levels, c.outcomes, static_cast<int32_t>(c.levels.size()), c.upper, c.lower, c.confidence,
            c.probability, c.polarity};
}

// Looks a case up by exact name. A name not among the cases yields the first case rather than an
// error.
const evaluation_cases::Case& FindCase(const std::vector<evaluation_cases::Case>& cases, const char* name) {
    for (const evaluation_cases::Case& c : cases) {
        if (std::strcmp(c.name, name) == 0) return c;
    }
    return cases.front();
}

// A fresh Results per call, so every output starts at kStale and a reference never carries values
// from an earlier call.
Results Evaluate(BerechneErgebnisFn evaluate, ResultInputs& in) {
    Results r;
    r.returned = CallResult(evaluate, in.Bind(r));
    return r;
}

// Checks only the nine outputs; callers check the return value on its own.
bool AllNaN(const Results& r) {
    for (double v : r.out) {
        if (!std::isnan(v)) return false;
    }
    return true;
}

// Compares outputs in argument order, then the return value, and stops at the first difference.
// detail names that output, e.g. "sigma 1.2, expected 1.25".
bool SameResults(const Results& a, const Results& b, std::string& detail) {
    for (int i = 0; i < kOutputs; ++i) {
        if (!Same(a.out[i], b.out[i])) {
            detail = std::string(kResultArgNames[kFirstOutput + i]) + " " + Number(a.out[i]) + ", expected " +
                     Number(b.out[i]);
            return false;
        }
    }
    if (!Same(a.returned, b.returned)) {
        detail = "returned " + Number(a.returned) + ", expected " + Number(b.returned);
        return false;
    }
    return true;
}

// Compares against the values recorded with the case through evaluation_cases::Agrees rather than
// bit for bit. The return value is not compared here.
bool AgreesWithRecord(const Results& r, const evaluation_cases::Case& c, std::string& detail) {
    for (int i = 0; i < kOutputs; ++i) {
        if (!evaluation_cases::Agrees(r.out[i], c.expected[i])) {
            detail = std::string(kResultArgNames[kFirstOutput + i]) + " " + Number(r.out[i]) + ", recorded " +
                     Number(c.expected[i]);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// 1. Counts out of range, arrays ending at a no-access page.

// Two pages, the second no-access: data placed by End() has its last byte
// right before the page that any further read faults on.
class GuardedPage {
public:
    // Reserves and commits two read-write pages in one allocation, then turns the second to no
    // access. ok_ is false if either step failed, and every test that uses a guard checks it
    // before relying on a fault.
    GuardedPage() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        size_ = info.dwPageSize;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        ok_ = base_ && VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &old);
    }
    ~GuardedPage() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ok() const { return ok_; }

    // Copies bytes so that they end exactly at the no-access page; with no bytes
    // the pointer is the start of that page.
    void* End(const void* data, std::size_t bytes) {
        // Precondition: bytes is at most one page, or `at` would lie before base_. The largest
        // placement here, 500 levels, takes 500 × 8 = 4000 bytes.
        char* const at = base_ + size_ - bytes;
        // The whole first page is refilled on every call, so each End replaces whatever an earlier
        // End placed. A test that needs both arrays at no-access pages at once uses a second
        // GuardedPage.
        std::memset(base_, 0x5A, size_);
        if (bytes) std::memcpy(at, data, bytes);
        return at;
    }

private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// The 499-shot series the next-level rule builds, with its proposal for shot 500.
const rule_series::Series& RuleSeries(BerechneBelastungFn next) {
    // Built on the first call only and kept for the whole process. Later calls return that same
    // series even if they pass a different `next`.
    static rule_series::Series series;
    static bool built = false;
    if (!built) {
        // Adapts the export's pointer arguments to the by-value signature Build calls, with null
        // language and folder texts.
        rule_series::Build(series, [next](const double* levels, const uint8_t* outcomes, int32_t count,
                                          double upper, double lower, int32_t polarity) {
            return next(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
        });
        built = true;
    }
    return series;
}

// 500 is a bad count for BerechneBelastung but not for BerechneErgebnis, whose bad counts start at
// 501; the rule series itself has 499 shots.
const int32_t kBadNextCounts[] = {-1, 500, 501, 100000, INT_MAX, INT_MIN};
const int32_t kBadResultCounts[] = {-1, 501, 100000, INT_MAX, INT_MIN};

// Names the two extremes so that row labels stay readable; any other count prints in decimal.
std::string CountText(int32_t count) {
    if (count == INT_MAX) return "INT_MAX";
    if (count == INT_MIN) return "INT_MIN";
    return std::to_string(count);
}

// The array at argument `which` (0 levels, 1 outcomes) copied so that its first
// `shots` entries end at the guard page.
const void* AtGuard(GuardedPage& guard, int which, const void* data, int32_t shots) {
    // Bytes placed are shots times the element size: 499 levels take 3992 bytes, 499 outcomes 499
    // bytes. shots must not be negative; callers pass either a count already known to be valid or
    // the full series length.
    return guard.End(data, static_cast<std::size_t>(shots) * (which == 0 ? sizeof(double) : sizeof(uint8_t)));
}

void CheckNextCountsAtGuard(host::Tally& tally, BerechneBelastungFn next) {
    const rule_series::Series& series = RuleSeries(next);
    GuardedPage guard;
    // A guard that could not be set up fails this one row and skips the section, since every case
    // below relies on a read past the data faulting.
    Row(tally, "guard pages could be set up", [&](std::string&) { return guard.ok(); });
    if (!guard.ok()) return;

    // count, expected level (NaN: a count out of range).
    struct Count {
        int32_t count;
        double expected;
    };
    // Count 0 has no shots, so the level is the midpoint of the limits. kShots shots give the
    // level the rule proposed for the next shot, which the series keeps at index kShots.
    std::vector<Count> counts = {{0, (rule_series::kUpperLimit + rule_series::kLowerLimit) * 0.5},
                                 {rule_series::kShots, series.levels[rule_series::kShots]}};
    // NaN marks a bad count: the check below then accepts any NaN instead of comparing bits.
    for (int32_t bad : kBadNextCounts) counts.push_back({bad, NAN});

    // which picks the array placed at the guard, 0 the levels and 1 the outcomes; the other stays
    // in its vector.
    for (int which = 0; which < 2; ++which) {
        for (const Count& c : counts) {
            const bool valid = !std::isnan(c.expected);
            // A valid count has exactly its shots before the page; a bad one has
            // the longest series a caller may pass, and the call must read none of it.
            const int32_t shots = valid ? c.count : rule_series::kShots;
            const std::string name = "BerechneBelastung count " + CountText(c.count) + ", " +
                                     kNextArgNames[which] + " end at a no-access page: " +
                                     (valid ? "the level" : "NaN");
            Row(tally, name, [&](std::string& detail) {
                // The inputs always carry the full 499-shot series; only the count decides how
                // much of it the call may read.
                NextInputs in{{series.levels, series.levels + rule_series::kShots},
                              {series.outcomes, series.outcomes + rule_series::kShots},
                              c.count,
                              rule_series::kUpperLimit,
                              rule_series::kLowerLimit,
                              1};
                NextArgs args = in.Bind();
                // AtGuard copies from the vector the slot pointed to, so the placed array holds
                // the same values as the series.
                args.p[which] = AtGuard(guard, which, args.p[which], shots);
                const double level = CallNext(next, args);
                detail = "got " + Number(level) + ", expected " + Number(c.expected);
                // A valid count must reproduce the expected level bit for bit; a bad one needs
                // only a NaN of any payload.
                return valid ? Same(level, c.expected) : std::isnan(level);
            });
        }
    }

    // Nothing readable at all: any read of either array faults.
    Row(tally, "BerechneBelastung every bad count, both arrays start at no-access pages: NaN",
        [&](std::string& detail) {
            // A second guard for the outcomes, because End on the first guard would overwrite the
            // levels placed there.
            GuardedPage other;
            for (int32_t bad : kBadNextCounts) {
                NextInputs in{{}, {}, bad, rule_series::kUpperLimit, rule_series::kLowerLimit, 1};
                NextArgs args = in.Bind();
                // With zero bytes End returns the start of the no-access page, so not even the
                // first element can be read.
                args.p[0] = guard.End(nullptr, 0);
                args.p[1] = other.End(nullptr, 0);
                const double level = CallNext(next, args);
                if (!std::isnan(level)) {
                    detail = "count " + CountText(bad) + " gave " + Number(level);
                    return false;
                }
            }
            // The row also fails when the second guard could not be set up, since the outcomes
            // would then not be at a no-access page.
            return other.ok();
        });
}

void CheckResultCountsAtGuard(host::Tally& tally, BerechneErgebnisFn evaluate,
                              const std::vector<evaluation_cases::Case>& cases) {
    // The reference is computed with both arrays in ordinary memory. The 500-shot calls at the
    // guard must match it bit for bit.
    const evaluation_cases::Case& full = FindCase(cases, "500 overlapping shots");
    ResultInputs plain = FromCase(full);
    const Results reference = Evaluate(evaluate, plain);
    GuardedPage guard;
    // Without a guard this section records no rows at all, not even a failing one.
    if (!guard.ok()) return;

    struct Count {
        int32_t count;
        bool valid;
    };
    // Counts 0 and 500 are in range. Count 0 places a zero-byte array at the page start, and, as
    // the row label says, must still give 0.0 and every output NaN.
    std::vector<Count> counts = {{0, true}, {500, true}};
    for (int32_t bad : kBadResultCounts) counts.push_back({bad, false});

    for (int which = 0; which < 2; ++which) {
        for (const Count& c : counts) {
            // Bad counts get all 500 shots before the page, the most a caller may pass, so any
            // read beyond them faults.
            const int32_t shots = c.valid ? c.count : 500;
            const std::string name = "BerechneErgebnis count " + CountText(c.count) + ", " +
                                     kResultArgNames[which] + " end at a no-access page: " +
                                     (c.count == 500 ? "the recorded results" : "0.0 and all NaN");
            Row(tally, name, [&](std::string& detail) {
                ResultInputs in = FromCase(full);
                in.count = c.count;
                Results r;
                ResultArgs args = in.Bind(r);
                args.p[which] = const_cast<void*>(AtGuard(guard, which, args.p[which], shots));
                r.returned = CallResult(evaluate, args);
                // Only the full count is held to the reference and to the recorded values. Every
                // other count, 0 included, must return 0.0 and leave all nine outputs NaN.
                if (c.count == 500) {
                    return SameResults(r, reference, detail) && AgreesWithRecord(r, full, detail);
                }
                // Set before the check so that a failing row shows the return value and the first
                // output.
                detail = "returned " + Number(r.returned) + ", mue " + Number(r.out[0]);
                return r.returned == 0.0 && AllNaN(r);
            });
        }
    }

    Row(tally, "BerechneErgebnis every bad count, both arrays start at no-access pages: 0.0 and all NaN",
        [&](std::string& detail) {
            // As in the BerechneBelastung section: a second guard, so both arrays sit at no-access
            // pages together.
            GuardedPage other;
            for (int32_t bad : kBadResultCounts) {
                ResultInputs in = FromCase(full);
                in.count = bad;
                Results r;
                ResultArgs args = in.Bind(r);
                args.p[0] = guard.End(nullptr, 0);
                args.p[1] = other.End(nullptr, 0);
                r.returned = CallResult(evaluate, args);
                if (r.returned != 0.0 || !AllNaN(r)) {
                    detail = "count " + CountText(bad) + ": returned " + Number(r.returned) + ", mue " +
                             Number(r.out[0]);
                    return false;
                }
            }
            return other.ok();
        });
}

// ---------------------------------------------------------------------------
// 2. Null pointers, and every argument at an odd address.

// A short series with a known level: a balanced pair gives the midpoint 37.5.
NextInputs PairSeries() { return {{50, 25}, {1, 0}, 2, 100, 0, 1}; }

// Copies every pointed-to argument to an address one byte past a multiple of 8.
class OddPlaces {
public:
    // Each copy gets its own block of bytes + 16. Rounding the block address up to 8 moves at most
    // 7 bytes, and the +1 then puts the copy at most 8 bytes in, so it fits. Example: a block at
    // 0x1003 rounds to 0x1008, and the copy starts at 0x1009.
    void* Put(const void* data, std::size_t bytes) {
        // Blocks are inner vectors. When blocks_ grows, moving an inner vector keeps its heap
        // buffer, so pointers from earlier Puts stay valid until the OddPlaces is destroyed.
        blocks_.emplace_back(bytes + 16);
        unsigned char* const block = blocks_.back().data();
        const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(block) + 7) & ~std::uintptr_t(7);
        unsigned char* const at = reinterpret_cast<unsigned char*>(aligned) + 1;
        std::memcpy(at, data, bytes);
        return at;
    }

private:
    std::vector<std::vector<unsigned char>> blocks_;
};

void CheckNextPointers(host::Tally& tally, BerechneBelastungFn next) {
    for (int i = 0; i < 8; ++i) {
        // Slots 6 and 7 are the language and folder texts. A null text must still give the pair's
        // level 37.5, while any other null argument must give NaN.
        const bool text = i >= 6;
        Row(tally, std::string("BerechneBelastung ") + kNextArgNames[i] + " null: " + (text ? "the level" : "NaN"),
            [&](std::string& detail) {
                NextInputs in = PairSeries();
                NextArgs args = in.Bind();
                args.p[i] = nullptr;
                const double level = CallNext(next, args);
                detail = "got " + Number(level);
                return text ? level == 37.5 : std::isnan(level);
            });
    }
    Row(tally, "BerechneBelastung every pointer null: NaN", [&](std::string& detail) {
        // Value-initialized, so all eight slots are null, the texts included.
        const NextArgs args = {};
        const double level = CallNext(next, args);
        detail = "got " + Number(level);
        return std::isnan(level);
    });
    Row(tally, "BerechneBelastung every argument at an odd address: the level", [&](std::string& detail) {
        NextInputs in = PairSeries();
        const NextArgs plain = in.Bind();
        OddPlaces odd;
        NextArgs args = plain;
        // Byte sizes of the six non-text arguments of PairSeries: two levels, two outcome bytes,
        // then count, two limits and polarity. The texts stay in place.
        const std::size_t sizes[6] = {2 * sizeof(double), 2, sizeof(int32_t), sizeof(double), sizeof(double),
                                      sizeof(int32_t)};
        for (int i = 0; i < 6; ++i) args.p[i] = odd.Put(plain.p[i], sizes[i]);
        const double level = CallNext(next, args);
        detail = "got " + Number(level);
        // Exact == suffices here: 37.5 is exactly representable, and no NaN is expected.
        return level == 37.5;
    });
}

void CheckResultPointers(host::Tally& tally, BerechneErgebnisFn evaluate,
                         const std::vector<evaluation_cases::Case>& cases) {
    // A normal call gives the reference that every null-pointer case is measured against.
    const evaluation_cases::Case& example = FindCase(cases, "eight-shot example");
    ResultInputs plain = FromCase(example);
    const Results reference = Evaluate(evaluate, plain);

    for (int i = 0; i < 19; ++i) {
        // Slots 7 to 15 are outputs: a null one must be skipped without changing any other. A null
        // text (slot 17 or 18) must give the full results, and any other null input must give 0.0
        // and all outputs NaN.
        const bool output = i >= kFirstOutput && i < kFirstOutput + kOutputs;
        const bool text = i >= 17;
        const std::string expectation =
            output ? "skipped, the others written" : text ? "the results" : "0.0 and every output NaN";
        Row(tally, std::string("BerechneErgebnis ") + kResultArgNames[i] + " null: " + expectation,
            [&](std::string& detail) {
                ResultInputs in = FromCase(example);
                Results r;
                ResultArgs args = in.Bind(r);
                args.p[i] = nullptr;
                r.returned = CallResult(evaluate, args);
                if (output || text) {
                    Results expected = reference;
                    // The skipped output keeps the kStale its Results started with, so the
                    // comparison expects kStale there.
                    if (output) expected.out[i - kFirstOutput] = kStale;
                    return SameResults(r, expected, detail);
                }
                detail = "returned " + Number(r.returned) + ", mue " + Number(r.out[0]);
                return r.returned == 0.0 && AllNaN(r);
            });
    }
    // With every output null, only the return value is left to check.
    Row(tally, "BerechneErgebnis all nine outputs null: 0.0", [&](std::string& detail) {
        ResultInputs in = FromCase(example);
        Results r;
        ResultArgs args = in.Bind(r);
        for (int i = 0; i < kOutputs; ++i) args.p[kFirstOutput + i] = nullptr;
        const double returned = CallResult(evaluate, args);
        detail = "returned " + Number(returned);
        return returned == 0.0;
    });
    Row(tally, "BerechneErgebnis every pointer null: 0.0", [&](std::string& detail) {
        // All 19 slots null, the texts included.
        const ResultArgs args = {};
        const double returned = CallResult(evaluate, args);
        detail = "returned " + Number(returned);
        return returned == 0.0;
    });
    Row(tally, "BerechneErgebnis every argument at an odd address: the results", [&](std::string& detail) {
        ResultInputs in = FromCase(example);
        Results r;
        ResultArgs args = in.Bind(r);
        OddPlaces odd;
        // n levels take n doubles and n outcome bytes; the other five inputs are single values.
        const std::size_t n = in.levels.size();
        const std::size_t sizes[7] = {n * sizeof(double), n, sizeof(int32_t), sizeof(double), sizeof(double),
                                      sizeof(double), sizeof(double)};
        for (int i = 0; i < 7; ++i) args.p[i] = odd.Put(args.p[i], sizes[i]);
        args.p[kPolarityArg] = odd.Put(args.p[kPolarityArg], sizeof(int32_t));
        double* outputs[kOutputs];
        for (int i = 0; i < kOutputs; ++i) {
            // Each output is copied, still kStale, to an odd address and written there by the
            // call. The loop after the call copies them back into r for the comparison.
            outputs[i] = static_cast<double*>(odd.Put(&r.out[i], sizeof(double)));
            args.p[kFirstOutput + i] = outputs[i];
        }
        r.returned = CallResult(evaluate, args);
        // Copied with memcpy, since the odd addresses are not aligned for a double load.
        for (int i = 0; i < kOutputs; ++i) std::memcpy(&r.out[i], outputs[i], sizeof(double));
        return SameResults(r, reference, detail);
    });
}

// ---------------------------------------------------------------------------
// 3. The caller's floating-point control state.

struct FpControl {
    uint16_t x87;
    uint32_t mxcsr;
};

// Reads the x87 control word and the MXCSR without changing either. The x87 status and tag words
// are read separately, from the environment UnderControl stores.
inline FpControl ReadControl() {
    FpControl c;
    __asm__ __volatile__("fnstcw %0" : "=m"(c.x87));
    __asm__ __volatile__("stmxcsr %0" : "=m"(c.mxcsr));
    return c;
}

// Clears the x87 flags first: a flag whose exception is unmasked would
// otherwise fire at the next x87 instruction.
inline void LoadControl(const FpControl& c) {
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(c.x87) : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(c.mxcsr) : "memory");
}

// What the caller finds right after a call made under a hostile control state.
struct AfterCall {
    FpControl before;    // as loaded, read back
    FpControl after;     // after the call
    uint16_t x87Status;  // exception flags and the pending-exception bit
    uint16_t x87Tags;    // 0xFFFF: the register stack is empty
};

// Loads `hostile`, runs call() (which must store the export's result and do no
// arithmetic of its own), reads what the call left, and restores this program's
// own state before anything else runs.
template <typename Call>
AfterCall UnderControl(const FpControl& hostile, Call call) {
    // This program's own state is saved first and loaded again before returning, so every later
    // check runs under its usual masks and rounding.
    const FpControl own = ReadControl();
    AfterCall seen;
    LoadControl(hostile);
    // Read back after loading, so the comparison is made against the state the processor actually
    // holds, not the bits that were asked for.
    seen.before = ReadControl();
    call();
    seen.after = ReadControl();
    unsigned char environment[28];
    // Stored before LoadControl(own), because its fnclex would clear the status flags this check
    // inspects.
    __asm__ __volatile__("fnstenv %0" : "=m"(environment) : : "memory");  // also masks every x87 exception
    LoadControl(own);
    // In the 28-byte 32-bit environment the status word sits at offset 4 and the tag word at
    // offset 8.
    std::memcpy(&seen.x87Status, environment + 4, sizeof seen.x87Status);
    std::memcpy(&seen.x87Tags, environment + 8, sizeof seen.x87Tags);
    return seen;
}

bool ControlKept(const AfterCall& seen, std::string& detail) {
    char text[160];
    std::snprintf(text, sizeof text, "x87 control %04x -> %04x, MXCSR %08x -> %08x, x87 status %04x, tags %04x",
                  seen.before.x87, seen.after.x87, static_cast<unsigned>(seen.before.mxcsr),
                  static_cast<unsigned>(seen.after.mxcsr), seen.x87Status, seen.x87Tags);
    detail = text;
    // Both control words must come back exactly as loaded, MXCSR flags included. Under "unmasked"
    // the flags start clear, so a flag raised inside shows up; under "unmasked+odd" they start
    // set, so clearing them shows up. The x87 status low byte (exception flags, stack fault, error
    // summary) must be clear and the register stack empty.
    return seen.after.x87 == seen.before.x87 && seen.after.mxcsr == seen.before.mxcsr &&
           (seen.x87Status & 0x00FF) == 0 && seen.x87Tags == 0xFFFF;
}

struct HostileState {
    const char* name;
    FpControl control;
};

// Every exception unmasked; then also round toward zero, 24-bit x87 precision,
// SSE flush-to-zero and denormals-are-zero, and every SSE flag already raised.
std::vector<HostileState> HostileStates() {
    // Built from the current state on each call, so only the bits named here differ from this
    // program's own.
    const FpControl own = ReadControl();
    // Clearing 0x003F in the x87 control word unmasks its six exceptions. Clearing 0x1FBF in MXCSR
    // clears its six flags and six masks but leaves rounding, denormals-are-zero and flush-to-zero
    // as they were.
    const FpControl unmasked = {static_cast<uint16_t>(own.x87 & ~0x003F), own.mxcsr & ~0x1FBFu};
    // Clearing 0x0300 sets x87 precision control to 24 bits, and 0x0C00 sets its rounding to
    // toward zero. The MXCSR is replaced outright: 0xE000 gives flush-to-zero with rounding toward
    // zero, 0x0040 denormals-are-zero, and 0x003F raises all six flags, with every mask still
    // clear.
    const FpControl odd = {static_cast<uint16_t>((unmasked.x87 & ~0x0300) | 0x0C00), 0xE000u | 0x0040u | 0x003Fu};
    return {{"unmasked", unmasked}, {"unmasked+odd", odd}};
}

struct NextFpCase {
    const char* name;
    NextInputs in;
    const char* ieee;  // "inf", "nan" or "" (a finite level)
};

void CheckNextUnmasked(host::Tally& tally, BerechneBelastungFn next) {
    const double inf = INFINITY, nan = NAN;
    // 3·2^-53 is one and a half units in the last place of 1.0, so 1 + rounding lies halfway
    // between 1 + 2^-52 and 1 + 2·2^-52. Round-to-nearest-even picks the latter, round-toward-zero
    // the former. The expected level is therefore (1 + 2·2^-52) × 0.5, and the halving itself is
    // exact.
    const double rounding = 3 * std::ldexp(1.0, -53);  // 1 + this rounds to even, up
    const NextFpCase cases[] = {
        {"limits both DBL_MAX, the midpoint overflows: +inf", {{}, {}, 0, DBL_MAX, DBL_MAX, 1}, "inf"},
        {"limits +inf and -inf, invalid: NaN", {{}, {}, 0, inf, -inf, 1}, "nan"},
        {"a NaN level: NaN", {{nan}, {1}, 1, 40, 0, 1}, "nan"},
        {"levels +inf and -inf balanced: NaN", {{inf, -inf}, {1, 0}, 2, 40, 0, 1}, "nan"},
        {"an inexact midpoint rounds to nearest", {{}, {}, 0, 1.0, rounding, 1}, ""},
    };
    for (const NextFpCase& c : cases) {
        NextInputs in = c.in;
        // The reference is taken under this program's own state; each hostile row must give the
        // same bits.
        const double reference = CallNext(next, in.Bind());
        for (const HostileState& state : HostileStates()) {
            Row(tally, std::string("BerechneBelastung ") + state.name + ": " + c.name, [&](std::string& detail) {
                const NextArgs args = in.Bind();
                volatile double level = 0;
                const AfterCall seen = UnderControl(state.control, [&] { level = CallNext(next, args); });
                const double got = level;
                if (!ControlKept(seen, detail)) return false;
                detail = "got " + Number(got) + ", with the host's own state " + Number(reference);
                // Besides matching the reference, the result must be what IEEE arithmetic gives:
                // +inf, any NaN, or, for the rounding case, the value traced above.
                const bool ieee = std::strcmp(c.ieee, "inf") == 0   ? got == inf
                                  : std::strcmp(c.ieee, "nan") == 0 ? std::isnan(got)
                                                                    : got == (1 + 2 * std::ldexp(1.0, -52)) * 0.5;
                return ieee && Same(got, reference);
            });
        }
    }
}

void CheckResultUnmasked(host::Tally& tally, BerechneErgebnisFn evaluate,
                         const std::vector<evaluation_cases::Case>& recorded) {
    const double inf = INFINITY, nan = NAN;
    const ResultInputs example = FromCase(FindCase(recorded, "eight-shot example"));
    ResultInputs percent = example;
    // Confidence 100 and probability NaN on the eight-shot data: mue and sigma must still be
    // finite while the seven outputs after them are NaN.
    percent.confidence = 100;
    percent.probability = nan;
    enum Expect { kAllNaN, kSomeInfinite, kLastSevenNaN, kRecorded };
    const struct {
        const char* name;
        ResultInputs in;
        Expect expect;
    } cases[] = {
        {"empty series, zero by zero: all NaN", {{}, {}, 0, 10, 0, 90, 90, 1}, kAllNaN},
        {"equal extremes, Sigma zero: all NaN", {{5, 5, 5, 5}, {1, 0, 1, 0}, 4, 10, 0, 90, 90, 1}, kAllNaN},
        {"limits +-DBL_MAX, responses only: overflow to inf",
         {{4, 6, 5}, {1, 1, 1}, 3, DBL_MAX, -DBL_MAX, 90, 90, 1},
         kSomeInfinite},
        {"a NaN level: all NaN", {{4, 6, 5, 5.5, nan}, {0, 1, 1, 0, 1}, 5, 10, 0, 90, 90, 1}, kAllNaN},
        {"an infinite level: all NaN", {{4, 6, 5, 5.5, inf}, {0, 1, 1, 0, 1}, 5, 10, 0, 90, 90, 1}, kAllNaN},
        {"percent levels 100 and NaN: last seven NaN", percent, kLastSevenNaN},
        {"eight-shot example: the recorded results", example, kRecorded},
    };
    const evaluation_cases::Case& exampleCase = FindCase(recorded, "eight-shot example");
    for (const auto& c : cases) {
        ResultInputs in = c.in;
        // One reference per case under the program's own state. Each hostile row must match it bit
        // for bit before its IEEE expectation is checked.
        const Results reference = Evaluate(evaluate, in);
        for (const HostileState& state : HostileStates()) {
            Row(tally, std::string("BerechneErgebnis ") + state.name + ": " + c.name, [&](std::string& detail) {
                Results r;
                const ResultArgs args = in.Bind(r);
                volatile double returned = kStale;
                const AfterCall seen = UnderControl(state.control, [&] { returned = CallResult(evaluate, args); });
                r.returned = returned;
                if (!ControlKept(seen, detail)) return false;
                if (!SameResults(r, reference, detail)) return false;
                // Once the results match, this generic text replaces the SameResults detail;
                // AgreesWithRecord may overwrite it with the output that differs.
                detail = "the results are not what IEEE arithmetic gives";
                bool infinite = false, lastSevenNaN = true;
                for (int i = 0; i < kOutputs; ++i) {
                    infinite = infinite || std::isinf(r.out[i]);
                    // Indices 2 to 8 are sigmaCorrected through quantileLower; mue and sigma are
                    // left out.
                    if (i >= 2) lastSevenNaN = lastSevenNaN && std::isnan(r.out[i]);
                }
                switch (c.expect) {
                    case kAllNaN: return AllNaN(r);
                    case kSomeInfinite: return infinite;
                    case kLastSevenNaN: return lastSevenNaN && std::isfinite(r.out[0]) && std::isfinite(r.out[1]);
                    case kRecorded: return AgreesWithRecord(r, exampleCase, detail);
                }
                // Reached only for a value outside the enum.
                return false;
            });
        }
    }
}

// ---------------------------------------------------------------------------
// 4. A misaligned stack at the call (32-bit).

#if defined(__i386__)

// The call as the trampoline makes it, and what it saw afterwards.
struct StdcallFrame {
    const void* fn;           // 0
    const uint32_t* args;     // 4: pushed from last to first
    uint32_t count;           // 8
    uint32_t pad;             // 12: bytes below a 16-byte boundary before the pushes
    uint32_t espBeforePush;   // 16
    uint32_t espAfterCall;    // 20
    uint32_t ebx, esi, edi;   // 24, 28, 32: after the call, loaded with the values below before it
    uint32_t result[2];       // 36: the double the callee left in st(0)
};
// CallStdcall reaches the frame only through these numeric offsets, so any change to the field
// order must change the assembly as well.
static_assert(offsetof(StdcallFrame, espAfterCall) == 20 && offsetof(StdcallFrame, result) == 36,
              "the trampoline addresses the frame by these offsets");
// These marks must equal the immediates CallStdcall loads, since the assembly cannot refer to
// these names.
const uint32_t kEbx = 0x0B0B1E55u, kEsi = 0x05151E55u, kEdi = 0x0D1D1E55u;

// Aligns esp to 16, subtracts pad, pushes the arguments, loads ebx, esi and edi
// with marks, calls, and records esp and the three registers. The callee pops
// its arguments (stdcall); esp is restored from ebp in any case, so a callee
// that pops the wrong amount is reported rather than fatal. The double result
// is popped from st(0) into the frame.
__attribute__((naked, noinline)) void CallStdcall(StdcallFrame* /*frame*/) {
    // Naked: no compiler prologue, so after the push of ebp the frame pointer lies at 8(%ebp). The
    // trampoline saves its caller's ebx, esi and edi because it overwrites them with the marks.
    // Arguments are pushed from index count-1 down to 0, leaving the first at the lowest address
    // as stdcall expects. After the call edx is reloaded, since the callee may change it, and
    // fstpl empties st(0). leal -12(%ebp) points esp back at the three saved registers whatever
    // the callee did to esp.
    __asm__ __volatile__(
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 8(%ebp), %edx\n"
    "  andl $-16, %esp\n"
    "  subl 12(%edx), %esp\n"
    "  movl %esp, 16(%edx)\n"
    "  movl 4(%edx), %eax\n"
    "  movl 8(%edx), %ecx\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%eax,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl (%edx), %eax\n"
    "  movl $0x0B0B1E55, %ebx\n"
    "  movl $0x05151E55, %esi\n"
    "  movl $0x0D1D1E55, %edi\n"
    "  call *%eax\n"
    "  movl 8(%ebp), %edx\n"
    "  movl %esp, 20(%edx)\n"
    "  movl %ebx, 24(%edx)\n"
    "  movl %esi, 28(%edx)\n"
    "  movl %edi, 32(%edx)\n"
    "  fstpl 36(%edx)\n"
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
}

// Calls fn with the stack `offset` bytes below a 16-byte boundary at the call
// instruction, and checks the stdcall contract: the callee popped exactly its
// arguments and kept ebx, esi and edi.
// The most arguments an export takes: BerechneKalibrierteGrenzen's 25.
constexpr uint32_t kMostArguments = 25;

double CallMisaligned(const void* fn, const void* const* pointers, uint32_t count, uint32_t offset,
                      std::string& contract) {
    // Each argument is passed as one 32-bit word, the pointer size of the 32-bit build this
    // section is compiled for.
    uint32_t args[kMostArguments];
    if (count > kMostArguments) {
        contract = "more arguments than any export takes";
        return NAN;
    }
    for (uint32_t i = 0; i < count; ++i) args[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers[i]));
    // pad is chosen so that esp at the call lies offset bytes below a 16-byte boundary. Example: 8
    // arguments at offset 4 give pad (4 - 32) & 15 = 4. esp then ends 4 + 32 = 36 bytes below an
    // aligned address, which is 12 mod 16, and adding the offset 4 makes a multiple of 16.
    StdcallFrame frame = {fn, args, count, (offset - 4 * count) & 15u, 0, 0, 0, 0, 0, {0, 0}};
    CallStdcall(&frame);
    double result;
    std::memcpy(&result, frame.result, sizeof result);
    // espBeforePush is recorded after the padding and before the pushes, so subtracting the pushed
    // bytes gives esp at the call instruction.
    const uint32_t espAtCall = frame.espBeforePush - 4 * count;
    char text[200];
    std::snprintf(text, sizeof text, "esp at the call %% 16 = %u, popped %d bytes of %u, ebx %08x esi %08x edi %08x",
                  static_cast<unsigned>(espAtCall % 16),
                  static_cast<int>(frame.espAfterCall - espAtCall), static_cast<unsigned>(4 * count),
                  static_cast<unsigned>(frame.ebx), static_cast<unsigned>(frame.esi), static_cast<unsigned>(frame.edi));
    // A callee that pops exactly its 4 × count argument bytes leaves esp where it was before the
    // pushes. A different esp, or any changed ebx, esi or edi, fills contract with the measured
    // values.
    const bool ok = (espAtCall + offset) % 16 == 0 && frame.espAfterCall == frame.espBeforePush &&
                    frame.ebx == kEbx && frame.esi == kEsi && frame.edi == kEdi;
    contract = ok ? std::string() : std::string(text);
    return result;
}

void CheckMisalignedStack(host::Tally& tally, BerechneBelastungFn next, BerechneErgebnisFn evaluate,
                          const std::vector<evaluation_cases::Case>& cases) {
    const rule_series::Series& series = RuleSeries(next);
    NextInputs nextIn{{series.levels, series.levels + rule_series::kShots},
                      {series.outcomes, series.outcomes + rule_series::kShots},
                      rule_series::kShots,
                      rule_series::kUpperLimit,
                      rule_series::kLowerLimit,
                      1};
    const evaluation_cases::Case& full = FindCase(cases, "500 overlapping shots");
    ResultInputs resultIn = FromCase(full);
    const Results reference = Evaluate(evaluate, resultIn);

    // Offset 0 is the aligned control case; 4, 8 and 12 are the misaligned ones.
    for (uint32_t offset : {0u, 4u, 8u, 12u}) {
        const std::string by = offset ? "misaligned by " + std::to_string(offset) : std::string("16-byte aligned");
        Row(tally, "BerechneBelastung, stack " + by + ": the 499-shot level, 32 bytes popped",
            [&](std::string& detail) {
                const NextArgs args = nextIn.Bind();
                std::string contract;
                // Eight 4-byte arguments, so 32 bytes must be popped; BerechneErgebnis's 19 give
                // 76.
                const double level =
                    CallMisaligned(reinterpret_cast<const void*>(next), args.p, 8, offset, contract);
                detail = contract.empty() ? "got " + Number(level) + ", expected " +
                                                Number(series.levels[rule_series::kShots])
                                          : contract;
                return contract.empty() && Same(level, series.levels[rule_series::kShots]);
            });
        Row(tally, "BerechneErgebnis, stack " + by + ": the 500-shot results, 76 bytes popped",
            [&](std::string& detail) {
                Results r;
                const ResultArgs args = resultIn.Bind(r);
                std::string contract;
                r.returned = CallMisaligned(reinterpret_cast<const void*>(evaluate), args.p, 19, offset, contract);
                detail = contract;
                return contract.empty() && SameResults(r, reference, detail);
            });
    }
}

#endif

// ---------------------------------------------------------------------------
// 5. Two threads at once.

struct Worker {
    // The export each thread calls; the two workers share it and the start event but nothing they
    // write.
    BerechneErgebnisFn evaluate;
    // Each worker has its own inputs, which Evaluate binds afresh on every call.
    ResultInputs in;
    Results expected;
    HANDLE start;
    // calls and mismatches are written only by the worker thread and read only after it has
    // finished.
    int calls = 0;
    int mismatches = 0;
};

// Waits on the shared start event so both threads begin together, then makes 200 calls. It counts
// the calls whose results differ in any bit from the single-threaded ones.
DWORD WINAPI Evaluations(void* param) {
    Worker& w = *static_cast<Worker*>(param);
    WaitForSingleObject(w.start, INFINITE);
    for (int i = 0; i < 200; ++i) {
        const Results r = Evaluate(w.evaluate, w.in);
        std::string ignored;
        ++w.calls;
        if (!SameResults(r, w.expected, ignored)) ++w.mismatches;
    }
    return 0;
}

void CheckTwoThreads(host::Tally& tally, BerechneErgebnisFn evaluate,
                     const std::vector<evaluation_cases::Case>& cases) {
    const char* const names[2] = {"eight-shot example", "500 overlapping shots, codes inverted, polarity 0"};
    // Static, so the workers stay valid if the threads are still running when this function
    // returns after a timeout.
    static Worker workers[2];
    // Manual reset and initially unset: one SetEvent releases both waiting threads at once and
    // stays set.
    HANDLE const start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE threads[2] = {};
    bool finished = false;
    Row(tally, "two threads started, 200 evaluations each, all finished", [&](std::string& detail) {
        for (int t = 0; t < 2; ++t) {
            workers[t].evaluate = evaluate;
            workers[t].in = FromCase(FindCase(cases, names[t]));
            // The expected results come from one call made before either thread exists.
            workers[t].expected = Evaluate(evaluate, workers[t].in);  // alone, before the threads
            workers[t].start = start;
            threads[t] = CreateThread(nullptr, 0, Evaluations, &workers[t], 0, nullptr);
        }
        SetEvent(start);
        // Waits up to 120000 ms for both threads. A failed CreateThread leaves a null handle, and
        // the row fails without waiting.
        finished = threads[0] && threads[1] && WaitForMultipleObjects(2, threads, TRUE, 120000) == WAIT_OBJECT_0;
        detail = "the threads did not finish within two minutes";
        return finished;
    });
    for (int t = 0; t < 2; ++t) {
        Row(tally, std::string("thread ") + std::to_string(t + 1) + ", " + names[t] +
                       ": every result as one thread alone",
            [&](std::string& detail) {
                detail = std::to_string(workers[t].mismatches) + " of " + std::to_string(workers[t].calls) +
                         " calls differed";
                // A thread row passes only if both threads finished and this worker made all 200
                // calls without a mismatch.
                return finished && workers[t].calls == 200 && workers[t].mismatches == 0;
            });
        // Handles are closed only when the threads finished. After a timeout the thread handles
        // and the event stay open, since the threads may still wait on the event.
        if (threads[t] && finished) CloseHandle(threads[t]);
    }
    if (finished) CloseHandle(start);
}

// ---------------------------------------------------------------------------
// 6. BerechneLikelihoodGrenzen: bad counts at a guard page, null and odd
// pointers, a hostile floating-point state, a misaligned stack.

// 7 inputs, the status, 6 ends, polarity, 2 texts.
struct BoundsArgs {
    void* p[17];
};
// Slot 7 is the status written by the call, 8 to 13 the six ends, 14 the polarity, and 15 and 16
// the texts.
enum { kStatusArg = 7, kFirstEnd = 8, kEnds = 6, kBoundsPolarityArg = 14 };
const char* const kBoundsArgNames[17] = {
    "levels", "outcomes", "count", "upperLimit", "lowerLimit", "confidenceLevel", "probabilityLevel", "status",
    "mueUpper", "mueLower", "sigmaLower", "sigmaUpper", "quantileUpper", "quantileLower", "polarity",
    "languageName", "folderPath"};
// For the status, kStaleStatus plays the part kStale plays for doubles: a status slot the call
// skips keeps it.
const int32_t kStaleStatus = -777;

struct Bounds {
    double returned = kStale;
    int32_t status = kStaleStatus;
    double end[kEnds] = {kStale, kStale, kStale, kStale, kStale, kStale};
};

double CallBounds(BerechneLikelihoodGrenzenFn bounds, const BoundsArgs& a) {
    const auto d = [&](int i) { return static_cast<double*>(a.p[i]); };
    return bounds(d(0), static_cast<const uint8_t*>(a.p[1]), static_cast<const int32_t*>(a.p[2]), d(3), d(4), d(5),
                  d(6), static_cast<int32_t*>(a.p[7]), d(8), d(9), d(10), d(11), d(12), d(13),
                  static_cast<const int32_t*>(a.p[14]), static_cast<const char*>(a.p[15]),
                  static_cast<const char*>(a.p[16]));
}

// Inputs point into in and outputs into b, so both must outlive the call. An empty series gets the
// shared dummy arrays.
BoundsArgs BindBounds(ResultInputs& in, Bounds& b) {
    BoundsArgs a = {{Levels(in.levels), Outcomes(in.outcomes), &in.count, &in.upper, &in.lower, &in.confidence,
                     &in.probability, &b.status}};
    for (int i = 0; i < kEnds; ++i) a.p[kFirstEnd + i] = &b.end[i];
    a.p[kBoundsPolarityArg] = &in.polarity;
    a.p[15] = const_cast<char*>("Deutsch");
    a.p[16] = const_cast<char*>("C:\\");
    return a;
}

Bounds EvaluateBounds(BerechneLikelihoodGrenzenFn bounds, ResultInputs& in) {
    Bounds b;
    b.returned = CallBounds(bounds, BindBounds(in, b));
    return b;
}

// Checks the status first, then the ends in argument order, then the return value, stopping at the
// first difference.
bool SameBounds(const Bounds& a, const Bounds& b, std::string& detail) {
    if (a.status != b.status) {
        detail = "status " + std::to_string(a.status) + ", expected " + std::to_string(b.status);
        return false;
    }
    for (int i = 0; i < kEnds; ++i) {
        if (!Same(a.end[i], b.end[i])) {
            detail = std::string(kBoundsArgNames[kFirstEnd + i]) + " " + Number(a.end[i]) + ", expected " +
                     Number(b.end[i]);
            return false;
        }
    }
    if (!Same(a.returned, b.returned)) {
        detail = "returned " + Number(a.returned) + ", expected " + Number(b.returned);
        return false;
    }
    return true;
}

// The expected answer to bad input is 0.0 returned, status VANDMOD_STATUS_BAD_INPUT and every end
// NaN. detail is filled first, so a failing row always shows these values.
bool BadInputAnswer(const Bounds& b, std::string& detail) {
    detail = "returned " + Number(b.returned) + ", status " + std::to_string(b.status) + ", mueUpper " +
             Number(b.end[0]);
    for (double v : b.end) {
        if (!std::isnan(v)) return false;
    }
    return b.returned == 0.0 && b.status == VANDMOD_STATUS_BAD_INPUT;
}

void CheckBounds(host::Tally& tally, BerechneLikelihoodGrenzenFn bounds,
                 const std::vector<evaluation_cases::Case>& cases) {
    const evaluation_cases::Case& full = FindCase(cases, "500 overlapping shots");
    const evaluation_cases::Case& example = FindCase(cases, "eight-shot example");
    ResultInputs plainFull = FromCase(full), plainExample = FromCase(example);
    const Bounds referenceFull = EvaluateBounds(bounds, plainFull);
    const Bounds referenceExample = EvaluateBounds(bounds, plainExample);
    // Ordered means mueLower below mueUpper, sigmaLower below sigmaUpper and quantileLower below
    // quantileUpper, with all six finite, status ok and 0.0 returned.
    Row(tally, "BerechneLikelihoodGrenzen eight-shot example: status ok, finite ordered ends",
        [&](std::string& detail) {
            const Bounds& b = referenceExample;
            detail = "status " + std::to_string(b.status) + ", Mue " + Number(b.end[1]) + ".." + Number(b.end[0]);
            bool finite = true;
            for (double v : b.end) finite = finite && std::isfinite(v);
            return b.returned == 0.0 && b.status == VANDMOD_STATUS_OK && finite && b.end[1] < b.end[0] &&
                   b.end[2] < b.end[3] && b.end[5] < b.end[4];
        });

    // Counts out of range with the arrays ending at a no-access page.
    GuardedPage guard;
    // If the guard could not be set up, this part adds no rows.
    for (int which = 0; which < 2 && guard.ok(); ++which) {
        // Only 500 is valid among these; count 0 is not tried for this export.
        for (int32_t count : {int32_t(500), int32_t(-1), int32_t(501), int32_t(INT_MAX), int32_t(INT_MIN)}) {
            const bool valid = count == 500;
            Row(tally, "BerechneLikelihoodGrenzen count " + CountText(count) + ", " + kBoundsArgNames[which] +
                           " end at a no-access page: " + (valid ? "the 500-shot bounds" : "bad input"),
                [&](std::string& detail) {
                    ResultInputs in = FromCase(full);
                    in.count = count;
                    Bounds b;
                    BoundsArgs args = BindBounds(in, b);
                    // The guard always holds the full 500 shots, whatever the count says.
                    args.p[which] = const_cast<void*>(AtGuard(guard, which, args.p[which], 500));
                    b.returned = CallBounds(bounds, args);
                    return valid ? SameBounds(b, referenceFull, detail) : BadInputAnswer(b, detail);
                });
        }
    }

    // Every pointer null in turn, then every argument at an odd address.
    for (int i = 0; i < 17; ++i) {
        // Slots 7 to 13, the status and the six ends, are outputs. A null one is skipped, and the
        // others must match the reference.
        const bool output = i >= kStatusArg && i < kFirstEnd + kEnds;
        const bool text = i >= 15;
        Row(tally, std::string("BerechneLikelihoodGrenzen ") + kBoundsArgNames[i] + " null: " +
                       (output ? "skipped, the others written" : text ? "the bounds" : "bad input"),
            [&](std::string& detail) {
                ResultInputs in = FromCase(example);
                Bounds b;
                BoundsArgs args = BindBounds(in, b);
                args.p[i] = nullptr;
                b.returned = CallBounds(bounds, args);
                // Any other null input must give the bad-input answer; a null text must change
                // nothing.
                if (!output && !text) return BadInputAnswer(b, detail);
                Bounds expected = referenceExample;
                // A null status slot leaves b.status at kStaleStatus, and a null end leaves that
                // end at kStale, so the expectation is adjusted to match.
                if (i == kStatusArg) expected.status = kStaleStatus;
                if (i >= kFirstEnd && i < kFirstEnd + kEnds) expected.end[i - kFirstEnd] = kStale;
                return SameBounds(b, expected, detail);
            });
    }
    // Only the return value can be checked, since the status and ends are null too.
    Row(tally, "BerechneLikelihoodGrenzen every pointer null: 0.0", [&](std::string& detail) {
        const BoundsArgs args = {};
        const double returned = CallBounds(bounds, args);
        detail = "returned " + Number(returned);
        return returned == 0.0;
    });
    Row(tally, "BerechneLikelihoodGrenzen every argument at an odd address: the bounds", [&](std::string& detail) {
        ResultInputs in = FromCase(example);
        Bounds b;
        BoundsArgs args = BindBounds(in, b);
        OddPlaces odd;
        const std::size_t n = in.levels.size();
        const std::size_t sizes[7] = {n * sizeof(double), n, sizeof(int32_t), sizeof(double), sizeof(double),
                                      sizeof(double), sizeof(double)};
        for (int i = 0; i < 7; ++i) args.p[i] = odd.Put(args.p[i], sizes[i]);
        args.p[kBoundsPolarityArg] = odd.Put(args.p[kBoundsPolarityArg], sizeof(int32_t));
        // The status is an int32 output too, so it also gets an odd-address copy, copied back
        // after the call.
        void* status = odd.Put(&b.status, sizeof(int32_t));
        args.p[kStatusArg] = status;
        double* ends[kEnds];
        for (int i = 0; i < kEnds; ++i) {
            ends[i] = static_cast<double*>(odd.Put(&b.end[i], sizeof(double)));
            args.p[kFirstEnd + i] = ends[i];
        }
        b.returned = CallBounds(bounds, args);
        std::memcpy(&b.status, status, sizeof(int32_t));
        for (int i = 0; i < kEnds; ++i) std::memcpy(&b.end[i], ends[i], sizeof(double));
        return SameBounds(b, referenceExample, detail);
    });

    // A hostile floating-point state: the same answers, the state given back.
    const double inf = INFINITY, nan = NAN;
    // These cases include inputs with no finite answer. Each hostile row must only match its own
    // reference and keep the control state; unlike BerechneErgebnis above, there is no separate
    // IEEE expectation.
    const struct {
        const char* name;
        ResultInputs in;
    } fpCases[] = {
        {"eight-shot example", FromCase(example)},
        {"empty series", {{}, {}, 0, 10, 0, 90, 90, 1}},
        {"equal extremes", {{5, 5, 5, 5}, {1, 0, 1, 0}, 4, 10, 0, 90, 90, 1}},
        {"levels +-DBL_MAX", {{-DBL_MAX, DBL_MAX, 0, 1}, {1, 0, 1, 0}, 4, DBL_MAX, -DBL_MAX, 90, 90, 1}},
        {"a NaN level and an infinite one", {{4, 6, nan, inf}, {0, 1, 1, 0}, 4, 10, 0, 90, 90, 1}},
        {"percent levels 100 and NaN", {{4, 6, 5, 7}, {0, 1, 0, 1}, 4, 10, 0, 100, nan, 1}},
    };
    for (const auto& c : fpCases) {
        ResultInputs in = c.in;
        const Bounds reference = EvaluateBounds(bounds, in);
        for (const HostileState& state : HostileStates()) {
            Row(tally, std::string("BerechneLikelihoodGrenzen ") + state.name + ": " + c.name,
                [&](std::string& detail) {
                    Bounds b;
                    const BoundsArgs args = BindBounds(in, b);
                    volatile double returned = kStale;
                    const AfterCall seen = UnderControl(state.control, [&] { returned = CallBounds(bounds, args); });
                    b.returned = returned;
                    return ControlKept(seen, detail) && SameBounds(b, reference, detail);
                });
        }
    }

#if defined(__i386__)
    for (uint32_t offset : {0u, 4u, 8u, 12u}) {
        const std::string by = offset ? "misaligned by " + std::to_string(offset) : std::string("16-byte aligned");
        // 17 four-byte arguments give 68 bytes popped.
        Row(tally, "BerechneLikelihoodGrenzen, stack " + by + ": the 500-shot bounds, 68 bytes popped",
            [&](std::string& detail) {
                ResultInputs in = FromCase(full);
                Bounds b;
                const BoundsArgs args = BindBounds(in, b);
                std::string contract;
                b.returned = CallMisaligned(reinterpret_cast<const void*>(bounds), args.p, 17, offset, contract);
                detail = contract;
                return contract.empty() && SameBounds(b, referenceFull, detail);
            });
    }
#endif
}

// ---------------------------------------------------------------------------
// 7. BerechneKalibrierteGrenzen: the same, and the number of replays out of
// range. Few replays: what is at stake is the export's handling of its
// arguments, not the calibration.

// 7 inputs, replays, seed, the status, 6 ends, 6 errors, polarity, 2 texts.
struct CalibratedArgs {
    void* p[25];
};
enum {
    // Slots 7 and 8 are the replay count and the seed, 9 the status, and 10 to 21 the twelve
    // outputs (six ends, then six errors). 22 is the polarity, and 23 and 24 are the texts.
    kReplaysArg = 7, kSeedArg = 8, kCalibratedStatusArg = 9, kFirstCalibratedOutput = 10, kCalibratedOutputs = 12,
    kCalibratedPolarityArg = 22, kCalibratedArgs = 25
};
const char* const kCalibratedArgNames[kCalibratedArgs] = {
    "levels", "outcomes", "count", "upperLimit", "lowerLimit", "confidenceLevel", "probabilityLevel", "replays",
    "seed", "status", "mueUpper", "mueLower", "sigmaLower", "sigmaUpper", "quantileUpper", "quantileLower",
    "mueUpperError", "mueLowerError", "sigmaLowerError", "sigmaUpperError", "quantileUpperError",
    "quantileLowerError", "polarity", "languageName", "folderPath"};

struct Calibrated {
    // A small replay count keeps each call short. replays and seed live here, not in ResultInputs,
    // so a test can change them per call.
    int32_t replays = 8, seed = 1;  // inputs
    double returned = kStale;
    int32_t status = kStaleStatus;
    double out[kCalibratedOutputs] = {kStale, kStale, kStale, kStale, kStale, kStale,
                                      kStale, kStale, kStale, kStale, kStale, kStale};
};

double CallCalibrated(BerechneKalibrierteGrenzenFn calibrated, const CalibratedArgs& a) {
    const auto d = [&](int i) { return static_cast<double*>(a.p[i]); };
    // n serves every int32 slot: count, replays, seed, status and polarity.
    const auto n = [&](int i) { return static_cast<int32_t*>(a.p[i]); };
    return calibrated(d(0), static_cast<const uint8_t*>(a.p[1]), n(2), d(3), d(4), d(5), d(6), n(7), n(8), n(9),
                      d(10), d(11), d(12), d(13), d(14), d(15), d(16), d(17), d(18), d(19), d(20), d(21), n(22),
                      static_cast<const char*>(a.p[23]), static_cast<const char*>(a.p[24]));
}

CalibratedArgs BindCalibrated(ResultInputs& in, Calibrated& c) {
    CalibratedArgs a = {{Levels(in.levels), Outcomes(in.outcomes), &in.count, &in.upper, &in.lower, &in.confidence,
                         &in.probability, &c.replays, &c.seed, &c.status}};
    for (int i = 0; i < kCalibratedOutputs; ++i) a.p[kFirstCalibratedOutput + i] = &c.out[i];
    a.p[kCalibratedPolarityArg] = &in.polarity;
    a.p[23] = const_cast<char*>("Deutsch");
    a.p[24] = const_cast<char*>("C:\\");
    return a;
}

Calibrated EvaluateCalibrated(BerechneKalibrierteGrenzenFn calibrated, ResultInputs& in) {
    Calibrated c;
    c.returned = CallCalibrated(calibrated, BindCalibrated(in, c));
    return c;
}

// Checks the status first, then all twelve outputs in argument order, then the return value.
bool SameCalibrated(const Calibrated& a, const Calibrated& b, std::string& detail) {
    if (a.status != b.status) {
        detail = "status " + std::to_string(a.status) + ", expected " + std::to_string(b.status);
        return false;
    }
    for (int i = 0; i < kCalibratedOutputs; ++i) {
        if (!Same(a.out[i], b.out[i])) {
            detail = std::string(kCalibratedArgNames[kFirstCalibratedOutput + i]) + " " + Number(a.out[i]) +
                     ", expected " + Number(b.out[i]);
            return false;
        }
    }
    if (!Same(a.returned, b.returned)) {
        detail = "returned " + Number(a.returned) + ", expected " + Number(b.returned);
        return false;
    }
    return true;
}

// The bad-input answer as for BerechneLikelihoodGrenzen, but over all twelve outputs, errors
// included.
bool CalibratedBadInput(const Calibrated& c, std::string& detail) {
    detail = "returned " + Number(c.returned) + ", status " + std::to_string(c.status) + ", mueUpper " +
             Number(c.out[0]);
    for (double v : c.out) {
        if (!std::isnan(v)) return false;
    }
    return c.returned == 0.0 && c.status == VANDMOD_STATUS_BAD_INPUT;
}

void CheckCalibrated(host::Tally& tally, BerechneKalibrierteGrenzenFn calibrated,
                     const std::vector<evaluation_cases::Case>& cases) {
    const evaluation_cases::Case& full = FindCase(cases, "500 overlapping shots");
    const evaluation_cases::Case& example = FindCase(cases, "eight-shot example");
    ResultInputs plainFull = FromCase(full), plainExample = FromCase(example);
    const Calibrated referenceFull = EvaluateCalibrated(calibrated, plainFull);
    const Calibrated referenceExample = EvaluateCalibrated(calibrated, plainExample);
    Row(tally, "BerechneKalibrierteGrenzen 500 overlapping shots: status ok, finite ordered ends",
        [&](std::string& detail) {
            const Calibrated& c = referenceFull;
            detail = "status " + std::to_string(c.status) + ", Mue " + Number(c.out[1]) + ".." + Number(c.out[0]);
            bool finite = true;
            for (double v : c.out) finite = finite && std::isfinite(v);
            // The ordering is checked on the ends out[0..5]; the errors out[6..11] only need to be
            // finite.
            return c.returned == 0.0 && c.status == VANDMOD_STATUS_OK && finite && c.out[1] < c.out[0] &&
                   c.out[2] < c.out[3] && c.out[5] < c.out[4];
        });

    // Counts out of range with the arrays ending at a no-access page.
    GuardedPage guard;
    for (int which = 0; which < 2 && guard.ok(); ++which) {
        for (int32_t count : {int32_t(500), int32_t(-1), int32_t(501), int32_t(INT_MAX), int32_t(INT_MIN)}) {
            const bool valid = count == 500;
            Row(tally, "BerechneKalibrierteGrenzen count " + CountText(count) + ", " + kCalibratedArgNames[which] +
                           " end at a no-access page: " + (valid ? "the 500-shot bounds" : "bad input"),
                [&](std::string& detail) {
                    ResultInputs in = FromCase(full);
                    in.count = count;
                    Calibrated c;
                    CalibratedArgs args = BindCalibrated(in, c);
                    args.p[which] = const_cast<void*>(AtGuard(guard, which, args.p[which], 500));
                    c.returned = CallCalibrated(calibrated, args);
                    return valid ? SameCalibrated(c, referenceFull, detail) : CalibratedBadInput(c, detail);
                });
        }
    }

    // Each replay count here must be rejected as bad input. The data is the valid eight-shot
    // example, so only the replay count is wrong.
    for (int32_t replays : {int32_t(0), int32_t(-1), int32_t(100001), int32_t(INT_MAX), int32_t(INT_MIN)}) {
        Row(tally, "BerechneKalibrierteGrenzen replays " + CountText(replays) + ": bad input",
            [&](std::string& detail) {
                ResultInputs in = FromCase(example);
                Calibrated c;
                c.replays = replays;
                c.returned = CallCalibrated(calibrated, BindCalibrated(in, c));
                return CalibratedBadInput(c, detail);
            });
    }

    // Every pointer null in turn, then every argument at an odd address.
    for (int i = 0; i < kCalibratedArgs; ++i) {
        // Slots 9 to 21, the status and the twelve outputs, are outputs.
        const bool output = i >= kCalibratedStatusArg && i < kFirstCalibratedOutput + kCalibratedOutputs;
        const bool text = i >= 23;
        Row(tally, std::string("BerechneKalibrierteGrenzen ") + kCalibratedArgNames[i] + " null: " +
                       (output ? "skipped, the others written" : text ? "the bounds" : "bad input"),
            [&](std::string& detail) {
                ResultInputs in = FromCase(example);
                Calibrated c;
                CalibratedArgs args = BindCalibrated(in, c);
                args.p[i] = nullptr;
                c.returned = CallCalibrated(calibrated, args);
                if (!output && !text) return CalibratedBadInput(c, detail);
                Calibrated expected = referenceExample;
                if (i == kCalibratedStatusArg) expected.status = kStaleStatus;
                // A null output (i ≥ 10) keeps kStale; the status slot 9 is handled on the line
                // above.
                if (i >= kFirstCalibratedOutput) expected.out[i - kFirstCalibratedOutput] = kStale;
                return SameCalibrated(c, expected, detail);
            });
    }
    Row(tally, "BerechneKalibrierteGrenzen every pointer null: 0.0", [&](std::string& detail) {
        const CalibratedArgs args = {};
        const double returned = CallCalibrated(calibrated, args);
        detail = "returned " + Number(returned);
        return returned == 0.0;
    });
    Row(tally, "BerechneKalibrierteGrenzen every argument at an odd address: the bounds", [&](std::string& detail) {
        ResultInputs in = FromCase(example);
        Calibrated c;
        CalibratedArgs args = BindCalibrated(in, c);
        OddPlaces odd;
        const std::size_t n = in.levels.size();
        // Nine inputs this time: replays and seed are included.
        const std::size_t sizes[9] = {n * sizeof(double), n, sizeof(int32_t), sizeof(double), sizeof(double),
                                      sizeof(double), sizeof(double), sizeof(int32_t), sizeof(int32_t)};
        for (int i = 0; i < 9; ++i) args.p[i] = odd.Put(args.p[i], sizes[i]);
        args.p[kCalibratedPolarityArg] = odd.Put(args.p[kCalibratedPolarityArg], sizeof(int32_t));
        void* status = odd.Put(&c.status, sizeof(int32_t));
        args.p[kCalibratedStatusArg] = status;
        double* outputs[kCalibratedOutputs];
        for (int i = 0; i < kCalibratedOutputs; ++i) {
            outputs[i] = static_cast<double*>(odd.Put(&c.out[i], sizeof(double)));
            args.p[kFirstCalibratedOutput + i] = outputs[i];
        }
        c.returned = CallCalibrated(calibrated, args);
        std::memcpy(&c.status, status, sizeof(int32_t));
        for (int i = 0; i < kCalibratedOutputs; ++i) std::memcpy(&c.out[i], outputs[i], sizeof(double));
        return SameCalibrated(c, referenceExample, detail);
    });

    // A hostile floating-point state: the same answers, the state given back.
    const double inf = INFINITY, nan = NAN;
    const struct {
        const char* name;
        ResultInputs in;
    } fpCases[] = {
        {"500 overlapping shots", FromCase(full)},
        {"empty series", {{}, {}, 0, 10, 0, 90, 90, 1}},
        {"responses only", {{4, 6, 5}, {1, 1, 1}, 3, 10, 0, 90, 90, 1}},
        {"levels +-DBL_MAX", {{-DBL_MAX, DBL_MAX, 0, 1}, {1, 0, 1, 0}, 4, DBL_MAX, -DBL_MAX, 90, 90, 1}},
        {"a NaN level and an infinite one", {{4, 6, nan, inf}, {0, 1, 1, 0}, 4, 10, 0, 90, 90, 1}},
        {"percent levels 100 and NaN", {{4, 6, 5, 7}, {0, 1, 0, 1}, 4, 10, 0, 100, nan, 1}},
    };
    for (const auto& fp : fpCases) {
        ResultInputs in = fp.in;
        const Calibrated reference = EvaluateCalibrated(calibrated, in);
        for (const HostileState& state : HostileStates()) {
            Row(tally, std::string("BerechneKalibrierteGrenzen ") + state.name + ": " + fp.name,
                [&](std::string& detail) {
                    Calibrated c;
                    const CalibratedArgs args = BindCalibrated(in, c);
                    volatile double returned = kStale;
                    const AfterCall seen =
                        UnderControl(state.control, [&] { returned = CallCalibrated(calibrated, args); });
                    c.returned = returned;
                    return ControlKept(seen, detail) && SameCalibrated(c, reference, detail);
                });
        }
    }

#if defined(__i386__)
    for (uint32_t offset : {0u, 4u, 8u, 12u}) {
        const std::string by = offset ? "misaligned by " + std::to_string(offset) : std::string("16-byte aligned");
        // 25 arguments × 4 gives 100 bytes popped.
        Row(tally, "BerechneKalibrierteGrenzen, stack " + by + ": the 500-shot bounds, 100 bytes popped",
            [&](std::string& detail) {
                ResultInputs in = FromCase(full);
                Calibrated c;
                const CalibratedArgs args = BindCalibrated(in, c);
                std::string contract;
                c.returned = CallMisaligned(reinterpret_cast<const void*>(calibrated), args.p, kCalibratedArgs,
                                            offset, contract);
                detail = contract;
                return contract.empty() && SameCalibrated(c, referenceFull, detail);
            });
    }
#endif
}

// 8. BerechneBelastungNachMethode: each method with bad counts at a guard
// page, null and odd pointers, and under the hostile floating-point states.

constexpr const char* kMethodNames[] = {"the library's rule", "Bruceton", "Neyer", "3pod"};

// An eight-shot example shared by all four methods. Every test copies it, so a change stays within
// its row.
struct MethodInputs {
    std::vector<double> levels = {4, 6, 5, 7, 6, 5, 4, 6};
    std::vector<uint8_t> outcomes = {0, 1, 0, 1, 1, 1, 0, 0};
    int32_t count = 8;
    double upper = 10, lower = 0;
    int32_t method = 0;
    double step = 0.5, start = NAN, sigmaGuess = 1, probability = 90;
    int32_t phaseTwo = 6, phaseThree = 15;
    double resolution = 0;
    int32_t polarity = 1;
};

// The 14 pointer arguments, in the export's order.
struct MethodArgs {
    const void* p[14];
};

// No dummy arrays are needed, since the example series is never empty.
MethodArgs BindMethod(MethodInputs& in) {
    return {{in.levels.data(), in.outcomes.data(), &in.count, &in.upper, &in.lower, &in.method, &in.step, &in.start,
             &in.sigmaGuess, &in.probability, &in.phaseTwo, &in.phaseThree, &in.resolution, &in.polarity}};
}

// The language can be replaced, null included. The folder is always "C:\Mappe", so the null sweeps
// never make it null.
double CallMethod(BerechneBelastungNachMethodeFn f, const MethodArgs& a, const char* language = "Deutsch") {
    const auto real = [&a](int i) { return static_cast<const double*>(a.p[i]); };
    const auto integer = [&a](int i) { return static_cast<const int32_t*>(a.p[i]); };
    return f(real(0), static_cast<const uint8_t*>(a.p[1]), integer(2), real(3), real(4), integer(5), real(6),
             real(7), real(8), real(9), integer(10), integer(11), real(12), integer(13), language, "C:\\Mappe");
}

void CheckMethod(host::Tally& tally, BerechneBelastungNachMethodeFn f) {
    // Byte sizes of the 14 arguments in slot order for the odd-address copies: 8 levels, 8 outcome
    // bytes, then 4 for each int32 and 8 for each double.
    const std::size_t sizes[14] = {8 * sizeof(double), 8, 4, 8, 8, 4, 8, 8, 8, 8, 4, 4, 8, 4};
    GuardedPage guard;
    for (int32_t method = 0; method < 4; ++method) {
        MethodInputs base;
        base.method = method;
        // The expected level per method comes from a call under this program's own state with
        // ordinary pointers.
        const double expected = CallMethod(f, BindMethod(base));
        const std::string prefix = std::string("BerechneBelastungNachMethode, ") + kMethodNames[method] + ", ";
        Row(tally, prefix + "the example: a finite level", [&](std::string& detail) {
            detail = "got " + Number(expected);
            return std::isfinite(expected);
        });
        // The same bad counts as for BerechneBelastung, 500 included. Only the levels are at the
        // guard, and with zero bytes, so the call may read none of them.
        for (int32_t bad : kBadNextCounts) {
            Row(tally, prefix + "count " + CountText(bad) + ", levels at a no-access page: NaN",
                [&](std::string& detail) {
                    MethodInputs in = base;
                    in.count = bad;
                    MethodArgs args = BindMethod(in);
                    // Checked inside the row, so a missing guard fails each of these rows instead
                    // of skipping them.
                    if (!guard.ok()) return false;
                    args.p[0] = guard.End(nullptr, 0);  // any read faults
                    const double level = CallMethod(f, args);
                    detail = "got " + Number(level);
                    return std::isnan(level);
                });
        }
        // One row covers all 14 nulls and stops at the first that does not give NaN. A null
        // language must then give exactly the expected level.
        Row(tally, prefix + "each pointer null in turn: NaN, each text null: the level", [&](std::string& detail) {
            for (int i = 0; i < 14; ++i) {
                MethodInputs in = base;
                MethodArgs args = BindMethod(in);
                args.p[i] = nullptr;
                const double level = CallMethod(f, args);
                if (!std::isnan(level)) {
                    detail = "argument " + std::to_string(i) + " null gave " + Number(level);
                    return false;
                }
            }
            MethodInputs in = base;
            const double level = CallMethod(f, BindMethod(in), nullptr);
            detail = "null language gave " + Number(level);
            return Same(level, expected);
        });
        Row(tally, prefix + "every argument at an odd address: the level", [&](std::string& detail) {
            MethodInputs in = base;
            const MethodArgs plain = BindMethod(in);
            OddPlaces odd;
            MethodArgs args = plain;
            for (int i = 0; i < 14; ++i) args.p[i] = odd.Put(plain.p[i], sizes[i]);
            const double level = CallMethod(f, args);
            detail = "got " + Number(level);
            return Same(level, expected);
        });
        for (const HostileState& state : HostileStates()) {
            Row(tally, prefix + state.name + ": the same level, the host's state kept", [&](std::string& detail) {
                MethodInputs in = base;
                const MethodArgs args = BindMethod(in);
                volatile double level = 0;
                const AfterCall seen = UnderControl(state.control, [&] { level = CallMethod(f, args); });
                const double got = level;
                if (!ControlKept(seen, detail)) return false;
                detail = "got " + Number(got) + ", with the host's own state " + Number(expected);
                return Same(got, expected);
            });
        }
    }
    // With the language null as well, every argument is null except the fixed folder text.
    Row(tally, "BerechneBelastungNachMethode every pointer null: NaN", [&](std::string& detail) {
        const MethodArgs args = {};
        const double level = CallMethod(f, args, nullptr);
        detail = "got " + Number(level);
        return std::isnan(level);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered, so each line reaches stdout as it is printed; TerminateProcess in ReportFault
    // would otherwise drop whatever the C runtime still held.
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // lines already printed survive a fault
    // First argument 1 puts this handler ahead of any vectored handler already registered.
    AddVectoredExceptionHandler(1, ReportFault);
    return host::RunWithDll(argc, argv, [](host::Tally& tally, HMODULE dll) {
        // 32 and 76 are the argument bytes of 8 and 19 four-byte arguments, the sizes the
        // decorated names would carry. Without both of these exports no section runs. The three
        // later exports are each resolved, and checked only if found.
        const auto next = host::ResolveExport<BerechneBelastungFn>(tally, dll, "BerechneBelastung", 32);
        const auto evaluate = host::ResolveExport<BerechneErgebnisFn>(tally, dll, "BerechneErgebnis", 76);
        if (!next || !evaluate) return;
        const std::vector<evaluation_cases::Case> cases = evaluation_cases::All();
        // The header gives the pointer width, 32 or 64, of this build.
        std::printf("outcome  case (%d-bit)\n", static_cast<int>(8 * sizeof(void*)));

        CheckNextCountsAtGuard(tally, next);
        CheckResultCountsAtGuard(tally, evaluate, cases);
        CheckNextPointers(tally, next);
        CheckResultPointers(tally, evaluate, cases);
        CheckNextUnmasked(tally, next);
        CheckResultUnmasked(tally, evaluate, cases);
#if defined(__i386__)
        CheckMisalignedStack(tally, next, evaluate, cases);
#else
        // Printed outside Row, so the skipped section counts as neither passed nor failed.
        std::printf("n/a   stack misalignment: 32-bit hosts only\n");
#endif
        CheckTwoThreads(tally, evaluate, cases);
        const auto bounds =
            host::ResolveExport<BerechneLikelihoodGrenzenFn>(tally, dll, "BerechneLikelihoodGrenzen", 68);
        if (bounds) CheckBounds(tally, bounds, cases);
        const auto calibrated =
            host::ResolveExport<BerechneKalibrierteGrenzenFn>(tally, dll, "BerechneKalibrierteGrenzen", 100);
        if (calibrated) CheckCalibrated(tally, calibrated, cases);
        const auto method =
            host::ResolveExport<BerechneBelastungNachMethodeFn>(tally, dll, "BerechneBelastungNachMethode", 64);
        if (method) CheckMethod(tally, method);
    });
}
