// The maximiser of a function of one variable that is unimodal on a bracket,
// by golden-section search (Kiefer 1953): each step keeps the part of the
// bracket that holds the larger of two inner values, 0.618 of its width, and
// reuses one of them. It needs no derivative and cannot leave the bracket,
// which suits the likelihoods held along a line and the information gains of
// a candidate level that its callers maximise.
#ifndef VANDMOD_STATS_GOLDEN_SECTION_H
#define VANDMOD_STATS_GOLDEN_SECTION_H

namespace stats {

// The middle of the last bracket once it is no wider than tolerance; ties go
// to the lower part.
template <typename F>
double GoldenSectionMaximum(F f, double low, double high, double tolerance) {
    constexpr double kRatio = 0.6180339887498949;  // (sqrt(5) - 1) / 2
    double a = low, b = high;
    double c = b - kRatio * (b - a), d = a + kRatio * (b - a);
    double fc = f(c), fd = f(d);
    while (b - a > tolerance) {
        if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kRatio * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kRatio * (b - a);
            fd = f(d);
        }
    }
    return 0.5 * (a + b);
}

}  // namespace stats

#endif
