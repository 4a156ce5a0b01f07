// Likelihood-ratio bounds of the probit model, searched on the profiles of
// ProbitProfile.h.
//
// The region {g >= l_max - q / 2} is an interval around the estimate; each
// end is found directly where the maximum is interior (the point where the
// line of constant theta touches the boundary of the region), else by
// stepping out from a point inside until g drops below the level and then by
// Newton steps on g, whose derivative the envelope theorem gives, kept inside
// the bracket by bisection.
#include "LikelihoodRatioBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "EvaluationStatus.h"
#include "ProbitProfile.h"
#include "numeric/ElementaryFunctions.h"
#include "numeric/NormalDistribution.h"
#include "engine/PercentLevel.h"

namespace stats {
namespace {

using probit::Derivatives;
using probit::Maximum;
using probit::Profile;
using probit::ProfilePoint;
using probit::Quantity;
using probit::Shots;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Beyond this distance from the centre (in half-ranges) an end counts as
// unbounded; for Sigma the same in natural logarithms.
constexpr double kFarLevel = 1e250;
constexpr double kFarLogSigma = 690;

// Where the supremum is the constant model (Sigma infinite), this many
// half-ranges stands for infinitely far: a Mue this far out, or a Sigma this
// large, with the other parameter at its best, gives every shot a response
// probability within a few millionths of the share of responses, so the
// log-likelihood is within a few millionths per shot of its supremum. That is
// inside every region (q / 2 > 0.2) for any series of under 10000 shots, and
// any point inside serves as the start: the ends found from it do not depend
// on it beyond rounding.
constexpr double kFarStandIn = 1e6;

// Caps on the iterations of the search for the ends. Each loop also stops by
// its own test; the caps only bound the work where that test is slow to come.
//
// Steps out from inside a region to a point beyond its end. Each step is at
// least twice the one before, so even from the smallest positive double
// (2^-1074) it passes twice kFarLevel (< 2^832) within 1906 steps and the end
// is reported unbounded before this cap.
constexpr int kStepOutSteps = 2000;
// Newton steps on an end between an inside and an outside point. Each either
// halves the bracket or is at most half the step before the last, so 74 steps
// take a bracket no wider than |theta| to the tolerance 1e-11 |theta|. The
// bracket is the last step out, at most 16 times the one before, so it is
// wider than |theta| only when the start lay far out: from kFarStandIn that
// adds 2 log2(1e6) = 40 steps. The series tried needed at most 44.
constexpr int kEndRefineSteps = 200;
// Steps on the two equations of a touching end from the Wald ellipse. From
// that start plain Newton steps needed at most 27 in the series tried; from
// the cubic model's start, with Chebyshev's correction and the model's point
// around each, two in most; when they have not converged by
// this cap the end is searched along the profile instead, so the cap costs
// time, never a result.
constexpr int kTouchingNewtonSteps = 40;
// The relative size of a full step on a touching end after which it stops:
// the steps converge cubically, so what is left is of the order of its cube.
// Measured on 4100 simulated tests of 8 to 500 shots against the ends found
// with steps to rounding: within 1e-11 of them relatively (stopping after
// plain Newton steps of 1e-5 left up to 2e-9).
constexpr double kTouchingStop = 1e-4;
// The same after a step to the touching point of the cubic model around the
// last point, which leaves the fourth power of its size: on those tests within
// 1e-11 too at 1e-3 (3e-11 at 3e-3).
constexpr double kTouchingModelStop = 1e-3;
// Steps to the touching point of a cubic model of the log-likelihood (around
// the maximum, or the last point of a touching end): they cost no normal
// function, so they go on to far below the model's own error.
constexpr int kModelSteps = 20;
constexpr double kModelStop = 1e-12;

// The end of {theta : g(theta) >= level} in direction (+1 or -1) from inside,
// where g(inside) >= level. firstStep is the first distance to try; far is
// where the region counts as unbounded.
double FindEnd(Profile& profile, double level, double inside, int direction, double firstStep, double far) {
    double in = inside;
    double step = firstStep;
    double out = kNaN;
    ProfilePoint atOut{};
    for (int i = 0; i < kStepOutSteps; ++i) {
        double theta = in + direction * step;
        if (!(std::fabs(theta) < far)) {
            if (std::fabs(in) >= far) return direction * kInf;
            theta = direction * far;  // one look at the far end before calling it unbounded
        }
        const ProfilePoint p = profile(theta);
        if (p.g < level) {
            out = theta;
            atOut = p;
            break;
        }
        in = theta;
        // The slope says how far the level may still be, but g flattens out
        // as often as not: between twice and sixteen times the last step.
        double guess = 2 * step;
        if (p.slope * direction < 0) guess = std::max(guess, 1.5 * (p.g - level) / std::fabs(p.slope));
        step = std::min(guess, 16 * step);
    }
    if (std::isnan(out)) return direction * kInf;

    // Newton steps on g - level between in (>= level) and out (< level), as in
    // rtsafe: a step that would leave the bracket, or that does not at least
    // halve the one before, is replaced by bisection.
    double theta = out;
    ProfilePoint p = atOut;
    double stepBefore = std::fabs(out - in), newtonStep = stepBefore;
    for (int i = 0; i < kEndRefineSteps; ++i) {
        const double low = std::min(in, out), high = std::max(in, out);
        double next = p.slope != 0 ? theta - (p.g - level) / p.slope : kNaN;
        if (!(next > low && next < high) || std::fabs(2 * (p.g - level)) > std::fabs(stepBefore * p.slope)) {
            next = in + (out - in) * 0.5;
        }
        stepBefore = newtonStep;
        newtonStep = std::fabs(next - theta);
        theta = next;
        p = profile(theta);
        if (p.g >= level) in = theta;
        else out = theta;
        // A log-likelihood within 1e-11 of the level puts theta within about
        // 1e-11 / |slope| of the end, far below any digit that is reported.
        if (std::fabs(p.g - level) <= 1e-11) break;
        if (std::fabs(out - in) <= 1e-11 * std::max(1.0, std::fabs(theta))) break;
    }
    return theta;
}

// Standard error of theta = f(a, b) at the maximum, from the gradient of f.
double WaldError(const Maximum& m, double fa, double fb) {
    const double v = fa * fa * m.vaa + 2 * fa * fb * m.vab + fb * fb * m.vbb;
    return v > 0 ? std::sqrt(v) : 1.0;
}

// The log-likelihood's cubic Taylor model around (ca, cb), where it and its
// derivatives are c, with its derivatives at (a, b): no normal function, so
// steps on it cost next to nothing.
Derivatives CubicModelAt(double ca, double cb, const Derivatives& c, double a, double b) {
    const double u = a - ca, v = b - cb;
    Derivatives d;
    d.laa = c.laa + c.laaa * u + c.laab * v;
    d.lab = c.lab + c.laab * u + c.labb * v;
    d.lbb = c.lbb + c.labb * u + c.lbbb * v;
    d.la = c.la + c.laa * u + c.lab * v + 0.5 * (c.laaa * u * u + 2 * c.laab * u * v + c.labb * v * v);
    d.lb = c.lb + c.lab * u + c.lbb * v + 0.5 * (c.laab * u * u + 2 * c.labb * u * v + c.lbbb * v * v);
    d.l = c.l + (c.la * u + c.lb * v) + 0.5 * (c.laa * u * u + 2 * c.lab * u * v + c.lbb * v * v) +
          (c.laaa * u * u * u + 3 * c.laab * u * u * v + 3 * c.labb * u * v * v + c.lbbb * v * v * v) / 6;
    d.laaa = c.laaa;
    d.laab = c.laab;
    d.labb = c.labb;
    d.lbbb = c.lbbb;
    return d;
}

// One step at (a, b), where l and its derivatives are d, towards the point
// where l = level and the line of constant theta touches the level set: a
// Newton step on the two equations with Chebyshev's correction, shortened to
// keep b positive. False when there is none.
bool TouchingStep(const Derivatives& d, Quantity quantity, double z, double level, double a, double b, double& da,
                  double& db) {
    // The two equations F = (l - level, f2) with their first and second
    // derivatives in (a, b).
    const double f1 = d.l - level;
    double f2, f2a, f2b, f2aa, f2ab, f2bb;
    if (quantity == Quantity::LogSigma) {
        f2 = d.la;
        f2a = d.laa;
        f2b = d.lab;
        f2aa = d.laaa;
        f2ab = d.laab;
        f2bb = d.labb;
    } else {
        const double az = a - z;
        f2 = az * d.la + b * d.lb;
        f2a = d.la + az * d.laa + b * d.lab;
        f2b = az * d.lab + d.lb + b * d.lbb;
        f2aa = 2 * d.laa + az * d.laaa + b * d.laab;
        f2ab = 2 * d.lab + az * d.laab + b * d.labb;
        f2bb = 2 * d.lbb + az * d.labb + b * d.lbbb;
    }
    const double det = d.la * f2b - d.lb * f2a;
    if (!(det != 0) || !std::isfinite(det)) return false;
    const auto solve = [&](double r1, double r2, double& x1, double& x2) {  // J (x1, x2) = -(r1, r2)
        x1 = -(r1 * f2b - d.lb * r2) / det;
        x2 = -(d.la * r2 - r1 * f2a) / det;
    };
    solve(f1, f2, da, db);
    // Chebyshev's correction for the curvature of F along the Newton step
    // makes the steps converge cubically; far from the end, where it is not
    // small beside the step, the plain Newton step is safer.
    const double c1 = 0.5 * (d.laa * da * da + 2 * d.lab * da * db + d.lbb * db * db);
    const double c2 = 0.5 * (f2aa * da * da + 2 * f2ab * da * db + f2bb * db * db);
    double ca, cb;
    solve(c1, c2, ca, cb);
    if (std::fabs(ca) + std::fabs(cb) <= 0.5 * (std::fabs(da) + std::fabs(db))) {
        da += ca;
        db += cb;
    }
    double scale = 1;
    while (b + scale * db <= 0 && scale > 1e-3) scale *= 0.5;
    if (b + scale * db <= 0) return false;
    da *= scale;
    db *= scale;
    return std::isfinite(da) && std::isfinite(db);
}

// The touching point of the cubic model around (ca, cb) with derivatives c,
// stepped to from (a, b); false, (a, b) unchanged, when the steps do not
// settle.
bool TouchingOnModel(double ca, double cb, const Derivatives& c, Quantity quantity, double z, double level, double& a,
                     double& b) {
    double x = a, y = b;
    for (int iteration = 0; iteration < kModelSteps; ++iteration) {
        double dx, dy;
        if (!TouchingStep(CubicModelAt(ca, cb, c, x, y), quantity, z, level, x, y, dx, dy)) return false;
        x += dx;
        y += dy;
        if (std::fabs(dx) + std::fabs(dy) <= kModelStop * (std::fabs(x) + std::fabs(y))) {
            a = x;
            b = y;
            return true;
        }
    }
    return false;
}

// The end of a region found directly (Venzon and Moolgavkar, 1988): the point
// (a, b) on the boundary l = level at which the line of constant theta touches
// it, where the gradient of l is parallel to that of theta. The steps start
// from that point of the cubic model of l around the maximum, or where the
// model has none near, from the end of the Wald ellipse; each goes to that
// point of the cubic model around where it stands, or where that is far from
// the Newton step, takes the step (TouchingStep). Returns NaN
// when they do not settle on the wanted side; the caller then steps out along
// the profile instead.
double TouchingEnd(const Shots& shots, const Maximum& m, Quantity quantity, double z, int direction, double level,
                   double q) {
    // theta and its gradient at the maximum, to aim the start.
    double theta0, ta, tb;
    if (quantity == Quantity::LogSigma) {
        theta0 = -numeric::Log(m.b);
        ta = 0;
        tb = -1 / m.b;
    } else {
        theta0 = (z - m.a) / m.b;
        ta = -1 / m.b;
        tb = -(z - m.a) / (m.b * m.b);
    }
    const auto thetaAt = [&](double a, double b) { return quantity == Quantity::LogSigma ? -numeric::Log(b) : (z - a) / b; };
    const double va = m.vaa * ta + m.vab * tb, vb = m.vab * ta + m.vbb * tb;
    const double spread = ta * va + tb * vb;
    if (!(spread > 0)) return kNaN;
    const double reach = direction * std::sqrt(q / spread);
    double a = m.a + reach * va, b = m.b + reach * vb;
    if (!(b > 0)) b = 0.5 * m.b;
    double modelA = a, modelB = b;
    Derivatives atMaximum = m.at;  // the gradient there is 0 but for rounding
    atMaximum.l = m.lmax;
    atMaximum.la = atMaximum.lb = 0;
    if (TouchingOnModel(m.a, m.b, atMaximum, quantity, z, level, modelA, modelB) &&
        direction * (thetaAt(modelA, modelB) - theta0) > 0) {
        // The model's point is trusted where the quadratic part still has
        // the say: its distance from the maximum in the metric of minus the
        // Hessian is within a factor 2 of the Wald point's, sqrt(q). Where the
        // cubic term dominates, the model can put the end far off (the lower
        // end of Sigma of a test that homed in tightly, say), and the Wald
        // point was the better start in the series tried.
        const double u = modelA - m.a, v = modelB - m.b;
        const double distance = -(m.at.laa * u * u + 2 * m.at.lab * u * v + m.at.lbb * v * v);
        if (distance <= 2 * q && distance >= 0.5 * q) {
            a = modelA;
            b = modelB;
        }
    }
    bool converged = false;
    for (int iteration = 0; iteration < kTouchingNewtonSteps && !converged; ++iteration) {
        const Derivatives d = shots.AtPoint(a, b);
        double da, db;
        if (!TouchingStep(d, quantity, z, level, a, b, da, db)) return kNaN;
        // The touching point of the cubic model around (a, b) is off by the
        // fourth power of the distance, the step by its third: where the two
        // agree to twice the step, the model's point is taken.
        double modelA = a, modelB = b;
        double stop = kTouchingStop;
        if (TouchingOnModel(a, b, d, quantity, z, level, modelA, modelB) &&
            std::fabs(modelA - a) + std::fabs(modelB - b) <= 2 * (std::fabs(da) + std::fabs(db))) {
            da = modelA - a;
            db = modelB - b;
            stop = kTouchingModelStop;
        }
        a += da;
        b += db;
        converged = std::fabs(da) + std::fabs(db) <= stop * (std::fabs(a) + std::fabs(b));
    }
    if (!converged) return kNaN;
    const double theta = thetaAt(a, b);
    return direction * (theta - theta0) > 0 ? theta : kNaN;
}

// A point inside the region of a level-like quantity (Mue or a quantile level)
// when the maximum has no interior point: the best of a few candidates.
double InsideLevel(Profile& profile, const Maximum& m, double limitUp, double limitDown, double gapBelow,
                   double gapAbove) {
    // The supremum lies towards the end whose binomial limit is higher.
    if (m.kind == Maximum::Flat) return limitUp >= limitDown ? kFarStandIn : -kFarStandIn;
    // Sigma -> 0 with the threshold in the gap between the outcomes, or just
    // beside a level that holds both.
    const double mid = 0.5 * (gapBelow + gapAbove);
    const double tiny = 1e-9 * std::max(1.0, std::fabs(mid));
    const double candidates[] = {mid, mid - tiny, mid + tiny, gapBelow - 1, gapAbove + 1};
    double best = candidates[0], bestValue = -kInf;
    for (double c : candidates) {
        const double value = profile(c).g;
        if (value > bestValue) {
            bestValue = value;
            best = c;
        }
    }
    return best;
}

struct Interval {
    double lower = kNaN, upper = kNaN;
};

// The regions of one series, each end cut at its own level l_max - q / 2 of
// the log-likelihood, q the end's cut-off. A cut-off of +inf leaves the end
// unbounded; one of 0 is the estimate itself where the maximum is interior.
class Regions {
public:
    Regions(const Shots& shots, const Maximum& m) : shots_(shots), m_(m) {
        // Without overlap Sigma -> 0 puts Mue in the gap between the outcomes.
        if (m.kind == Maximum::Separated) {
            const OutcomeEdges& edges = shots.edges;
            gapBelow_ = std::isfinite(edges.highestNonResponse) ? edges.highestNonResponse : edges.lowestResponse - 1;
            gapAbove_ = std::isfinite(edges.lowestResponse) ? edges.lowestResponse : edges.highestNonResponse + 1;
        }
    }

    // Both ends of the region of Mue.
    Interval Mue(double qLower, double qUpper) const { return LevelLike(Quantity::Mue, 0.0, qLower, qUpper); }

    // The upper end of the region of the level x_P = Mue + zP Sigma.
    double QuantileUpper(double zP, double q) const { return LevelLike(Quantity::QuantileAt, zP, kNaN, q).upper; }

    // The lower end of the region of the level x_(1-P) = Mue - zP Sigma.
    double QuantileLower(double zP, double q) const { return LevelLike(Quantity::QuantileAt, -zP, q, kNaN).lower; }

    // Both ends of the region of log Sigma. As Sigma -> inf the profile tends
    // to the constant model, unbounded above when that is inside; as Sigma ->
    // 0 to outright classification, l_max itself without overlap (unbounded
    // below), -inf with it. The search starts from the estimate, from the
    // stand-in for infinity, or without overlap from well below the smallest
    // distance between two levels.
    Interval LogSigma(double qLower, double qUpper) const {
        Profile profile(shots_, Quantity::LogSigma, 0.0);
        double inside, error;
        if (m_.kind == Maximum::Interior) {
            inside = -numeric::Log(m_.b);
            error = WaldError(m_, 0, -1 / m_.b);  // of log Sigma = -log b
        } else if (m_.kind == Maximum::Flat) {
            inside = numeric::Log(kFarStandIn);
            error = 1;
        } else {
            const std::vector<double>& sorted = shots_.x;  // ascending
            double gap = 2;
            for (std::size_t i = 1; i < sorted.size(); ++i) {
                if (sorted[i] > sorted[i - 1]) gap = std::min(gap, sorted[i] - sorted[i - 1]);
            }
            inside = numeric::Log(gap * 1e-3);
            error = 1;
        }
        Interval region;
        region.upper = shots_.BinomialMax() >= LevelOf(qUpper)
                           ? kInf
                           : End(profile, Quantity::LogSigma, 0.0, inside, error, kFarLogSigma, +1, qUpper);
        region.lower = m_.kind == Maximum::Separated
                           ? -kInf
                           : End(profile, Quantity::LogSigma, 0.0, inside, error, kFarLogSigma, -1, qLower);
        return region;
    }

private:
    double LevelOf(double q) const { return m_.lmax - 0.5 * q; }

    // The wanted ends (those with a cut-off that is not NaN) of the region of
    // a level-like quantity (Mue, or the level with response probability
    // Phi(z)). At either end the profile tends to a binomial limit, one
    // response probability for every shot; where that limit is inside, the
    // region is unbounded that way. The search starts from the estimate, or
    // without an interior maximum from the best of a few candidates.
    Interval LevelLike(Quantity quantity, double z, double qLower, double qUpper) const {
        Profile profile(shots_, quantity, z);
        const double pZ = numeric::NormalCdf(z);
        const double limitAbove = shots_.BinomialBelow(pZ);  // theta -> +inf: probability <= Phi(z)
        const double limitBelow = shots_.BinomialAbove(pZ);  // theta -> -inf: probability >= Phi(z)
        double inside, error;
        if (m_.kind == Maximum::Interior) {
            inside = (z - m_.a) / m_.b;
            error = WaldError(m_, -1 / m_.b, -(z - m_.a) / (m_.b * m_.b));
        } else {
            inside = InsideLevel(profile, m_, limitAbove, limitBelow, gapBelow_, gapAbove_);
            error = 1;
        }
        Interval region;
        if (!std::isnan(qUpper)) {
            region.upper = limitAbove >= LevelOf(qUpper)
                               ? kInf
                               : End(profile, quantity, z, inside, error, kFarLevel, +1, qUpper);
        }
        if (!std::isnan(qLower)) {
            region.lower = limitBelow >= LevelOf(qLower)
                               ? -kInf
                               : End(profile, quantity, z, inside, error, kFarLevel, -1, qLower);
        }
        return region;
    }

    // One end: directly where the maximum is interior and the touching point
    // settles, else by stepping out along the profile from inside. The first
    // step is the Wald distance to the cut-off; a cut-off of 0 still needs a
    // step to start from.
    double End(Profile& profile, Quantity quantity, double z, double inside, double error, double far,
               int direction, double q) const {
        if (std::isnan(q)) return kNaN;
        if (q == kInf) return direction * kInf;
        if (q <= 0 && m_.kind == Maximum::Interior) return inside;
        const double level = LevelOf(q);
        const double firstStep = (q > 0 ? std::sqrt(q) : 1e-6) * error;
        const double touching =
            m_.kind == Maximum::Interior ? TouchingEnd(shots_, m_, quantity, z, direction, level, q) : kNaN;
        return std::isnan(touching) ? FindEnd(profile, level, inside, direction, firstStep, far) : touching;
    }

    const Shots& shots_;
    const Maximum& m_;
    double gapBelow_ = -1, gapAbove_ = 1;
};

// A series brought to the standard scale of ProbitProfile.h, with its maximum.
struct StandardSeries {
    double centre, half;
    Shots shots;
    Maximum maximum;

    double ToStandard(double x) const { return (x - centre) / half; }
    double FromStandard(double x) const { return centre + half * x; }
};

// Null without shots or with a level that is not finite. mueGuess and
// sigmaGuess (caller's units) are where the search for the maximum starts.
std::unique_ptr<StandardSeries> Standardise(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                            std::uint8_t responseValue, double mueGuess, double sigmaGuess) {
    if (count <= 0) return nullptr;
    double lowest = kInf, highest = -kInf;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(levels[i])) return nullptr;
        lowest = std::min(lowest, levels[i]);
        highest = std::max(highest, levels[i]);
    }
    // Halves first, so that levels near the largest doubles do not overflow.
    const double centre = lowest * 0.5 + highest * 0.5;
    double half = highest * 0.5 - lowest * 0.5;
    if (!(half > 0)) half = std::fabs(centre) > 0 ? std::fabs(centre) : 1.0;

    std::vector<double> standard(count);
    std::unique_ptr<bool[]> response(new bool[count]);
    for (std::int32_t i = 0; i < count; ++i) {
        standard[i] = (levels[i] - centre) / half;
        response[i] = outcomes[i] == responseValue;
    }
    Shots shots(standard.data(), response.get(), count);
    // Whether the outcomes overlap is decided on the caller's levels, as the
    // evaluation status decides it; the edges the search works with are those
    // of the standardised levels, where two close levels may have merged.
    shots.edges = FindOutcomeEdges(standard.data(), outcomes, count, responseValue);
    const bool overlap = OutcomesOverlap(levels, outcomes, count, responseValue);
    const Maximum m = probit::FindMaximum(shots, overlap, (mueGuess - centre) / half, sigmaGuess / half);
    return std::unique_ptr<StandardSeries>(new StandardSeries{centre, half, std::move(shots), m});
}

// The sign of theta_hat - theta0 for a level-like quantity (standard units)
// whose estimate is theta_hat, or without an interior maximum the side of
// the supremum: at +-inf for the constant model, in the gap between the
// outcomes without overlap (0 inside it, where the profile is the supremum).
double LevelSign(const StandardSeries& series, double z, double theta0) {
    const Maximum& m = series.maximum;
    if (m.kind == Maximum::Interior) {
        const double estimate = (z - m.a) / m.b;
        return estimate > theta0 ? 1.0 : estimate < theta0 ? -1.0 : 0.0;
    }
    if (m.kind == Maximum::Flat) {
        const double pZ = numeric::NormalCdf(z);
        return series.shots.BinomialBelow(pZ) >= series.shots.BinomialAbove(pZ) ? 1.0 : -1.0;
    }
    const OutcomeEdges& edges = series.shots.edges;
    return theta0 < edges.highestNonResponse ? 1.0 : theta0 > edges.lowestResponse ? -1.0 : 0.0;
}

double SignedRoot(double sign, double lmax, double g) {
    const double w = 2 * (lmax - g);
    return w > 0 ? sign * std::sqrt(w) : 0.0;  // rounding can put g a hair above l_max
}

}  // namespace

LikelihoodRatioBounds ComputeProfileBounds(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                           std::uint8_t responseValue, const EndCutoffs& cutoffs,
                                           double probability, double mueGuess, double sigmaGuess) {
    if (!PercentInRange(probability)) return kNoBounds;
    const std::unique_ptr<StandardSeries> series =
        Standardise(levels, outcomes, count, responseValue, mueGuess, sigmaGuess);
    if (!series) return kNoBounds;
    const double zP = numeric::NormalQuantile(probability * 0.01);

    const Regions regions(series->shots, series->maximum);
    LikelihoodRatioBounds bounds = kNoBounds;
    const Interval mue = regions.Mue(cutoffs.mueLower, cutoffs.mueUpper);
    bounds.mueLower = mue.lower;
    bounds.mueUpper = mue.upper;
    bounds.quantileUpper = regions.QuantileUpper(zP, cutoffs.quantileUpper);
    bounds.quantileLower = regions.QuantileLower(zP, cutoffs.quantileLower);
    const Interval logSigma = regions.LogSigma(cutoffs.sigmaLower, cutoffs.sigmaUpper);
    const double half = series->half;
    bounds.sigmaLower = half * numeric::Exp(logSigma.lower);
    bounds.sigmaUpper = half * numeric::Exp(logSigma.upper);

    // Back to the caller's units; infinite ends stay infinite.
    bounds.mueLower = series->FromStandard(bounds.mueLower);
    bounds.mueUpper = series->FromStandard(bounds.mueUpper);
    bounds.quantileUpper = series->FromStandard(bounds.quantileUpper);
    bounds.quantileLower = series->FromStandard(bounds.quantileLower);
    return bounds;
}

LikelihoodRatioBounds ComputeLikelihoodRatioBounds(const double* levels, const std::uint8_t* outcomes,
                                                   std::int32_t count, std::uint8_t responseValue,
                                                   double confidence, double probability, double mueGuess,
                                                   double sigmaGuess) {
    if (count <= 0 || !PercentInRange(confidence) || !PercentInRange(probability)) return kNoBounds;
    const double q = numeric::ChiSquare1Quantile(confidence * 0.01);
    return ComputeProfileBounds(levels, outcomes, count, responseValue, {q, q, q, q, q, q}, probability, mueGuess,
                                sigmaGuess);
}

ProbitFit FitProbit(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                    std::uint8_t responseValue) {
    const std::unique_ptr<StandardSeries> series = Standardise(levels, outcomes, count, responseValue, kNaN, kNaN);
    if (!series || series->maximum.kind != Maximum::Interior) return {false, kNaN, kNaN};
    const Maximum& m = series->maximum;
    return {true, series->FromStandard(-m.a / m.b), series->half / m.b};
}

SignedRoots ComputeSignedRoots(const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                               std::uint8_t responseValue, double probability, double mue, double sigma,
                               double mueGuess, double sigmaGuess, unsigned wanted) {
    const SignedRoots none = {kNaN, kNaN, kNaN, kNaN};
    if (!PercentInRange(probability) || !std::isfinite(mue) || !(sigma > 0) || !std::isfinite(sigma)) return none;
    const std::unique_ptr<StandardSeries> series =
        Standardise(levels, outcomes, count, responseValue, mueGuess, sigmaGuess);
    if (!series) return none;
    const Shots& shots = series->shots;
    const Maximum& m = series->maximum;
    const double zP = numeric::NormalQuantile(probability * 0.01);

    SignedRoots roots = none;
    const auto levelRoot = [&](Quantity quantity, double z, double level) {
        const double theta0 = series->ToStandard(level);
        Profile profile(shots, quantity, z, &m);
        return SignedRoot(LevelSign(*series, z, theta0), m.lmax, profile(theta0).g);
    };
    if (wanted & kRootOfMue) roots.mue = levelRoot(Quantity::Mue, 0.0, mue);
    if (wanted & kRootOfQuantileAtP) roots.quantileAtP = levelRoot(Quantity::QuantileAt, zP, mue + zP * sigma);
    if (wanted & kRootOfQuantileAtOneMinusP) {
        roots.quantileAtOneMinusP = levelRoot(Quantity::QuantileAt, -zP, mue - zP * sigma);
    }
    if (!(wanted & kRootOfSigma)) return roots;

    // Without overlap the supremum is at Sigma 0, for the constant model at infinity.
    const double logSigma0 = numeric::Log(sigma / series->half);
    double sigmaSign = m.kind == Maximum::Separated ? -1.0 : 1.0;
    if (m.kind == Maximum::Interior) {
        const double estimate = -numeric::Log(m.b);
        sigmaSign = estimate > logSigma0 ? 1.0 : estimate < logSigma0 ? -1.0 : 0.0;
    }
    Profile sigmaProfile(shots, Quantity::LogSigma, 0.0, &m);
    roots.sigma = SignedRoot(sigmaSign, m.lmax, sigmaProfile(logSigma0).g);
    return roots;
}

}  // namespace stats
