// The probit log-likelihood of a series on a standard scale, its maximum and
// its profiles: what the likelihood-ratio bounds are searched on.
//
// The levels are brought to a standard scale, x' = (x - centre) / half with
// centre and half the middle and half the range of the levels, so that huge
// and tiny units behave alike. In the coordinates a = -Mue' / Sigma',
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
// Its maximum (or supremum at an end of the line) is the profile g(theta).
// Where the line has no interior maximum the limits are known in closed form:
// with b -> 0 every shot has one response probability p (a binomial
// likelihood), with b -> infinity every shot is classified outright.
#ifndef VANDMOD_STATS_PROBIT_PROFILE_H
#define VANDMOD_STATS_PROBIT_PROFILE_H

#include <algorithm>
#include <limits>
#include <vector>

#include "EvaluationStatus.h"

namespace stats {
namespace probit {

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

// The log-likelihood at (a, b) with its gradient, Hessian and third
// derivatives (those cost no further normal function).
struct Derivatives {
    double l = 0, la = 0, lb = 0, laa = 0, lab = 0, lbb = 0;
    double laaa = 0, laab = 0, labb = 0, lbbb = 0;
};

// The shots, grouped: one entry per distinct pair of standardised level and
// outcome, weighted by how many shots share it. Shots that share both add the
// same term to every sum, and a test that homes in fires few distinct levels,
// so each sum costs one normal function per pair rather than per shot.
class Shots {
public:
    // From the standardised levels and whether each shot is a response.
    Shots(const double* levels, const bool* response, int count);

    std::vector<double> x;  // distinct standardised levels, ascending
    std::vector<double> s;  // +1 response, -1 non-response
    std::vector<double> w;  // how many shots share the pair
    int responses = 0;
    OutcomeEdges edges;     // of the standardised levels

    int Count() const { return count_; }

    // The sums along a line at t.
    LineSums Sum(const Line& line, double t) const;
    // The log-likelihood at (a, b) with its derivatives.
    Derivatives AtPoint(double a, double b) const;

    // log-likelihood of one response probability p for every shot.
    double Binomial(double p) const;
    double BinomialMax() const { return Binomial(static_cast<double>(responses) / Count()); }
    double BinomialBelow(double pMax) const {  // best p <= pMax
        return Binomial(std::min(static_cast<double>(responses) / Count(), pMax));
    }
    double BinomialAbove(double pMin) const {  // best p >= pMin
        return Binomial(std::max(static_cast<double>(responses) / Count(), pMin));
    }

private:
    int count_ = 0;
};

// The profile of one quantity and its derivative (by the envelope theorem).
struct ProfilePoint {
    double g;
    double slope;
};

enum class Quantity { Mue, QuantileAt, LogSigma };

struct Maximum;

class Profile {
public:
    // With an interior maximum, the first maximisation starts where the
    // quadratic model of the log-likelihood around it peaks along the line.
    Profile(const Shots& shots, Quantity quantity, double z, const Maximum* maximum = nullptr)
        : shots_(shots), quantity_(quantity), z_(z), maximum_(maximum) {}

    // The profile at theta, each call starting from the last maximiser.
    ProfilePoint operator()(double theta);

private:
    const Shots& shots_;
    Quantity quantity_;
    double z_;
    const Maximum* maximum_;
    // The last maximiser, where the next maximisation starts.
    double start_ = std::numeric_limits<double>::quiet_NaN();
};

// Where the log-likelihood has its maximum (or supremum) in (a, b).
struct Maximum {
    enum Kind { Interior, Separated, Flat } kind;
    double lmax;
    double a, b;         // Interior: the maximiser
    double vaa, vab, vbb;  // Interior: inverse of minus the Hessian there
    // Interior: the derivatives of the log-likelihood there (from at most a
    // step of 1e-5 of (a, b) away), for models of it around the maximum.
    Derivatives at;
};

// The maximum, from the standardised shots, whether their outcomes overlap,
// and a fit to start from (in standard units; ignored unless finite with a
// positive Sigma).
Maximum FindMaximum(const Shots& shots, bool overlap, double mueGuess, double sigmaGuess);

}  // namespace probit
}  // namespace stats

#endif
