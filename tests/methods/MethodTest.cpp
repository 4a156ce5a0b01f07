// The one choice of method: names, what each needs, the dispatch to each
// method and the log scale, in one table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "methods/Method.h"
#include "methods/TestMethods.h"
#include "stats/SeriesRecord.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Method, NamesAndWhatEachNeeds) {
    methods::Method m = methods::Method::Langlie;
    // Casting each index below kMethodCount to Method relies on the enum's values running from 0
    // with no gaps.
    for (int k = 0; k < methods::kMethodCount; ++k) {
        const auto method = static_cast<methods::Method>(k);
        // Each method's printed name must parse back to the same method, so the two functions are
        // inverses.
        EXPECT_TRUE(methods::MethodByName(methods::MethodName(method), m));
        EXPECT_EQ(m, method);
    }
    EXPECT_TRUE(methods::MethodByName("Neyer", m));
    EXPECT_EQ(m, methods::Method::Neyer);
    // An unknown name returns false; only the return value is checked here, not what is left in m.
    EXPECT_FALSE(methods::MethodByName("updown", m));

    methods::MethodSettings s;
    // Default settings report no missing option; an empty string means nothing is needed.
    EXPECT_EQ(methods::MissingSetting(s), "");
    s.method = methods::Method::Bruceton;
    // Switching the method alone changes what is missing, so the check depends on the method and
    // not only on which fields are set.
    EXPECT_EQ(methods::MissingSetting(s), "--step");
    s.method = methods::Method::ThreePod;
    EXPECT_EQ(methods::MissingSetting(s), "--sigma-guess");
}

TEST(Method, ProposesEachMethodsLevelOnEitherScale) {
    const series::Series example{{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}};
    const series::Series none{};
    const series::Series oneResponse{{10}, {1}};
    struct Row {
        const char* name;
        series::Series s;
        methods::MethodSettings m;
        bool logLevels;
        double expected, tolerance;  // expected NaN: none
    };
    // The settings are built by copying and then overriding, so every row shares the limits 0 and
    // 10 unless it sets others.
    methods::MethodSettings langlie;
    langlie.lower = 0, langlie.upper = 10;
    methods::MethodSettings bruceton = langlie;
    bruceton.method = methods::Method::Bruceton, bruceton.step = 0.5;
    methods::MethodSettings neyer = langlie;
    neyer.method = methods::Method::Neyer, neyer.sigmaGuess = 1;
    methods::MethodSettings logLanglie = langlie;
    logLanglie.lower = 1, logLanglie.upper = 100;
    methods::MethodSettings logBruceton = logLanglie;
    logBruceton.method = methods::Method::Bruceton, logBruceton.step = std::log(2.0), logBruceton.start = 10;
    methods::MethodSettings rounded = logBruceton;
    rounded.resolution = 2;
    // rule carries the same limits, so the first row checks that the default method hands the
    // series unchanged to stats::NextLevel.
    stats::EvaluationSettings rule;
    rule.lower = 0, rule.upper = 10;
    // Worked values: the example's last shot is a non-response at 6, so Bruceton gives 6 + 0.5 =
    // 6.5. With no shots and no start set, Bruceton gives 5, midway between 0 and 10. On the log
    // scale the limits 1 and 100 give 10. After a response at 10, ln 10 / 2 gives sqrt(10). A
    // Bruceton step of ln 2 gives 10 / 2 = 5, which resolution 2 rounds up to 6. A level or limit
    // of 0 has no logarithm, so it gives NaN.
    const Row rows[] = {
        {"the library's rule", example, langlie, false, stats::NextLevel(example, rule), 0},
        {"Bruceton", example, bruceton, false, 6.5, 0},
        {"Bruceton's start midway", none, bruceton, false, 5, 0},
        {"Neyer", example, neyer, false, methods::NeyerNextLevel(example, true, {0, 10, 1}), 0},
        {"log scale: the first level at the geometric middle", none, logLanglie, true, 10, 1e-14},
        {"log scale: a response halves the distance to the lower limit in ln", oneResponse, logLanglie, true,
         std::sqrt(10.0), 1e-14},
        {"log scale: Bruceton's step a factor", oneResponse, logBruceton, true, 5, 1e-14},
        {"log scale: rounded in levels (5 to a multiple of 2)", oneResponse, rounded, true, 6, 0},
        {"log scale: a level not above 0", {{0}, {1}}, logLanglie, true, kNaN, 0},
        {"log scale: a limit not above 0", none, langlie, true, kNaN, 0},
    };
    for (const Row& row : rows) {
        const double got = methods::ProposeNextLevel(row.s, row.m, row.logLevels);
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(got)) << row.name << ": " << got;
        } else {
            // The tolerance is relative to the expected level; a tolerance of 0 demands exact
            // equality.
            EXPECT_NEAR(got, row.expected, row.tolerance * std::fabs(row.expected)) << row.name;
        }
    }
}

// The rule the simulator fires on the log scale gives the logarithms of the
// levels ProposeNextLevel gives, also where it rounds in levels.
TEST(Method, RuleOnTheLogScaleAgreesWithTheProposal) {
    // step is in ln units, while resolution applies to the levels: after the response at 10,
    // exp(ln 10 - 0.3) is about 7.41, which rounds to 7.5.
    methods::MethodSettings m;
    m.method = methods::Method::Bruceton, m.lower = 1, m.upper = 100, m.step = 0.3, m.resolution = 0.5;
    const series::Series levels{{10, 7.5, 10}, {1, 0, 1}};
    series::Series logs = levels;
    for (double& x : logs.levels) x = std::log(x);
    const stats::LevelRule rule = methods::RuleOf(m, true);
    // ASSERT rather than EXPECT, so that an empty rule is never called.
    ASSERT_TRUE(rule);
    // The rule is given the logarithms and returns a logarithm, so it must equal ln of the level
    // that ProposeNextLevel returns.
    EXPECT_NEAR(rule(logs), std::log(methods::ProposeNextLevel(levels, m, true)), 1e-15);
}

}  // namespace
