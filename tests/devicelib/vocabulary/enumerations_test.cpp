#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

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
    // Each with the number of its values, and its lowest and its highest.
    // clang-format off
    const struct {
        name_table_t table;
        std::size_t count;
        enum_entry_t lowest;
        enum_entry_t highest;
    } tables[] = {
        {name_table<result_e>, 125, {0, L"Success"}, {0x10003, L"UsageNotFound"}},
        {name_table<Logger::warning_level_e>, 8, {0, L"All"}, {1000, L"None"}},
        {name_table<device_state_e>, 13, {0, L"Unknown"}, {12, L"FwIncompatibleWithWeb"}},
        {name_table<device_status_e>, 5, {0, L"Unknown"}, {4, L"Busy"}},
        {name_table<device_connection_e>, 7, {0, L"Unknown"}, {6, L"AnalogJack"}},
        {name_table<device_family_e>, 10, {0, L"Unknown"}, {800, L"Ykush"}},
        {name_table<device_role_e>, 10, {0, L"Unknown"}, {9, L"TrueWirelessEarbud"}},
        {name_table<audio_endpoint_e>, 2, {0, L"Render"}, {1, L"Capture"}},
        {name_table<channel_number_e>, 3, {0, L"master"}, {2, L"right"}},
        {name_table<lock_mechanism_e>, 3, {0, L"none"}, {2, L"mmi"}},
        {name_table<reboot_option_e>, 3, {0, L"ExplicitRebootAndWait"}, {2, L"NoReboot"}},
        {name_table<enumerator_event_e>, 11, {0, L"DeviceAdded"}, {10, L"SettingsChanged"}},
        {name_table<component_status_e>, 3, {0, L"Incomplete"}, {2, L"Definitive"}},
        {name_table<device_notification_e>, 8, {0, L"CallTransfer"}, {7, L"DeviceRebootedForUpdate"}},
        {name_table<windows::device_iface_kind_e>, 6, {0, L"unknown"}, {5, L"audio_endpoint"}},
        {name_table<default_audio_device_notification_t::flow_e>, 2, {0, L"Render"}, {1, L"Capture"}},
        {name_table<default_audio_device_notification_t::role_e>, 3, {0, L"Console"}, {2, L"Communication"}},
        {name_table<device_feature_e>, 146, {0, L"Undefined"}, {0x100000, L"Reboot"}},
        {name_table<feature_value_e>, 257, {0, L"Undefined"}, {0xB009, L"ProgrammableActionTeamsLongPress"}},
        {name_table<device_feature_category_e>, 10, {0, L"Battery"}, {9, L"Internal"}},
        {name_table<device_feature_group_e>, 5, {0, L"AnswerCallTrigger"}, {4, L"PairingList"}},
        {name_table<feature_control_type_e>, 9, {0, L"Toggle"}, {8, L"Unsupported"}},
        {name_table<battery_status_t::device_type_e>, 4, {0, L"DefaultDevice"}, {3, L"ChargingCase"}},
        {name_table<battery_status_t::state_e>, 5, {0, L"Unknown"}, {0x40, L"ErrorCharging"}},
        {name_table<battery_status_t::charging_error_e>, 9, {0, L"Unknown"}, {8, L"NoBattery"}},
        {name_table<battery_status_t::discharging_info_e>, 2, {0, L"Normal"}, {1, L"LowPower"}},
        {name_table<battery_status_t::charging_info_t::mode_e>, 3, {0, L"Normal"}, {2, L"Fast"}},
        {name_table<battery_status_t::charging_info_t::type_e>, 2, {0, L"Wired"}, {1, L"Wireless"}},
        {name_table<component_type_e>, 20, {0, L"Unknown"}, {600, L"DSP"}},
        {name_table<fw_update_feature_e>, 4, {0x100, L"BackgroundUpdate"}, {0x150, L"RingtoneSlot"}},
        {name_table<fw_update_value_e>, 15, {0, L"Undefined"}, {0x135, L"ActivateNowResumed"}},
        {name_table<fw_update_stage_e>, 10, {0, L"Unknown"}, {10000, L"UpdateCompleted"}},
        {name_table<fw_update_status_e>, 8, {0, L"Unknown"}, {501, L"RunningSameFirmware"}},
        {name_table<thyle_errors_e>, 33, {0xFBDB, L"InvalidStringDescriptor"}, {0xFFFF, L"I2cReadError"}},
        {name_table<video_feature_e>, 46, {0, L"Unknown"}, {45, L"ResetAllSettings"}},
        {name_table<uvc_request_codes_e>, 8, {0x01, L"UVC_SET_CUR"}, {0x87, L"UVC_GET_DEF"}},
    };
    // clang-format on
    static_assert(std::size(tables) == 36);

    for (const auto& [table, count, lowest, highest] : tables) {
        SCOPED_TRACE(table.type_name);
        EXPECT_EQ(table.entries.size(), count);
        const auto shown = [](const enum_entry_t& entry) { return std::pair(entry.value, std::wstring(entry.name)); };
        const auto [first, last] = std::ranges::minmax(table.entries, {}, &enum_entry_t::value);
        EXPECT_EQ(shown(first), shown(lowest));
        EXPECT_EQ(shown(last), shown(highest));
        for (const enum_entry_t& entry : table.entries) {
            EXPECT_EQ(table.name_of(entry.value), entry.name);
            EXPECT_EQ(table.value_of(entry.name), entry.value);
        }
    }
}

// clang-format off
RUVO_ENUM(value_forms_e, int,
    Negative = -1,
    Shifted = 1 << 4,
    Unsigned = 5u,
    Hexadecimal = 0x1F,
    Bracketed = (Shifted | 1),
    Alias = Shifted,
    SameNumber = 16,
);
// clang-format on

TEST(Enumerations, EveryNameHasItsEnumeratorsValueAndWhatCannotBeReadIsRefused) {
    using enum value_forms_e;
    const std::pair<value_forms_e, std::wstring_view> names[] = {
        {Negative, L"Negative"},   {Shifted, L"Shifted"}, {Unsigned, L"Unsigned"},  {Hexadecimal, L"Hexadecimal"},
        {Bracketed, L"Bracketed"}, {Alias, L"Shifted"},   {SameNumber, L"Shifted"},
    };
    for (const auto& [value, name] : names) {
        EXPECT_EQ(to_string(value), name) << static_cast<int>(value);
    }
    EXPECT_EQ(name_table<value_forms_e>.entries.size(), 5u);
    value_forms_e value{};
    EXPECT_FALSE(try_from_string(L"Alias", value));
    EXPECT_FALSE(try_from_string(L"SameNumber", value));

    // In a declaration these stop the compilation; read at run time, they throw.
    for (const wchar_t* text : {L"Red,", L"Red = 1", L"Red = ,", L"1 = 1,", L"Red = 1, Green = 2,", L""}) {
        EXPECT_THROW(detail::parse_enumerator_names<1>(text), std::invalid_argument) << text;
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
