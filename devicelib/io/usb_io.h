#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devicelib/base/result.h"

namespace norv::ruvo {

/// The setup packet of a USB control transfer, without its length.
struct usb_request_t {
    enum class direction_e : uint8_t { HostToDevice = 0, DeviceToHost = 1 };
    enum class type_e : uint8_t { Standard = 0, Class = 1, Vendor = 2 };
    enum class recipient_e : uint8_t { Device = 0, Interface = 1, Endpoint = 2, Other = 3 };

    direction_e direction = direction_e::HostToDevice;
    type_e type = type_e::Standard;
    recipient_e recipient = recipient_e::Device;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;

    /// bmRequestType of the USB 2.0 setup packet.
    constexpr uint8_t request_type() const {
        return static_cast<uint8_t>(static_cast<int>(direction) << 7 | static_cast<int>(type) << 5 |
                                    static_cast<int>(recipient));
    }
};

/// USB control transfers on a device's firmware-update interface.
class USBIO {
public:
    /// Sends `data` with a request to the device, or fills `out` with the answer to a request from it.
    virtual result_e control_request(const usb_request_t& request, const uint8_t* data, size_t data_size, uint8_t* out,
                                     size_t out_size, uint32_t& returned) = 0;

    /// Reads the configuration descriptor with all the descriptors that follow it.
    virtual result_e get_configuration_descriptor(std::vector<uint8_t>& descriptor) = 0;

    virtual result_e reset_device() = 0;

    // Where the driver is bound to one interface there is nothing to claim or to release.
    virtual result_e claim_interface(uint8_t interface_number) = 0;
    virtual result_e release_interface() = 0;
    virtual bool is_interface_claimed() const = 0;

    virtual ~USBIO() = default;

    /// Finds the first interface of a class and subclass in a configuration descriptor.
    /// `IoNoInterface` when there is none; `IoBadDescriptor` when the descriptor is malformed or,
    /// with `check_protocol`, the interface speaks none of `protocols`.
    static result_e find_interface_number(const std::vector<uint8_t>& descriptor, uint8_t interface_class,
                                          uint8_t interface_subclass, std::span<const uint8_t> protocols,
                                          bool check_protocol, uint8_t& interface_number);
};

}  // namespace norv::ruvo
