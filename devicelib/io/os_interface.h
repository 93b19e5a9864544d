#pragma once

#include <list>
#include <memory>
#include <string>

#include "devicelib/io/device_io.h"
#include "devicelib/io/usb_io.h"
#include "devicelib/io/video_settings.h"
#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

/// One operating-system interface of a device: a HID collection, a serial port, a camera, an audio
/// endpoint. It holds no lock, so it is used by one thread at a time.
///
/// What an interface can do is told by the faces below, reached with `dynamic_cast`. The channels
/// that they create belong to the caller and may outlive the interface; a channel that cannot be
/// opened throws `ruvo_exception`.
class os_interface_t {
public:
    virtual ~os_interface_t() = default;

    /// Reads the identity from the device now. On failure the stored one stays; nothing is thrown.
    virtual const hardware_id_t& query_hardware_id() = 0;

    /// The identity as last read, without touching the device.
    virtual const hardware_id_t& get_hardware_id() const = 0;

    virtual std::wstring get_path() const = 0;

    /// The id under which this interface is filed, and by which its removal names it.
    virtual std::wstring get_device_instance_id() const = 0;

    /// Whether both belong to one physical device.
    virtual bool is_same_device(const os_interface_t& other) const = 0;

    /// Whether this interface keeps its device present. Audio endpoints do not.
    virtual bool is_monitored() const = 0;
};

class hid_interface_t {
public:
    virtual ~hid_interface_t() = default;
    virtual std::list<usage_t> get_usages() const = 0;
    virtual std::unique_ptr<HIDDeviceIO> create_hid_io() = 0;
};

class raw_interface_t {
public:
    virtual ~raw_interface_t() = default;
    virtual std::unique_ptr<RawDeviceIO> create_raw_io() = 0;
};

class com_interface_t {
public:
    virtual ~com_interface_t() = default;
    /// A serial port has no reports of its own, so the caller says how long an input report is.
    virtual std::unique_ptr<RawDeviceIO> create_com_io(unsigned input_report_length) = 0;
};

class legacy_dfu_interface_t {
public:
    virtual ~legacy_dfu_interface_t() = default;
    virtual std::unique_ptr<USBIO> create_usb_io() = 0;
};

class video_interface_t {
public:
    virtual ~video_interface_t() = default;
    /// Empty when the camera cannot be opened.
    virtual std::unique_ptr<IVideoSettings> create_settings() = 0;
};

class audio_endpoint_interface_t {
public:
    virtual ~audio_endpoint_interface_t() = default;
    virtual std::wstring get_endpoint_id() const = 0;
};

/// An interface that goes when its enumerator goes; see `OsInterfaceListener::enumerator_removed`.
class enumerator_interface_t {
public:
    virtual ~enumerator_interface_t() = default;
    virtual std::wstring get_enumerator_name() const = 0;
};

/// Marks an interface that is reached over Bluetooth.
class bt_interface_t {
public:
    virtual ~bt_interface_t() = default;
};

}  // namespace norv::ruvo
