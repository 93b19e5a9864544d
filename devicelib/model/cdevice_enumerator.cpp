#include "devicelib/model/cdevice_enumerator.h"

#include <stdexcept>
#include <utility>

#include "devicelib/base/deferred_call.h"
#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/model/event_delivery.h"
#include "devicelib/vocabulary/device_filter.h"

namespace norv::ruvo {
namespace {

/// Tracking cannot be started again, so a report that fails must not take every later one with it.
void handle_report(const Action& report) {
    constexpr std::wstring_view failure = L"CDeviceEnumerator::track_devices: Dropping a report that failed: {}";
    try {
        report();
    } catch (const std::exception& error) {
        log_critical(failure, error.what());
    } catch (...) {
        log_critical(failure, "unknown");
    }
}

}  // namespace

CDeviceEnumerator::CDeviceEnumerator(const configuration_t& configuration,
                                     std::vector<std::unique_ptr<OSInterfaceEnumerator>> interface_enumerators,
                                     std::unique_ptr<DeviceFactoryForEnumerator> factory)
    : configuration_(configuration),
      factory_(std::move(factory)),
      interface_enumerators_(std::move(interface_enumerators)) {}

std::shared_ptr<CDevice> CDeviceEnumerator::create_device(const hardware_id_t& id, device_connection_e connection) {
    return factory_->create_device(weak_from_this(), id, connection);
}

void CDeviceEnumerator::add_listener(std::shared_ptr<DeviceListener> listener) {
    if (listener) {
        const std::lock_guard lock(listener_mutex_);
        listeners_.push_back(std::move(listener));
    }
}

void CDeviceEnumerator::remove_listener(std::shared_ptr<DeviceListener> listener) {
    const std::lock_guard lock(listener_mutex_);
    listeners_.remove(listener);
}

void CDeviceEnumerator::remove_all_listeners() {
    decltype(listeners_) removed;  // Destroyed after the lock has been released.
    const std::lock_guard lock(listener_mutex_);
    removed.swap(listeners_);
}

void CDeviceEnumerator::send_event(const enumerator_event_t& event, std::shared_ptr<CDevice> device) {
    const std::lock_guard lock(listener_mutex_);
    for (const auto& listener : listeners_) {
        deliver_event(event, device, *listener);
    }
}

void CDeviceEnumerator::os_notification(const default_audio_device_notification_t& notification) {
    const std::lock_guard lock(listener_mutex_);
    for (const auto& listener : listeners_) {
        listener->os_notification(notification);
    }
}

void CDeviceEnumerator::set_current_filter(std::shared_ptr<DeviceFilter> filter) {
    const std::lock_guard lock(filter_mutex_);
    if (filter_) {
        throw ruvo_exception(result_e::EnumerationAlreadyStarted, L"Enumeration filter already set");
    }
    hardware_id_filter_t predicate;
    if (filter) {
        predicate = [filter](const hardware_id_t& id) { return filter->match(id); };
    }
    interface_map_.set_hardware_id_filter(predicate);
    filter_ = std::move(filter);
    for (const auto& enumerator : interface_enumerators_) {
        enumerator->set_hardware_id_filter(predicate);
    }
}

std::shared_ptr<DeviceFilter> CDeviceEnumerator::get_current_filter() const {
    const std::lock_guard lock(filter_mutex_);
    return filter_;
}

std::list<std::shared_ptr<Device>> CDeviceEnumerator::enumerate_devices(std::shared_ptr<DeviceFilter> filter) {
    set_current_filter(std::move(filter));
    for (const auto& enumerator : interface_enumerators_) {
        enumerator->enumerate(shared_from_this());
    }
    while (const Action report = queue_.get_next_action(std::chrono::milliseconds::zero())) {
        report();
    }
    const auto devices = interface_map_.get_devices();
    return {devices.begin(), devices.end()};
}

void CDeviceEnumerator::start_device_tracking(std::shared_ptr<DeviceFilter> filter) {
    set_current_filter(std::move(filter));
    if (!worker_.start([this] { track_devices(); })) {
        throw std::logic_error("Device tracking already started");
    }
}

void CDeviceEnumerator::track_devices() {
    const deferred_call end_tracking([this] {
        for (const auto& enumerator : interface_enumerators_) {
            enumerator->stop();
        }
        send_event(enumerator_event_t(enumerator_event_e::StopTracking), nullptr);
    });
    try {
        send_event(enumerator_event_t(enumerator_event_e::StartTracking), nullptr);
        for (const auto& enumerator : interface_enumerators_) {
            enumerator->start(shared_from_this());
        }
        while (!worker_.stop_requested()) {
            if (const Action report = queue_.get_next_action()) {
                handle_report(report);
            }
        }
    } catch (const std::exception& error) {
        log_critical(L"CDeviceEnumerator::track_devices: Device tracking ends because of an exception: {}",
                     error.what());
    }
}

void CDeviceEnumerator::stop_device_tracking() {
    worker_.stop();
    queue_.clear();
    if (!configuration_.disable_nested_enumeration) {
        interface_map_.stop_nested_enumeration();
    }
}

void CDeviceEnumerator::shutdown_devices() {
    interface_map_.shutdown_devices();
}

result_e CDeviceEnumerator::apply_device_filter(const hardware_id_t& id) {
    const auto filter = get_current_filter();
    if (!filter) {
        log_warning(
            L"CDeviceEnumerator::apply_device_filter: No filter present, assuming nested device match for PID {:#x}",
            id.product_id);
        return result_e::Success;
    }
    if (!filter->match(id)) {
        log_warning(L"CDeviceEnumerator::apply_device_filter: Device filter did not match nested device with PID {:#x}",
                    id.product_id);
        return result_e::DeviceUnsupported;
    }
    log_debug(L"CDeviceEnumerator::apply_device_filter: Device filter accepted nested device with PID {:#x}",
              id.product_id);
    return result_e::Success;
}

void CDeviceEnumerator::add_nested_device(std::shared_ptr<CDevice> device) {
    if (configuration_.disable_nested_enumeration) {
        log_information(
            L"CDeviceEnumerator::add_nested_device:: Device {} not enumerated as nested enumeration is disabled",
            device->get_product_name());
        return;
    }
    interface_map_.add_nested_device(device);
}

void CDeviceEnumerator::remove_nested_device(std::shared_ptr<CDevice> device) {
    if (configuration_.disable_nested_enumeration) {
        log_information(
            L"CDeviceEnumerator::remove_nested_device:: Device {} is not removed as nested enumeration is disabled",
            device->get_product_name());
        return;
    }
    interface_map_.remove_device(device);
}

void CDeviceEnumerator::for_each_interface(const CDevice* device, const interface_visitor_t& visitor) {
    interface_map_.for_each_interface(device, visitor);
}

void CDeviceEnumerator::check_and_cleanup_removed_device(std::shared_ptr<CDevice> device) {
    post_to_map([device = std::move(device)](InterfaceMap& map) { map.remove_device(device); });
}

void CDeviceEnumerator::interface_added(std::unique_ptr<os_interface_t> os_interface) {
    // An action has to be copyable.
    const auto held = std::make_shared<std::unique_ptr<os_interface_t>>(std::move(os_interface));
    post_to_map([held](InterfaceMap& map) { map.interface_added(std::move(*held)); });
}

void CDeviceEnumerator::interface_removed(const std::wstring& id) {
    post_to_map([id](InterfaceMap& map) { map.interface_removed(id); });
}

void CDeviceEnumerator::enumerator_removed(const std::wstring& name) {
    post_to_map([name](InterfaceMap& map) { map.enumerator_removed(name); });
}

void CDeviceEnumerator::post_to_map(std::function<void(InterfaceMap&)> task) {
    queue_.post([weak_self = weak_from_this(), task = std::move(task)] {
        if (const auto self = weak_self.lock()) {
            task(self->interface_map_);
        }
    });
}

}  // namespace norv::ruvo
