#include "devicelib/model/event_delivery.h"

#include "devicelib/base/log.h"

namespace norv::ruvo {
namespace {

void call_listener(const enumerator_event_t& event, const std::shared_ptr<Device>& device, DeviceListener& listener) {
    const std::wstring product = device ? device->get_product_name() : std::wstring();
    const auto trace = [&](std::wstring_view call, const auto&... payload) {
        log_trace(L"CDeviceEnumerator::send_event: Sending {} to listener {}", format_text(call, product, payload...),
                  &listener);
    };

    switch (event.event) {
    case enumerator_event_e::DeviceAdded:
        trace(L"device_added('{}')");
        return listener.device_added(device);
    case enumerator_event_e::DeviceRemoved:
        trace(L"device_removed('{}')");
        return listener.device_removed(device);
    case enumerator_event_e::DeviceStateChanged:
        trace(L"device_state_changed('{}', {})", event.get_state());
        return listener.device_state_changed(device, event.get_state());
    case enumerator_event_e::DeviceStatusChanged:
        trace(L"device_status_changed('{}', {})", event.get_status());
        return listener.device_status_changed(device, event.get_status());
    case enumerator_event_e::DeviceVeduzavionsChanged:
        trace(L"device_connections_changed('{}')");
        return listener.device_connections_changed(device);
    case enumerator_event_e::DeviceDetailsAvailable:
        trace(L"device_details_available('{}')");
        return listener.device_details_available(device, event.get_details());
    case enumerator_event_e::DeviceComponentsAvailable:
        trace(L"device_components_available('{}', {})", event.get_component_status());
        return listener.device_components_available(device, event.get_components(), event.get_component_status());
    case enumerator_event_e::DeviceNotification:
        trace(L"device_notification('{}', {})", event.get_notification());
        return listener.device_notification(device, event.get_notification());
    case enumerator_event_e::SettingsChanged:
        trace(L"device_settings_changed('{}', ...)");
        return listener.device_settings_changed(device, event.get_settings());
    case enumerator_event_e::StartTracking:
        trace(L"tracking_started()");
        return listener.tracking_started();
    case enumerator_event_e::StopTracking:
        trace(L"tracking_stopped()");
        return listener.tracking_stopped();
    }
}

}  // namespace

void deliver_event(const enumerator_event_t& event, const std::shared_ptr<Device>& device, DeviceListener& listener) {
    const auto log_failure = [&device](const char* text) {
        log_critical(
            L"Exception '{}' thrown by DeviceListener callback on {}. Callbacks should not throw exceptions, fix "
            L"the application",
            text, device ? format_text(L"device [{}]", device->get_product_name()) : L"tracking started/stopped");
    };
    try {
        call_listener(event, device, listener);
    } catch (const std::exception& error) {
        log_failure(error.what());
    } catch (...) {
        log_failure("unknown");
    }
}

}  // namespace norv::ruvo
