// Series evaluated by every build, with the nine results the native build gives.
// The exponential, logarithm and powers are the library's own and correctly
// rounded, so the Windows DLLs are held to these results bit for bit, diverging
// fits included, where a single last-bit difference would be magnified beyond
// recognition.
#ifndef VANDMOD_TESTS_EVALUATION_CASES_H
#define VANDMOD_TESTS_EVALUATION_CASES_H

#include <stdint.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace evaluation_cases {

struct Case {
    const char* name;
    std::vector<double> levels;
    std::vector<uint8_t> outcomes;
    double upper, lower, confidence, probability;
    int32_t polarity;
    int32_t passes;      // of the fit, checked by the native tests
    double expected[9];  // Mue, Sigma, SigmaCorrected, MueUpper, MueLower, SigmaLower, SigmaUpper, QuantileUpper, QuantileLower
};

// 500 shots around a threshold that drifts with the shot number, so that
// responses and non-responses overlap widely.
inline void Overlapping500(std::vector<double>& levels, std::vector<uint8_t>& outcomes) {
    uint32_t state = 7u;
    for (int i = 0; i < 500; ++i) {
        state = state * 1664525u + 1013904223u;
        const double level = 10.0 + static_cast<double>((state >> 8) % 2001u) / 100.0;  // 10 .. 30
        const double threshold = 18.0 + static_cast<double>((state >> 20) % 801u) / 100.0;  // 18 .. 26
        levels.push_back(level);
        outcomes.push_back(level >= threshold ? 1 : 0);
    }
}

// The same bits, or both NaN (whose payload the arithmetic does not fix).
inline bool Agrees(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return std::memcmp(&got, &expected, sizeof got) == 0;
}

// The series whose fit never settles, evaluated with the answer No at the first
// question (pass 1002): its nine results, the last one the stop marker.
inline const double kRunawayLevels[4] = {5, 6, 4, 5};
inline const uint8_t kRunawayOutcomes[4] = {1, 0, 0, 1};
inline const double kRunawayNoAtOnce[9] = {5.7849705386642318, 334661054.99189824, -313039788.12578541,
                                           -407156398.54648519, 407156410.11642623, -120761323.29487897,
                                           -2467716708.2894545, 234176189.21327341, -1};

inline std::vector<Case> All() {
    const double nan = NAN;
    // Results recorded from the native build.
    std::vector<Case> cases = {
        {"eight-shot example", {4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}, 10, 0, 90, 90, 1, 5,
         {5.4044200255505892, 0.89191304155776174, 1.2993169012043833, 6.5994032794943216, 4.2094367716068568, 0.43760212897499451, 25.599187403994691, 9.5995742822214751, 1.2092657688797028}},
        {"eight-shot example at 95/99", {4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}, 10, 0, 95, 99, 1, 5,
         {5.4044200255505892, 0.89191304155776174, 1.2993169012043833, 6.8283337181501338, 3.9805063329510446, 0.35413023904629515, 53.800806568199619, 12.280252578327042, -1.4714125272258634}},
        {"four shots: negative correction", {4, 6, 5, 5.5}, {0, 1, 1, 0}, 10, 0, 90, 90, 1, 8,
         {5.166949176676165, 0.91801426499681493, -0.85870461090254013, 4.0500717220523041, 6.2838266313000259, -0.33126237962548366, -6.769234442996499, 5.8093217315433492, 4.5245766218089809}},
        {"five shots: no degree of freedom", {4, 6, 5, 5.5, 4.5}, {0, 1, 1, 0, 0}, 10, 0, 90, 90, 1, 7,
         {5.2789464304372746, 0.71979552598302354, 9.9118083996560493, 16.809751257583756, -6.2518583967092063, nan, nan, 221.68895875739838, -211.13106589652381}},
        {"separated: start values stand", {4, 6, 5, 7}, {0, 1, 0, 1}, 10, 0, 90, 90, 1, 0,
         {5.5, -0.25, 0.23384838439997427, 5.8041558005168188, 5.1958441994831812, 0.090211664528609736, 1.8434447865088415, 6.2743957391412533, 4.7256042608587467}},
        {"responses only", {4, 6, 5}, {1, 1, 1}, 10, 0, 90, 90, 1, 0,
         {-5.0000000000000001e+99, -1.8750000000000002e+99, 3.6795087883023268e+98, -4.4473871972519955e+99, -5.5526128027480047e+99, 2.71781075081058e+98, 5.2073721835918109e+98, -3.9585841481841614e+99, -6.0414158518158392e+99}},
        // Newton runs off for some sixty passes until Sigma turns negative: every
        // pass multiplies the last bits of the one before.
        {"diverging fit A", {5.5, 6, 6.5, 7, 6.5, 4, 3.5, 7}, {0, 0, 0, 1, 0, 1, 1, 1}, 10, 0, 90, 90, 1, 63,
         {322207329.50050926, -13548121439995152, -19736568865290160, -18151744846709772, 18151745491124428, -6647157861262976, -3.888505757341296e+17, 13130360600848260, -13130359956433604}},
        {"diverging fit B", {6.5, 5, 5, 6.5, 6, 3.5}, {0, 0, 0, 1, 1, 1}, 10, 0, 90, 90, 1, 62,
         {-80482481.031046391, -4847408238041456, -10377296688282262, -11020475579071278, 11020475418106314, -2768767107536365.5, -1.1925795112436428e+20, 18864787407245716, -18864787568210680}},
        {"500 overlapping shots", {}, {}, 30, 10, 90, 90, 1, 5,
         {21.810301966158363, 2.3201706505018813, 2.3602532835005978, 22.084879710776807, 21.535724221539919, 2.0748710487985682, 2.6924262411934325, 25.286498892844861, 18.334105039471865}},
    };
    Overlapping500(cases.back().levels, cases.back().outcomes);
    cases.push_back({"500 overlapping shots, codes inverted, polarity 0", {}, {}, 30, 10, 90, 90, 0, 5, {}});
    Overlapping500(cases.back().levels, cases.back().outcomes);
    for (uint8_t& outcome : cases.back().outcomes) outcome ^= 1;
    for (int i = 0; i < 9; ++i) cases.back().expected[i] = cases[cases.size() - 2].expected[i];
    return cases;
}

}  // namespace evaluation_cases

#endif
