// A calibrated-bounds call whose twelve results are recorded from the native
// build: the native tests and the Windows hosts hold every build to them bit
// for bit, since the replays are drawn from seeded streams of our own and the
// arithmetic is the library's own. A change to the calibration method changes
// them; record them anew from the native build then.
#ifndef VANDMOD_TESTS_CALIBRATED_REFERENCE_H
#define VANDMOD_TESTS_CALIBRATED_REFERENCE_H

#include <stdint.h>

namespace calibrated_reference {

// Twenty shots fired by the next-level rule between 0 and 10 at a threshold
// that wanders between 4 and 6: overlapping, so every end is finite.
inline constexpr int32_t kShots = 20;
inline constexpr double kLevels[kShots] = {
    5, 2.5, 3.75, 6.875, 5.3125, 6.09375, 5.703125, 4.1015625, 4.90234375, 4.501953125, 2.2509765625,
    3.37646484375, 4.139404296875, 5.1165771484375, 7.55828857421875, 6.337432861328125, 5.2384185791015625,
    5.7879257202148438, 5.5131721496582031, 4.4448184967041016};
inline constexpr uint8_t kOutcomes[kShots] = {1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0};
inline constexpr double kUpper = 10, kLower = 0, kConfidence = 90, kProbability = 90;
inline constexpr int32_t kPolarity = 1;
inline constexpr int32_t kReplays = 200;
inline constexpr int32_t kSeed = 20260101;

// The six ends, then their six standard errors, in argument order.
inline constexpr double kEnds[6] = {5.5340251408594616, 4.4747823974608449, 0.48963038707952977,
                                    4.1648911391679535, 9.9556528765431196, 0.56685872526230785};
inline constexpr double kErrors[6] = {0.060779577978173904, 0.079361875275541838, 0.019499792534167698,
                                      1.3080767866107081, 1.3286062506896545, 0.90264224211137001};

}  // namespace calibrated_reference

#endif
