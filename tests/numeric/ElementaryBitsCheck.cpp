// The correctly rounded functions of numeric/ give the same bits on every
// build: this program evaluates Exp, Log, Log1p, Cube and Square on a fixed
// list of about 100,000 arguments (random bit patterns, the main ranges, small
// and large magnitudes, the special values and every hard case of
// ElementaryHardCases.inc), drawn with its own SplitMix64 and plain IEEE
// operations so that the list itself is the same everywhere, and compares a
// 64-bit FNV-1a digest of the result bits of each function with the digest
// pinned below, and ExpEach's with Exp's. Correct rounding makes each result
// unique, so the digests depend on the list alone. Exit status 0 when all six
// match.
//
//   vandmod_elementary_bits_check            check the digests
//   vandmod_elementary_bits_check --list     print "function x y" in hex, to diff two builds
//
// Natively CTest runs it; for the Windows builds (i686 and x86-64 MinGW, run
// under Wine) it is compiled against that build's libvandmod_numeric.a:
//   i686-w64-mingw32-g++-win32 -std=c++17 -O2 -ffp-contract=off -msse2 -mfpmath=sse -static
//       -Inumeric -Itests/numeric tests/numeric/ElementaryBitsCheck.cpp build/<win32>/numeric/libvandmod_numeric.a
//   tests/host/run-under-wine <prefix> a.exe
// (x86_64-w64-mingw32-g++-win32 without the SSE flags for the 64-bit build).
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "numeric/ElementaryFunctions.h"

namespace {

#include "ElementaryHardCases.inc"

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {  // SplitMix64 (Steele, Lea and Flood 2014)
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    double Bits() {
        const std::uint64_t b = Next();
        double x;
        std::memcpy(&x, &b, sizeof x);
        return x;
    }
    double Uniform(double a, double b) { return a + (b - a) * (static_cast<double>(Next() >> 11) * 0x1p-53); }
    // +-m 2^e, e uniform in [from, to], m uniform in [1, 2): evenly spread in log|x|.
    double Magnitude(int from, int to) {
        const std::uint64_t r = Next();
        const int e = from + static_cast<int>(r % static_cast<std::uint64_t>(to - from + 1));
        const std::uint64_t bits = (static_cast<std::uint64_t>(e + 1023) << 52) | (Next() >> 12) | (r >> 63 << 63);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
};

struct Function {
    const char* name;
    double (*f)(double);
    std::uint64_t digest;  // of this list's results, from the native build
};

template <std::size_t n>
void Append(std::vector<double>& to, const double (&from)[n]) {
    to.insert(to.end(), from, from + n);
}

std::vector<double> Arguments(int which, Random& random) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1.0, -1.0, 0.5, 2.0,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), 709.78, -708.4, -745.13, 0x1p-53, 0x1p-8};
    for (int i = 0; i < 6000; ++i) x.push_back(random.Bits());
    for (int i = 0; i < 8000; ++i) {
        switch (which) {
            case 0: x.push_back(i % 2 ? random.Uniform(-745.2, 709.8) : random.Uniform(-40, 0)); break;
            case 1: x.push_back(i % 2 ? random.Uniform(0, 1) : random.Uniform(1, 1e6)); break;
            case 2: x.push_back(i % 2 ? random.Uniform(-1, 1) : random.Uniform(0, 1e6)); break;
            default: x.push_back(random.Uniform(-10, 10)); break;
        }
    }
    for (int i = 0; i < 6000; ++i) {
        switch (which) {
            case 0: x.push_back(random.Magnitude(-60, 9)); break;
            case 1: x.push_back(1 + random.Magnitude(-53, -4)); break;
            case 2: x.push_back(random.Magnitude(-60, -3)); break;
            default: x.push_back(random.Magnitude(-370, 345)); break;
        }
    }
    if (which == 0) {
        Append(x, kExpPublished);
        Append(x, kExpNearZero);
        Append(x, kExpSubnormal);
        Append(x, kExpScanned);
    } else if (which == 1) {
        Append(x, kLogPublished);
        Append(x, kLogScanned);
    } else if (which == 2) {
        for (double y : kLogPublished) x.push_back(y - 1);
        Append(x, kLog1pNearZero);
        Append(x, kLog1pScanned);
    }
    return x;
}

}  // namespace

int main(int argc, char** argv) {
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    const Function functions[] = {
        {"Exp", numeric::Exp, 0x929b30239fcaeb98u},
        {"Log", numeric::Log, 0xa3e7b1cf1780a9b6u},
        {"Log1p", numeric::Log1p, 0x1004b2c8bdf53974u},
        {"Cube", numeric::Cube, 0xc2bc11bd01cc3c8du},
        {"Square", numeric::Square, 0x5d3d7543cd367ce8u},
    };
    Random random{20241212};
    int mismatches = 0;
    std::size_t total = 0;
    std::vector<double> expArguments;
    // The sixth is ExpEach on Exp's arguments, held to Exp's digest.
    for (int k = 0; k < 6; ++k) {
        const Function& f = functions[k < 5 ? k : 0];
        const char* name = k < 5 ? f.name : "ExpEach";
        const std::vector<double> xs = k < 5 ? Arguments(k < 4 ? k : 3, random) : expArguments;
        if (k == 0) expArguments = xs;
        std::vector<double> ys(xs.size());
        if (k < 5) {
            for (std::size_t i = 0; i < xs.size(); ++i) ys[i] = f.f(xs[i]);
        } else {
            numeric::ExpEach(xs.data(), ys.data(), xs.size());
        }
        std::uint64_t digest = 0xCBF29CE484222325u;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            double y = ys[i];
            if (y != y) {
                y = std::numeric_limits<double>::quiet_NaN();  // NaN payloads are not results
            }
            std::uint64_t bits;
            std::memcpy(&bits, &y, sizeof bits);
            for (int b = 0; b < 64; b += 8) {
                digest = (digest ^ ((bits >> b) & 0xFF)) * 0x100000001B3u;
            }
            if (list) {
                std::printf("%s %a %a\n", name, xs[i], y);
            }
        }
        total += k < 5 ? xs.size() : 0;
        const bool same = digest == f.digest;
        mismatches += same ? 0 : 1;
        if (!list) {
            std::printf("%-7s %6zu arguments  digest %016" PRIx64 "  %s\n", name, xs.size(), digest,
                        same ? "as pinned" : "DIFFERS from the pinned digest");
        }
    }
    if (!list) {
        std::printf("%zu arguments, %d of 6 functions differ\n", total, mismatches);
    }
    return mismatches == 0 ? 0 : 1;
}
