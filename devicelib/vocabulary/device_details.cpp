#include "devicelib/vocabulary/device_details.h"

#include "devicelib/base/build_settings.h"
#include "devicelib/base/log.h"
#include "devicelib/base/text.h"

namespace norv::ruvo {
namespace {

constexpr std::size_t optional_text_2_length = 36;

/// "41,42,1f"
std::wstring character_codes(const std::wstring& text) {
    std::wstring codes;
    for (const wchar_t character : text) {
        codes += format_text(codes.empty() ? L"{:02x}" : L",{:02x}", static_cast<unsigned>(character));
    }
    return codes;
}

}  // namespace

internal_device_details_t::internal_device_details_t(const hardware_id_t& id) {
    take_hardware_id(id);
}

void internal_device_details_t::revalidate_serial(const validator_t& validator) {
    const std::lock_guard lock(mutex_);
    update_serial(validator);
    update_device_id();
}

void internal_device_details_t::update_hardware_id(const hardware_id_t& id, const validator_t& validator) {
    const std::lock_guard lock(mutex_);
    take_hardware_id(id);
    update_serial(validator);
    update_device_id();
}

void internal_device_details_t::set_protocol_serial(const std::wstring& serial, const validator_t& validator) {
    const std::lock_guard lock(mutex_);
    protocol_serial_ = serial;
    protocol_serial_valid_ = validator(serial);
    update_serial(validator);
    update_device_id();
}

void internal_device_details_t::set_firmware_version(const FirmwareVersion& version) {
    const std::lock_guard lock(mutex_);
    firmware_version_ = version;
}

void internal_device_details_t::set_components(const std::vector<component_info_t>& components) {
    const std::lock_guard lock(mutex_);
    components_ = components;
}

void internal_device_details_t::set_bluetooth_address(const bdaddr_t& address) {
    const std::lock_guard lock(mutex_);
    bluetooth_address_ = address;
    update_address_text();
    update_device_id();
}

void internal_device_details_t::set_dect_address(const dect_address_t& address) {
    const std::lock_guard lock(mutex_);
    dect_address_ = address;
    update_address_text();
    update_device_id();
}

void internal_device_details_t::set_optional_text_1(const std::wstring& text) {
    const std::lock_guard lock(mutex_);
    optional_text_1_ = text;
}

void internal_device_details_t::set_optional_text_2(const std::wstring& text) {
    const std::lock_guard lock(mutex_);
    if (text.size() == optional_text_2_length) {
        optional_text_2_ = text;
    }
}

device_details_t internal_device_details_t::get_details() const {
    const std::lock_guard lock(mutex_);
    return {
        .usb_id = hardware_id_.usb_id(),
        .vendor_name = hardware_id_.vendor_name,
        .product_name = hardware_id_.product_name,
        .device_id = device_id_,
        .serial_number = serial_,
        .reserved = {},
        .address = address_text_,
        .firmware_version = firmware_version_.to_string(),
        .optional_text_1 = optional_text_1_,
        .optional_text_2 = optional_text_2_,
    };
}

usb_id_t internal_device_details_t::get_usb_id() const {
    const std::lock_guard lock(mutex_);
    return hardware_id_.usb_id();
}

void internal_device_details_t::take_hardware_id(const hardware_id_t& id) {
    hardware_id_ = id;
    usb_serial_valid_ = false;
    const std::wstring& serial = id.serial_number;
    sanitized_serial_ = id.vendor_id == build_settings::usb_vendor_id ? serial.substr(0, serial.find(L'_')) : serial;
    sanitized_serial_valid_ = false;
}

void internal_device_details_t::update_serial(const validator_t& validator) {
    const auto take = [&](std::wstring& candidate, bool& verdict, std::wstring_view kind) {
        if (candidate.empty()) {
            return false;
        }
        verdict = validator(candidate);
        if (verdict) {
            serial_ = candidate;
        } else if (!is_printable(candidate.data(), candidate.size())) {
            log_debug(
                L"internal_device_details_t::update_serial: Discarding {} serial number as it contains non-printable character(s): {}",
                kind, character_codes(candidate));
            candidate.clear();
        }
        return verdict;
    };

    if (take(hardware_id_.serial_number, usb_serial_valid_, L"hardware") ||
        take(sanitized_serial_, sanitized_serial_valid_, L"sanitized")) {
        return;
    }
    // A protocol serial that is rejected leaves the serial as it was.
    if (protocol_serial_.empty()) {
        serial_.clear();
    } else {
        take(protocol_serial_, protocol_serial_valid_, L"protocol");
    }
}

void internal_device_details_t::update_device_id() {
    if (!serial_.empty()) {
        device_id_ = serial_;
    } else if (bluetooth_address_.is_set()) {
        device_id_ = bluetooth_address_.to_device_id();
    } else {
        device_id_ = dect_address_.is_set() ? dect_address_.to_text() : L"";
    }
}

void internal_device_details_t::update_address_text() {
    if (bluetooth_address_.is_set()) {
        address_text_ = bluetooth_address_.to_text();
    } else {
        address_text_ = dect_address_.is_set() ? dect_address_.to_text() : L"";
    }
}

}  // namespace norv::ruvo
