// An MPFR number that frees itself, for the reference values of the numeric
// tests, the search for hard cases beside them and the table generator in
// numeric/generate/. Each file picks its default precision:
//
//   using Big = mpfr_number::Big<256>;
//   Big x(0.5), y;                  // 256 bits; x holds 0.5 exactly
//   mpfr_exp(y.m(), x.m(), MPFR_RNDN);
#ifndef VANDMOD_TESTS_NUMERIC_MPFR_NUMBER_H
#define VANDMOD_TESTS_NUMERIC_MPFR_NUMBER_H

#include <mpfr.h>

#include <type_traits>

namespace mpfr_number {

template <mpfr_prec_t DefaultBits>
class Big {
public:
    explicit Big(mpfr_prec_t bits = DefaultBits) { mpfr_init2(v_, bits); }
    // A double exactly; only a double, so that Big(53) stays a precision.
    template <typename T, typename = std::enable_if_t<std::is_same_v<T, double>>>
    explicit Big(T x) : Big() {
        mpfr_set_d(v_, x, MPFR_RNDN);
    }
    ~Big() { mpfr_clear(v_); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    mpfr_ptr m() { return v_; }

private:
    mpfr_t v_;
};

}  // namespace mpfr_number

#endif
