/*
 * Converts a series' levels and the evaluation limits to natural logs, after checking that each is
 * positive and finite, and maps finished results back to levels through exp. Level-valued results
 * and ends are exponentiated, while Sigma and its ends stay in ln units.
 */
#include "LogLevels.h"

#include <cmath>
#include <limits>

#include "numeric/ElementaryFunctions.h"

namespace stats {

namespace {

bool PositiveLevel(double x) { return x > 0 && std::isfinite(x); }

}  // namespace

double LogOfLevel(double level) {
    return PositiveLevel(level) ? numeric::Log(level) : std::numeric_limits<double>::quiet_NaN();
}

double LevelOfLog(double logLevel) { return numeric::Exp(logLevel); }

bool LevelsToLog(series::Series& s, std::size_t* firstBad) {
    // All levels are checked before the second loop rewrites any, so a false return leaves the
    // series unchanged.
    for (std::size_t i = 0; i < s.levels.size(); ++i) {
        if (!PositiveLevel(s.levels[i])) {
            if (firstBad) *firstBad = i;
            return false;
        }
    }
    for (double& level : s.levels) level = numeric::Log(level);
    return true;
}

bool LimitsToLog(EvaluationSettings& settings) {
    // Both limits are checked before either is rewritten.
    if (!PositiveLevel(settings.lower) || !PositiveLevel(settings.upper)) return false;
    settings.lower = numeric::Log(settings.lower);
    settings.upper = numeric::Log(settings.upper);
    return true;
}

LikelihoodRatioBounds EndsInLevels(const LikelihoodRatioBounds& b) {
    return {LevelOfLog(b.mueUpper),      LevelOfLog(b.mueLower),     b.sigmaLower, b.sigmaUpper,
            LevelOfLog(b.quantileUpper), LevelOfLog(b.quantileLower)};
}

Evaluation EvaluationInLevels(const Evaluation& onLogScale) {
    Evaluation e = onLogScale;
    for (const ResultField level : {kMue, kMueUpper, kMueLower, kQuantileUpper, kQuantileLower}) {
        // A stopped fit marks its results with -1 in the lower quantile bound.
        if (level == kQuantileLower && e.stopped) continue;
        e.results[level] = LevelOfLog(e.results[level]);
    }
    e.likelihoodRatio = EndsInLevels(e.likelihoodRatio);
    CalibratedBounds& c = e.calibrated;
    const LikelihoodRatioBounds ends = c.ends;
    c.ends = EndsInLevels(ends);
    // A level end is exp(u), so to first order its error is exp(u) times the error in u: an error
    // of 0.01 at a level end of 50 becomes 0.5. Sigma's errors are not scaled.
    const auto scaled = [](double error, double levelEnd) { return error * levelEnd; };
    c.endErrors.mueUpper = scaled(c.endErrors.mueUpper, c.ends.mueUpper);
    c.endErrors.mueLower = scaled(c.endErrors.mueLower, c.ends.mueLower);
    c.endErrors.quantileUpper = scaled(c.endErrors.quantileUpper, c.ends.quantileUpper);
    c.endErrors.quantileLower = scaled(c.endErrors.quantileLower, c.ends.quantileLower);
    return e;
}

}  // namespace stats
