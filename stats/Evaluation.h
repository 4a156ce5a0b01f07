// The evaluation of a series, the one way every caller gets it: the two
// calculation exports, vandmod evaluate, simulate --from and every simulated run.
//
// It fills a calculation record from the series and the settings as the export
// BerechneErgebnis does, runs the record's evaluation (so the nine results are
// that export's to the bit), notes whether the fit was stopped at the runaway
// question, tells the status and, where asked for, adds the likelihood-ratio
// bounds and the calibrated bounds.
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
#include "series/Series.h"
#include "CalibratedBounds.h"
#include "EvaluationStatus.h"
#include "LikelihoodRatioBounds.h"
#include "ResultFields.h"
#include "SeriesRecord.h"

namespace stats {

// What to compute beyond the nine results and the status, which always come.
struct EvaluationParts {
    bool likelihoodRatio = true;
    bool calibrated = false;  // the calibrated bounds, from replays of the test drawn from seed
    std::int32_t replays = kDefaultReplays;
    std::uint64_t seed = 0;
    LevelRule rule;  // the test method the calibrated bounds replay; empty: the up-and-down rule of the settings
};

struct Evaluation {
    Results results{};     // BerechneErgebnis's nine, in its order
    bool stopped = false;  // the runaway question was answered Stop: the results are those of the last pass
    EvaluationStatus status = EvaluationStatus::Empty;
    LikelihoodRatioBounds likelihoodRatio{};  // all NaN where not asked for
    CalibratedBounds calibrated{};            // replays 0 and all ends NaN where not asked for
};

// The answer of a caller that never lets a fit run past the passes it gets
// without asking: the likelihood export, the simulator, simulate --from.
RunawayAnswer StopAtOnce(const RunawayState&);

// Evaluates the shots of series in a record that MakeRecord fills (and so
// throws as it does). ask answers the runaway question; after a Stop, or a
// question that cannot be answered, the status is Stopped.
Evaluation EvaluateSeries(const series::Series& series, const EvaluationSettings& settings,
                          const RunawayQuestion& ask, EvaluationParts parts = {});

}  // namespace stats

#endif
