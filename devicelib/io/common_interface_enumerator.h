#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "devicelib/base/action_queue.h"
#include "devicelib/base/task_thread.h"
#include "devicelib/io/os_interface_enumerator.h"

namespace norv::ruvo {

/// Gives an interface enumerator a worker thread. Callbacks of the operating system only `post`, so
/// all scanning and every listener call happen on the worker, in order.
///
/// The worker runs the subclass's `stop_enum`, so a subclass calls `stop` in its destructor.
class CommonInterfaceEnumerator : public OSInterfaceEnumerator {
public:
    explicit CommonInterfaceEnumerator(const std::wstring& name);

    void set_hardware_id_filter(hardware_id_filter_t filter) override;
    void start(const std::shared_ptr<OsInterfaceListener>& listener) override;
    void stop() override;
    void enumerate(const std::shared_ptr<OsInterfaceListener>& listener) override;

    /// Runs `action` on the worker. Callable from any thread.
    void post(std::function<void()> action);

protected:
    /// The worker's first work: subscribe to notifications and scan.
    virtual void start_enum() = 0;

    /// The worker's last work, also when `start_enum` or an action has thrown: unsubscribe.
    virtual void stop_enum() = 0;

    /// Reports every present interface through `notify_interface_added`.
    virtual void enumerate_interfaces() = 0;

    /// Runs the posted actions until the enumerator is stopped.
    virtual void track_interfaces();

    bool accepts_hardware_id(const hardware_id_t& id) const;

    // Without a live listener the event is dropped.
    void notify_interface_added(std::unique_ptr<os_interface_t> os_interface);
    void notify_interface_removed(const std::wstring& id);
    void notify_enumerator_removed(const std::wstring& name);
    void notify_os_notification(const default_audio_device_notification_t& notification);

private:
    void run_worker();
    void set_listener(const std::shared_ptr<OsInterfaceListener>& listener);
    std::shared_ptr<OsInterfaceListener> lock_listener() const;

    const std::wstring name_;

    mutable std::mutex mutex_;  // The owner replaces these two while the worker reads them.
    std::weak_ptr<OsInterfaceListener> listener_;
    hardware_id_filter_t hardware_id_filter_;

    ActionQueue queue_;
    TaskThread thread_;
};

}  // namespace norv::ruvo
