// Levels analysed on the log scale, as drop heights, energies and currents
// often are: the response curve is normal in ln(level). The series and the
// limits go in as logarithms; what is a level comes back as one (Mue, its
// bounds and the quantile bounds through exp, so Mue is the median level),
// what is a spread stays in ln units (Sigma, the corrected Sigma and their
// bounds).
//
//   series::Series s = ...;  stats::EvaluationSettings settings = ...;
//   if (!stats::LevelsToLog(s) || !stats::LimitsToLog(settings)) ... refuse: a level or limit <= 0
//   stats::Evaluation e = stats::EvaluationInLevels(stats::EvaluateSeries(s, settings, ask, parts));
#ifndef VANDMOD_STATS_LOG_LEVELS_H
#define VANDMOD_STATS_LOG_LEVELS_H

#include <cstddef>

#include "Evaluation.h"
#include "series/Series.h"

namespace stats {

// ln of every level; false, the series unchanged, where a level is not above
// 0 and finite (firstBad, when given, gets its index).
bool LevelsToLog(series::Series& s, std::size_t* firstBad = nullptr);

// ln of both limits; false, unchanged, where one is not above 0 and finite.
bool LimitsToLog(EvaluationSettings& settings);

// ln of a level (NaN for one not above 0) and a level from its ln.
double LogOfLevel(double level);
double LevelOfLog(double logLevel);

// The ends of one kind back in levels: Mue's and the quantile ends through
// exp (an end at -inf is level 0), Sigma's as they are.
LikelihoodRatioBounds EndsInLevels(const LikelihoodRatioBounds& onLogScale);

// An evaluation on the log scale with its levels back in levels: the nine
// results (the stop marker -1 of a stopped fit kept as it is), the
// likelihood-ratio and calibrated ends, and the calibrated ends' errors, which
// for an end in levels are its error in ln units times the end (to first order).
Evaluation EvaluationInLevels(const Evaluation& onLogScale);

}  // namespace stats

#endif
