#pragma once

#include <cstdint>
#include <string>

#include "devicelib/base/result.h"
#include "devicelib/vocabulary/hardware_id.h"
#include "devicelib/windows/device_properties.h"

namespace norv::ruvo {

class PDeviceIO;

namespace windows {

/// Reads a USB device's identity from the hub that it is plugged into, for interfaces that cannot tell it themselves.
/// Failures are logged, not thrown.
class USBHub {
public:
    bool find_hub_and_device_address(DEVINST main_instance);

    /// Replaces `id`, on success only. The hub must have been found.
    result_e get_hardware_id(hardware_id_t& id) const;

    /// Empty on any failure.
    std::wstring get_string_descriptor(PDeviceIO& hub, uint8_t index, uint16_t language_id) const;

private:
    void log_power_state() const;
    bool find_device_address();
    bool find_hub_path();
    bool climb_to_usb_parent(DEVINST& node) const;
    result_e read_hardware_id(PDeviceIO& hub, hardware_id_t& id) const;

    uint32_t device_address_ = 0;  ///< The number of the hub's port.
    DEVINST main_instance_ = 0;
    std::wstring hub_path_;
};

}  // namespace windows
}  // namespace norv::ruvo
