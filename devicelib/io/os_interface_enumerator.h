#pragma once

#include <functional>
#include <memory>
#include <string>

#include "devicelib/io/os_interface.h"
#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo {

/// Hears what an `OSInterfaceEnumerator` finds, on that enumerator's thread.
class OsInterfaceListener {
public:
    virtual ~OsInterfaceListener() = default;

    virtual void interface_added(std::unique_ptr<os_interface_t> os_interface) = 0;

    /// `id` is what the interface's `get_device_instance_id` answered.
    virtual void interface_removed(const std::wstring& id) = 0;

    /// All interfaces of the named enumerator are gone.
    virtual void enumerator_removed(const std::wstring& name) = 0;

    /// A default audio endpoint has changed.
    virtual void os_notification(const default_audio_device_notification_t& notification) = 0;
};

using hardware_id_filter_t = std::function<bool(const hardware_id_t&)>;

/// One source of operating-system interfaces. Its operations are called by one thread at a time.
class OSInterfaceEnumerator {
public:
    virtual ~OSInterfaceEnumerator() = default;

    /// An empty filter accepts everything.
    virtual void set_hardware_id_filter(hardware_id_filter_t filter) = 0;

    /// Reports the present interfaces, then arrivals and removals, from a thread of its own.
    /// The listener is held weakly.
    virtual void start(const std::shared_ptr<OsInterfaceListener>& listener) = 0;

    /// Nothing is reported once this has returned.
    virtual void stop() = 0;

    /// Reports the present interfaces on the calling thread, and tracks nothing.
    virtual void enumerate(const std::shared_ptr<OsInterfaceListener>& listener) = 0;
};

}  // namespace norv::ruvo
