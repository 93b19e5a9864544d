#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devicelib/vocabulary/component_info.h"
#include "devicelib/vocabulary/device_address.h"
#include "devicelib/vocabulary/firmware_version.h"
#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

/// What listeners are told about a device.
struct device_details_t {
    usb_id_t usb_id;
    std::wstring vendor_name;
    std::wstring product_name;
    std::wstring device_id;
    std::wstring serial_number;  ///< Empty unless one passed validation.
    std::wstring reserved;       ///< Always empty.
    std::wstring address;
    std::wstring firmware_version;
    std::optional<std::wstring> optional_text_1;
    std::optional<std::wstring> optional_text_2;
};

/// What a device object knows about the identity of its device. Any thread may use it; readers get copies.
///
/// The serial is the first of three candidates that the validator accepts: the USB serial, the sanitized serial (for
/// the maker's devices, the USB serial up to its first underscore) and the one a protocol read from the device.
class internal_device_details_t {
public:
    /// Runs under the record's lock, so it must not use the record.
    using validator_t = std::function<bool(const std::wstring&)>;

    /// The serial and the device id stay empty until the first validation.
    explicit internal_device_details_t(const hardware_id_t& id);

    void revalidate_serial(const validator_t& validator);
    void update_hardware_id(const hardware_id_t& id, const validator_t& validator);
    void set_protocol_serial(const std::wstring& serial, const validator_t& validator);
    void set_firmware_version(const FirmwareVersion& version);
    void set_components(const std::vector<component_info_t>& components);
    void set_bluetooth_address(const bdaddr_t& address);
    void set_dect_address(const dect_address_t& address);
    void set_optional_text_1(const std::wstring& text);

    /// Ignores a text that is not 36 characters long.
    void set_optional_text_2(const std::wstring& text);

    device_details_t get_details() const;

    hardware_id_t get_hardware_id() const { return read(hardware_id_); }
    usb_id_t get_usb_id() const;
    std::wstring get_usb_serial() const { return read(hardware_id_.serial_number); }
    std::wstring get_sanitized_serial() const { return read(sanitized_serial_); }
    std::wstring get_protocol_serial() const { return read(protocol_serial_); }
    std::wstring get_serial() const { return read(serial_); }

    /// The serial or, without one, a text made from the Bluetooth or DECT address.
    std::wstring get_device_id() const { return read(device_id_); }

    bdaddr_t get_bluetooth_address() const { return read(bluetooth_address_); }
    dect_address_t get_dect_address() const { return read(dect_address_); }
    FirmwareVersion get_firmware_version() const { return read(firmware_version_); }
    std::vector<component_info_t> get_components() const { return read(components_); }

    /// The validator's last verdict on each candidate.
    bool is_usb_serial_valid() const { return read(usb_serial_valid_); }
    bool is_sanitized_serial_valid() const { return read(sanitized_serial_valid_); }
    bool is_protocol_serial_valid() const { return read(protocol_serial_valid_); }

private:
    template <class T>
    T read(const T& field) const {
        const std::lock_guard lock(mutex_);
        return field;
    }

    void take_hardware_id(const hardware_id_t& id);
    void update_serial(const validator_t& validator);
    void update_device_id();
    void update_address_text();

    hardware_id_t hardware_id_;
    bool usb_serial_valid_ = false;
    std::wstring protocol_serial_;
    bool protocol_serial_valid_ = false;
    bdaddr_t bluetooth_address_;
    dect_address_t dect_address_;
    FirmwareVersion firmware_version_;
    std::optional<std::wstring> optional_text_1_;
    std::optional<std::wstring> optional_text_2_;
    std::wstring sanitized_serial_;
    bool sanitized_serial_valid_ = false;
    std::wstring device_id_;
    std::wstring serial_;
    std::wstring address_text_;
    std::vector<component_info_t> components_;
    mutable std::mutex mutex_;
};

}  // namespace norv::ruvo
