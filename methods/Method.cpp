#include "Method.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "TestMethods.h"

namespace methods {

namespace {

constexpr const char* kNames[kMethodCount] = {"langlie", "bruceton", "neyer", "3pod"};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Unrounded(const series::Series& series, const MethodSettings& m) {
    switch (m.method) {
        case Method::Langlie: {
            stats::EvaluationSettings settings;
            settings.lower = m.lower;
            settings.upper = m.upper;
            settings.responseIsOne = m.responseIsOne;
            // The record holds one shot fewer than its capacity, the entry for
            // the proposal; a longer series or unequal lengths have none.
            try {
                return stats::NextLevel(series, settings);
            } catch (const std::length_error&) {
                return kNaN;
            }
        }
        case Method::Bruceton: {
            const double start = std::isnan(m.start) ? m.lower * 0.5 + m.upper * 0.5 : m.start;
            return BrucetonNextLevel(series, m.responseIsOne, {start, m.step});
        }
        case Method::Neyer:
            return NeyerNextLevel(series, m.responseIsOne, {m.lower, m.upper, m.sigmaGuess});
        case Method::ThreePod:
            return ThreePodNextLevel(series, m.responseIsOne,
                                     {m.lower, m.upper, m.sigmaGuess, m.probability, m.phaseTwoShots,
                                      m.phaseThreeShots});
    }
    return kNaN;
}

}  // namespace

const char* MethodName(Method method) { return kNames[static_cast<int>(method)]; }

bool MethodByName(const std::string& name, Method& method) {
    std::string lower;
    for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int k = 0; k < kMethodCount; ++k) {
        if (lower == kNames[k]) {
            method = static_cast<Method>(k);
            return true;
        }
    }
    return false;
}

std::string MissingSetting(const MethodSettings& m) {
    if (m.method == Method::Bruceton && std::isnan(m.step)) return "--step";
    if ((m.method == Method::Neyer || m.method == Method::ThreePod) && std::isnan(m.sigmaGuess)) {
        return "--sigma-guess";
    }
    return std::string();
}

double ProposeNextLevel(const series::Series& series, const MethodSettings& m) {
    return RoundToResolution(Unrounded(series, m), m.resolution);
}

stats::LevelRule RuleOf(const MethodSettings& m) {
    if (m.method == Method::Langlie && m.resolution == 0) return {};
    return [m](const series::Series& shotsSoFar) { return ProposeNextLevel(shotsSoFar, m); };
}

}  // namespace methods
