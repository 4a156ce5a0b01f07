// Calibrated bounds: the six ends of the likelihood-ratio bounds with each
// end's cut-off taken from the test that was actually run rather than from
// the chi-square distribution.
//
// Each end inverts a parametric bootstrap test (Efron 1979) of its quantity,
// as in the test-inversion bootstrap (Carpenter 1999, "Test inversion
// bootstrap confidence intervals", JRSS B 61): the series is held at the
// likelihood-ratio end theta_e of the quantity (Mue, Sigma, x_P or x_(1-P)),
// the fit under that constraint is the truth under which theta_e is the
// value to be rejected, and the whole test is fired again replays times
// under it (the same next-level rule, limits, polarity and number of shots).
// The signed roots r*(theta_e) of the replays that have an estimate give the
// distribution the series' own root r(theta) is judged against (Beran 1988,
// "Prepivoting test statistics", JASA 83): an upper end, where r falls to
// k = the (1 - C) / 2 quantile of r*, misses a truth at its rate (1 - C) / 2;
// a lower end uses the (1 + C) / 2 quantile. Each end is then searched as a
// likelihood-ratio end with its cut-off k^2. Two steps of the inversion: the
// first, from the chi-square end with a quarter of the replays, finds where
// the end lies; the second replays there. For a large test k^2 tends to
// chi-square_1(C).
//
// The choices were measured against the alternatives (README has the
// figures): replaying under the fit held at each end rather than under the
// fit itself (which gave ends 1.5-3 points too wide at 20 shots and far off
// with wide, off-centre limits); leaving out the replays without overlap,
// which get no calibrated bounds either (keeping them with the root of their
// supremum made the ends too wide where such tests are common); and the
// second step (from the chi-square end alone, Sigma's upper end missed 7 %
// instead of 5 % at Sigma 0.5 and with wide limits).
//
//   const stats::CalibratedBounds c = stats::ComputeCalibratedBounds(series, settings, stats::kDefaultReplays, seed);
//   if (c.status == stats::EvaluationStatus::Ok) use(c.ends.mueLower, c.endErrors.mueLower);
//
// Replay i of every end draws from RandomStream(seed, i): the same seed gives
// the same bits on every build and for any number of threads.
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
    // one below. NaN where none was calibrated, or the end is not finite; +inf
    // where an end one error further out would be unbounded. It counts the
    // replays of the last step; those of the first move the truth it replays
    // under as well, so that over 30 seeds of a 20-shot series Mue's and
    // Sigma's lower ends moved by their error, Sigma's upper and the quantile
    // ends by 1.35-1.5 times it.
    LikelihoodRatioBounds endErrors = kNoBounds;
    std::int32_t replays = 0;   // replays per end of the last step; 0 where every cut-off is chi-square_1(C)
};

// The replays per end a caller gets without asking for a number: a 30-shot
// series is calibrated in well under a tenth of a second (tests/bench).
constexpr std::int32_t kDefaultReplays = 500;
// The most replays per end any of our callers takes: beyond, a call on a long
// series would run for hours, and the Monte-Carlo errors are already far
// below the differences between the kinds of bounds.
constexpr std::int32_t kMaxReplays = 100000;

// One replay of the test under the truth (mue, sigma), drawing from random.
using ReplayFiring = std::function<series::Series(double mue, double sigma, RandomStream& random)>;

// The calibrated bounds of series (the test fired by the next-level rule of
// settings) from replays replays per end (and a quarter as many before, to
// find where each end lies). Throws as MakeRecord does. A series
// whose status is not ok has no fit to hold at an end: its ends are those of
// the likelihood ratio with the chi-square cut-off (infinite where the data
// allow any value), beside its status, with replays 0 and NaN errors. So are
// they for replays < 1. An end the likelihood ratio leaves unbounded (or
// Sigma's lower end 0) stays so.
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

// The replays of a test fired by rule (empty: the next-level rule of
// settings), as many shots as series has: what the calibration of a user's
// series replays.
ReplayFiring ReplayOfRule(const EvaluationSettings& settings, std::int32_t shots, const LevelRule& rule = {});

}  // namespace stats

#endif
