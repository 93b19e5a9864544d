#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "devicelib/base/result.h"
#include "devicelib/vocabulary/device_address.h"
#include "devicelib/vocabulary/device_enums.h"
#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

class Busylight;
class CallControl;

/// A channel of one of the extension slots, which no device kind fills yet.
class DeviceExtension {
public:
    virtual ~DeviceExtension() = default;
};

struct callcontrol_features_t {
    std::array<std::uint8_t, 3> reserved{};
    /// The device understands the online bit of the output report.
    bool audio_mode_supported = false;
};

/// One physical device: a headset, a dongle, a busylight.
///
/// Every operation may be called from any thread. A device that has gone stays safe to use: its state is `Removed`, it
/// keeps its identity, and what would have waited for it fails at once.
class Device {
public:
    virtual ~Device() = default;

    /// `Success` when the device accepts work, else the reason why it does not.
    virtual result_e check_state() const = 0;
    virtual device_state_e get_state() const = 0;
    virtual device_connection_e get_connection_type() const = 0;
    virtual device_family_e get_device_family() const = 0;

    virtual std::uint16_t get_vendor_id() const = 0;
    virtual std::uint16_t get_product_id() const = 0;
    virtual std::uint16_t get_bcd_device() const = 0;
    virtual usb_id_t get_usb_id() const = 0;
    virtual bdaddr_t get_bluetooth_address() const = 0;
    virtual dect_address_t get_dect_address() const = 0;
    /// The usages of the HID collections that the device has at this moment.
    virtual std::list<usage_t> get_hid_usages() const = 0;
    virtual std::wstring get_vendor_name() const = 0;
    virtual std::wstring get_product_name() const = 0;
    virtual std::wstring get_serial_number() const = 0;

    /// Audio endpoints appear later than their device, so these two wait for up to five seconds.
    /// They answer `EndpointNotFound` after that and `FeatureUnsupported` for a device without
    /// audio; the text is then empty.
    virtual result_e get_audio_endpoint_name(audio_endpoint_e type, std::wstring& name) = 0;
    virtual result_e get_audio_endpoint_id(audio_endpoint_e type, std::wstring& id) = 0;

    /// The same in every process and after every reboot, such as `usb\Model_7#1A2B3C4D5E6F7A8B`.
    virtual std::wstring get_instance_id() const = 0;
    virtual std::list<hardware_id_t> get_hardware_ids() const = 0;
    virtual bool has_pending_components() const = 0;
    virtual bool reserved_flag() const = 0;
    /// The device through which this one is reached; empty for one that is attached directly.
    virtual std::shared_ptr<Device> get_parent_device() const = 0;
    virtual bool is_not_usb_connected() const = 0;
    virtual bool has_telephony_headset_usage() const = 0;
    virtual callcontrol_features_t get_callcontrol_features() const = 0;
    virtual device_role_e get_role() const = 0;
    virtual bool is_usb_connected() const = 0;
    virtual bool is_bluetooth_connected() const = 0;
    virtual int get_reserved_mode() const = 0;
    virtual bool is_reserved_mode_set() const = 0;

    virtual bool supports_extension_a() const = 0;
    virtual std::shared_ptr<DeviceExtension> create_extension_a_interface() = 0;
    virtual bool supports_extension_b() const = 0;
    virtual std::unique_ptr<DeviceExtension> create_extension_b_interface() = 0;

    virtual bool supports_callcontrol() const = 0;
    /// Opens the call-control channel, waiting for up to three seconds for its HID collection.
    /// Throws `ruvo_exception`: `DeviceUnsupported`, `DeviceIsInaccessible`, or what opening gave.
    virtual std::unique_ptr<CallControl> create_callcontrol_interface() = 0;

    virtual bool supports_extension_c() const = 0;
    virtual std::unique_ptr<DeviceExtension> create_extension_c_interface() = 0;

    virtual bool supports_busylight() const = 0;
    /// Empty unless `supports_busylight`. The channel keeps the device object alive.
    virtual std::unique_ptr<Busylight> create_busylight_interface() = 0;
};

}  // namespace norv::ruvo
