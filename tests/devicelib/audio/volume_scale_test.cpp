/*
 * Checks the conversion between a volume in percent and one in decibels, and the rounding of a
 * fraction to a percent. A scale is made from a range in decibels, which may be refused; the tests
 * that expect one unwrap it and then convert in both directions.
 */
#include "devicelib/audio/volume_scale.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace norv::ruvo::audio {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

TEST(VolumeScale, IsLinearInAmplitude) {
    const auto scale = VolumeScale::from_range(-30, 0).value();
    EXPECT_FLOAT_EQ(scale.to_db(0), -30);
    // The middle percent is the middle of the amplitudes: -30 dB is 0.0316 and 0 dB is 1, and
    // their mean of 0.516 is -5.75 dB. A scale linear in decibels would give -15.
    EXPECT_NEAR(scale.to_db(50), -5.75, 0.01);
    EXPECT_NEAR(scale.to_db(100), 0, 1e-4);
    for (int percent = 0; percent <= 100; ++percent) {
        EXPECT_EQ(scale.to_percent(scale.to_db(percent)), percent);
    }
}

TEST(VolumeScale, ValuesOutsideTheRangeCountAsItsNearerEnd) {
    const auto scale = VolumeScale::from_range(-30, 6).value();
    EXPECT_EQ(scale.to_db(-50), scale.to_db(0));
    EXPECT_EQ(scale.to_db(150), scale.to_db(100));
    for (const float low : {-31.0f, -1e30f, -kInfinity, kNotANumber}) {
        EXPECT_EQ(scale.to_percent(low), 0) << low;
    }
    for (const float high : {7.0f, 1e30f, kInfinity}) {
        EXPECT_EQ(scale.to_percent(high), 100) << high;
    }
}

TEST(VolumeScale, NeedsARangeToComputeWith) {
    // An empty range, a reversed one, and a lower end that is infinite or not a number give no
    // scale.
    for (const float minimum : {0.0f, 6.0f, -32768.0f, -kInfinity, kNotANumber}) {
        EXPECT_FALSE(VolumeScale::from_range(minimum, 0)) << minimum;
    }
}

TEST(VolumeScale, AFractionRoundsToTheNearestPercent) {
    const std::pair<float, int> cases[] = {
        {0.256f, 26},
        {0.254f, 25},
        // Exact halves go away from zero.
        {0.125f, 13},
        {0.375f, 38},
        {0.625f, 63},
        {0.875f, 88},
        // Each of these lies a little below its half as a float, and a little above it as a float times 100.
        {0.005f, 0},
        {0.015f, 1},
        {0.145f, 14},
        {0.505f, 50},
        {0.965f, 96},
        // While these lie a little above it.
        {0.025f, 3},
        {0.995f, 100},
        {-0.5f, 0},
        {1.5f, 100},
        {kInfinity, 100},
        {kNotANumber, 0},
    };
    // Input beyond the ends is clamped, so 1.5 gives 100, and a value that is not a number gives
    // 0.
    for (const auto& [fraction, percent] : cases) {
        EXPECT_EQ(fraction_to_percent(fraction), percent) << fraction;
    }
}

}  // namespace
}  // namespace norv::ruvo::audio
