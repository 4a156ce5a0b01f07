// Evaluation of a series: the maximum-likelihood fit, then the statistics that
// rest on it, in one call.
#include <limits>

#include "ResultStages.h"

std::int32_t Vandrix::ComputeResult(const RunawayQuestion& ask) {
    if (ShotCount <= 0) {
        // No shot, no curve: the fit would divide zero by zero. All nine results
        // are NaN by decision here, not by whatever the arithmetic gives.
        const double none = std::numeric_limits<double>::quiet_NaN();
        Mue = Sigma = SigmaCorrected = MueUpper = MueLower = none;
        SigmaLower = SigmaUpper = QuantileUpper = QuantileLower = none;
        return 0;
    }
    const FitReport fit = FitMueSigma(*this, ask);
    ComputeResultStatistics(*this, fit.Aborted);
    return 0;
}
