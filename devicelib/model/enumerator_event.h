#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "devicelib/model/setting_value.h"
#include "devicelib/vocabulary/device_details.h"
#include "devicelib/vocabulary/device_enums.h"
#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo {

/// One event on its way to the listeners. The payload decides the kind; asking for a payload that the event does not
/// hold throws `std::bad_variant_access`.
struct enumerator_event_t {
    using event_e = enumerator_event_e;

    /// For the kinds without a payload.
    explicit enumerator_event_t(event_e kind) : event(kind) {}
    explicit enumerator_event_t(device_details_t details)
        : event(event_e::DeviceDetailsAvailable), payload_(std::move(details)) {}
    enumerator_event_t(std::vector<component_info_t> components, component_status_e status)
        : event(event_e::DeviceComponentsAvailable), payload_(components_t{std::move(components), status}) {}
    explicit enumerator_event_t(device_state_e state) : event(event_e::DeviceStateChanged), payload_(state) {}
    explicit enumerator_event_t(device_status_e status) : event(event_e::DeviceStatusChanged), payload_(status) {}
    explicit enumerator_event_t(settings_list_t settings)
        : event(event_e::SettingsChanged), payload_(std::move(settings)) {}
    explicit enumerator_event_t(device_notification_e notification)
        : event(event_e::DeviceNotification), payload_(notification) {}

    const device_details_t& get_details() const { return std::get<device_details_t>(payload_); }
    const std::vector<component_info_t>& get_components() const { return std::get<components_t>(payload_).first; }
    component_status_e get_component_status() const { return std::get<components_t>(payload_).second; }
    device_state_e get_state() const { return std::get<device_state_e>(payload_); }
    device_status_e get_status() const { return std::get<device_status_e>(payload_); }
    const settings_list_t& get_settings() const { return std::get<settings_list_t>(payload_); }
    device_notification_e get_notification() const { return std::get<device_notification_e>(payload_); }

    event_e event;

private:
    using components_t = std::pair<std::vector<component_info_t>, component_status_e>;

    std::variant<std::monostate, device_details_t, components_t, device_state_e, device_status_e, settings_list_t,
                 device_notification_e>
        payload_;
};

}  // namespace norv::ruvo
