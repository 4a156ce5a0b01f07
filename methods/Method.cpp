/*
 * Maps method names to the enum, reports a setting a method lacks, and computes the next level by
 * dispatching on the method to the up-and-down library rule or the Bruceton, Neyer and 3pod
 * functions. ProposeNextLevel optionally moves the series and limits to ln(level), calls that
 * dispatch, maps the result back through exp and rounds it. RuleOf wraps the same dispatch as a
 * closure for the simulator, which keeps its series on the log scale itself. Non-finite levels
 * come back as NaN.
 */
#include "Method.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "TestMethods.h"
#include "stats/LogLevels.h"

namespace methods {

namespace {

// The order must match enum Method: MethodName and MethodByName index this array by the enum's
// integer value.
constexpr const char* kNames[kMethodCount] = {"langlie", "bruceton", "neyer", "3pod"};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A level beyond the doubles (a range doubled past them, say) is none. The
// library's own rule keeps BerechneBelastung's answer, +inf included.
double Finite(double level) { return std::isfinite(level) ? level : kNaN; }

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
            // Written as two halves so that lower + upper cannot overflow; limits 0 and 10 give a
            // start of 5.
            const double start = std::isnan(m.start) ? m.lower * 0.5 + m.upper * 0.5 : m.start;
            return Finite(BrucetonNextLevel(series, m.responseIsOne, {start, m.step}));
        }
        case Method::Neyer:
            return Finite(NeyerNextLevel(series, m.responseIsOne, {m.lower, m.upper, m.sigmaGuess}));
        case Method::ThreePod:
            return Finite(ThreePodNextLevel(series, m.responseIsOne,
                                            {m.lower, m.upper, m.sigmaGuess, m.probability, m.phaseTwoShots,
                                             m.phaseThreeShots}));
    }
    // Reached only for a Method value outside the enum's four.
    return kNaN;
}

// The settings on the log scale: the limits and start as logarithms, no
// rounding (that is done to the level).
MethodSettings OnLogScale(const MethodSettings& m) {
    MethodSettings log = m;
    log.lower = stats::LogOfLevel(m.lower);
    log.upper = stats::LogOfLevel(m.upper);
    // A NaN start stays NaN, so Bruceton takes the middle of the log limits: limits 1 and 100 give
    // ln 10, a first level of 10.
    if (!std::isnan(m.start)) log.start = stats::LogOfLevel(m.start);
    // Rounding in ln units would give wrong levels, so it is applied only after exp.
    log.resolution = 0;
    return log;
}

}  // namespace

const char* MethodName(Method method) { return kNames[static_cast<int>(method)]; }

bool MethodByName(const std::string& name, Method& method) {
    std::string lower;
    // Converting through unsigned char keeps tolower defined for characters with the high bit set.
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

double ProposeNextLevel(const series::Series& series, const MethodSettings& m, bool logLevels) {
    if (!logLevels) return RoundToResolution(Unrounded(series, m), m.resolution);
    series::Series onLogScale = series;
    // LevelsToLog reports failure for the series, and no proposal is possible then.
    if (!stats::LevelsToLog(onLogScale)) return kNaN;
    return RoundToResolution(stats::LevelOfLog(Unrounded(onLogScale, OnLogScale(m))), m.resolution);
}

stats::LevelRule RuleOf(const MethodSettings& m, bool logLevels) {
    if (m.method == Method::Langlie && m.resolution == 0) return {};
    // m is captured by copy, so the rule does not depend on the caller's settings object.
    if (!logLevels) return [m](const series::Series& shotsSoFar) { return ProposeNextLevel(shotsSoFar, m); };
    const MethodSettings log = OnLogScale(m);
    const double resolution = m.resolution;
    return [log, resolution](const series::Series& logShotsSoFar) {
        const double x = Unrounded(logShotsSoFar, log);
        // Rounding goes through the level and back, so the simulator sees the rounded level in ln
        // units; without a resolution x passes through unchanged.
        return resolution > 0 ? stats::LogOfLevel(RoundToResolution(stats::LevelOfLog(x), resolution)) : x;
    };
}

}  // namespace methods
