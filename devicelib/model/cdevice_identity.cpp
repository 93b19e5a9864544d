// What a device is called, and which of its serial numbers can be trusted.

#include <algorithm>
#include <random>
#include <string_view>

#include "devicelib/base/log.h"
#include "devicelib/base/text.h"
#include "devicelib/io/os_interface.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {
namespace {

constexpr usage_t telephony_headset_usage{0x0B, 0x05};

/// What devices report when no serial number was ever written to them.
constexpr std::wstring_view placeholder_serials[] = {
    L"                ", L"          ",       L"1234567890123456", L"FFFFFFFFFF",       L"F000000000",
    L"FFFFFFFFFFFFFFFF", L"FBFBFFFFFFFFFFFF", L"A001800000000000", L"A001670000000000", L"ABCDEF0123456789",
};

constexpr std::wstring_view maker_names[] = {L"Norv", L"Velk", L"Brammelton"};

bool is_serial_character(wchar_t c) {
    return is_alnum(c) || c == L'-';
}

std::wstring_view instance_id_prefix(device_connection_e connection) {
    switch (connection) {
    case device_connection_e::Unknown:
        log_warning(L"CDevice::get_instance_id: constructed unknown device ID for connection type {}", connection);
        return L"unknown\\";
    case device_connection_e::USB:
        return L"usb\\";
    case device_connection_e::BluetoothViaDongle:
        return L"btd\\";
    case device_connection_e::BluetoothClassic:
        return L"bt\\";
    case device_connection_e::BluetoothLowEnergy:
        return L"ble\\";
    case device_connection_e::DECT:
        return L"dect\\";
    case device_connection_e::AnalogJack:
        return L"analog\\";
    }
    return {};
}

}  // namespace

std::wstring CDevice::get_instance_id() const {
    hardware_id_t id = details_.get_hardware_id();
    std::replace(id.product_name.begin(), id.product_name.end(), L' ', L'_');
    if (id.serial_number.empty() && is_bluetooth_connected()) {
        id.serial_number = get_bluetooth_address().to_text();
    }

    const auto parent = get_parent_device();
    std::wstring text = parent ? parent->get_instance_id() + L'\\' : std::wstring();
    text += instance_id_prefix(get_connection_type());
    return text + id.product_name + L'#' + id.serial_number;
}

device_role_e CDevice::get_role() const {
    const usb_id_t id = get_usb_id();
    return id.vendor_id == build_settings::usb_vendor_id ? get_product_role(id.product_id) : device_role_e::Unknown;
}

bool CDevice::is_bluetooth_connected() const {
    const device_connection_e connection = get_connection_type();
    return connection == device_connection_e::BluetoothViaDongle ||
           connection == device_connection_e::BluetoothClassic || connection == device_connection_e::BluetoothLowEnergy;
}

std::list<usage_t> CDevice::get_hid_usages() const {
    std::list<usage_t> usages;
    for_each_interface([&usages](os_interface_t& os_interface) {
        if (const auto* hid = dynamic_cast<const hid_interface_t*>(&os_interface)) {
            usages.splice(usages.end(), hid->get_usages());
        }
    });
    return usages;
}

bool CDevice::has_hid_usage(const usage_t& usage) const {
    const std::list<usage_t> usages = get_hid_usages();
    return std::ranges::find(usages, usage) != usages.end();
}

bool CDevice::has_telephony_headset_usage() const {
    return has_hid_usage(telephony_headset_usage);
}

bool CDevice::validate_serial_number(const std::wstring& serial) const {
    if (serial.empty() || std::ranges::count(placeholder_serials, serial) > 0 || serial.starts_with(L"00000000") ||
        !std::ranges::all_of(serial, is_serial_character)) {
        return false;
    }
    for (const unsigned length : get_serial_number_lengths()) {
        if (serial.size() == length) {
            return true;
        }
        log_information(L"CDevice::validate_serial_number: {} vs {} mismatch", serial.size(), length);
    }
    return false;
}

internal_device_details_t::validator_t CDevice::serial_validator() const {
    return [this](const std::wstring& serial) { return validate_serial_number(serial); };
}

void CDevice::revalidate_serial() {
    details_.revalidate_serial(serial_validator());
}

void CDevice::complete_hardware_id(hardware_id_t& id) {
    if (id.product_id == 0 && !id.product_name.empty()) {
        id.product_id = find_product_id(id.product_name).value_or(0);
    }
    const auto in_vendor_name = [&id](std::wstring_view name) {
        return id.vendor_name.find(name) != std::wstring::npos;
    };
    if (id.vendor_id == 0 && std::ranges::any_of(maker_names, in_vendor_name)) {
        id.vendor_id = build_settings::usb_vendor_id;
    }
    if (id.vendor_name.empty()) {
        id.vendor_name = L"Norv";
    }
}

std::wstring CDevice::make_random_serial(unsigned length) {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 9);
    std::wstring serial(length, L'R');
    for (unsigned i = 1; i < length; ++i) {
        serial[i] = static_cast<wchar_t>(L'0' + digit(source));
    }
    return serial;
}

}  // namespace norv::ruvo
