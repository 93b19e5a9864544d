#include "devicelib/protocols/ks_property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo::ks {
namespace {

using enum video_feature_e;
using Bytes = std::vector<std::uint8_t>;
using Range = video_feature_properties_t::range_t;

Bytes bytes_of(const request_t& request) {
    Bytes bytes(sizeof request);
    std::memcpy(bytes.data(), &request, sizeof request);
    return bytes;
}

/// A reply that announces a member of `announced` bytes and goes on with `member`.
Bytes description(std::uint8_t announced, const Bytes& member) {
    Bytes reply(56);
    reply[44] = announced;
    reply.insert(reply.end(), member.begin(), member.end());
    return reply;
}

std::tuple<int, int, int> range_of(video_feature_e feature, const Bytes& member) {
    Range range;
    EXPECT_EQ(parse_range(feature, description(member.size(), member), range), result_e::Success);
    return {range.minimum, range.maximum, range.step};
}

TEST(KsProperty, RequestsHaveTheLayoutThatDriversExpect) {
    // clang-format off
    EXPECT_EQ(bytes_of(make_set_request({PanAbsolute, -2})), (Bytes{
        0x70, 0x33, 0xE1, 0xC6, 0xAC, 0x30, 0xD0, 0x11, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56,
        0, 0, 0, 0,   2, 0, 0, 0,   0xFE, 0xFF, 0xFF, 0xFF,   2, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0}));
    EXPECT_EQ(bytes_of(make_set_request({ZoomFactor, 5, true})), (Bytes{
        0x1C, 0xDF, 0x34, 0x0C, 0xEC, 0x33, 0x7A, 0x42, 0xA6, 0x69, 0x29, 0x2B, 0xAB, 0x69, 0xD9, 0x8F,
        18, 0, 0, 0,   2, 0, 0, 0x10,   8, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0}));
    // clang-format on
}

TEST(KsProperty, AnAutomaticSettingSendsOnlyWhetherItsValueIsZero) {
    for (const auto& [value, sent] : {std::pair{0, 0}, {-7, 1}, {4500, 1}}) {
        const request_t request = make_set_request({WhiteBalanceTemperature, value, true});
        EXPECT_EQ(request.value_or_node, sent);
        EXPECT_EQ(request.control_flags, 1u);
    }
}

TEST(KsProperty, ExactlyTheFeaturesWithoutAPropertyThrow) {
    std::vector<int> refused;
    for (int feature = 0; feature <= 46; ++feature) {
        if (test::thrown_by([&] {
                get_ks_property_all({static_cast<video_feature_e>(feature)}, type_get);
            }).starts_with("1000 get_ks_property_all: Unknown video feature ")) {
            refused.push_back(feature);
        }
    }
    EXPECT_EQ(refused, (std::vector{0, 25, 26, 27, 28, 29, 31, 32, 35, 38, 45, 46}));
}

TEST(KsProperty, RangesAreSignedAndThoseOfRelativeMovementsSymmetric) {
    const Bytes one_to_nine{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(range_of(PanAbsolute, one_to_nine), std::tuple(1, 9, 2));
    EXPECT_EQ(range_of(TiltRelative, one_to_nine), std::tuple(-9, 9, 2));
    EXPECT_EQ(range_of(ExposureCompensation, {1, 0xFA, 6}), std::tuple(-6, 6, 1));

    const Bytes lowest_maximum{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(std::get<0>(range_of(PanRelative, lowest_maximum)), std::numeric_limits<std::int32_t>::max());
}

TEST(KsProperty, AReplyThatEndsBeforeItsMemberDoesIsAFailure) {
    for (const std::uint8_t size : {1, 3, 4, 16}) {
        const Bytes whole = description(size, Bytes(size, 0xFF));
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            const Bytes reply(whole.begin(), whole.begin() + length);
            const bool complete = length == whole.size();
            Range range;
            EXPECT_EQ(parse_range(Gain, reply, range),
                      complete && (size == 3 || size == 16) ? result_e::Success : result_e::GenericFailure);
            std::int32_t value = 7;
            EXPECT_EQ(parse_default(Gain, reply, value),
                      complete && (size == 1 || size == 4) ? result_e::Success : result_e::GenericFailure);
            EXPECT_EQ(value, complete && (size == 1 || size == 4) ? -1 : 7);
        }
    }
}

TEST(KsProperty, AValueMustHaveTheSizeOfItsKind) {
    const struct {
        video_feature_e feature;
        std::size_t size;
        const char* logged;
    } cases[] = {{ZoomAbsolute, 36, "wrong return for CAMERACONTROL_S size 36"},
                 {Brightness, 1, "Wrong return size=1"},
                 {HorizontalFlip, 40, "Wrong return size=40"},
                 {HorizontalFlip, 0, "Wrong return size=0"},
                 {ScanningMode, 40, "Unknown video feature=ScanningMode"}};
    for (const auto& [feature, size, logged] : cases) {
        test::RecordingSink log;
        video_value_t setting{feature, 7};
        EXPECT_EQ(get_value_from_union(Bytes(size, 1), setting), result_e::GenericFailure);
        EXPECT_EQ(setting.value, 7);
        EXPECT_TRUE(log.contains(logged)) << logged;
    }
}

}  // namespace
}  // namespace norv::ruvo::ks
