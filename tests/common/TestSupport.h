// Small pieces the native tests share: filling a record the way the exports do,
// and naming table rows after their description.
#ifndef VANDMOD_TESTS_TEST_SUPPORT_H
#define VANDMOD_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vandrix.h"

// Series, polarity and limits into a fresh record, as an export fills it.
inline void FillRecord(Vandrix& record, const std::vector<double>& levels, const std::vector<std::uint8_t>& outcomes,
                       std::uint8_t responseValue, double lower, double upper) {
    record.ResponseValue = responseValue;
    record.LowerLimit = lower;
    record.UpperLimit = upper;
    record.ShotCount = static_cast<std::int32_t>(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        record.Levels[i] = levels[i];
        record.Outcomes[i] = outcomes[i];
    }
}

// Test names from a row's `name` field, with everything but letters and digits
// turned into '_' as GoogleTest requires.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    }
};

#endif
