#pragma once

#include <list>
#include <memory>
#include <string>

#include "devicelib/windows/unique_handle.h"
#include "devicelib/windows/windows_interface.h"

namespace norv::ruvo::windows {

/// One top-level HID collection.
class HIDDeviceInterface final : public WindowsInterface, public hid_interface_t, public raw_interface_t {
public:
    /// Opens the collection once, to read its usage. One that cannot be opened has none.
    HIDDeviceInterface(std::wstring path, DEVINST device_instance, DEVINST main_instance, std::wstring interface_id);

    const hardware_id_t& query_hardware_id() override;

    std::list<usage_t> get_usages() const override { return usages_; }
    std::unique_ptr<HIDDeviceIO> create_hid_io() override;
    std::unique_ptr<RawDeviceIO> create_raw_io() override;

private:
    UniqueHandle open_hid_device() const;
    void query_usages_from_hid();
    bool query_hardware_id_from_hid();

    std::list<usage_t> usages_;
};

}  // namespace norv::ruvo::windows
