// The evaluation of a series as a picture: a hand-written SVG with two panels.
#ifndef VANDMOD_CLI_PLOT_H
#define VANDMOD_CLI_PLOT_H

#include <string>

#include "stats/EvaluationStatus.h"
#include "stats/LikelihoodRatioBounds.h"
#include "stats/ResultFields.h"
#include "series/SeriesFile.h"

namespace cli {

struct Evaluation {
    std::string seriesName;  // shown in the title
    series::Series series;
    double lower = 0, upper = 0;
    bool responseIsOne = true;  // polarity: outcome 1 is the response
    double confidence = 90, probability = 90;
    double results[stats::kResultCount] = {};  // in the order of stats::ResultField
    bool stopped = false;  // the user ended a fit that had not settled
    stats::EvaluationStatus status = stats::EvaluationStatus::Ok;
    stats::LikelihoodRatioBounds likelihoodRatio{};
};

// The SVG document: on top the test history (level against shot number, the
// two limits), below the fitted response curve (response probability against
// level) with the shots at 0 and 1, Mue with its confidence bounds and the two
// quantile bounds. Every shot is one element of class "shot response" or
// "shot non-response" in each panel, the panels are the groups "history" and
// "response-curve". Tick labels are of class "tick", the axis titles (with
// the power of ten the labels count in, if any) "axis-title", the counts of
// shots sharing a marker "count"; limits are lines of class "limit", or
// groups "limit off-scale" naming one off the scale.
std::string PlotSvg(const Evaluation& evaluation);

}  // namespace cli

#endif
