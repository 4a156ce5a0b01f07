// Calibrated bounds: the six ends of the likelihood-ratio bounds with each
// end's cut-off taken from the test that was actually run rather than from
// the chi-square distribution.
//
// A parametric bootstrap (Efron 1979) of the signed root of the likelihood
// ratio, used to calibrate it as Beran's prepivoting does (Beran 1988,
// "Prepivoting test statistics", JASA 83): the series is fitted, the whole
// test is fired again replays times under the fitted truth, Mue and the
// corrected Sigma of BerechneErgebnis (the same next-level rule, limits,
// polarity and number of shots), and each replay's signed roots r* of Mue,
// Sigma, x_P and x_(1-P) at that truth are collected. The upper end of a
// region, {theta : r(theta) >= k}, misses the truth with probability
// (1 - C) / 2 when k is the (1 - C) / 2 quantile of r*; the lower end,
// {theta : r(theta) <= k}, with k the (1 + C) / 2 quantile. Each end is then
// searched as a likelihood-ratio end with the cut-off k^2. The chi-square
// cut-off is what this tends to for a large test.
//
// Measured with 2000 simulated tests (truth Mue 5, Sigma 1, limits 0 and 10,
// confidence 90, 200 replays; coverage of runs with an estimate, standard
// error 0.3-0.9 points): at 30 shots every end within 1 point of nominal (Mue
// 90.5, Sigma 89.4, the quantile ends 95.1-96.0 at probability 90 and 99.9);
// at 20 shots 1.5-3 points above nominal, at 50 shots about 1 point below,
// and with wide, off-centre limits (-20 and 30, Mue 3) far off on the Sigma
// and quantile ends. Not yet offered to users for that reason.
// tests/bench/CalibratedCoverage.cpp measures it; README has the table.
//
//   const stats::CalibratedBounds c = stats::ComputeCalibratedBounds(series, settings, 200, seed);
//   if (c.status == stats::EvaluationStatus::Ok) use(c.ends.mueLower, c.cutoffErrors.mueLower);
//
// Replay i draws from RandomStream(seed, i): the same seed gives the same
// bits on every build.
#ifndef VANDMOD_STATS_CALIBRATED_BOUNDS_H
#define VANDMOD_STATS_CALIBRATED_BOUNDS_H

#include <cstdint>
#include <functional>

#include "EvaluationStatus.h"
#include "LikelihoodRatioBounds.h"
#include "RandomStream.h"
#include "SeriesRecord.h"
#include "series/Series.h"

namespace stats {

struct Evaluation;

struct CalibratedBounds {
    EvaluationStatus status = EvaluationStatus::Empty;  // of the series, as EvaluateSeries gives it
    LikelihoodRatioBounds ends = kNoBounds;             // in the order and with the names of the other kinds
    EndCutoffs cutoffs{};       // the cut-off of 2 (l_max - l_profile) each end was searched with
    EndCutoffs cutoffErrors{};  // Monte-Carlo standard error of each cut-off; NaN where none was calibrated
    // Monte-Carlo standard error of each end, in the end's own unit: half the
    // distance between the ends searched with the cut-off one error above and
    // one below. NaN where none was calibrated, or the end is not finite.
    LikelihoodRatioBounds endErrors = kNoBounds;
    std::int32_t replays = 0;   // the replays the cut-offs rest on; 0 where they are chi-square_1(C)
};

// The replays a caller gets without asking for a number.
constexpr std::int32_t kDefaultReplays = 1000;

// One replay of the test under the truth (mue, sigma), drawing from random.
using ReplayFiring = std::function<series::Series(double mue, double sigma, RandomStream& random)>;

// The calibrated bounds of series (the test fired by the next-level rule of
// settings) from replays replays. Throws as MakeRecord does. A series whose
// status is not ok has no truth to replay: its ends are those of the
// likelihood ratio with the chi-square cut-off (infinite where the data allow
// any value), beside its status. So are they for replays < 1.
CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed);

// The same with the replays fired by fire: for a test fired some other way,
// such as a fixed design.
CalibratedBounds ComputeCalibratedBounds(const series::Series& series, const EvaluationSettings& settings,
                                         std::int32_t replays, std::uint64_t seed, const ReplayFiring& fire);

// The calibrated bounds around an evaluation fit already made of series with
// settings (its nine results and status), as EvaluateSeries adds them.
CalibratedBounds CalibrateEvaluation(const Evaluation& fit, const series::Series& series,
                                     const EvaluationSettings& settings, std::int32_t replays, std::uint64_t seed,
                                     const ReplayFiring& fire);

// The replays of a test fired by the next-level rule of settings, as many
// shots as series has: what the calibration of a user's series replays.
ReplayFiring ReplayOfRule(const EvaluationSettings& settings, std::int32_t shots);

}  // namespace stats

#endif
