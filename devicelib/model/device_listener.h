#pragma once

#include <memory>
#include <vector>

#include "devicelib/model/setting_value.h"
#include "devicelib/vocabulary/device_details.h"
#include "devicelib/vocabulary/device_enums.h"
#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo {

class Device;

/// Hears what happens to the devices of a `DeviceEnumerator`.
///
/// Calls come one at a time, on whichever thread produced the event. A listener should hand the event on and return: it
/// must not throw, call the enumerator or wait for a thread that does.
///
/// A device that starts is reported as added, then with its details, then with its components. It is reported as
/// removed once, and that may cut the sequence short at any point.
class DeviceListener {
public:
    using component_status_e = ruvo::component_status_e;
    using device_notification_e = ruvo::device_notification_e;

    virtual ~DeviceListener() = default;

    virtual void device_added(std::shared_ptr<Device> device) = 0;
    virtual void device_removed(std::shared_ptr<Device> device) = 0;
    /// The device is ready for use, unless its `check_state` says otherwise.
    virtual void device_details_available(std::shared_ptr<Device> device, const device_details_t& details) = 0;
    virtual void device_components_available(std::shared_ptr<Device> device,
                                             const std::vector<component_info_t>& components,
                                             component_status_e status) = 0;
    virtual void device_state_changed(std::shared_ptr<Device> device, device_state_e state) = 0;
    virtual void device_status_changed(std::shared_ptr<Device> device, device_status_e status) = 0;
    virtual void device_settings_changed(std::shared_ptr<Device> device, const settings_list_t& settings) = 0;
    virtual void device_connections_changed(std::shared_ptr<Device> device) = 0;
    virtual void device_notification(std::shared_ptr<Device> device, device_notification_e notification) = 0;
    virtual void os_notification(const default_audio_device_notification_t& notification) = 0;
    virtual void tracking_started() = 0;
    virtual void tracking_stopped() = 0;
};

}  // namespace norv::ruvo
