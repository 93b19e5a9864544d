/*
 * Turns listener callbacks into texts that tests can compare, count and wait for. Callbacks about
 * a device go through record(), which puts the product name in front; payloads such as details,
 * components and settings land in recorders of their own. Callbacks may come from device threads
 * while a test waits on events, so a payload is stored before the text that announces it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devicelib/base/format.h"
#include "devicelib/base/text.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/model/device_listener.h"
#include "tests/support/recorder.h"

namespace test {

namespace ruvo = norv::ruvo;

/// Keeps a listener's calls as texts such as "Headset: state NotResponding". It keeps no device alive.
class EventLog : public ruvo::DeviceListener {
public:
    using DevicePtr = std::shared_ptr<ruvo::Device>;

    Recorder<std::string> events;
    Recorder<ruvo::device_details_t> details;
    Recorder<std::vector<ruvo::component_info_t>> components;

    /// The events of one product, without its name.
    std::vector<std::string> of(const std::string& product) const {
        std::vector<std::string> found;
        for (const std::string& event : events.all()) {
            // The separator is part of the match, so "A" does not pick up events of "AB". Cutting
            // size() + 2 characters turns "A: removed" into "removed".
            if (event.starts_with(product + ": ")) {
                found.push_back(event.substr(product.size() + 2));
            }
        }
        return found;
    }

    /// Waits for an event of a product and returns the device that was last added under that name.
    std::shared_ptr<ruvo::CDevice> wait_for(const std::string& product,
                                            const std::string& event = "components Definitive",
                                            std::size_t times = 1) const {
        // The default event closes a normal start, after "added" and "details". A null result
        // means that the wait timed out or that the device no longer exists.
        if (!events.wait_for(product + ": " + event, times)) {
            return nullptr;
        }
        std::shared_ptr<ruvo::CDevice> found;
        for (const auto& [name, device] : added_.all()) {
            // Later entries replace earlier ones, even when the later device has expired and
            // lock() gives null.
            found = name == product ? device.lock() : found;
        }
        return found;
    }

    std::size_t living_devices() const {
        // Counts additions rather than distinct devices: one that was announced twice counts twice
        // while it lives.
        return added_.count_if([](const auto& entry) { return !entry.second.expired(); });
    }

    void device_added(DevicePtr device) override {
        // Comes before the text, because wait_for() may wake on "added" and look the device up at
        // once. The cast is unchecked and relies on every announced device being a CDevice.
        added_.add({name_of(device), std::static_pointer_cast<ruvo::CDevice>(device)});
        record(device, L"added");
    }
    void device_removed(DevicePtr device) override { record(device, L"removed"); }
    void device_details_available(DevicePtr device, const ruvo::device_details_t& content) override {
        details.add(content);
        record(device, L"details");
    }
    void device_components_available(DevicePtr device, const std::vector<ruvo::component_info_t>& list,
                                     component_status_e status) override {
        components.add(list);
        record(device, L"components {}", status);
    }
    void device_state_changed(DevicePtr device, ruvo::device_state_e state) override {
        record(device, L"state {}", state);
    }
    void device_status_changed(DevicePtr device, ruvo::device_status_e status) override {
        record(device, L"status {}", status);
    }
    // Only some back ends have audio controls, which report whenever they like; so these are kept apart.
    void device_settings_changed(DevicePtr, const ruvo::settings_list_t& list) override { settings.add(list); }
    void device_connections_changed(DevicePtr device) override { record(device, L"connections"); }
    void device_notification(DevicePtr device, device_notification_e notification) override {
        record(device, L"{}", notification);
    }
    void os_notification(const ruvo::default_audio_device_notification_t& notification) override {
        // Concerns no device, so there is no name to file it under in events.
        default_endpoints.add(notification.endpoint_id);
    }
    // Carries no product prefix, so of() never returns it; look for it in events directly.
    void tracking_started() override { events.add("started"); }
    void tracking_stopped() override { events.add("stopped"); }

    Recorder<ruvo::settings_list_t> settings;
    Recorder<std::wstring> default_endpoints;

private:
    static std::string name_of(const DevicePtr& device) { return ruvo::to_utf8_string(device->get_product_name()); }

    template <class... Args>
    void record(const DevicePtr& device, std::wstring_view format, const Args&... arguments) {
        // For product "A", the format L"components {}" with Definitive becomes "A: components
        // Definitive", the text wait_for() expects by default.
        events.add(name_of(device) + ": " + ruvo::to_utf8_string(ruvo::format_text(format, arguments...)));
    }

    // Weak pointers, so that living_devices() can tell which devices the rest of the program still
    // holds.
    Recorder<std::pair<std::string, std::weak_ptr<ruvo::CDevice>>> added_;
};

}  // namespace test
