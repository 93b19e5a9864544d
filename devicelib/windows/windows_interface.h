#pragma once

#include <string>

#include "devicelib/io/os_interface.h"
#include "devicelib/windows/device_properties.h"

namespace norv::ruvo::windows {

/// An interface and its place in the device tree.
class WindowsInterface : public os_interface_t {
public:
    WindowsInterface(std::wstring path, DEVINST device_instance, DEVINST main_instance, std::wstring interface_id);

    const hardware_id_t& get_hardware_id() const override { return hardware_id_; }
    std::wstring get_path() const override { return path_; }
    std::wstring get_device_instance_id() const override { return interface_id_; }
    bool is_same_device(const os_interface_t& other) const override;
    bool is_monitored() const override { return true; }

protected:
    hardware_id_t hardware_id_;
    const std::wstring path_;
    const DEVINST device_instance_;  ///< The node of the interface itself.
    const DEVINST main_instance_;    ///< The node of the whole USB device; see `find_main_instance`.
    const std::wstring interface_id_;
};

/// Windows spells one path in different cases at different times, so ids are made of lower-case text.
std::wstring to_lower_case(std::wstring text);

}  // namespace norv::ruvo::windows
