#pragma once

#include <list>
#include <memory>
#include <string>

#include "devicelib/io/common_interface_enumerator.h"
#include "devicelib/io/os_interface.h"
#include "devicelib/model/device_enumerator.h"
#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo::windows {

class BaseInterfaceTracker;

/// The id of the interface at `path`, which is the same however the path is capitalised.
std::wstring make_interface_id(const std::wstring& path);

/// Finds the HID collections and cameras of USB devices through the configuration manager.
class InterfaceEnumerator final : public CommonInterfaceEnumerator {
public:
    explicit InterfaceEnumerator(const DeviceEnumerator::configuration_t& configuration);
    ~InterfaceEnumerator() override;

    /// Empty when the path is not that of a USB device. Without `look_up_instance` that is not checked, and the
    /// interface belongs to no device.
    static std::unique_ptr<os_interface_t> create_interface_by_path(const std::wstring& path, device_iface_kind_e kind,
                                                                    bool look_up_instance);

private:
    void start_enum() override;
    void stop_enum() override;
    void enumerate_interfaces() override;

    void post_interface_event(bool arrived, device_iface_kind_e kind, const std::wstring& path);
    void report_interface(const std::wstring& path, device_iface_kind_e kind);

    std::list<device_iface_kind_e> tracked_kinds_{device_iface_kind_e::hid_device};
    std::unique_ptr<BaseInterfaceTracker> tracker_;  ///< Empty when Windows offers no notifications.
};

}  // namespace norv::ruvo::windows
