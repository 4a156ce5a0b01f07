// A calculation record filled from a series and its settings, the one way
// every caller fills one, and the level of the next shot that the record's
// rule proposes after the series.
//
//   const double next = stats::NextLevel(series, settings);   // as BerechneBelastung gives it
#ifndef VANDMOD_STATS_SERIES_RECORD_H
#define VANDMOD_STATS_SERIES_RECORD_H

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Vandrix.h"
#include "series/Series.h"

namespace stats {

// The settings of an evaluation, those of BerechneErgebnis; the next-level
// rule reads the limits and the polarity only.
struct EvaluationSettings {
    double lower = 0, upper = 0;               // limits of the next-level rule; the fit's sentinels lie beyond them
    double confidence = 90, probability = 90;  // percent; bounds only strictly between 50 and 99.9999
    bool responseIsOne = true;                 // polarity: outcome 1 is the response, else outcome 0
};

// A fresh record on the heap (it holds Vandrix::Capacity shots) with the
// settings and the series, outcome codes other than 0 taken as 1, as the
// exports fill it. Throws std::length_error when the series has more than
// maxShots shots (at most Vandrix::Capacity) or more levels than outcomes or
// the other way round.
std::unique_ptr<Vandrix> MakeRecord(const series::Series& series, const EvaluationSettings& settings,
                                    std::int32_t maxShots = Vandrix::Capacity);

// The level of the shot after the series (at most Vandrix::Capacity - 1 shots)
// by the up-and-down rule.
double NextLevel(const series::Series& series, const EvaluationSettings& settings);

// A test method's level for the shot after the shots so far, NaN where it has
// none (the test then ends there). Empty where a caller means the up-and-down
// rule of its settings, which the simulator fires in a record of its own.
using LevelRule = std::function<double(const series::Series& shotsSoFar)>;

}  // namespace stats

#endif
