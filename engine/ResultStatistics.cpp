// Result statistics from a fitted Mue and Sigma.
//
//   cf      = ((-354.99 x^3 + 86.924 x^2) - 7.8136 x) + 0.9983,  x = 1/n
//             small-sample correction of Sigma; sc = Sigma / cf
//   seMue   = sqrt(2.5 / n) sc,   seSigma = sqrt(3.2 / n) sc / cf
//   df      = ceil(cf^2 * 0.625 n - 0.5)
//   pLow    = (100 - C) * 0.01 * 0.5,   pHigh = (C + (100 - C) * 0.5) * 0.01
//   Mue bounds      Mue -/+ z1 seMue,            z1 = approximate::NormalQuantile(pHigh)
//   Sigma bounds    df sc / chi2(pHigh, df),  df sc / chi2(pLow, df)
//   quantile bounds (Mue + z2 sc) + m,  (Mue - z2 sc) - m,
//                   m = z1 sqrt(seMue^2 + seSigma^2 z2),  z2 = approximate::NormalQuantile(P/100)
//
// C is the confidence level and P the response probability, both in percent and
// each accepted only strictly between 50 and 99.9999. The polynomial applies to
// every sample size: for n from 1 to 4 cf is negative, and the results follow.
#include <cmath>
#include <limits>

#include "numeric/ElementaryFunctions.h"
#include "ApproximateNormal.h"
#include "PercentLevel.h"
#include "ResultStages.h"

namespace {

constexpr double kStopMarker = -1.0;  // QuantileLower after the user stopped the fit


}  // namespace

bool PercentInRange(double percent) {
    const double fraction = percent * 0.01;
    return 0.5 < fraction && fraction < 0.999999;  // NaN fails both
}

double CorrectionFactor(double n) {
    const double x = 1.0 / n;
    return ((-354.99 * numeric::Cube(x) + 86.924 * numeric::Square(x)) - 7.8136 * x) + 0.9983;
}

double DegreesOfFreedom(double cf, double n) { return std::ceil(numeric::Square(cf) * 0.625 * n - 0.5); }

void ComputeResultStatistics(Vandrix& record, bool aborted) {
    const double Mue = record.Mue;
    const double Sigma = record.Sigma;
    const double n = static_cast<double>(record.ShotCount);

    const double cf = CorrectionFactor(n);
    const double sc = Sigma / cf;
    const double seMue = std::sqrt(2.5 / n) * sc;
    const double seSigma = std::sqrt(3.2 / n) * sc / cf;

    if (!PercentInRange(record.ConfidenceLevel) || !PercentInRange(record.ProbabilityLevel)) {
        return;  // the seven fields keep the NaN they were constructed with
    }

    const double df = DegreesOfFreedom(cf, n);
    const double pLow = ((100 - record.ConfidenceLevel) * 0.01) * 0.5;
    const double pHigh = (record.ConfidenceLevel + (100 - record.ConfidenceLevel) * 0.5) * 0.01;
    const double chiLow = approximate::ChiSquareQuantile(pLow, df);
    const double chiHigh = approximate::ChiSquareQuantile(pHigh, df);

    record.SigmaCorrected = sc;
    const double z1 = approximate::NormalQuantile(pHigh);
    const double z2 = approximate::NormalQuantile(record.ProbabilityLevel * 0.01);

    record.MueUpper = Mue + z1 * seMue;
    record.MueLower = Mue - z1 * seMue;

    // Without degrees of freedom the chi-square quantiles divide by zero and the
    // Sigma bounds mean nothing; say so with NaN rather than an accident of
    // infinities.
    if (df > 0) {
        record.SigmaLower = df * sc / chiHigh;
        record.SigmaUpper = df * sc / chiLow;
    } else {
        record.SigmaLower = std::numeric_limits<double>::quiet_NaN();
        record.SigmaUpper = std::numeric_limits<double>::quiet_NaN();
    }

    // seSigma^2 is multiplied by z2, not by z2^2 as the variance of Mue + z2 sc
    // would have it. That is on purpose and must stay: the reference results
    // that users compare with rest on this margin to the last digit. Bounds
    // that hold their stated confidence are the likelihood-ratio bounds, which
    // belong beside these results, not in place of this formula.
    const double margin = z1 * std::sqrt(numeric::Square(seMue) + numeric::Square(seSigma) * z2);
    record.QuantileUpper = (Mue + z2 * sc) + margin;
    record.QuantileLower = (Mue - z2 * sc) - margin;

    if (aborted) {
        record.QuantileLower = kStopMarker;
    }
}
