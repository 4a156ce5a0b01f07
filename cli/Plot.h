// The evaluation of a series as a picture: an SVG with two panels.
#ifndef VANDMOD_CLI_PLOT_H
#define VANDMOD_CLI_PLOT_H

#include <string>

#include "series/Series.h"
#include "stats/Evaluation.h"

namespace cli {

// What the picture shows: a series, the settings it was evaluated with and
// what came of it.
struct PlotInput {
    std::string seriesName;  // shown in the title
    series::Series series;
    stats::EvaluationSettings settings;
    stats::Evaluation evaluation;
    stats::EvaluationParts parts;  // what the evaluation was asked for: with the calibrated bounds, their seed
    std::string levelName = "level";  // the level axes' name: "ln(level)" for a series on the log scale
};

// The SVG document: on top the test history (level against shot number, the
// two limits), below the fitted response curve (response probability against
// level) with the shots at 0 and 1, Mue with its confidence bounds and the two
// quantile bounds, the likelihood-ratio ones beside them and, where asked for,
// the calibrated ones (Mue's interval a bar of class "cal-mue-bounds"); a
// marker off the scale is named below the panel. Every shot is one element of
// class "shot response" or "shot non-response" in each panel, the panels are the groups "history" and
// "response-curve". Tick labels are of class "tick", the axis titles (with
// the power of ten the labels count in, if any) "axis-title", the counts of
// shots sharing a marker "count"; limits are lines of class "limit", or
// groups "limit off-scale" naming one off the scale.
std::string PlotSvg(const PlotInput& input);

}  // namespace cli

#endif
