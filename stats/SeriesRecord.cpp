/*
 * Builds a heap record from a series and its settings after checking the sizes, and finds the next
 * proposed level by letting the record's own rule write into the entry after the last shot.
 */
#include "SeriesRecord.h"

#include <algorithm>
#include <stdexcept>

namespace stats {

std::unique_ptr<Vandrix> MakeRecord(const series::Series& series, const EvaluationSettings& settings,
                                    std::int32_t maxShots) {
    const std::size_t shots = series.levels.size();
    if (shots != series.outcomes.size()) {
        throw std::length_error("a series with more levels than outcomes or the other way round");
    }
    // The limit is the smaller of maxShots and the capacity, so NextLevel's Capacity - 1 keeps one
    // entry free for the level it reads back.
    if (shots > static_cast<std::size_t>(std::min(maxShots, Vandrix::Capacity))) {
        throw std::length_error("a series of more shots than the record may hold");
    }
    std::unique_ptr<Vandrix> record(new Vandrix);
    record->ResponseValue = settings.responseIsOne ? 1 : 0;
    record->UpperLimit = settings.upper;
    record->LowerLimit = settings.lower;
    record->ConfidenceLevel = settings.confidence;
    record->ProbabilityLevel = settings.probability;
    FillSeries(*record, series.levels.data(), series.outcomes.data(), static_cast<std::int32_t>(shots));
    return record;
}

double NextLevel(const series::Series& series, const EvaluationSettings& settings) {
    // The next level lands in the entry after the last shot.
    const std::unique_ptr<Vandrix> record = MakeRecord(series, settings, Vandrix::Capacity - 1);
    record->ComputeNextLevel();
    // ShotCount indexes the entry just past the last shot, which ComputeNextLevel fills and the
    // capacity check in MakeRecord left room for.
    return record->Levels[record->ShotCount];
}

}  // namespace stats
