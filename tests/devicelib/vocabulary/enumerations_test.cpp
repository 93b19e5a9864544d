#include <gtest/gtest.h>

#include <set>

#include "devicelib/base/formatters.h"
#include "devicelib/base/logger.h"
#include "devicelib/vocabulary/battery_status.h"
#include "devicelib/vocabulary/device_enums.h"
#include "devicelib/vocabulary/device_feature.h"
#include "devicelib/vocabulary/event_enums.h"
#include "devicelib/vocabulary/feature_value.h"
#include "devicelib/vocabulary/firmware_enums.h"
#include "devicelib/vocabulary/video_enums.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

using test::thrown_by;

TEST(Enumerations, EveryTableIsCompleteAndConvertsBothWays) {
    // clang-format off
    const std::pair<name_table_t, std::size_t> tables[] = {
        {name_table<result_e>, 125},
        {name_table<Logger::warning_level_e>, 8},
        {name_table<device_state_e>, 13},
        {name_table<device_status_e>, 5},
        {name_table<device_connection_e>, 7},
        {name_table<device_family_e>, 10},
        {name_table<device_role_e>, 10},
        {name_table<audio_endpoint_e>, 2},
        {name_table<channel_number_e>, 3},
        {name_table<lock_mechanism_e>, 3},
        {name_table<reboot_option_e>, 3},
        {name_table<enumerator_event_e>, 11},
        {name_table<component_status_e>, 3},
        {name_table<device_notification_e>, 8},
        {name_table<windows::device_iface_kind_e>, 6},
        {name_table<default_audio_device_notification_t::flow_e>, 2},
        {name_table<default_audio_device_notification_t::role_e>, 3},
        {name_table<device_feature_e>, 146},
        {name_table<feature_value_e>, 257},
        {name_table<device_feature_category_e>, 10},
        {name_table<device_feature_group_e>, 5},
        {name_table<feature_control_type_e>, 9},
        {name_table<battery_status_t::device_type_e>, 4},
        {name_table<battery_status_t::state_e>, 5},
        {name_table<battery_status_t::charging_error_e>, 9},
        {name_table<battery_status_t::discharging_info_e>, 2},
        {name_table<battery_status_t::charging_info_t::mode_e>, 3},
        {name_table<battery_status_t::charging_info_t::type_e>, 2},
        {name_table<component_type_e>, 20},
        {name_table<fw_update_feature_e>, 4},
        {name_table<fw_update_value_e>, 15},
        {name_table<fw_update_stage_e>, 10},
        {name_table<fw_update_status_e>, 8},
        {name_table<thyle_errors_e>, 33},
        {name_table<video_feature_e>, 46},
        {name_table<uvc_request_codes_e>, 8},
    };
    // clang-format on
    static_assert(std::size(tables) == 36);

    for (const auto& [table, count] : tables) {
        SCOPED_TRACE(table.type_name);
        EXPECT_EQ(table.entries.size(), count);
        for (const enum_entry_t& entry : table.entries) {
            EXPECT_EQ(table.name_of(entry.value), entry.name);
            EXPECT_EQ(table.value_of(entry.name), entry.value);
        }
    }
}

TEST(Enumerations, NamesAgreeWithTheEnumerators) {
    EXPECT_EQ(to_string(result_e::Success), L"Success");
    EXPECT_EQ(to_string(result_e::UsageNotFound), L"UsageNotFound");
    EXPECT_EQ(to_string(thyle_errors_e::CmdCodeUnsupported), L"CmdCodeUnsupported");
    EXPECT_EQ(to_string(fw_update_value_e::BackgroundUpdateDefault), L"AutomaticBackgroundUpdate");
    EXPECT_EQ(from_string<feature_value_e>(L"LEDColorOff"), feature_value_e{0x023F});
    EXPECT_EQ(from_string<device_state_e>(L"Busy"), device_state_e{5});
    EXPECT_EQ(from_string<device_status_e>(L"Busy"), device_status_e{4});
}

TEST(Enumerations, AnUnknownNameOrValueIsRefused) {
    EXPECT_EQ(thrown_by([] { from_string<fw_update_value_e>(L"BackgroundUpdateDefault"); }),
              "1000 No enumeration value for string BackgroundUpdateDefault in enum norv::ruvo::fw_update_value_e");
    EXPECT_EQ(thrown_by([] { to_string(component_status_e{7}); }),
              "1000 Unknown enumeration value 7 in enum norv::ruvo::DeviceListener::component_status_e");

    auto endpoint = audio_endpoint_e::Capture;
    EXPECT_FALSE(try_from_string(L"render", endpoint));
    EXPECT_EQ(endpoint, audio_endpoint_e::Capture);
    EXPECT_TRUE(try_from_string(L"Render", endpoint));
    EXPECT_EQ(endpoint, audio_endpoint_e::Render);
}

TEST(Enumerations, FormatByNameOrAsTheUnderlyingNumber) {
    EXPECT_EQ(fmt::format(L"{0} {0:#x}", device_state_e::Normal), L"Normal 0x1");
    EXPECT_EQ(fmt::format(L"{}", device_state_e{-1}), L"(unknown value -1/0xffffffff)");
    EXPECT_EQ(fmt::format(L"{0} {0:d}", battery_status_t::state_e{0xC8}), L"(unknown value 200/0xc8) 200");
    EXPECT_EQ(name_or_unknown(thyle_errors_e{0xFFF0}), L"(unknown value 65520/0xfff0)");
}

TEST(Enumerations, EveryOptionBelongsToAFeature) {
    std::set<int> features;
    for (const enum_entry_t& option : name_table<feature_value_e>.entries) {
        if (option.value >= 0x100) {
            EXPECT_NE(name_table<device_feature_e>.find(option.value & ~0xF), nullptr) << option.value;
            features.insert(option.value & ~0xF);
        }
    }
    EXPECT_EQ(features.size(), 87u);
}

TEST(Enumerations, GapsInsideABandHaveNoName) {
    EXPECT_EQ(thrown_by([] { to_string(device_feature_e{0x0330}); }),
              "1000 Unknown enumeration value 816 in enum norv::ruvo::device_feature_e");
    EXPECT_EQ(fmt::format(L"{} {}", device_feature_e{0x2000}, device_feature_e{0x3007}),
              L"Sidetone (unknown value 12295/0x3007)");
    EXPECT_EQ(
        fmt::format(L"{} {} {} {}", feature_value_e{5}, feature_value_e{6}, feature_value_e{7}, feature_value_e{8}),
        L"(unknown value 5/0x5) (unknown value 6/0x6) SliderSetting FeatureUnavailable");
    EXPECT_EQ(name_or_unknown(feature_value_e{0x0234}), L"(unknown value 564/0x234)");
    EXPECT_EQ(fmt::format(L"{} {} {}", result_e{10002}, result_e{10005}, result_e{0x10001}),
              L"(unknown value 10002/0x2712) (unknown value 10005/0x2715) FeatureIsAnAction");

    // A name shared by two enumerations means a different value in each.
    EXPECT_EQ(from_string<feature_value_e>(L"AutoLink"), feature_value_e{0x0805});
    EXPECT_EQ(from_string<device_feature_e>(L"AutoLink"), device_feature_e{0x0530});
    EXPECT_EQ(from_string<result_e>(L"GenericFailure"), result_e{10000});
    EXPECT_EQ(from_string<thyle_errors_e>(L"GenericFailure"), thyle_errors_e{0xFBFF});
}

TEST(Enumerations, ADeviceStateGivesTheCodeThatRefusesWork) {
    const int codes[] = {0, 0, 1002, 1111, 1112, 1002, 1115, 1116, 1117, 1006, 1003, 0, 1149, 0};
    for (int state = 0; state < std::ssize(codes); ++state) {
        EXPECT_EQ(device_state_to_result(device_state_e{state}), result_e{codes[state]}) << state;
    }
}

}  // namespace
}  // namespace norv::ruvo
