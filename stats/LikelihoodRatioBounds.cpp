// Likelihood-ratio bounds of the probit model.
//
// The levels are first brought to a standard scale, x' = (x - centre) / half
// with centre and half the middle and half the range of the levels, so that
// huge and tiny units behave alike. In the coordinates a = -Mue' / Sigma',
// b = 1 / Sigma' the log-likelihood
//
//   l(a, b) = sum_i log Phi(s_i (a + b x'_i)),   s_i = +1 response, -1 non-response,
//
// is concave. Fixing one of Mue', x'_P or Sigma' leaves a line in (a, b) along
// which l is a concave function of one variable:
//
//   Mue' = m      eta_i = s_i b (x'_i - m),         b >= 0
//   x'_P = t      eta_i = s_i (z + b (x'_i - t)),   b >= 0
//   Sigma' = 1/b  eta_i = s_i (a + b x'_i),         a real
//
// Its maximum (or supremum at an end of the line) is the profile g(theta). The
// region {g >= l_max - q / 2} is an interval around the estimate; each end is
// found by stepping out from a point inside until g drops below the level and
// then by Newton steps on g, whose derivative the envelope theorem gives,
// kept inside the bracket by bisection. Where the line has no interior
// maximum the limits are known in closed form: with b -> 0 every shot has one
// response probability p (a binomial likelihood), with b -> infinity every
// shot is classified outright.
#include "numeric/ElementaryFunctions.h"
#include "LikelihoodRatioBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "EvaluationStatus.h"
#include "numeric/NormalDistribution.h"
#include "engine/ResultStages.h"

namespace stats {
namespace {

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

// Caps on the iterations. Each loop also stops by its own test; the caps only
// bound the work where that test is slow to come.
//
// Newton steps to a maximum along a line, from the last maximiser. Where log
// Phi is curved they converge quadratically, mostly in under ten steps; a
// bracket Newton cannot use is halved, and 37 halvings take one as wide as t
// to the relative tolerance 1e-11. Where the maximum lies with every shot far
// in a tail of Phi, f is exponentially flat and Newton creeps by about 1 / eta
// a step: by this cap f' had fallen below 1e-80 in every such series tried, so
// f is its maximum to far below the rounding of the level it is compared
// with. (The only others to reach the cap were points far outside the region,
// with f far below the level.)
constexpr int kLineNewtonSteps = 200;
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
// Damped Newton steps in (a, b) to the maximum of the concave log-likelihood,
// from the zone where the outcomes mix or the caller's fit. Every step gains;
// once near the maximum they converge quadratically, and the series tried
// needed at most a dozen: the cap is over ten times that.
constexpr int kMaximumNewtonSteps = 200;
// Halvings of one such step until it gains. A step that gains nothing even at
// 2^-40 (1e-12) of its length points nowhere l can resolve from its rounding:
// the point is taken as the maximum, as a step under the 1e-7 of the Newton
// stop test would be.
constexpr int kStepHalvings = 40;
// Newton steps on the two equations of a touching end from the Wald
// ellipse. From that start they converge quadratically, in the series tried
// within 27 steps; when they have not by this cap the end is searched along
// the profile instead, so the cap costs time, never a result.
constexpr int kTouchingNewtonSteps = 40;

// Sum over the shots of log Phi(eta_i), eta_i = s_i ((A + B x_i) + t (C + D x_i)),
// with its first two derivatives in t and the sums the envelope derivatives
// need.
struct Line {
    double A, B, C, D;
};

struct LineSums {
    double f = 0, d1 = 0, d2 = 0;
    double lambdaS = 0;   // sum of lambda_i s_i
    double lambdaSX = 0;  // sum of lambda_i s_i x_i
};

// The log-likelihood at (a, b) with its gradient and Hessian.
struct Derivatives {
    double l = 0, la = 0, lb = 0, laa = 0, lab = 0, lbb = 0;
};

class Shots {
public:
    std::vector<double> x;  // standardised levels
    std::vector<double> s;  // +1 response, -1 non-response
    int responses = 0;
    OutcomeEdges edges;     // of the standardised levels

    int Count() const { return static_cast<int>(x.size()); }

    LineSums Sum(const Line& line, double t) const {
        LineSums sums;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double beta = s[i] * (line.C + line.D * x[i]);
            const double eta = s[i] * ((line.A + line.B * x[i]) + t * (line.C + line.D * x[i]));
            const numeric::LogCdfAndDerivative logPhi = numeric::LogNormalCdfWithDerivative(eta);
            const double lambda = logPhi.derivative;
            // d^2/du^2 log Phi(u) = -lambda (u + lambda), which lies in [-1, 0];
            // far in the lower tail u + lambda cancels, so keep it in range.
            const double curvature = std::min(0.0, std::max(-1.0, -lambda * (eta + lambda)));
            sums.f += logPhi.logCdf;
            sums.d1 += beta * lambda;
            sums.d2 += beta * beta * curvature;
            sums.lambdaS += lambda * s[i];
            sums.lambdaSX += lambda * s[i] * x[i];
        }
        return sums;
    }

    Derivatives AtPoint(double a, double b) const {
        Derivatives d;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double eta = s[i] * (a + b * x[i]);
            const numeric::LogCdfAndDerivative logPhi = numeric::LogNormalCdfWithDerivative(eta);
            const double lambda = logPhi.derivative;
            const double curvature = std::min(0.0, std::max(-1.0, -lambda * (eta + lambda)));
            d.l += logPhi.logCdf;
            d.la += s[i] * lambda;
            d.lb += s[i] * x[i] * lambda;
            d.laa += curvature;
            d.lab += x[i] * curvature;
            d.lbb += x[i] * x[i] * curvature;
        }
        return d;
    }

    // log-likelihood of one response probability p for every shot.
    double Binomial(double p) const {
        const int n = Count();
        double l = 0;
        if (responses > 0) l += responses * numeric::Log(p);
        if (n - responses > 0) l += (n - responses) * numeric::Log1p(-p);
        return l;
    }
    double BinomialMax() const { return Binomial(static_cast<double>(responses) / Count()); }
    double BinomialBelow(double pMax) const {  // best p <= pMax
        return Binomial(std::min(static_cast<double>(responses) / Count(), pMax));
    }
    double BinomialAbove(double pMin) const {  // best p >= pMin
        return Binomial(std::max(static_cast<double>(responses) / Count(), pMin));
    }
};

// The maximum of f(t) = sum log Phi(eta_i) along a line, over t >= 0 when
// lowerBounded, else over all t; t is where it is reached (+-inf for a
// supremum at an end, with sums those of the nearest finite point).
struct LineMax {
    double value;
    double t;
    LineSums sums;
};

LineMax MaximiseAlongLine(const Shots& shots, const Line& line, bool lowerBounded, double start) {
    bool anyRising = false, anyFalling = false;
    double flatValue = 0;  // sum over the shots with beta = 0: what an end at infinity keeps
    for (int i = 0; i < shots.Count(); ++i) {
        const double beta = shots.s[i] * (line.C + line.D * shots.x[i]);
        if (beta > 0) anyRising = true;
        else if (beta < 0) anyFalling = true;
        else flatValue += numeric::LogNormalCdf(shots.s[i] * (line.A + line.B * shots.x[i]));
    }
    if (!anyFalling && !anyRising) {
        return {flatValue, 0.0, shots.Sum(line, 0.0)};
    }
    if (!anyFalling) {  // f rises for ever: supremum as t -> +inf
        return {flatValue, kInf, LineSums()};
    }
    double lo = -kInf, hi = kInf;  // f' > 0 at lo, f' < 0 at hi
    if (lowerBounded) {
        const LineSums atZero = shots.Sum(line, 0.0);
        if (atZero.d1 <= 0) return {atZero.f, 0.0, atZero};
        lo = 0;
    } else if (!anyRising) {  // f falls for ever: supremum as t -> -inf
        return {flatValue, -kInf, LineSums()};
    }

    double t = std::isfinite(start) && (!lowerBounded || start > 0) ? start : 1.0;
    LineSums sums = shots.Sum(line, t);
    for (int iteration = 0; iteration < kLineNewtonSteps; ++iteration) {
        if (sums.d1 > 0) lo = t;
        else if (sums.d1 < 0) hi = t;
        else break;
        double next = sums.d2 < 0 ? t - sums.d1 / sums.d2 : kNaN;
        // At the maximum f is flat, so t to 1e-11 gives f to rounding; the
        // last bits of t are noise in the sum of the derivatives anyway.
        const double tolerance = 1e-11 * std::max(1.0, std::fabs(t));
        if (std::fabs(next - t) <= tolerance) break;
        if (!(next > lo && next < hi)) {
            // Newton left the bracket: bisect it, or widen towards its open end.
            if (std::isfinite(lo) && std::isfinite(hi)) next = lo + (hi - lo) * 0.5;
            else if (std::isfinite(lo)) next = lo + 2 * std::max(1.0, std::fabs(lo));
            else next = hi - 2 * std::max(1.0, std::fabs(hi));
        }
        t = next;
        sums = shots.Sum(line, t);
        if (std::isfinite(lo) && std::isfinite(hi) && hi - lo <= tolerance) break;
    }
    return {sums.f, t, sums};
}

// The profile of one quantity and its derivative (by the envelope theorem).
struct ProfilePoint {
    double g;
    double slope;
};

enum class Quantity { Mue, QuantileAt, LogSigma };

class Profile {
public:
    Profile(const Shots& shots, Quantity quantity, double z) : shots_(shots), quantity_(quantity), z_(z) {}

    ProfilePoint operator()(double theta) {
        Line line{};
        bool lowerBounded = true;
        switch (quantity_) {
            case Quantity::Mue: line = {0, 0, -theta, 1}; break;
            case Quantity::QuantileAt: line = {z_, 0, -theta, 1}; break;
            case Quantity::LogSigma: line = {0, numeric::Exp(-theta), 1, 0}; lowerBounded = false; break;
        }
        const LineMax best = MaximiseAlongLine(shots_, line, lowerBounded, start_);

        if (std::isfinite(best.t)) start_ = best.t;
        double slope = 0;
        if (std::isfinite(best.t)) {
            if (quantity_ == Quantity::LogSigma) {
                // eta_i = s_i (a + x_i exp(-theta)): d/dtheta = -s_i x_i exp(-theta).
                slope = -numeric::Exp(-theta) * best.sums.lambdaSX;
            } else {
                // eta_i = s_i (... + b (x_i - theta)): d/dtheta = -s_i b.
                slope = -best.t * best.sums.lambdaS;
            }
        }
        return {best.value, slope};
    }

private:
    const Shots& shots_;
    Quantity quantity_;
    double z_;
    double start_ = kNaN;  // the last maximiser, where the next maximisation starts
};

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

// Where the log-likelihood has its maximum (or supremum) in (a, b).
struct Maximum {
    enum Kind { Interior, Separated, Flat } kind;
    double lmax;
    double a, b;         // Interior: the maximiser
    double vaa, vab, vbb;  // Interior: inverse of minus the Hessian there
};

Maximum FindMaximum(const Shots& shots, bool overlap, double mueGuess, double sigmaGuess) {
    Maximum m{};
    if (!overlap) {
        // Supremum as Sigma -> 0: every shot classified by a threshold. Only
        // shots at a level holding both outcomes keep a probability, at best
        // the share of responses there.
        int r = 0, k = 0;
        if (shots.edges.lowestResponse == shots.edges.highestNonResponse) {
            for (int i = 0; i < shots.Count(); ++i) {
                if (shots.x[i] == shots.edges.lowestResponse) (shots.s[i] > 0 ? r : k)++;
            }
        }
        const double p = r + k > 0 ? static_cast<double>(r) / (r + k) : 0;
        m.kind = Maximum::Separated;
        m.lmax = (r > 0 ? r * numeric::Log(p) : 0) + (k > 0 ? k * numeric::Log1p(-p) : 0);
        return m;
    }
    const double pHat = static_cast<double>(shots.responses) / shots.Count();
    double a = numeric::NormalQuantile(pHat);
    // At b = 0 the best a gives every shot probability pHat; when raising b
    // does not help there, the responses lie lower rather than higher and the
    // supremum is the constant model, Sigma infinite.
    const LineSums atFlat = shots.Sum(Line{a, 0, 0, 1}, 0.0);
    if (atFlat.d1 <= 0) {
        m.kind = Maximum::Flat;
        m.lmax = shots.BinomialMax();
        return m;
    }
    // Newton steps in (a, b) on the concave log-likelihood, each step halved
    // until it gains and keeps b positive. They start from the zone where the
    // outcomes mix, Mue in its middle and Sigma half its width: far closer
    // to the maximum than the range of all levels when a test has homed in.
    const OutcomeEdges& edges = shots.edges;
    double b = 2 / (edges.highestNonResponse - edges.lowestResponse);  // overlap: positive and finite
    a = -0.5 * (edges.highestNonResponse + edges.lowestResponse) * b;
    // A fit the caller has (in these units) is closer still.
    if (std::isfinite(mueGuess) && sigmaGuess > 0 && std::isfinite(1 / sigmaGuess) &&
        std::isfinite(mueGuess / sigmaGuess)) {
        b = 1 / sigmaGuess;
        a = -mueGuess / sigmaGuess;
    }
    const auto evaluate = [&shots](double a0, double b0, double& l, double g[2], double h[3]) {
        const Derivatives d = shots.AtPoint(a0, b0);
        l = d.l;
        g[0] = d.la;
        g[1] = d.lb;
        h[0] = d.laa;
        h[1] = d.lab;
        h[2] = d.lbb;
    };
    double l, g[2], h[3];
    evaluate(a, b, l, g, h);
    for (int iteration = 0; iteration < kMaximumNewtonSteps; ++iteration) {
        const double det = h[0] * h[2] - h[1] * h[1];
        const bool newton = h[0] < 0 && det > 0;
        double da, db;
        if (newton) {
            da = -(h[2] * g[0] - h[1] * g[1]) / det;
            db = -(h[0] * g[1] - h[1] * g[0]) / det;
        } else {  // no curvature to use: a gradient step
            da = g[0];
            db = g[1];
        }
        // A Newton step this small leaves an error of the order of its square,
        // and l_max is flat there: take it and stop. Rounding may make it look
        // like a loss, which must not start a search for a gain.
        const double size = std::fabs(a) + std::fabs(b);
        if (newton && std::fabs(da) + std::fabs(db) <= 1e-7 * size && b + db > 0) {
            a += da;
            b += db;
            evaluate(a, b, l, g, h);
            break;
        }
        double scale = 1;
        while (b + scale * db <= 0) scale *= 0.5;
        double lNext = -kInf, gNext[2], hNext[3];
        for (int halving = 0; halving < kStepHalvings; ++halving) {
            evaluate(a + scale * da, b + scale * db, lNext, gNext, hNext);
            if (lNext >= l) break;
            scale *= 0.5;
        }
        // No step gains, or one that gains nothing moved nowhere: the maximum.
        if (!(lNext >= l)) break;
        const bool gained = lNext > l;
        a += scale * da;
        b += scale * db;
        l = lNext;
        std::copy(gNext, gNext + 2, g);
        std::copy(hNext, hNext + 3, h);
        if (!gained) break;
    }
    const double det = h[0] * h[2] - h[1] * h[1];
    m.kind = Maximum::Interior;
    m.lmax = l;
    m.a = a;
    m.b = b;
    if (h[0] < 0 && det > 0) {
        m.vaa = -h[2] / det;
        m.vab = h[1] / det;
        m.vbb = -h[0] / det;
    } else {
        m.vaa = m.vbb = 1;
        m.vab = 0;
    }
    return m;
}

// Standard error of theta = f(a, b) at the maximum, from the gradient of f.
double WaldError(const Maximum& m, double fa, double fb) {
    const double v = fa * fa * m.vaa + 2 * fa * fb * m.vab + fb * fb * m.vbb;
    return v > 0 ? std::sqrt(v) : 1.0;
}

// The end of a region found directly (Venzon and Moolgavkar, 1988): the point
// (a, b) on the boundary l = level at which the line of constant theta touches
// it, where the gradient of l is parallel to that of theta. Newton steps on
// the two equations start from the end of the Wald ellipse. Returns NaN when
// they do not settle on the wanted side; the caller then steps out along the
// profile instead.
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
    const double va = m.vaa * ta + m.vab * tb, vb = m.vab * ta + m.vbb * tb;
    const double spread = ta * va + tb * vb;
    if (!(spread > 0)) return kNaN;
    const double reach = direction * std::sqrt(q / spread);
    double a = m.a + reach * va, b = m.b + reach * vb;
    if (!(b > 0)) b = 0.5 * m.b;

    for (int iteration = 0; iteration < kTouchingNewtonSteps; ++iteration) {
        const Derivatives d = shots.AtPoint(a, b);
        const double f1 = d.l - level;
        double f2, f2a, f2b;
        if (quantity == Quantity::LogSigma) {
            f2 = d.la;
            f2a = d.laa;
            f2b = d.lab;
        } else {
            const double az = a - z;
            f2 = az * d.la + b * d.lb;
            f2a = d.la + az * d.laa + b * d.lab;
            f2b = az * d.lab + d.lb + b * d.lbb;
        }
        const double det = d.la * f2b - d.lb * f2a;
        if (!(det != 0) || !std::isfinite(det)) return kNaN;
        const double da = -(f1 * f2b - d.lb * f2) / det;
        const double db = -(d.la * f2 - f1 * f2a) / det;
        double scale = 1;
        while (b + scale * db <= 0 && scale > 1e-3) scale *= 0.5;
        if (b + scale * db <= 0) return kNaN;
        a += scale * da;
        b += scale * db;
        // Newton converges quadratically here: after a full step of relative
        // size 1e-5 what is left is of the order of its square, far below the
        // digits an end is quoted with.
        if (scale == 1 && std::fabs(da) + std::fabs(db) <= 1e-5 * (std::fabs(a) + std::fabs(b))) {
            const double theta = quantity == Quantity::LogSigma ? -numeric::Log(b) : (z - a) / b;
            return direction * (theta - theta0) > 0 ? theta : kNaN;
        }
    }
    return kNaN;
}

// A point inside the region of a level-like quantity (Mue or a quantile level)
// when the maximum has no interior point: the best of a few candidates.
double InsideLevel(Profile& profile, const Maximum& m, double limitUp, double limitDown, double gapBelow,
                   double gapAbove) {
    std::vector<double> candidates;
    if (m.kind == Maximum::Flat) {
        // The supremum lies towards the end whose binomial limit is higher.
        candidates = {limitUp >= limitDown ? kFarStandIn : -kFarStandIn};
    } else {
        // Sigma -> 0 with the threshold in the gap between the outcomes, or
        // just beside a level that holds both.
        const double mid = 0.5 * (gapBelow + gapAbove);
        const double tiny = 1e-9 * std::max(1.0, std::fabs(mid));
        candidates = {mid, mid - tiny, mid + tiny, gapBelow - 1, gapAbove + 1};
    }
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

// The regions of one series at confidence level q (the chi-square quantile),
// all cut at the same level l_max - q / 2 of the log-likelihood.
class Regions {
public:
    Regions(const Shots& shots, const Maximum& m, double q) : shots_(shots), m_(m), q_(q), level_(m.lmax - 0.5 * q) {
        // Without overlap Sigma -> 0 puts Mue in the gap between the outcomes.
        if (m.kind == Maximum::Separated) {
            const OutcomeEdges& edges = shots.edges;
            gapBelow_ = std::isfinite(edges.highestNonResponse) ? edges.highestNonResponse : edges.lowestResponse - 1;
            gapAbove_ = std::isfinite(edges.lowestResponse) ? edges.lowestResponse : edges.highestNonResponse + 1;
        }
    }

    // Both ends of the region of Mue.
    Interval Mue() const { return LevelLike(Quantity::Mue, 0.0, true, true); }

    // The upper end of the region of the level x_P = Mue + zP Sigma.
    double QuantileUpper(double zP) const { return LevelLike(Quantity::QuantileAt, zP, false, true).upper; }

    // The lower end of the region of the level x_(1-P) = Mue - zP Sigma.
    double QuantileLower(double zP) const { return LevelLike(Quantity::QuantileAt, -zP, true, false).lower; }

    // Both ends of the region of log Sigma. As Sigma -> inf the profile tends
    // to the constant model, unbounded above when that is inside; as Sigma ->
    // 0 to outright classification, l_max itself without overlap (unbounded
    // below), -inf with it. The search starts from the estimate, from the
    // stand-in for infinity, or without overlap from well below the smallest
    // distance between two levels.
    Interval LogSigma() const {
        Profile profile(shots_, Quantity::LogSigma, 0.0);
        double inside, error;
        if (m_.kind == Maximum::Interior) {
            inside = -numeric::Log(m_.b);
            error = WaldError(m_, 0, -1 / m_.b);  // of log Sigma = -log b
        } else if (m_.kind == Maximum::Flat) {
            inside = numeric::Log(kFarStandIn);
            error = 1;
        } else {
            std::vector<double> sorted = shots_.x;
            std::sort(sorted.begin(), sorted.end());
            double gap = 2;
            for (std::size_t i = 1; i < sorted.size(); ++i) {
                if (sorted[i] > sorted[i - 1]) gap = std::min(gap, sorted[i] - sorted[i - 1]);
            }
            inside = numeric::Log(gap * 1e-3);
            error = 1;
        }
        const double firstStep = std::sqrt(q_) * error;
        Interval region;
        region.upper = shots_.BinomialMax() >= level_
                           ? kInf
                           : End(profile, Quantity::LogSigma, 0.0, inside, firstStep, kFarLogSigma, +1);
        region.lower = m_.kind == Maximum::Separated
                           ? -kInf
                           : End(profile, Quantity::LogSigma, 0.0, inside, firstStep, kFarLogSigma, -1);
        return region;
    }

private:
    // The wanted ends of the region of a level-like quantity (Mue, or the
    // level with response probability Phi(z)). At either end the profile
    // tends to a binomial limit, one response probability for every shot;
    // where that limit is inside, the region is unbounded that way. The
    // search starts from the estimate, or without an interior maximum from
    // the best of a few candidates.
    Interval LevelLike(Quantity quantity, double z, bool wantLower, bool wantUpper) const {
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
        const double firstStep = std::sqrt(q_) * error;
        Interval region;
        if (wantUpper) {
            region.upper = limitAbove >= level_ ? kInf : End(profile, quantity, z, inside, firstStep, kFarLevel, +1);
        }
        if (wantLower) {
            region.lower = limitBelow >= level_ ? -kInf : End(profile, quantity, z, inside, firstStep, kFarLevel, -1);
        }
        return region;
    }

    // One end: directly where the maximum is interior and the touching point
    // settles, else by stepping out along the profile from inside.
    double End(Profile& profile, Quantity quantity, double z, double inside, double firstStep, double far,
               int direction) const {
        const double touching =
            m_.kind == Maximum::Interior ? TouchingEnd(shots_, m_, quantity, z, direction, level_, q_) : kNaN;
        return std::isnan(touching) ? FindEnd(profile, level_, inside, direction, firstStep, far) : touching;
    }

    const Shots& shots_;
    const Maximum& m_;
    double q_;
    double level_;
    double gapBelow_ = -1, gapAbove_ = 1;
};

}  // namespace

LikelihoodRatioBounds ComputeLikelihoodRatioBounds(const double* levels, const std::uint8_t* outcomes,
                                                   std::int32_t count, std::uint8_t responseValue,
                                                   double confidence, double probability, double mueGuess,
                                                   double sigmaGuess) {
    const LikelihoodRatioBounds none{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    if (count <= 0 || !PercentInRange(confidence) || !PercentInRange(probability)) return none;

    double lowest = kInf, highest = -kInf;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(levels[i])) return none;
        lowest = std::min(lowest, levels[i]);
        highest = std::max(highest, levels[i]);
    }
    // Halves first, so that levels near the largest doubles do not overflow.
    const double centre = lowest * 0.5 + highest * 0.5;
    double half = highest * 0.5 - lowest * 0.5;
    if (!(half > 0)) half = std::fabs(centre) > 0 ? std::fabs(centre) : 1.0;

    Shots shots;
    shots.x.reserve(count);
    shots.s.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        shots.x.push_back((levels[i] - centre) / half);
        const bool response = outcomes[i] == responseValue;
        shots.s.push_back(response ? 1.0 : -1.0);
        shots.responses += response ? 1 : 0;
    }
    // Whether the outcomes overlap is decided on the caller's levels, as the
    // evaluation status decides it; the edges the search works with are those
    // of the standardised levels, where two close levels may have merged.
    shots.edges = FindOutcomeEdges(shots.x.data(), outcomes, count, responseValue);
    const bool overlap = OutcomesOverlap(levels, outcomes, count, responseValue);

    const double q = numeric::ChiSquare1Quantile(confidence * 0.01);
    const double zP = numeric::NormalQuantile(probability * 0.01);
    const Maximum m = FindMaximum(shots, overlap, (mueGuess - centre) / half, sigmaGuess / half);

    const Regions regions(shots, m, q);
    LikelihoodRatioBounds bounds = none;
    const Interval mue = regions.Mue();
    bounds.mueLower = mue.lower;
    bounds.mueUpper = mue.upper;
    bounds.quantileUpper = regions.QuantileUpper(zP);
    bounds.quantileLower = regions.QuantileLower(zP);
    const Interval logSigma = regions.LogSigma();
    bounds.sigmaLower = half * numeric::Exp(logSigma.lower);
    bounds.sigmaUpper = half * numeric::Exp(logSigma.upper);

    // Back to the caller's units; infinite ends stay infinite.
    bounds.mueLower = centre + half * bounds.mueLower;
    bounds.mueUpper = centre + half * bounds.mueUpper;
    bounds.quantileUpper = centre + half * bounds.quantileUpper;
    bounds.quantileLower = centre + half * bounds.quantileLower;
    return bounds;
}

}  // namespace stats
