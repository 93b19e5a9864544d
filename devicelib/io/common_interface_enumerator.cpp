#include "devicelib/io/common_interface_enumerator.h"

#include <exception>
#include <utility>

#include "devicelib/base/deferred_call.h"
#include "devicelib/base/log.h"

namespace norv::ruvo {

CommonInterfaceEnumerator::CommonInterfaceEnumerator(const std::wstring& name)
    : name_(name), thread_(name + L"_enum", queue_.get_sync_token()) {}

void CommonInterfaceEnumerator::set_hardware_id_filter(hardware_id_filter_t filter) {
    const std::lock_guard lock(mutex_);
    hardware_id_filter_.swap(filter);
}

void CommonInterfaceEnumerator::start(const std::shared_ptr<OsInterfaceListener>& listener) {
    constexpr std::wstring_view failure = L"CommonInterfaceEnumerator::start: Unable to start enumeration thread: {}";
    set_listener(listener);
    try {
        if (!thread_.start([this] { run_worker(); })) {
            log_critical(failure, 0);
        }
    } catch (const std::system_error& error) {
        log_critical(failure, error.code());
    }
}

void CommonInterfaceEnumerator::stop() {
    set_listener(nullptr);
    thread_.stop();
    queue_.clear();
}

void CommonInterfaceEnumerator::enumerate(const std::shared_ptr<OsInterfaceListener>& listener) {
    set_listener(listener);
    enumerate_interfaces();
    set_listener(nullptr);
}

void CommonInterfaceEnumerator::post(std::function<void()> action) {
    queue_.post(std::move(action));
}

void CommonInterfaceEnumerator::track_interfaces() {
    log_information(L"CommonInterfaceEnumerator::track_interfaces: starting {} interface tracking thread", name_);
    while (!thread_.stop_requested()) {
        if (const Action action = queue_.get_next_action()) {
            action();
        }
    }
    log_information(L"CommonInterfaceEnumerator::track_interfaces: stopping {} interface tracking thread", name_);
}

bool CommonInterfaceEnumerator::accepts_hardware_id(const hardware_id_t& id) const {
    std::unique_lock lock(mutex_);
    const hardware_id_filter_t filter = hardware_id_filter_;
    lock.unlock();
    return !filter || filter(id);
}

void CommonInterfaceEnumerator::notify_interface_added(std::unique_ptr<os_interface_t> os_interface) {
    if (const auto listener = lock_listener()) {
        listener->interface_added(std::move(os_interface));
    }
}

void CommonInterfaceEnumerator::notify_interface_removed(const std::wstring& id) {
    if (const auto listener = lock_listener()) {
        listener->interface_removed(id);
    }
}

void CommonInterfaceEnumerator::notify_enumerator_removed(const std::wstring& name) {
    if (const auto listener = lock_listener()) {
        listener->enumerator_removed(name);
    }
}

void CommonInterfaceEnumerator::notify_os_notification(const default_audio_device_notification_t& notification) {
    if (const auto listener = lock_listener()) {
        listener->os_notification(notification);
    }
}

void CommonInterfaceEnumerator::run_worker() {
    const deferred_call unsubscribe([this] { stop_enum(); });
    try {
        start_enum();
        track_interfaces();
    } catch (const std::exception& error) {
        log_error(L"CommonInterfaceEnumerator: {} interface tracking has ended: {}", name_, error.what());
    }
}

void CommonInterfaceEnumerator::set_listener(const std::shared_ptr<OsInterfaceListener>& listener) {
    const std::lock_guard lock(mutex_);
    listener_ = listener;
}

std::shared_ptr<OsInterfaceListener> CommonInterfaceEnumerator::lock_listener() const {
    const std::lock_guard lock(mutex_);
    return listener_.lock();
}

}  // namespace norv::ruvo
