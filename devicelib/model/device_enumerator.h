#pragma once

#include <cstdint>
#include <list>
#include <memory>

namespace norv::ruvo {

class Device;
class DeviceFilter;
class DeviceListener;

/// The entry to the device library: finds devices and reports what happens to them.
///
///     auto enumerator = DeviceEnumerator::create({});
///     enumerator->add_listener(listener);
///     enumerator->start_device_tracking(filter);
///     ...
///     enumerator->stop_device_tracking();
///     enumerator->shutdown_devices();
///
/// An enumerator tracks or enumerates once in its life. None of its operations may be called from a
/// listener, nor may a listener release it. Once it is released, none of its threads is left.
class DeviceEnumerator {
public:
    /// Each flag is set when it is not zero.
    struct configuration_t {
        std::uint32_t reserved = 0;
        std::uint32_t disable_audio_endpoints = 0;
        std::uint32_t disable_nested_enumeration = 0;
        std::uint32_t disable_cameras = 0;
    };

    /// Defined by the platform's back end, which hands its interface enumerators to
    /// `make_device_enumerator`.
    static std::shared_ptr<DeviceEnumerator> create(const configuration_t& configuration);

    virtual ~DeviceEnumerator() = default;

    virtual void add_listener(std::shared_ptr<DeviceListener> listener) = 0;
    /// The listener is not running, and is not called again, once this returns.
    virtual void remove_listener(std::shared_ptr<DeviceListener> listener) = 0;
    virtual void remove_all_listeners() = 0;

    /// Scans once, on the caller's thread. The devices' events follow from their own threads.
    /// An empty filter accepts every device. Throws `ruvo_exception` with
    /// `EnumerationAlreadyStarted` when the enumerator has been given a filter before.
    virtual std::list<std::shared_ptr<Device>> enumerate_devices(std::shared_ptr<DeviceFilter> filter) = 0;
    /// Reports the devices that are present and follows arrivals and removals from then on; one that
    /// cannot be handled is logged and skipped. The filter and the failure are as for `enumerate_devices`.
    virtual void start_device_tracking(std::shared_ptr<DeviceFilter> filter) = 0;
    /// Ends tracking and, unless nested enumeration is disabled, the devices' threads and every wait
    /// for an interface, an endpoint or a reboot.
    virtual void stop_device_tracking() = 0;
    /// Stops every device's thread and reports each device as removed, on the caller's thread.
    virtual void shutdown_devices() = 0;
};

}  // namespace norv::ruvo
