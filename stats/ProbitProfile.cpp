#include "ProbitProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/ElementaryFunctions.h"
#include "numeric/NormalDistribution.h"

namespace stats {
namespace probit {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
// The relative size of a Newton step along a line that is taken without
// summing again once the steps converge quadratically.
constexpr double kLineStop = 1e-6;
// Damped Newton steps in (a, b) to the maximum of the concave log-likelihood,
// from the zone where the outcomes mix or the caller's fit. Every step gains;
// once near the maximum they converge quadratically, and the series tried
// needed at most a dozen: the cap is over ten times that.
constexpr int kMaximumNewtonSteps = 200;
// The relative size of the last of those steps, taken without summing again.
// The fit of the engine, where they mostly start, lies within 4e-7 of the
// maximum in the tests tried.
constexpr double kMaximumStop = 1e-5;
// Halvings of one such step until it gains. A step that gains nothing even at
// 2^-40 (1e-12) of its length points nowhere l can resolve from its rounding:
// the point is taken as the maximum, as a step under the 1e-7 of the Newton
// stop test would be.
constexpr int kStepHalvings = 40;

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
    for (std::size_t i = 0; i < shots.x.size(); ++i) {
        const double beta = shots.s[i] * (line.C + line.D * shots.x[i]);
        if (beta > 0) anyRising = true;
        else if (beta < 0) anyFalling = true;
        else flatValue += shots.w[i] * numeric::LogNormalCdf(shots.s[i] * (line.A + line.B * shots.x[i]));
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
    double stepBefore = kInf;
    for (int iteration = 0; iteration < kLineNewtonSteps; ++iteration) {
        if (sums.d1 > 0) lo = t;
        else if (sums.d1 < 0) hi = t;
        else break;
        double next = sums.d2 < 0 ? t - sums.d1 / sums.d2 : kNaN;
        // At the maximum f is flat, so t to 1e-11 gives f to rounding; the
        // last bits of t are noise in the sum of the derivatives anyway.
        const double tolerance = 1e-11 * std::max(1.0, std::fabs(t));
        if (std::fabs(next - t) <= tolerance) break;
        // Once Newton converges quadratically (a step at most a hundredth of
        // the one before), a step this small is left with an error in f of
        // the order of its cube relative to t, 1e-18: f there is f + f' step / 2,
        // and the sums need not be taken again.
        const double step = std::fabs(next - t);
        if (next > lo && next < hi && step <= kLineStop * std::max(1.0, std::fabs(t)) && step <= 0.01 * stepBefore) {
            return {sums.f + 0.5 * sums.d1 * (next - t), next, sums};
        }
        if (!(next > lo && next < hi)) {
            // Newton left the bracket: bisect it, or widen towards its open end.
            if (std::isfinite(lo) && std::isfinite(hi)) next = lo + (hi - lo) * 0.5;
            else if (std::isfinite(lo)) next = lo + 2 * std::max(1.0, std::fabs(lo));
            else next = hi - 2 * std::max(1.0, std::fabs(hi));
        }
        stepBefore = std::fabs(next - t);
        t = next;
        sums = shots.Sum(line, t);
        if (std::isfinite(lo) && std::isfinite(hi) && hi - lo <= tolerance) break;
    }
    return {sums.f, t, sums};
}

}  // namespace

Shots::Shots(const double* levels, const bool* response, int count) : count_(count) {
    std::vector<std::pair<double, double>> pairs(count);
    for (int i = 0; i < count; ++i) {
        pairs[i] = {levels[i], response[i] ? 1.0 : -1.0};
        responses += response[i] ? 1 : 0;
    }
    std::sort(pairs.begin(), pairs.end());
    x.reserve(count);
    s.reserve(count);
    w.reserve(count);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0 && pairs[i] == pairs[i - 1]) {
            w.back() += 1;
            continue;
        }
        x.push_back(pairs[i].first);
        s.push_back(pairs[i].second);
        w.push_back(1);
    }
}

// The normal functions of a block of shots are taken first, several at a
// time, and summed after, so that the sums stay in registers rather than being
// saved around every call; the terms are added in the same order either way.
constexpr std::size_t kBlock = 64;

LineSums Shots::Sum(const Line& line, double t) const {
    LineSums sums;
    double eta[kBlock];
    numeric::LogCdfAndDerivative logPhi[kBlock];
    for (std::size_t first = 0; first < x.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, x.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = first + k;
            eta[k] = s[i] * ((line.A + line.B * x[i]) + t * (line.C + line.D * x[i]));
        }
        numeric::LogNormalCdfWithDerivativeEach(eta, logPhi, count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = first + k;
            const double beta = s[i] * (line.C + line.D * x[i]);
            const double lambda = logPhi[k].derivative;
            // d^2/du^2 log Phi(u) = -lambda (u + lambda), which lies in [-1, 0];
            // far in the lower tail u + lambda cancels, so keep it in range.
            const double curvature = std::min(0.0, std::max(-1.0, -lambda * (eta[k] + lambda)));
            const double weightedLambda = w[i] * lambda;
            sums.f += w[i] * logPhi[k].logCdf;
            sums.d1 += beta * weightedLambda;
            sums.d2 += beta * beta * (w[i] * curvature);
            sums.lambdaS += weightedLambda * s[i];
            sums.lambdaSX += weightedLambda * s[i] * x[i];
        }
    }
    return sums;
}

Derivatives Shots::AtPoint(double a, double b) const {
    Derivatives d;
    double eta[kBlock];
    numeric::LogCdfAndDerivative logPhi[kBlock];
    for (std::size_t first = 0; first < x.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, x.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            eta[k] = s[first + k] * (a + b * x[first + k]);
        }
        numeric::LogNormalCdfWithDerivativeEach(eta, logPhi, count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = first + k;
            const double ratio = logPhi[k].derivative;
            const double lambda = w[i] * (s[i] * ratio);
            const double shift = eta[k] + ratio;
            const double curvature = w[i] * std::min(0.0, std::max(-1.0, -ratio * shift));
            // d^3/du^3 log Phi(u) = lambda ((u + lambda) (u + 2 lambda) - 1) >= 0:
            // the curvature rises from -1 to 0. It cancels far in the lower tail,
            // where only the Newton steps that use it feel the rounding.
            const double third = w[i] * s[i] * std::max(0.0, ratio * (shift * (shift + ratio) - 1));
            const double x2 = x[i] * x[i];
            d.l += w[i] * logPhi[k].logCdf;
            d.la += lambda;
            d.lb += x[i] * lambda;
            d.laa += curvature;
            d.lab += x[i] * curvature;
            d.lbb += x2 * curvature;
            d.laaa += third;
            d.laab += x[i] * third;
            d.labb += x2 * third;
            d.lbbb += x2 * x[i] * third;
        }
    }
    return d;
}

double Shots::Binomial(double p) const {
    const int n = Count();
    double l = 0;
    if (responses > 0) l += responses * numeric::Log(p);
    if (n - responses > 0) l += (n - responses) * numeric::Log1p(-p);
    return l;
}

ProfilePoint Profile::operator()(double theta) {
    Line line{};
    bool lowerBounded = true;
    switch (quantity_) {
        case Quantity::Mue: line = {0, 0, -theta, 1}; break;
        case Quantity::QuantileAt: line = {z_, 0, -theta, 1}; break;
        case Quantity::LogSigma: line = {0, numeric::Exp(-theta), 1, 0}; lowerBounded = false; break;
    }
    if (std::isnan(start_) && maximum_ != nullptr && maximum_->kind == Maximum::Interior) {
        // The line is (A + t C, B + t D); the model l_max + (p - p_hat)' H (p - p_hat) / 2
        // peaks along it where the direction (C, D) is H-orthogonal to p(t) - p_hat.
        const Derivatives& h = maximum_->at;
        const double ua = line.A - maximum_->a, ub = line.B - maximum_->b;
        const double hdA = h.laa * line.C + h.lab * line.D, hdB = h.lab * line.C + h.lbb * line.D;
        const double curvature = line.C * hdA + line.D * hdB;
        if (curvature < 0) start_ = -(ua * hdA + ub * hdB) / curvature;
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

Maximum FindMaximum(const Shots& shots, bool overlap, double mueGuess, double sigmaGuess) {
    Maximum m{};
    if (!overlap) {
        // Supremum as Sigma -> 0: every shot classified by a threshold. Only
        // shots at a level holding both outcomes keep a probability, at best
        // the share of responses there.
        double r = 0, k = 0;
        if (shots.edges.lowestResponse == shots.edges.highestNonResponse) {
            for (std::size_t i = 0; i < shots.x.size(); ++i) {
                if (shots.x[i] == shots.edges.lowestResponse) (shots.s[i] > 0 ? r : k) += shots.w[i];
            }
        }
        const double p = r + k > 0 ? r / (r + k) : 0;
        m.kind = Maximum::Separated;
        m.lmax = (r > 0 ? r * numeric::Log(p) : 0) + (k > 0 ? k * numeric::Log1p(-p) : 0);
        return m;
    }
    const double pHat = static_cast<double>(shots.responses) / shots.Count();
    double a = numeric::NormalQuantile(pHat);
    // At b = 0 the best a gives every shot probability pHat; when raising b
    // does not help there, the responses lie lower rather than higher and the
    // supremum is the constant model, Sigma infinite.
    // There eta is a for every response and -a for every other shot, so the
    // slope in b takes two normal functions, not one per shot.
    double responseLevels = 0, otherLevels = 0;
    for (std::size_t i = 0; i < shots.x.size(); ++i) {
        (shots.s[i] > 0 ? responseLevels : otherLevels) += shots.w[i] * shots.x[i];
    }
    const double slopeAtFlat = numeric::NormalCdfLogDerivative(a) * responseLevels -
                               numeric::NormalCdfLogDerivative(-a) * otherLevels;
    if (slopeAtFlat <= 0) {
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
    Derivatives d = shots.AtPoint(a, b);
    for (int iteration = 0; iteration < kMaximumNewtonSteps; ++iteration) {
        const double det = d.laa * d.lbb - d.lab * d.lab;
        const bool newton = d.laa < 0 && det > 0;
        double da, db;
        if (newton) {
            da = -(d.lbb * d.la - d.lab * d.lb) / det;
            db = -(d.laa * d.lb - d.lab * d.la) / det;
        } else {  // no curvature to use: a gradient step
            da = d.la;
            db = d.lb;
        }
        // A Newton step this small, with Chebyshev's correction for the third
        // derivatives, leaves an error of the order of its cube, and l_max is
        // flat there: take it and stop. Rounding may make it look like a loss,
        // which must not start a search for a gain. l there is the cubic
        // model's but for the fourth power of the step, far below its
        // rounding, so it needs no further sum.
        const double size = std::fabs(a) + std::fabs(b);
        if (newton && std::fabs(da) + std::fabs(db) <= kMaximumStop * size) {
            // Half the gradient of the cubic term along (da, db).
            const double ta = 0.5 * (d.laaa * da * da + 2 * d.laab * da * db + d.labb * db * db);
            const double tb = 0.5 * (d.laab * da * da + 2 * d.labb * da * db + d.lbbb * db * db);
            const double stepA = da - (d.lbb * ta - d.lab * tb) / det;
            const double stepB = db - (d.laa * tb - d.lab * ta) / det;
            if (b + stepB > 0) {
                a += stepA;
                b += stepB;
                d.l += (d.la * stepA + d.lb * stepB) +
                       0.5 * (d.laa * stepA * stepA + 2 * d.lab * stepA * stepB + d.lbb * stepB * stepB) +
                       (d.laaa * stepA * stepA * stepA + 3 * d.laab * stepA * stepA * stepB +
                        3 * d.labb * stepA * stepB * stepB + d.lbbb * stepB * stepB * stepB) / 6;
                break;
            }
        }
        double scale = 1;
        while (b + scale * db <= 0) scale *= 0.5;
        Derivatives next;
        next.l = -kInf;
        for (int halving = 0; halving < kStepHalvings; ++halving) {
            next = shots.AtPoint(a + scale * da, b + scale * db);
            if (next.l >= d.l) break;
            scale *= 0.5;
        }
        // No step gains, or one that gains nothing moved nowhere: the maximum.
        if (!(next.l >= d.l)) break;
        const bool gained = next.l > d.l;
        a += scale * da;
        b += scale * db;
        d = next;
        if (!gained) break;
    }
    const double det = d.laa * d.lbb - d.lab * d.lab;
    m.kind = Maximum::Interior;
    m.lmax = d.l;
    m.a = a;
    m.b = b;
    m.at = d;
    if (d.laa < 0 && det > 0) {
        m.vaa = -d.lbb / det;
        m.vab = d.lab / det;
        m.vbb = -d.laa / det;
    } else {
        m.vaa = m.vbb = 1;
        m.vab = 0;
    }
    return m;
}

}  // namespace probit
}  // namespace stats
