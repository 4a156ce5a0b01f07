// Maximum-likelihood fit of a normal response curve (probit model).
//
// The probability of a response at level x is NormalCdf((x - Mue) / Sigma).
// Start values come from the zone where responses and non-responses overlap:
//
//   Mue1   = (HighestNonResponse + LowestResponse) * 0.5
//   Sigma1 = n * (HighestNonResponse - LowestResponse) * 0.125 / (InsideCount + 2)
//
// A Newton iteration then solves P = 0, Q = 0, where P and Q are Sigma times the
// derivatives of the log-likelihood by Mue and by Sigma. The loop runs while the
// last step |D_Mue| + |D_Sigma| exceeds 0.00005, the caller has not stopped it
// and Sigma >= 0. A step that is NaN fails the first test, so a degenerate series
// ends the loop with NaN rather than hanging. From pass 1002 on, every pass is
// followed by the caller's answer to the runaway question; Stop ends the fit.
//
// The formulas, their constants and their order of evaluation are kept exactly:
// the reference results of the evaluation depend on them to the last digit.
#include <array>
#include <cmath>

#include "ApproximateNormal.h"
#include "ResultStages.h"

namespace {

// GG is moved off exactly 0 and 1 so that H = -1/GG or 1/(1 - GG) stays finite
// for shots far from Mue.
constexpr double kGGFloor = 1e-12;
constexpr double kGGCeiling = 0.99999999999;
constexpr double kStepTolerance = 0.00005;
constexpr std::int32_t kPassesBeforePrompt = 1000;  // the question follows pass 1002 on

}  // namespace

FitReport FitMueSigma(Vandrix& record, const RunawayQuestion& ask) {
    const std::int32_t n = record.ShotCount;
    const double UT = record.ResponseValue != 0 ? 1.0 : 0.0;

    // Extremes of the responses and non-responses. The sentinels lie 1e100
    // beyond the limits, so a series without responses (or without
    // non-responses) keeps them.
    double lowestOne = record.UpperLimit + 1e100;
    double highestOne = record.UpperLimit - 1e100;
    double highestZero = record.LowerLimit - 1e100;
    double lowestZero = record.LowerLimit + 1e100;
    double LowestResponse = record.UpperLimit + 1e100;
    double HighestNonResponse = record.LowerLimit - 1e100;
    for (std::int32_t i = 0; i < n; ++i) {
        const double level = record.Levels[i];
        if (record.Outcomes[i] == 1) {
            if (level < lowestOne) lowestOne = level;
            if (level > highestOne) highestOne = level;
        } else {
            if (level > highestZero) highestZero = level;
            if (level < lowestZero) lowestZero = level;
        }
        if (record.ResponseValue == 1) {
            LowestResponse = lowestOne;
            HighestNonResponse = highestZero;
        } else {
            HighestNonResponse = highestOne;
            LowestResponse = lowestZero;
        }
    }

    // Start values from the overlap zone. Shots at either extreme are not inside.
    std::int32_t InsideCount = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (LowestResponse < record.Levels[i] && record.Levels[i] < HighestNonResponse) {
            ++InsideCount;
        }
    }
    const double Mue1 = (HighestNonResponse + LowestResponse) * 0.5;
    const double Sigma1 =
        static_cast<double>(n) * (HighestNonResponse - LowestResponse) * 0.125 / static_cast<double>(InsideCount + 2);

    RunawayState s{};
    s.UT = UT;
    s.Mue1 = Mue1;
    s.Sigma1 = Sigma1;
    double Mue = Mue1;
    double Sigma = Sigma1;
    double D_Mue = 1.0;
    double D_Sigma = 1.0;
    std::int32_t Iteration = 0;
    bool Aborted = false;

    // Newton iteration on the two likelihood equations.
    std::array<double, Vandrix::Capacity> shotT, shotG, shotGG, shotH;
    while (std::fabs(D_Mue) + std::fabs(D_Sigma) > kStepTolerance && !Aborted && Sigma >= 0) {
        // T, the density, the distribution function and the weight H of a shot
        // do not depend on the other shots: in loops of their own (the
        // densities two at a time) the processor overlaps them, instead of
        // starting each shot only when the sums below have taken the one
        // before. Every value, and the order of the sums, are those of a single
        // loop.
        for (std::int32_t i = 0; i < n; ++i) {
            shotT[i] = (record.Levels[i] - Mue) / Sigma;
        }
        approximate::NormalDensities(shotT.data(), shotG.data(), n);
        for (std::int32_t i = 0; i < n; ++i) {
            const double t = shotT[i];
            const double g = shotG[i];
            double gg = approximate::NormalCdf(t, g);  // the density of this T, not computed twice
            if (gg == 0) gg = kGGFloor;
            if (gg == 1) gg = kGGCeiling;
            const double u = record.Outcomes[i] != 0 ? 1.0 : 0.0;
            shotGG[i] = gg;
            shotH[i] = UT != 0 ? (1 - u) / (1 - gg) - u / gg : u / (1 - gg) - (1 - u) / gg;
        }
        double GH = 0, GH2 = 0, TGH = 0, T2GH = 0, TGH_Q = 0;
        double U = 0, T = 0, G = 0, GG = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            U = record.Outcomes[i] != 0 ? 1.0 : 0.0;
            T = shotT[i];
            G = shotG[i];
            GG = shotGG[i];
            const double H = shotH[i];
            GH += G * H;
            GH2 += G * G * H * H;
            TGH += (T - G * H) * (T * G * H);
            T2GH += (T - G * H) * (T * T * G * H);
            TGH_Q += T * G * H;
        }
        const double P = GH;
        const double Q = TGH_Q;
        const double P_Mue = (P - GH2) / Sigma;
        const double P_Sigma = TGH / Sigma;
        const double Q_Mue = P_Sigma - P / Sigma;
        const double Q_Sigma = (T2GH - Q) / Sigma;
        D_Mue = (Q * P_Sigma - P * Q_Sigma) / (P_Mue * Q_Sigma - P_Sigma * Q_Mue);
        D_Sigma = (Q * P_Mue - P * Q_Mue) / (P_Sigma * Q_Mue - P_Mue * Q_Sigma);
        Mue = Mue + D_Mue;
        Sigma = Sigma + D_Sigma;

        // From pass 1002 on the caller decides, before the loop test.
        if (Iteration++ > kPassesBeforePrompt) {
            s.Iteration = Iteration;
            s.D_Mue = D_Mue;
            s.D_Sigma = D_Sigma;
            s.U = U;
            s.T = T;
            s.G = G;
            s.GG = GG;
            s.GH = GH;
            s.GH2 = GH2;
            s.TGH = TGH;
            s.T2GH = T2GH;
            s.TGH_Q = TGH_Q;
            s.P = P;
            s.Q = Q;
            s.P_Mue = P_Mue;
            s.P_Sigma = P_Sigma;
            s.Q_Mue = Q_Mue;
            s.Q_Sigma = Q_Sigma;
            s.Mue = Mue;
            s.Sigma = Sigma;
            if (AnswerOf(ask, s) != RunawayAnswer::GoOn) {
                Aborted = true;
            }
        }
    }

    // The values the loop ended with, whatever ended it.
    record.Mue = Mue;
    record.Sigma = Sigma;
    return FitReport{LowestResponse, HighestNonResponse, InsideCount, Mue1, Sigma1, Iteration, Aborted};
}
