#include "devicelib/vocabulary/device_filter.h"

#include <gmock/gmock.h>

#include "devicelib/base/build_settings.h"
#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

constexpr std::uint16_t maker = build_settings::usb_vendor_id;
constexpr std::uint16_t stranger = maker ^ 1;

hardware_id_t id(usb_id_t usb, std::list<usage_t> usages = {}, std::wstring name = {}, std::wstring serial = {}) {
    hardware_id_t result(usb.vendor_id, usb.product_id, usb.bcd_device);
    result.usages = std::move(usages);
    result.product_name = std::move(name);
    result.serial_number = std::move(serial);
    return result;
}

TEST(HardwareId, TheMostSpecificFieldOfAPatternDecides) {
    const struct {
        const char* what;
        hardware_id_t pattern;
        hardware_id_t candidate;
        bool matches;
    } cases[] = {
        {"serial alone", id({1, 2, 3}, {}, L"X", L"A1"), id({4, 5, 6}, {}, L"Y", L"A1"), true},
        {"serial's case", id({}, {}, L"", L"A1"), id({}, {}, L"", L"a1"), false},
        {"no serial", id({}, {}, L"", L"A1"), id({}), false},
        {"name over numbers", id({1, 2, 3}, {}, L"X"), id({4, 5, 6}, {}, L"X"), true},
        {"other name", id({1, 2, 3}, {}, L"X"), id({1, 2, 3}, {}, L"Y"), false},
        {"no name", id({1, 2, 3}, {}, L"X"), id({1, 2, 3}), true},
        {"any product", id({1, 0, 0}), id({1, 2, 3}, {{7, 7}}), true},
        {"other vendor", id({1, 0, 0}), id({9, 2, 3}), false},
        {"other product", id({1, 2, 0}), id({1, 9, 3}), false},
        {"other release", id({1, 2, 3}), id({1, 2, 9}), false},
        {"usages unknown", hardware_id_t(usage_t{7, 1}), id({1, 2, 3}), true},
        {"any usage", hardware_id_t(usage_t{7, 0}), id({}, {{6, 1}, {7, 5}}), true},
        {"any page", id({}, {{9, 9}, {0, 5}}), id({}, {{7, 5}}), true},
        {"no pair", hardware_id_t(usage_t{7, 1}), id({}, {{7, 0}, {6, 1}}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pattern.matches(c.candidate), c.matches) << c.what;
    }
}

TEST(DeviceFilter, ADefaultFilterWantsWhatAnyPatternMatches) {
    EXPECT_FALSE(DeviceFilter::create_default_filter({})->match(id({1, 2, 3})));
    EXPECT_TRUE(DefaultDeviceFilter(id({1, 0, 0})).match(id({1, 2, 3})));
    const auto filter = DeviceFilter::create_default_filter({id({1, 0, 0}), id({2, 0, 0})});
    EXPECT_TRUE(filter->match(id({2, 2, 3})));
    EXPECT_FALSE(filter->match(id({3, 2, 3})));
}

TEST(DeviceFilter, TheCallControlFilterGivesItsReason) {
    const struct {
        hardware_id_t device;
        bool passes;
        const char* reason;
    } cases[] = {
        {id({stranger, 0x0074}), false, "is ignored"},
        {id({maker, 0x0074}, {{0xFF00, 1}}), true, "Busy light"},
        {id({maker, 0x0388}, {{0xFFFF, 1}}), false, "0x0388 doesn't support"},
        {id({maker, 0x802D}, {{0xFFFF, 1}}), false, "0x802d is in recovery"},
        {id({maker, 0x002D}), true, "no usage pages yet"},
        {id({maker, 0x002D}, {{0x000C, 1}, {0xFF58, 1}}), true, "0x002d matches"},
        {id({maker, 0x002D}, {{0xFFFF, 1}}), true, "0x002d matches"},
        {id({maker, 0x002D}, {{0xFF00, 1}, {0xFFFF, 2}}), false, "0x002d does not match"},
    };
    test::RecordingSink log;
    const auto filter = DeviceFilter::get_device_filter(device_filter_type_e::CallControl);
    for (const auto& c : cases) {
        EXPECT_EQ(filter->match(c.device), c.passes) << c.reason;
        EXPECT_THAT(log.lines().take(), testing::ElementsAre(testing::HasSubstr(c.reason)));
    }
}

TEST(DeviceFilter, EachTypeSelectsItsLists) {
    const usb_id_t one_of_each_list[] = {{maker, 0x0092}, {maker, 0x802D}, {maker, 0x0203},
                                         {maker, 0x3500}, {maker, 0x8113}, {0x04D8, 0xF11B}};
    const auto lists_of = [&](int type) {
        const auto filter = DeviceFilter::get_device_filter(device_filter_type_e{type});
        std::string lists;
        for (std::size_t i = 0; i < std::size(one_of_each_list); ++i) {
            lists += filter->match(id(one_of_each_list[i])) ? std::to_string(i + 1) : "";
        }
        return lists;
    };
    EXPECT_EQ(lists_of(0), "1236");
    EXPECT_EQ(lists_of(1), "2");
    EXPECT_EQ(lists_of(3), "3");
    EXPECT_EQ(lists_of(4), "45");

    test::RecordingSink log;
    EXPECT_EQ(test::thrown_by([&] { lists_of(5); }), "1000 Unknown enumeration value");
    EXPECT_TRUE(log.contains("unknown filter type, 5"));
}

}  // namespace
}  // namespace norv::ruvo
