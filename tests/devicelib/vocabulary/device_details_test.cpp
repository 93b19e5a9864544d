#include "devicelib/vocabulary/device_details.h"

#include <gtest/gtest.h>

#include "devicelib/base/build_settings.h"
#include "tests/devicelib/recording_sink.h"

namespace norv::ruvo {
namespace {

constexpr std::uint16_t maker = build_settings::usb_vendor_id;
constexpr bdaddr_t bluetooth{{0x02, 0x1A, 0x7C, 0x12, 0x34, 0x56}};
constexpr dect_address_t dect{{1, 2, 3, 4, 250}};

bool has_six_characters(const std::wstring& serial) {
    return serial.size() == 6;
}

hardware_id_t with_serial(std::wstring serial, std::uint16_t vendor = maker) {
    hardware_id_t id(vendor, 0x0042, 0x0100);
    id.serial_number = std::move(serial);
    return id;
}

TEST(DeviceDetails, TheSerialIsTheFirstCandidateThatIsAccepted) {
    const struct {
        hardware_id_t id;
        std::wstring protocol_serial;
        std::wstring serial;
    } cases[] = {
        {with_serial(L"ABC_12"), L"PROTO1", L"ABC_12"},
        {with_serial(L"ABC123_2_3"), L"PROTO1", L"ABC123"},
        {with_serial(L"ABC123_2", maker ^ 1), L"PROTO1", L"PROTO1"},
        {with_serial(L"ABC123_2", maker ^ 1), L"", L""},
        {with_serial(L"_X"), L"short", L""},
    };
    for (const auto& c : cases) {
        internal_device_details_t details(c.id);
        EXPECT_EQ(details.get_serial(), L"");
        details.set_protocol_serial(c.protocol_serial, has_six_characters);
        EXPECT_EQ(details.get_serial(), c.serial);
        EXPECT_EQ(details.get_device_id(), c.serial);
        EXPECT_EQ(details.get_usb_serial(), c.id.serial_number);
    }
}

TEST(DeviceDetails, ARejectedSerialThatIsNotPrintableIsLoggedAndForgotten) {
    test::RecordingSink log;
    internal_device_details_t details(with_serial(L"AB\x1f"));
    details.set_protocol_serial(L"\x01", has_six_characters);
    EXPECT_EQ(details.get_usb_serial() + details.get_sanitized_serial() + details.get_protocol_serial(), L"");
    EXPECT_TRUE(log.contains("Discarding hardware serial number as it contains non-printable character(s): 41,42,1f"));
    EXPECT_TRUE(log.contains("Discarding sanitized serial number"));
    EXPECT_TRUE(log.contains("Discarding protocol serial number"));
}

TEST(DeviceDetails, AfterARebootTheOldSerialSurvivesOnlyBesideARejectedProtocolSerial) {
    internal_device_details_t details(with_serial(L"ABC123"));
    details.revalidate_serial(has_six_characters);
    EXPECT_TRUE(details.is_usb_serial_valid());
    details.update_hardware_id(with_serial(L""), has_six_characters);
    EXPECT_FALSE(details.is_usb_serial_valid());
    EXPECT_EQ(details.get_serial(), L"");

    details.update_hardware_id(with_serial(L"DEF456"), has_six_characters);
    details.set_protocol_serial(L"short", has_six_characters);
    details.update_hardware_id(with_serial(L"bad"), has_six_characters);
    EXPECT_EQ(details.get_serial(), L"DEF456");
}

TEST(DeviceDetails, WithoutASerialAnAddressIdentifiesTheDevice) {
    internal_device_details_t details(with_serial(L"ABC123"));
    const auto id_and_address = [&] { return details.get_device_id() + L" " + details.get_details().address; };
    EXPECT_EQ(id_and_address(), L" ");
    details.set_dect_address(dect);
    EXPECT_EQ(id_and_address(), L"1-2-3-4-250 1-2-3-4-250");
    details.set_bluetooth_address(bluetooth);
    EXPECT_EQ(id_and_address(), L"18-13398-124-538 02:1a:7c:12:34:56");
    details.revalidate_serial(has_six_characters);
    EXPECT_EQ(id_and_address(), L"ABC123 02:1a:7c:12:34:56");
}

TEST(DeviceDetails, ThePublicRecordCarriesWhatIsKnown) {
    hardware_id_t id = with_serial(L"ABC123_1");
    id.vendor_name = L"Vendor";
    id.product_name = L"Product";
    internal_device_details_t details(id);
    details.set_optional_text_2(std::wstring(35, L'x'));
    EXPECT_EQ(details.get_details().optional_text_2, std::nullopt);
    EXPECT_EQ(details.get_details().firmware_version, L"");

    details.revalidate_serial(has_six_characters);
    details.set_firmware_version(FirmwareVersion::three_part(1, 2, 3));
    details.set_optional_text_1(L"");
    details.set_optional_text_2(std::wstring(36, L'x'));
    const device_details_t record = details.get_details();
    EXPECT_EQ(record.usb_id, id.usb_id());
    EXPECT_EQ(record.vendor_name + L" " + record.product_name, L"Vendor Product");
    EXPECT_EQ(record.serial_number, L"ABC123");
    EXPECT_EQ(record.firmware_version, L"1.2.3");
    EXPECT_EQ(record.optional_text_1, L"");
    EXPECT_EQ(record.optional_text_2, std::wstring(36, L'x'));
}

TEST(IdentityTexts, PrintIdsAndMaskedAddresses) {
    EXPECT_EQ(bluetooth.to_masked_text(), L"02:1a:**:**:**:56");
    EXPECT_EQ(bluetooth.to_masked_device_id(), L"18-**-538");
    EXPECT_EQ(dect.to_masked_text(), L"0x0001-0x0002-**-**-0x00fa");
    EXPECT_EQ((usage_t{0xFF58, 1}.to_text()), L"0xff58:0x0001");
    EXPECT_EQ((usb_id_t{0x1234, 0x42, 0x100}.to_text()), L"0x1234:0x0042:0x0100");
}

}  // namespace
}  // namespace norv::ruvo
