// The evaluation of a series, the one way every caller gets it: the two
// calculation exports, vandmod evaluate, simulate --from and every simulated run.
//
// It fills a calculation record from the series and the settings as the export
// BerechneErgebnis does, runs the record's evaluation (so the nine results are
// that export's to the bit), notes whether the fit was stopped at the runaway
// question, tells the status and, where asked for, adds the likelihood-ratio
// bounds. Further kinds of bounds go into Evaluation beside them.
//
//   stats::EvaluationSettings settings;
//   settings.lower = 0;
//   settings.upper = 10;
//   const stats::Evaluation e = stats::EvaluateSeries(series, settings, stats::StopAtOnce);
//   if (e.status == stats::EvaluationStatus::Ok) use(e.results[stats::kMue], e.likelihoodRatio.mueLower);
#ifndef VANDMOD_STATS_EVALUATION_H
#define VANDMOD_STATS_EVALUATION_H

#include <cstdint>

#include "engine/RunawayQuestion.h"
#include "series/SeriesFile.h"
#include "EvaluationStatus.h"
#include "LikelihoodRatioBounds.h"
#include "ResultFields.h"

namespace stats {

// The settings of an evaluation, those of BerechneErgebnis.
struct EvaluationSettings {
    double lower = 0, upper = 0;               // limits of the next-level rule; the fit's sentinels lie beyond them
    double confidence = 90, probability = 90;  // percent; bounds only strictly between 50 and 99.9999
    bool responseIsOne = true;                 // polarity: outcome 1 is the response, else outcome 0
};

// What to compute beyond the nine results and the status, which always come.
struct EvaluationParts {
    bool likelihoodRatio = true;
};

struct Evaluation {
    Results results{};     // BerechneErgebnis's nine, in its order
    bool stopped = false;  // the runaway question was answered Stop: the results are those of the last pass
    EvaluationStatus status = EvaluationStatus::Empty;
    LikelihoodRatioBounds likelihoodRatio{};  // all NaN where not asked for
};

// The answer of a caller that never lets a fit run past the passes it gets
// without asking: the likelihood export, the simulator, simulate --from.
RunawayAnswer StopAtOnce(const RunawayState&);

// Evaluates the shots of series (at most Vandrix::Capacity; outcome codes other
// than 0 count as 1, as the exports read them). ask answers the runaway
// question; whatever it answers, the status is Stopped after a Stop. Throws
// std::length_error for more shots than a record holds or unequal lengths.
Evaluation EvaluateSeries(const series::Series& series, const EvaluationSettings& settings,
                          const RunawayQuestion& ask, EvaluationParts parts = {});

}  // namespace stats

#endif
