#pragma once

#include <functional>
#include <memory>

#include "devicelib/base/result.h"

namespace norv::ruvo {

class CDevice;
class os_interface_t;
struct enumerator_event_t;
struct hardware_id_t;

using interface_visitor_t = std::function<void(os_interface_t&)>;

/// The enumerator as its devices see it.
class EnumerationDeviceInterface {
public:
    virtual ~EnumerationDeviceInterface() = default;

    /// Calls every listener on this thread. The tracking events have no device.
    virtual void send_event(const enumerator_event_t& event, std::shared_ptr<CDevice> device) = 0;
    /// `Success` when a nested device with this id is wanted, else `DeviceUnsupported`.
    virtual result_e apply_device_filter(const hardware_id_t& id) = 0;
    virtual void remove_nested_device(std::shared_ptr<CDevice> device) = 0;
    virtual void add_nested_device(std::shared_ptr<CDevice> device) = 0;
    /// Has the enumerator's thread remove a device that did not return from a reboot.
    virtual void check_and_cleanup_removed_device(std::shared_ptr<CDevice> device) = 0;
    /// The visitor runs under the interface map's lock and must not call the enumerator.
    virtual void for_each_interface(const CDevice* device, const interface_visitor_t& visitor) = 0;
};

}  // namespace norv::ruvo
