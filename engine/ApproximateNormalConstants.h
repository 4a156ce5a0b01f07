// Constants of the published approximations behind the normal-distribution
// functions, named as Abramowitz and Stegun name them. Each is the double
// nearest to the decimal shown.
#ifndef VANDMOD_ENGINE_APPROXIMATE_NORMAL_CONSTANTS_H
#define VANDMOD_ENGINE_APPROXIMATE_NORMAL_CONSTANTS_H

namespace approximate {
namespace normal_constants {

// Formula 26.2.17 (normal distribution function).
constexpr double a = 0.2316419;
constexpr double b1 = 0.31938153;
constexpr double b2 = -0.356563782;
constexpr double b3 = 1.781477937;
constexpr double b4 = -1.821255978;
constexpr double b5 = 1.330274429;

// Density normalisation: 1 / sqrt(2 pi) is taken from this value of 2 pi.
constexpr double two_pi = 6.283185307179586;

// Formula 26.2.23 (normal quantile).
constexpr double c0 = 2.515517;
constexpr double c1 = 0.802853;
constexpr double c2 = 0.010328;
constexpr double d1 = 1.432788;
constexpr double d2 = 0.189269;
constexpr double d3 = 0.001308;

}  // namespace normal_constants
}  // namespace approximate

#endif
