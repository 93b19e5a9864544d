#pragma once

#include <memory>
#include <string>

#include "devicelib/windows/windows_interface.h"

namespace norv::ruvo::windows {

/// An interface whose driver does not tell the device's identity, which is therefore asked of the hub.
class NonHIDDeviceInterface : public WindowsInterface {
public:
    using WindowsInterface::WindowsInterface;

    const hardware_id_t& query_hardware_id() override;

protected:
    virtual bool query_hardware_id_from_hub();

    /// What the channels of this interface open.
    const std::wstring& io_path() const noexcept { return path_; }
};

class COMInterface final : public NonHIDDeviceInterface, public com_interface_t {
public:
    using NonHIDDeviceInterface::NonHIDDeviceInterface;

    std::unique_ptr<RawDeviceIO> create_com_io(unsigned input_report_length) override;
};

class QtilLegacyDfuInterface final : public NonHIDDeviceInterface, public legacy_dfu_interface_t {
public:
    using NonHIDDeviceInterface::NonHIDDeviceInterface;

    std::unique_ptr<USBIO> create_usb_io() override;
};

class VideoInterface final : public NonHIDDeviceInterface, public video_interface_t {
public:
    using NonHIDDeviceInterface::NonHIDDeviceInterface;

    std::unique_ptr<IVideoSettings> create_settings() override;

private:
    bool query_hardware_id_from_hub() override;
};

/// An audio endpoint of a USB device. Its path is the endpoint id.
class WASAPI_USB_Interface final : public audio_endpoint_interface_t, public NonHIDDeviceInterface {
public:
    using NonHIDDeviceInterface::NonHIDDeviceInterface;

    std::wstring get_endpoint_id() const override { return io_path(); }
    bool is_monitored() const override { return false; }
};

}  // namespace norv::ruvo::windows
