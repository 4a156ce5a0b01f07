// Bruceton up-and-down (Dixon and Mood 1948, "A method for obtaining and
// analyzing sensitivity data", JASA 43; the up-and-down test of the
// pyrotechnics standard ISO 14451-2, Annex C): the first shot at start, each
// further one a step below the last after a response and a step above it
// after a non-response. The step goes from the level actually fired, so a
// level the engineer had to set otherwise (or rounded to the apparatus) is
// where the staircase goes on.
#include "TestMethods.h"

#include <cmath>
#include <limits>

namespace methods {

double BrucetonNextLevel(const series::Series& s, bool responseIsOne, const BrucetonSettings& settings) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(settings.start) || !(settings.step > 0) || !std::isfinite(settings.step)) return kNaN;
    if (s.levels.size() != s.outcomes.size()) return kNaN;
    if (s.levels.empty()) return settings.start;
    const double last = s.levels.back();
    if (!std::isfinite(last)) return kNaN;
    const bool response = (s.outcomes.back() != 0) == responseIsOne;
    const double next = response ? last - settings.step : last + settings.step;
    return std::isfinite(next) ? next : kNaN;
}

}  // namespace methods
