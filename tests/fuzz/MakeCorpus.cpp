// Writes the seed corpus of the fuzz targets: the tests' series and the edge
// cases of their arguments, encoded as the targets read them.
//
//   fuzz_make_corpus tests/fuzz/corpus
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "tests/common/EvaluationCases.h"
#include "FuzzCall.h"
#include "tests/common/RuleSeries.h"
#include "interface/VandMod.h"

namespace {

// Turns a seed name into its file name. Letters and digits are lowercased, and each run of other
// characters becomes a single hyphen. A leading run is dropped because the slug is still empty,
// and a trailing hyphen is stripped below. For example, "count 500 leaves no room" becomes
// "count-500-leaves-no-room". Names that differ only in case or punctuation share a file, and the
// later Write replaces the earlier one.
std::string Slug(const std::string& name) {
    std::string slug;
    for (unsigned char ch : name) {
        if (std::isalnum(ch)) {
            slug += static_cast<char>(std::tolower(ch));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug;
}

// mkdir makes only the last directory level, so the parent must already exist; main creates the
// root first. Its result is ignored, so a directory that already exists is fine.
void Write(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/" + Slug(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The seed count is the number of shots and kRawCount is left unset, so Decode counts the shots
// again anyway. outcomes must have at least as many entries as levels.
fuzz::Call Series(const std::vector<double>& levels, const std::vector<std::uint8_t>& outcomes, double upper,
                  double lower) {
    fuzz::Call c;
    c.upper = upper;
    c.lower = lower;
    for (std::size_t i = 0; i < levels.size(); ++i) c.shots.push_back({levels[i], outcomes[i]});
    c.count = static_cast<std::int32_t>(levels.size());
    return c;
}

// With kRawCount set, Decode keeps this count instead of the number of shots present. When the
// count is in range, SeriesFor then repeats the shots to fill it.
fuzz::Call RawCount(fuzz::Call c, std::int32_t count) {
    c.flags |= fuzz::kRawCount;
    c.count = count;
    return c;
}

// Bit i of the mask nulls the target's i-th pointer argument. For example, 1u << 2 is the count of
// an evaluation export.
fuzz::Call Nulled(fuzz::Call c, std::uint32_t mask) {
    c.flags |= fuzz::kNullInputs;
    c.nullMask = mask;
    return c;
}

// The arena then starts every argument 4 bytes into its block, so each one sits at 4 mod 8.
fuzz::Call Unaligned(fuzz::Call c) {
    c.flags |= fuzz::kUnaligned;
    return c;
}

// Decode keeps only the low 16 bits of mxcsr and forces the reserved bits of x87, so what the
// target loads can differ from what is written here.
fuzz::Call HostState(fuzz::Call c, std::uint32_t mxcsr, std::uint16_t x87) {
    c.flags |= fuzz::kHostState;
    c.mxcsr = mxcsr;
    c.x87 = x87;
    return c;
}

// Every exception unmasked, 24-bit x87 precision.
fuzz::Call Unmasked(fuzz::Call c) { return HostState(std::move(c), 0x0000, 0x0000); }
// Rounding upward, flush-to-zero and denormals-are-zero.
fuzz::Call RoundUpFlushToZero(fuzz::Call c) { return HostState(std::move(c), 0xDFC0, 0x0B7F); }

// These are the values behind the "special levels" seeds: NaN, both infinities, the smallest
// denormal and the largest magnitude of either sign.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kTiny = std::numeric_limits<double>::denorm_min();
const double kHuge = std::numeric_limits<double>::max();

// These seeds start with an empty series, one shot and two shots, all between the limits 100 and
// 0.
void NextLevelSeeds(const std::string& dir) {
    const auto put = [&dir](const std::string& name, const fuzz::Call& c) { Write(dir, name, fuzz::Encode(c)); };
    put("first shot", Series({}, {}, 100, 0));
    put("one response", Series({50}, {1}, 100, 0));
    put("balanced pair", Series({50, 25}, {2, 0}, 100, 0));

    // rule_series::Build fills rule through this callback, which asks BerechneBelastung for each
    // level. Prefixes of 10, 100 and rule_series::kShots shots then become seeds.
    rule_series::Series rule;
    rule_series::Build(rule, [](const double* levels, const std::uint8_t* outcomes, std::int32_t count, double upper,
                                double lower, std::int32_t polarity) {
        return BerechneBelastung(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    });
    for (int n : {10, 100, rule_series::kShots}) {
        const std::vector<double> levels(rule.levels, rule.levels + n);
        const std::vector<std::uint8_t> outcomes(rule.outcomes, rule.outcomes + n);
        put("rule series " + std::to_string(n),
            Series(levels, outcomes, rule_series::kUpperLimit, rule_series::kLowerLimit));
    }
    // Variants of one three-shot call. Each helper takes the call by value, so every seed changes
    // only its own copy.
    const fuzz::Call three = Series({50, 25, 37.5}, {1, 0, 0}, 100, 0);
    put("count 500 leaves no room", RawCount(three, 500));
    put("negative count", RawCount(three, -1));
    put("null count", Nulled(three, 1u << 2));
    put("unaligned", Unaligned(three));
    put("host unmasked", Unmasked(three));
    put("host round up flush to zero", RoundUpFlushToZero(three));
    put("special levels", Series({kNaN, kInf, -kInf, kTiny, kHuge, -kHuge}, {1, 0, 1, 0, 1, 0}, kInf, kNaN));
}

// The calls of the evaluation exports: the recorded series and the edge cases
// of their arguments.
std::vector<std::pair<std::string, fuzz::Call>> EvaluationCalls() {
    // Each recorded case becomes a call with its own confidence, probability and polarity. example
    // is the first case that has a shot; if no case has one, it stays a default call with no
    // shots.
    std::vector<std::pair<std::string, fuzz::Call>> calls;
    const auto put = [&calls](const std::string& name, const fuzz::Call& c) { calls.emplace_back(name, c); };
    fuzz::Call example;
    for (const evaluation_cases::Case& e : evaluation_cases::All()) {
        fuzz::Call c = Series(e.levels, e.outcomes, e.upper, e.lower);
        c.confidence = e.confidence;
        c.probability = e.probability;
        c.polarity = e.polarity;
        put(e.name, c);
        if (example.shots.empty()) example = c;
    }
    // The same four shots are written with different first answers for the runaway prompt. put
    // copies the call, so a later change to answers leaves earlier seeds as they were.
    fuzz::Call runaway = Series({5, 6, 4, 5}, {1, 0, 0, 1}, 10, 0);
    put("runaway answered no", runaway);
    runaway.answers[0] = runaway.answers[1] = 6;
    put("runaway answered yes yes no", runaway);
    runaway.answers[0] = 2;
    runaway.answers[1] = 0;
    runaway.answers[2] = fuzz::kThrowAnswer;
    put("runaway answered cancel failure throw", runaway);
    // The four shots repeated to 500: the slowest input there is, over 1000
    // passes over 500 shots.
    runaway.answers[0] = runaway.answers[1] = runaway.answers[2] = 6;
    // SeriesFor repeats the four shots 125 times to reach 500.
    put("runaway 500 shots answered yes yes yes", RawCount(runaway, 500));

    // 501 is one past the kMaxCount of 500 used by the evaluation targets, and the int32 minimum
    // is the lowest count.
    put("count 501", RawCount(example, 501));
    put("count minimum", RawCount(example, std::numeric_limits<std::int32_t>::min()));
    // 0x5555u << 7 sets bits 7, 9, 11 and so on up to 21. In the 15-pointer likelihood target that
    // nulls the status and the second, fourth and sixth ends. Bits 15 and above lie past its
    // pointers, and NullMasked ignores them.
    put("null outputs", Nulled(example, 0x5555u << 7));
    put("null polarity", Nulled(example, 1u << 16));
    put("unaligned", Unaligned(example));
    put("host unmasked", Unmasked(example));
    put("host round up flush to zero", RoundUpFlushToZero(example));
    // The probability is 0.9, where the other calls carry 90.
    fuzz::Call percent = example;
    percent.probability = 0.9;
    put("percent out of range", percent);
    fuzz::Call special = Series({kNaN, kInf, -kInf, kTiny, kHuge, -kHuge}, {1, 0, 1, 0, 1, 0}, kInf, kNaN);
    // The confidence is NaN as well, on top of the special levels and limits.
    special.confidence = kNaN;
    put("special levels", special);
    return calls;
}

// These are the same calls the calibrated seeds use. Here they are written without the replay and
// seed head, as LikelihoodFuzz reads them.
void ResultSeeds(const std::string& dir) {
    for (const auto& [name, call] : EvaluationCalls()) Write(dir, name, fuzz::Encode(call));
}

// The calls of the evaluation exports behind a number of replays and a seed,
// and the edge cases of those two.
void CalibratedSeeds(const std::string& dir) {
    // The replay count and the seed are copied in host byte order in front of the call's encoding,
    // which makes the 8-byte head CalibratedFuzz takes before it decodes the call.
    const auto put = [&dir](const std::string& name, std::int32_t replays, std::int32_t seed, const fuzz::Call& c) {
        std::vector<std::uint8_t> bytes(2 * sizeof(std::int32_t));
        std::memcpy(bytes.data(), &replays, sizeof replays);
        std::memcpy(bytes.data() + sizeof replays, &seed, sizeof seed);
        const std::vector<std::uint8_t> rest = fuzz::Encode(c);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        Write(dir, name, bytes);
    };
    const std::vector<std::pair<std::string, fuzz::Call>> calls = EvaluationCalls();
    // Every evaluation call gets replays 4, which the target's folding into 1..4 leaves at 4, and
    // seed 1.
    for (const auto& [name, call] : calls) put(name, 4, 1, call);
    const fuzz::Call& example = calls.front().second;
    for (std::int32_t replays : {0, -1, 1, 100000, 100001, std::numeric_limits<std::int32_t>::min()}) {
        put("replays " + std::to_string(replays), replays, 1, example);
    }
    // In the calibrated target, pointer 7 is the replay count and pointer 8 the seed.
    put("null replays", 4, 1, Nulled(example, 1u << 7));
    put("null seed", 4, 1, Nulled(example, 1u << 8));
    put("seed -1", 4, -1, example);
}

// The calls of the next-level export behind each method's parameters, and
// the edge cases of those.
void MethodSeeds(const std::string& dir) {
    // These fields are written one at a time by add, so no struct padding enters the bytes. The
    // head is 4 + 4 * 8 + 4 + 4 + 8 = 52 bytes, in the order MethodFuzz takes them.
    struct Parameters {
        std::int32_t method;
        double step, start, sigmaGuess, probability;
        std::int32_t phaseTwo, phaseThree;
        double resolution;
    };
    const auto put = [&dir](const std::string& name, const Parameters& m, const fuzz::Call& c) {
        std::vector<std::uint8_t> bytes;
        const auto add = [&bytes](const auto& value) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), b, b + sizeof value);
        };
        add(m.method), add(m.step), add(m.start), add(m.sigmaGuess), add(m.probability);
        add(m.phaseTwo), add(m.phaseThree), add(m.resolution);
        const std::vector<std::uint8_t> rest = fuzz::Encode(c);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        Write(dir, name, bytes);
    };
    const fuzz::Call example = Series({4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}, 10, 0);
    const fuzz::Call none = Series({}, {}, 10, 0);
    const fuzz::Call alike = Series({5, 6, 7}, {1, 1, 1}, 10, 0);
    const char* const names[] = {"langlie", "bruceton", "neyer", "3pod"};
    // The four method numbers match names in order. Methods 4 and -1 follow as seeds outside these
    // four.
    for (std::int32_t method = 0; method < 4; ++method) {
        const Parameters m{method, 0.5, kNaN, 1, 90, 6, 15, 0};
        put(std::string(names[method]) + " example", m, example);
        put(std::string(names[method]) + " first shot", m, none);
        put(std::string(names[method]) + " all responses", m, alike);
        put(std::string(names[method]) + " rounded", {method, 0.5, kNaN, 1, 90, 6, 15, 0.25}, example);
        put(std::string(names[method]) + " special parameters", {method, kInf, -kHuge, kTiny, kNaN, -1, 0, kHuge},
            example);
    }
    put("method 4", {4, 0.5, kNaN, 1, 90, 6, 15, 0}, example);
    put("method -1", {-1, 0.5, kNaN, 1, 90, 6, 15, 0}, example);
    put("special levels", {2, 0.5, kNaN, 1, 90, 6, 15, 0},
        Series({kNaN, kInf, -kInf, kTiny, kHuge, -kHuge}, {1, 0, 1, 0, 1, 0}, kInf, kNaN));
}

// This head is raw text bytes with no Call encoding behind it.
void ShowInfoSeeds(const std::string& dir) {
    const auto put = [&dir](const std::string& name, const std::string& bytes) {
        Write(dir, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    put("deutsch", "Deutsch");
    put("english", "English");
    // A single NUL byte.
    put("empty text", std::string(1, '\0'));
    // The explicit length of 13 keeps the embedded NULs: the 7 letters, two NULs, then bytes 1 to
    // 4.
    put("deutsch and every click", std::string("Deutsch\0\0\1\2\3\4", 13));
}

}  // namespace

int main(int argc, char** argv) {
    // The root is made first because Write creates only one directory level. Each target's seeds
    // then go into their own subdirectory under it.
    const std::string root = argc > 1 ? argv[1] : "corpus";
    ::mkdir(root.c_str(), 0755);
    NextLevelSeeds(root + "/next_level");
    ResultSeeds(root + "/result");
    CalibratedSeeds(root + "/calibrated");
    MethodSeeds(root + "/method");
    ShowInfoSeeds(root + "/show_info");
    return 0;
}
