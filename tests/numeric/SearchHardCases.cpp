// Finds arguments whose exp, log or log1p lies very close to a midpoint
// between two doubles (the rounding boundaries of round-to-nearest), for the
// table tests/numeric/ElementaryHardCases.inc; not run by the tests.
//
//   vandmod_search_hard_cases exp-small | exp-subnormal | log1p-small | scan
//   vandmod_search_hard_cases filter exp|log|log1p < arguments
//
// A random double lies within 2^-40 ulp of a midpoint with probability 2^-39,
// so scanning finds such arguments only where the function is close to a
// polynomial of low degree (the Table Maker's Dilemma; Muller, "Elementary
// Functions", ch. 12). The searches use that:
//
// exp-small      e^x for 2^-52 <= |x| < 2^-25: e^x moves by 2^-k ulp per step of
//                x ~ 2^-k, so the double nearest to log(M), M a midpoint, lies
//                within about 2^-k ulp of M: log of random midpoints near 1,
//                kept when MPFR puts e^x within 2^-40 ulp of the midpoint.
// exp-subnormal  the same below 2^-1022, where the grid of results is 2^-1074
//                and e^x moves by far less than an ulp per step of x.
// log1p-small    log1p(x) = x - h(x) with h(x) = x^2/2 - x^3/3 + ...: for
//                2^-52 <= |x| < 2^-30 the grids of x and log1p(x) coincide,
//                so log1p(x) is near a midpoint when h(x) is near an odd
//                multiple of half an ulp; Newton's method on h(x) = (j + 1/2) ulp
//                and the nearest double.
// scan           random arguments over the ranges the engine uses, kept where
//                the first stage of numeric/ (Exp.cpp, Log.cpp) cannot decide:
//                inputs of the second stage in the middle of the domain, within
//                about 2^-20 ulp of a midpoint.
// filter         prints those of the given arguments within 2^-40 ulp of a
//                midpoint (for published lists of hard cases that also hold
//                cases close to a double, which matter only for the directed
//                roundings).
//
// Every argument printed has its distance beside it, in log2 of ulps; the test
// checks the distance of each again.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MpfrNumber.h"
#include "numeric/ElementaryKernels.h"
#include "numeric/DoubleDouble.h"

namespace {

constexpr mpfr_prec_t kBits = 400;

using Big = mpfr_number::Big<kBits>;

enum class Function { kExp, kLog, kLog1p };

void Evaluate(Function f, mpfr_ptr y, double x) {
    Big a;
    mpfr_set_d(a.m(), x, MPFR_RNDN);
    switch (f) {
        case Function::kExp: mpfr_exp(y, a.m(), MPFR_RNDN); break;
        case Function::kLog: mpfr_log(y, a.m(), MPFR_RNDN); break;
        case Function::kLog1p: mpfr_log1p(y, a.m(), MPFR_RNDN); break;
    }
}

// log2 of the distance from f(x) to the nearest midpoint, in ulps of the
// result (2^-1074 among the subnormals); -1000 for a midpoint itself.
double MidpointDistance(Function f, double x) {
    Big y, fraction;
    Evaluate(f, y.m(), x);
    if (mpfr_zero_p(y.m()) || !mpfr_number_p(y.m())) {
        return 0;
    }
    long ulpExponent = mpfr_get_exp(y.m()) - 53;
    ulpExponent = std::max(ulpExponent, -1074L);
    mpfr_abs(y.m(), y.m(), MPFR_RNDN);
    mpfr_mul_2si(y.m(), y.m(), -ulpExponent, MPFR_RNDN);
    mpfr_frac(fraction.m(), y.m(), MPFR_RNDN);
    mpfr_sub_d(fraction.m(), fraction.m(), 0.5, MPFR_RNDN);
    if (mpfr_zero_p(fraction.m())) {
        return -1000;
    }
    mpfr_abs(fraction.m(), fraction.m(), MPFR_RNDN);
    return mpfr_get_d(fraction.m(), MPFR_RNDN) == 0 ? -1000 : std::log2(mpfr_get_d(fraction.m(), MPFR_RNDN));
}

struct Found {
    double x;
    double distance;
};

void Print(const char* name, const char* comment, std::vector<Found> found) {
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.x < b.x; });
    double worst = -1000;
    for (const Found& f : found) worst = std::max(worst, f.distance);
    std::printf("// %s: %zu arguments, each within 2^%.1f ulp of a midpoint or closer.\n", comment, found.size(), worst);
    std::printf("const double %s[] = {\n", name);
    for (const Found& f : found) {
        std::printf("    %a,  // %.1f\n", f.x, f.distance);
    }
    std::printf("};\n\n");
}

std::uint64_t Draw(std::mt19937_64& rng, std::uint64_t below) { return rng() % below; }

// Midpoints next to 1 and the doubles nearest to their logarithms.
void ExpSmall() {
    std::mt19937_64 rng(20240601);
    std::vector<Found> found;
    std::set<double> seen;
    Big midpoint, x;
    for (int k = 25; k <= 52; ++k) {
        for (int sign : {1, -1}) {
            int kept = 0;
            for (int trial = 0; trial < 400000 && kept < 12; ++trial) {
                // odd multiples of 2^-53 above 1 (grid 2^-52) or of 2^-54 below (grid 2^-53)
                const int shift = sign > 0 ? 53 : 54;
                const std::uint64_t lowest = std::uint64_t(1) << (shift - k);  // |x| >= 2^-k
                const std::uint64_t odd = 2 * (lowest / 2 + Draw(rng, lowest / 2 + 1)) + 1;
                mpfr_set_ui(midpoint.m(), 1, MPFR_RNDN);
                Big offset;
                mpfr_set_ui(offset.m(), odd, MPFR_RNDN);
                mpfr_mul_2si(offset.m(), offset.m(), -shift, MPFR_RNDN);
                if (sign > 0) {
                    mpfr_add(midpoint.m(), midpoint.m(), offset.m(), MPFR_RNDN);
                } else {
                    mpfr_sub(midpoint.m(), midpoint.m(), offset.m(), MPFR_RNDN);
                }
                mpfr_log(x.m(), midpoint.m(), MPFR_RNDN);
                const double candidate = mpfr_get_d(x.m(), MPFR_RNDN);
                const double d = MidpointDistance(Function::kExp, candidate);
                if (d <= -40 && seen.insert(candidate).second) {
                    found.push_back({candidate, d});
                    ++kept;
                }
            }
        }
    }
    Print("kExpNearZero", "e^x for 2^-52 <= |x| < 2^-24, doubles nearest to log(midpoint)", found);
}

void ExpSubnormal() {
    std::mt19937_64 rng(20240602);
    std::vector<Found> found;
    std::set<double> seen;
    Big midpoint, x;
    for (int trial = 0; trial < 200000 && found.size() < 150; ++trial) {
        // (j + 1/2) 2^-1074 for j < 2^14, and the first one, 2^-1075, always
        const std::uint64_t j = trial == 0 ? 0 : Draw(rng, 1 << 14);
        mpfr_set_ui(midpoint.m(), 2 * j + 1, MPFR_RNDN);
        mpfr_mul_2si(midpoint.m(), midpoint.m(), -1075, MPFR_RNDN);
        mpfr_log(x.m(), midpoint.m(), MPFR_RNDN);
        const double candidate = mpfr_get_d(x.m(), MPFR_RNDN);
        for (double c : {candidate, std::nextafter(candidate, 0.0), std::nextafter(candidate, -1000.0)}) {
            const double d = MidpointDistance(Function::kExp, c);
            if (d <= -40 && seen.insert(c).second) {
                found.push_back({c, d});
            }
        }
    }
    Print("kExpSubnormal", "e^x below 2^-1022, doubles nearest to log((j + 1/2) 2^-1074)", found);
}

// Newton's method on g(y) = (j + 1/2) ulp, y = |x|, with g(y) = y - log1p(y)
// for x > 0 and g(y) = -log1p(-y) - y for x < 0: the distance between x and
// log1p(x), positive and increasing in y either way.
void Log1pSmall() {
    std::mt19937_64 rng(20240603);
    std::vector<Found> found;
    std::set<double> seen;
    for (int k = 30; k <= 52; ++k) {
        const double ulp = std::ldexp(1.0, -k - 52);  // of x in [2^-k, 2^(1-k))
        // g ranges over about [2^(51-k), 2^(53-k)) ulps in that binade
        const double low = std::ldexp(1.0, 51 - k), high = std::ldexp(1.0, 53 - k);
        for (int sign : {1, -1}) {
            int kept = 0;
            for (int trial = 0; trial < 20000 && kept < 12; ++trial) {
                const double j = k >= 50 ? std::floor(low + trial) : std::floor(low + (high - low) * ((rng() >> 11) * 0x1p-53));
                if (j + 0.5 >= high) {
                    break;
                }
                Big target, y, g, dg, t;
                mpfr_set_d(target.m(), (j + 0.5) * ulp, MPFR_RNDN);
                mpfr_mul_2ui(y.m(), target.m(), 1, MPFR_RNDN);
                mpfr_sqrt(y.m(), y.m(), MPFR_RNDN);  // |x| ~ sqrt(2 g)
                for (int it = 0; it < 12; ++it) {
                    // g(y) = y - log1p(y) for x = y; -log1p(-y) - y for x = -y
                    if (sign > 0) {
                        mpfr_log1p(t.m(), y.m(), MPFR_RNDN);
                        mpfr_sub(g.m(), y.m(), t.m(), MPFR_RNDN);
                        mpfr_add_ui(dg.m(), y.m(), 1, MPFR_RNDN);
                        mpfr_div(dg.m(), y.m(), dg.m(), MPFR_RNDN);  // y / (1 + y)
                    } else {
                        mpfr_neg(t.m(), y.m(), MPFR_RNDN);
                        mpfr_log1p(t.m(), t.m(), MPFR_RNDN);
                        mpfr_neg(g.m(), t.m(), MPFR_RNDN);
                        mpfr_sub(g.m(), g.m(), y.m(), MPFR_RNDN);
                        mpfr_ui_sub(dg.m(), 1, y.m(), MPFR_RNDN);
                        mpfr_div(dg.m(), y.m(), dg.m(), MPFR_RNDN);  // y / (1 - y)
                    }
                    mpfr_sub(g.m(), g.m(), target.m(), MPFR_RNDN);
                    mpfr_div(g.m(), g.m(), dg.m(), MPFR_RNDN);
                    mpfr_sub(y.m(), y.m(), g.m(), MPFR_RNDN);
                }
                const double candidate = sign * mpfr_get_d(y.m(), MPFR_RNDN);
                const double d = MidpointDistance(Function::kLog1p, candidate);
                if (d <= -40 && seen.insert(candidate).second) {
                    found.push_back({candidate, d});
                    ++kept;
                }
            }
        }
    }
    Print("kLog1pNearZero", "log1p(x) for 2^-52 <= |x| < 2^-29, doubles nearest to the solutions of x - log1p(x) = (j + 1/2) ulp", found);
}

double Uniform(std::mt19937_64& rng, double a, double b) { return a + (b - a) * ((rng() >> 11) * 0x1p-53); }

// Random arguments of the engine's ranges that the first stage leaves to the
// second; the closest `keep` of each function.
void Scan() {
    namespace d = numeric::detail;
    std::mt19937_64 rng(20240604);
    const long trials = 1L << 27;
    std::vector<Found> exps, logs, log1ps;
    for (long i = 0; i < trials; ++i) {
        double r;
        const double e = (i & 1) ? Uniform(rng, -745, 709.7) : Uniform(rng, -40, 0);
        if (std::fabs(e) >= 0x1p-54 && !d::ExpRoundFirstStage(d::ExpFirstStage(e), &r)) {
            exps.push_back({e, MidpointDistance(Function::kExp, e)});
        }
        const double l = (i & 1) ? Uniform(rng, 0, 1) : Uniform(rng, 1, 1e6);
        if (l > 0 && !d::LogRoundFirstStage(d::LogFirstStage(l, 0, 0), &r)) {
            logs.push_back({l, MidpointDistance(Function::kLog, l)});
        }
        const double p = (i & 1) ? Uniform(rng, -1, 1) : Uniform(rng, 0, 1e6);
        const d::DoubleDouble s = d::TwoSum(1.0, p);
        if (std::fabs(p) >= 0x1p-8 && p > -1 && !d::LogRoundFirstStage(d::LogFirstStage(s.hi, s.lo, 0), &r)) {
            log1ps.push_back({p, MidpointDistance(Function::kLog1p, p)});
        }
    }
    const auto closest = [](std::vector<Found> v, std::size_t keep) {
        std::sort(v.begin(), v.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
        v.resize(std::min(keep, v.size()));
        return v;
    };
    std::fprintf(stderr, "scan: %ld trials, declined exp %zu, log %zu, log1p %zu\n", trials, exps.size(), logs.size(),
                 log1ps.size());
    Print("kExpScanned", "e^x, x uniform on [-745, 709.7] and [-40, 0], where the first stage declined", closest(exps, 60));
    Print("kLogScanned", "log x, x uniform on (0, 1] and [1, 1e6], where the first stage declined", closest(logs, 60));
    Print("kLog1pScanned", "log1p(x), x uniform on (-1, 1] and [0, 1e6], where the first stage declined", closest(log1ps, 60));
}

void Filter(Function f, const char* name) {
    std::vector<Found> found;
    std::set<double> seen;
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        const double x = std::strtod(line, nullptr);
        const double d = MidpointDistance(f, x);
        if (d <= -40 && seen.insert(x).second) {
            found.push_back({x, d});
        }
    }
    Print(name, "published hard cases", found);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exp-small") {
        ExpSmall();
    } else if (mode == "exp-subnormal") {
        ExpSubnormal();
    } else if (mode == "log1p-small") {
        Log1pSmall();
    } else if (mode == "scan") {
        Scan();
    } else if (mode == "filter" && argc > 2) {
        const std::string f = argv[2];
        Filter(f == "exp" ? Function::kExp : f == "log" ? Function::kLog : Function::kLog1p,
               f == "exp" ? "kExpPublished" : f == "log" ? "kLogPublished" : "kLog1pPublished");
    } else {
        std::fprintf(stderr, "usage: %s exp-small | exp-subnormal | log1p-small | scan | filter exp|log|log1p\n", argv[0]);
        return 2;
    }
    return 0;
}
