#include "devicelib/windows/hid_device_interface.h"

#include <array>
#include <utility>

#include "devicelib/base/build_settings.h"
#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/text.h"
#include "devicelib/windows/p_device_io.h"
#include "devicelib/windows/preparsed_data.h"

namespace norv::ruvo::windows {
namespace {

enum class hid_string_e { Read, Unavailable, DeviceRemoved };

bool is_maker_interface_path(const std::wstring& path) {
    return path.find(format_text(L"VID_{:04X}", build_settings::usb_vendor_id)) != std::wstring::npos;
}

/// Many devices lack some of the strings, so only the maker's own are complained about.
hid_string_e get_hid_string(decltype(HidD_GetProductString)* getter, HANDLE device, const std::wstring& path,
                            const wchar_t* what, std::wstring& out) {
    std::array<wchar_t, 127> buffer{};
    if (getter(device, buffer.data(), sizeof(buffer))) {
        out = to_wide_string(buffer.data(), buffer.size());
        if (!out.empty()) {
            return hid_string_e::Read;
        }
        if (is_maker_interface_path(path)) {
            log_error(L"HIDDeviceInterface::get_hid_string: device {} is empty for file '{}'", what, path);
        }
        return hid_string_e::Unavailable;
    }

    const std::error_code error = last_error_code();
    if (win32_error_to_result(static_cast<uint32_t>(error.value())) == result_e::DeviceRemoved) {
        if (is_maker_interface_path(path)) {
            log_warning(
                L"HIDDeviceInterface::get_hid_string: device '{}' was removed while retrieving hid string for '{}': {}",
                what, path, error);
        }
        return hid_string_e::DeviceRemoved;
    }
    if (is_maker_interface_path(path)) {
        log_error(L"HIDDeviceInterface::get_hid_string: could not retrieve strings for '{}' for path '{}': {}", what,
                  path, error);
    }
    return hid_string_e::Unavailable;
}

}  // namespace

HIDDeviceInterface::HIDDeviceInterface(std::wstring path, DEVINST device_instance, DEVINST main_instance,
                                       std::wstring interface_id)
    : WindowsInterface(std::move(path), device_instance, main_instance, std::move(interface_id)) {
    query_usages_from_hid();
}

const hardware_id_t& HIDDeviceInterface::query_hardware_id() {
    query_hardware_id_from_hid();
    log_debug(L"HIDDeviceInterface::query_hardware_id(): HID interface {:#06x}:{:#06x}:{:#06x}", hardware_id_.vendor_id,
              hardware_id_.product_id, hardware_id_.bcd_device);
    return hardware_id_;
}

std::unique_ptr<HIDDeviceIO> HIDDeviceInterface::create_hid_io() {
    return std::make_unique<PDeviceIO>(path_, /*skip_hid_capabilities=*/false);
}

std::unique_ptr<RawDeviceIO> HIDDeviceInterface::create_raw_io() {
    return std::make_unique<PDeviceIO>(path_, /*skip_hid_capabilities=*/false);
}

UniqueHandle HIDDeviceInterface::open_hid_device() const {
    UniqueHandle device = open_device(path_.c_str());
    if (!device) {
        log_error(L"HIDDeviceInterface::open_hid_device: Failed to open HID interface: {}", last_error_code());
    }
    return device;
}

void HIDDeviceInterface::query_usages_from_hid() {
    const UniqueHandle device = open_hid_device();
    const PreparsedData data(device.get());
    if (!data) {
        log_error(L"PreparsedData::PreparsedData: HidD_GetPreparsedData failed: {}", data.error());
        log_error(L"HIDDeviceInterface::query_usages_from_hid: could not retrieve preparsed data [{}]",
                  data.error().value());
        return;
    }
    HIDP_CAPS capabilities{};
    if (HidP_GetCaps(data.get(), &capabilities) != HIDP_STATUS_SUCCESS) {
        log_error(L"HIDDeviceInterface::query_usages_from_hid: HidP_GetCaps failed [{}]", GetLastError());
        return;
    }
    usages_.push_back({capabilities.UsagePage, capabilities.Usage});
}

bool HIDDeviceInterface::query_hardware_id_from_hid() {
    const UniqueHandle device = open_hid_device();
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!HidD_GetAttributes(device.get(), &attributes)) {
        log_error(L"HIDDeviceInterface::query_hardware_id_from_hid: HidD_GetAttributes failed for '{}': {}", path_,
                  last_error_code());
        return false;
    }

    hardware_id_t id(attributes.VendorID, attributes.ProductID, attributes.VersionNumber);
    id.usages = usages_;
    const auto removed_reading = [&](auto* getter, const wchar_t* what, std::wstring& out) {
        return get_hid_string(getter, device.get(), path_, what, out) == hid_string_e::DeviceRemoved;
    };
    if (removed_reading(HidD_GetSerialNumberString, L"serial number", id.serial_number) ||
        removed_reading(HidD_GetProductString, L"product name", id.product_name) ||
        removed_reading(HidD_GetManufacturerString, L"vendor name", id.vendor_name)) {
        return false;
    }
    hardware_id_ = std::move(id);
    return true;
}

}  // namespace norv::ruvo::windows
