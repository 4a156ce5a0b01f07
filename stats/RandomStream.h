// The random numbers of our simulations: one xoshiro256** generator (Blackman
// and Vigna, 2018) per stream, started from a seed and the stream's number by
// SplitMix64 (Steele, Lea and Flood, 2014). A stream depends on those two
// numbers only, so work split into streams gives the same bits on every build,
// in any order and on any number of threads.
//
//   RandomStream random(seed, run);
//   const bool response = random.Uniform() < probability;
#ifndef VANDMOD_STATS_RANDOM_STREAM_H
#define VANDMOD_STATS_RANDOM_STREAM_H

#include <cstdint>

namespace stats {

class RandomStream {
public:
    RandomStream(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t mix = seed ^ (stream * 0xD1B54A32D192ED03ull);
        SplitMix(mix);  // seeds and streams that differ in few bits still start far apart
        for (std::uint64_t& word : s_) word = SplitMix(mix);
    }

    // Uniform on [0, 1) with 53 random bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    // A bijective mixer of 64 bits: spreads the seed and the stream's number
    // over the whole starting state.
    static std::uint64_t SplitMix(std::uint64_t& state) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    std::uint64_t s_[4];
};

}  // namespace stats

#endif
