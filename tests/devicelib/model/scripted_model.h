// An enumerator whose interfaces and device objects do what a test tells them, for what no real device would do.
#pragma once

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "devicelib/base/build_settings.h"
#include "devicelib/base/exception.h"
#include "devicelib/model/cdevice_enumerator.h"
#include "devicelib/vocabulary/device_filter.h"
#include "tests/devicelib/model/event_log.h"
#include "tests/devicelib/recording_sink.h"

namespace test {

inline constexpr std::uint16_t kMaker = ruvo::build_settings::usb_vendor_id;
inline constexpr ruvo::usage_t kCallControl{0xFFFF, 1};
inline constexpr ruvo::usage_t kMediaKeys{0x000C, 1};
inline constexpr wchar_t kSerial[] = L"1A2B3C4D5E6F7A8B";
inline constexpr std::chrono::hours kForever{1};

// The given usage becomes the whole usage list, so make_id(L"A", kMediaKeys) has no call-control
// usage left.
inline ruvo::hardware_id_t make_id(std::wstring product, ruvo::usage_t usage = kCallControl,
                                   std::uint16_t product_id = 0x0180, std::wstring serial = kSerial,
                                   std::uint16_t vendor_id = kMaker) {
    ruvo::hardware_id_t id(vendor_id, product_id);
    id.usages = {usage};
    id.product_name = std::move(product);
    id.serial_number = std::move(serial);
    return id;
}

/// Named "<device node>/<anything>". It has no face and does not keep its device present.
class FakeInterface : public ruvo::os_interface_t {
public:
    explicit FakeInterface(std::wstring name, ruvo::hardware_id_t id = {})
        : name_(std::move(name)), id_(std::move(id)) {}

    const ruvo::hardware_id_t& query_hardware_id() override { return id_; }
    const ruvo::hardware_id_t& get_hardware_id() const override { return id_; }
    std::wstring get_path() const override { return name_; }
    std::wstring get_device_instance_id() const override { return name_; }
    bool is_monitored() const override { return false; }
    // Compares the other path with this name up to and including its slash: for "a/hid" the prefix
    // is "a/", which matches "a/raw" but not "ab/raw". A name needs its slash, because without one
    // find gives npos, npos + 1 wraps to 0 and the empty prefix matches every path.
    bool is_same_device(const os_interface_t& other) const override {
        return other.get_path().starts_with(name_.substr(0, name_.find(L'/') + 1));
    }

    // Expires with the interface as long as no one copies the shared pointer. settle() watches it
    // through a weak pointer to learn when the enumerator has dropped its marker.
    std::shared_ptr<int> lifetime = std::make_shared<int>();

private:
    const std::wstring name_;
    const ruvo::hardware_id_t id_;
};

/// Opening it fails with its name, which tells a test which interface was chosen.
class FakeHid : public FakeInterface, public ruvo::hid_interface_t, public ruvo::raw_interface_t {
public:
    using FakeInterface::FakeInterface;

    bool is_monitored() const override { return true; }
    std::list<ruvo::usage_t> get_usages() const override { return get_hardware_id().usages; }
    std::unique_ptr<ruvo::HIDDeviceIO> create_hid_io() override { throw opened(L"hid"); }
    std::unique_ptr<ruvo::RawDeviceIO> create_raw_io() override { throw opened(L"raw"); }

protected:
    // The text is the way of opening plus the path, so opening "a/1" through create_raw_io reports
    // "raw a/1".
    ruvo::ruvo_exception opened(const std::wstring& how) const {
        return {ruvo::result_e::IoError, how + L" " + get_path()};
    }
};

class FakeEndpoint : public FakeInterface, public ruvo::audio_endpoint_interface_t {
public:
    using FakeInterface::FakeInterface;

    std::wstring get_endpoint_id() const override { return get_path(); }
};

/// A device kind whose steps are functions. Set them before its thread starts.
class ScriptedDevice : public ruvo::CDevice {
public:
    using CDevice::CDevice;
    using CDevice::details;
    using CDevice::set_definite_component_timeout;
    using CDevice::set_pending_update;

    std::function<void()> on_initialize_io = [] {};
    std::function<void()> on_query_details = [] {};
    // The one step that still does the base class's work by default. The qualified name calls the
    // base version directly; a plain call would reach the override below, which calls this
    // function again without end.
    std::function<void()> on_finish = [this] { CDevice::finish_pending_actions(); };
    std::function<void()> on_endpoint_lost = [] {};
    // Holds the endpoint calls in order of arrival, "+" before an added id and "-" before a
    // removed one.
    Recorder<std::wstring> endpoints;

    void initialize_io() override { on_initialize_io(); }
    void query_details() override { on_query_details(); }
    void finish_pending_actions() override { on_finish(); }
    void on_adding_audio_endpoint(const std::wstring& id) override { endpoints.add(L"+" + id); }
    void on_removing_audio_endpoint(const std::wstring& id) override {
        // Recorded before the hook runs, so the entry is there even while a hook blocks or after
        // it throws.
        endpoints.add(L"-" + id);
        on_endpoint_lost();
    }
};

class ScriptedModel : public testing::Test {
protected:
    ScriptedModel() { make_enumerator({}); }

    // Everything is stopped here, while all members still exist: the factory reaches back into
    // prepare and created, which are declared after the enumerator and so destroyed before it. The
    // loose devices need their own shutdown because the enumerator did not create them.
    ~ScriptedModel() override {
        enumerator->stop_device_tracking();
        enumerator->shutdown_devices();
        for (const auto& device : loose_devices_) {
            device->shutdown();
        }
    }

    // Passes an empty list of OS enumerators, so interfaces arrive only through the test's own
    // reports. A test that needs another configuration calls this before it adds anything, since a
    // new enumerator starts without the old one's interfaces.
    void make_enumerator(const ruvo::DeviceEnumerator::configuration_t& configuration) {
        enumerator = std::make_shared<ruvo::CDeviceEnumerator>(
            configuration, std::vector<std::unique_ptr<ruvo::OSInterfaceEnumerator>>(),
            std::make_unique<Factory>(*this));
        enumerator->add_listener(listener);
    }

    /// Wants what has the call-control usage.
    static std::shared_ptr<ruvo::DeviceFilter> callcontrol_filter() {
        ruvo::hardware_id_t pattern(kCallControl);
        pattern.vendor_id = kMaker;
        return ruvo::DeviceFilter::create_default_filter({pattern});
    }

    /// A device that reports to the listener but is not in the interface map.
    std::shared_ptr<ScriptedDevice> make_device(
        const ruvo::hardware_id_t& id = make_id(L"A"),
        ruvo::device_connection_e connection_type = ruvo::device_connection_e::USB) {
        // emplace_back returns the stored pointer, so the fixture keeps a share and can shut the
        // device down even if the test has dropped its own.
        return loose_devices_.emplace_back(std::make_shared<ScriptedDevice>(
            enumerator, id, ruvo::device_family_e::Qtil, ruvo::CDevice::audio_option_e::WithoutAudio, connection_type));
    }

    // Returns after the enumerator has dealt with the report, so results can be checked at once.
    // With no id given the interface carries an empty one, not make_id's defaults.
    template <class Interface = FakeHid>
    void add(const std::wstring& name, const ruvo::hardware_id_t& id = {}) {
        enumerator->interface_added(std::make_unique<Interface>(name, id));
        settle();
    }

    void remove(const std::wstring& name) {
        enumerator->interface_removed(name);
        settle();
    }

    /// Waits until the enumerator's thread has dealt with everything reported so far.
    void settle() {
        // Relies on reports being handled in order: once the marker's removal has destroyed it,
        // everything reported earlier is done. The node "marker/" is therefore reserved. A failed
        // ASSERT leaves only settle(); the caller carries on in a test already marked as failed.
        auto marker = std::make_unique<FakeInterface>(L"marker/");
        const std::weak_ptr<int> lifetime = marker->lifetime;
        enumerator->interface_added(std::move(marker));
        enumerator->interface_removed(L"marker/");
        ASSERT_TRUE(wait_until([&] { return lifetime.expired(); }));
    }

    RecordingSink log;
    const std::shared_ptr<EventLog> listener = std::make_shared<EventLog>();
    std::shared_ptr<ruvo::CDeviceEnumerator> enumerator;

    /// What the factory has made, and how it makes the next.
    Recorder<std::shared_ptr<ScriptedDevice>> created;
    // Used for each device the factory makes, in place of the connection type the enumerator
    // passes to it.
    ruvo::device_connection_e connection = ruvo::device_connection_e::USB;
    std::function<void(ScriptedDevice&)> prepare = [](ScriptedDevice&) {};

private:
    struct Factory : ruvo::DeviceFactoryForEnumerator {
        explicit Factory(ScriptedModel& fixture) : owner(fixture) {}

        std::shared_ptr<ruvo::CDevice> create_device(const std::weak_ptr<ruvo::EnumerationDeviceInterface>& home,
                                                     const ruvo::hardware_id_t& id,
                                                     ruvo::device_connection_e) override {
            const auto device = std::make_shared<ScriptedDevice>(
                home, id, ruvo::device_family_e::Qtil, ruvo::CDevice::audio_option_e::WithoutAudio, owner.connection);
            // Comes before the device is handed over, so functions set here are in place before
            // the enumerator can start it.
            owner.prepare(*device);
            owner.created.add(device);
            return device;
        }

        ScriptedModel& owner;
    };

    std::vector<std::shared_ptr<ScriptedDevice>> loose_devices_;
};

}  // namespace test
