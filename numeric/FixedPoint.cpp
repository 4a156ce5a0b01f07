// Fixed-point numbers of 32-bit limbs for the second stage of the correctly
// rounded functions, and the one rounding to double they all end with
// (FixedPoint.h). Products of limbs are formed in 64-bit integers, which
// every build has (i686 too), so nothing here depends on the platform.
#include "FixedPoint.h"

#include <cstring>

#include "DoubleDouble.h"

namespace numeric {
namespace detail {

namespace {

using Limb = std::uint32_t;
using Wide = std::uint64_t;

Fixed Zero() {
    Fixed z;
    std::memset(z.limb, 0, sizeof z.limb);
    return z;
}

Fixed Magnitude(const Fixed& a) { return FixedIsNegative(a) ? FixedNegate(a) : a; }

// Adds v 2^shift (v < 2^64, shift >= 0) to the limbs, dropping what lies above them.
void AddShifted(Limb* limbs, int count, Wide v, int shift) {
    int index = shift / 32;
    const int bit = shift % 32;
    // v << bit spans at most three limbs
    Wide parts[3] = {(v << bit) & 0xFFFFFFFFu, bit == 0 ? (v >> 32) : ((v >> (32 - bit)) & 0xFFFFFFFFu),
                     bit == 0 ? 0 : (v >> (64 - bit))};
    Wide carry = 0;
    for (int k = 0; index < count && (k < 3 || carry != 0); ++k, ++index) {
        const Wide sum = static_cast<Wide>(limbs[index]) + (k < 3 ? parts[k] : 0) + carry;
        limbs[index] = static_cast<Limb>(sum);
        carry = sum >> 32;
    }
}

bool Bit(const Limb* m, int count, int i) {
    if (i < 0 || i >= 32 * count) {
        return false;
    }
    return ((m[i / 32] >> (i % 32)) & 1u) != 0;
}

// Whether the bits lo..hi of m (positions outside the limbs read as 0) are all `value`.
bool BitsAre(const Limb* m, int count, int lo, int hi, bool value) {
    if (lo < 0) {
        lo = 0;
    }
    if (hi >= 32 * count) {
        if (value) {
            return false;  // an absent bit is 0
        }
        hi = 32 * count - 1;
    }
    for (int i = lo; i <= hi;) {
        const int index = i / 32;
        const int first = i % 32;
        const int last = (hi / 32 == index) ? hi % 32 : 31;
        const Limb mask = static_cast<Limb>((last == 31 ? 0xFFFFFFFFu : ((1u << (last + 1)) - 1u)) & ~((1u << first) - 1u));
        const Limb bits = m[index] & mask;
        if (value ? bits != mask : bits != 0) {
            return false;
        }
        i = 32 * index + last + 1;
    }
    return true;
}

// q 2^unit for q <= 2^53 and unit >= -1074 whenever q 2^unit is a double or
// overflows (to +inf), built from its bits: an integer-to-double conversion of
// 64 bits would go through the x87 on i686.
double FromSignificand(Wide q, int unit) {
    if (q == 0) {
        return 0.0;
    }
    while (q < (Wide(1) << 52) && unit > -1074) {
        q <<= 1;
        --unit;
    }
    if (q == (Wide(1) << 53)) {
        q >>= 1;
        ++unit;
    }
    if (q < (Wide(1) << 52)) {
        return FromBits(q);  // subnormal: the significand is the bit pattern
    }
    const int biased = unit + 1075;
    if (biased >= 2047) {
        return FromBits(Wide(0x7FF) << 52);
    }
    return FromBits((static_cast<Wide>(biased) << 52) | (q - (Wide(1) << 52)));
}

// The count (<= 54) bits of m from position `from` upward, as an integer.
Wide BitsFrom(const Limb* m, int count, int from, int bits) {
    Wide v = 0;
    for (int k = bits - 1; k >= 0; --k) {
        v = (v << 1) | (Bit(m, count, from + k) ? 1u : 0u);
    }
    return v;
}

}  // namespace

Fixed FixedFromInt(std::int32_t n) {
    Fixed r = Zero();
    r.limb[kFixedLimbs - 1] = static_cast<Limb>(n < 0 ? -static_cast<std::int64_t>(n) : n);
    return n < 0 ? FixedNegate(r) : r;
}

Fixed FixedFromDouble(double x) {
    Fixed r = Zero();
    const std::uint64_t bits = BitsOf(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    Wide significand = bits & ((Wide(1) << 52) - 1);
    int exponent = -1074;  // of the significand's last bit
    if (biased != 0) {
        significand |= Wide(1) << 52;
        exponent = biased - 1075;
    }
    const int shift = exponent + kFixedFractionBits;
    if (shift < 0) {
        significand = -shift >= 64 ? 0 : significand >> -shift;
        AddShifted(r.limb, kFixedLimbs, significand, 0);
    } else {
        AddShifted(r.limb, kFixedLimbs, significand, shift);
    }
    return (bits >> 63) != 0 ? FixedNegate(r) : r;
}

Fixed FixedFromLimbs(const std::uint32_t* limbs) {
    Fixed r;
    std::memcpy(r.limb, limbs, sizeof r.limb);
    return r;
}

bool FixedIsNegative(const Fixed& a) { return (a.limb[kFixedLimbs - 1] >> 31) != 0; }

Fixed FixedNegate(const Fixed& a) {
    Fixed r;
    Wide carry = 1;
    for (int i = 0; i < kFixedLimbs; ++i) {
        const Wide sum = static_cast<Wide>(static_cast<Limb>(~a.limb[i])) + carry;
        r.limb[i] = static_cast<Limb>(sum);
        carry = sum >> 32;
    }
    return r;
}

Fixed FixedAdd(const Fixed& a, const Fixed& b) {
    Fixed r;
    Wide carry = 0;
    for (int i = 0; i < kFixedLimbs; ++i) {
        const Wide sum = static_cast<Wide>(a.limb[i]) + b.limb[i] + carry;
        r.limb[i] = static_cast<Limb>(sum);
        carry = sum >> 32;
    }
    return r;
}

Fixed FixedSubtract(const Fixed& a, const Fixed& b) { return FixedAdd(a, FixedNegate(b)); }

Fixed FixedMultiply(const Fixed& a, const Fixed& b) {
    const bool negative = FixedIsNegative(a) != FixedIsNegative(b);
    const Fixed x = Magnitude(a);
    const Fixed y = Magnitude(b);
    Limb product[2 * kFixedLimbs] = {};
    for (int i = 0; i < kFixedLimbs; ++i) {
        if (x.limb[i] == 0) {
            continue;
        }
        Wide carry = 0;
        for (int j = 0; j < kFixedLimbs; ++j) {
            const Wide t = static_cast<Wide>(x.limb[i]) * y.limb[j] + product[i + j] + carry;
            product[i + j] = static_cast<Limb>(t);
            carry = t >> 32;
        }
        product[i + kFixedLimbs] = static_cast<Limb>(carry);
    }
    // the product carries 448 fraction bits: keep the upper 224 of them
    Fixed r;
    std::memcpy(r.limb, product + kFixedFractionBits / 32, sizeof r.limb);
    return negative ? FixedNegate(r) : r;
}

Fixed FixedMultiplyInt(const Fixed& a, std::int32_t k) {
    const bool negative = FixedIsNegative(a) != (k < 0);
    const Fixed x = Magnitude(a);
    const Wide factor = static_cast<Wide>(k < 0 ? -static_cast<std::int64_t>(k) : k);
    Fixed r;
    Wide carry = 0;
    for (int i = 0; i < kFixedLimbs; ++i) {
        const Wide t = static_cast<Wide>(x.limb[i]) * factor + carry;
        r.limb[i] = static_cast<Limb>(t);
        carry = t >> 32;
    }
    return negative ? FixedNegate(r) : r;
}

Fixed FixedDivide(const Fixed& a, std::uint32_t d) {
    const bool negative = FixedIsNegative(a);
    const Fixed x = Magnitude(a);
    Fixed r;
    Wide remainder = 0;
    for (int i = kFixedLimbs - 1; i >= 0; --i) {
        const Wide current = (remainder << 32) | x.limb[i];
        r.limb[i] = static_cast<Limb>(current / d);
        remainder = current % d;
    }
    return negative ? FixedNegate(r) : r;
}

int FixedMagnitudeTopBit(const Fixed& a) {
    const Fixed x = Magnitude(a);
    for (int i = kFixedLimbs - 1; i >= 0; --i) {
        if (x.limb[i] != 0) {
            int bit = 31;
            while (((x.limb[i] >> bit) & 1u) == 0) {
                --bit;
            }
            return 32 * i + bit;
        }
    }
    return -1;
}

bool RoundMagnitude(const std::uint32_t* magnitude, int count, int scale, bool negative, int errorBit,
                    double* result) {
    int top = 32 * count - 1;
    while (top >= 0 && !Bit(magnitude, count, top)) {
        --top;
    }
    if (top < 0) {
        *result = negative ? -0.0 : 0.0;
        return errorBit < 0;  // an approximation of 0 says nothing of the sign or the size
    }
    // value in [2^(top + scale), 2^(top + scale + 1)); its ulp as a double is
    // 2^unit, 2^-1074 below the normal range, and bit `s` of M is worth 2^unit
    const int unit = top + scale - 52 < -1074 ? -1074 : top + scale - 52;
    const int s = unit - scale;
    const bool roundBit = Bit(magnitude, count, s - 1);
    bool decided = true;
    if (errorBit >= 0) {
        // M lies within 2^errorBit of the midpoint M_s 2^s + 2^(s-1) exactly when
        // the bits errorBit..s-2 are all the opposite of the round bit (then
        // |M - midpoint| <= 2^errorBit). The error must also stay below a quarter
        // ulp, so that an end of the interval past a power of two, where the
        // spacing of doubles halves, still rounds to the same double.
        decided = errorBit <= s - 3 && !BitsAre(magnitude, count, errorBit, s - 2, !roundBit);
    }
    if (s < 0) {
        // every bit lies above the ulp: M itself, at most 53 bits
        const double exact = FromSignificand(BitsFrom(magnitude, count, 0, 54), scale);
        *result = negative ? -exact : exact;
        return decided;
    }
    Wide q = BitsFrom(magnitude, count, s, 54);
    if (roundBit) {
        const bool sticky = !BitsAre(magnitude, count, 0, s - 2, false);
        if (sticky || (q & 1u) != 0) {
            ++q;  // q <= 2^53
        }
    }
    const double rounded = FromSignificand(q, unit);
    *result = negative ? -rounded : rounded;
    return decided;
}

bool RoundFixed(const Fixed& y, int exponent, int errorBit, double* result) {
    const bool negative = FixedIsNegative(y);
    const Fixed m = Magnitude(y);
    return RoundMagnitude(m.limb, kFixedLimbs, exponent - kFixedFractionBits, negative, errorBit, result);
}

}  // namespace detail
}  // namespace numeric
