/*
 * Connects a simulated light to a controller through the real device library. Plugging in a light
 * waits for Finder, a listener that records devices as their details arrive. Reports then go
 * straight into the controller, and the outcome is read back as text from the simulated light.
 * Tasks that the controller posts wait in the executor until the test's own thread runs them.
 */
#include "tests/busylight/light_fixture.h"

#include <cstdio>

#include "devicelib/model/device_listener.h"
#include "devicelib/vocabulary/device_filter.h"

namespace velk_sdk::busylight {

using namespace norv::ruvo;

std::string Describe(const sim::LightState& state) {
    using Mode = sim::LightState::Mode;
    using Ringer = sim::LightState::Ringer;
    // Six hex digits and the terminator: red 255, green 0 and blue 0 give "FF0000".
    char color[7];
    std::snprintf(color, sizeof color, "%02X%02X%02X", state.color.red, state.color.green, state.color.blue);
    const char* pattern = state.mode == Mode::Off      ? " off"
                          : state.mode == Mode::Steady ? " steady"
                          : state.mode == Mode::Breath ? " pulse"
                          : state.on_ms == 600         ? " long-flash"
                                                       : " flash";
    const char* ringer = state.ringer == Ringer::Silent ? "" : state.ringer == Ringer::Repeat ? " ringing" : " once";
    return std::string(color) + pattern + ringer;
}

BLConfigurationSettings DefaultSettings() {
    BLConfigurationSettings settings;
    settings.ringVolume = "High";
    settings.source = "Softphone Integration";
    return settings;
}

// Takes a device as found when its details are available, not when it is added; the other events
// are ignored.
class LightFixture::Finder : public DeviceListener {
public:
    using DevicePtr = std::shared_ptr<Device>;

    test::Recorder<DevicePtr> ready;

    void device_details_available(DevicePtr device, const device_details_t&) override { ready.add(device); }

    void device_added(DevicePtr) override {}
    void device_removed(DevicePtr) override {}
    void device_components_available(DevicePtr, const std::vector<component_info_t>&, component_status_e) override {}
    void device_state_changed(DevicePtr, device_state_e) override {}
    void device_status_changed(DevicePtr, device_status_e) override {}
    void device_settings_changed(DevicePtr, const settings_list_t&) override {}
    void device_connections_changed(DevicePtr) override {}
    void device_notification(DevicePtr, device_notification_e) override {}
    void os_notification(const default_audio_device_notification_t&) override {}
    void tracking_started() override {}
    void tracking_stopped() override {}
};

LightFixture::LightFixture() : finder_(std::make_shared<Finder>()), enumerator_(DeviceEnumerator::create({})) {
    // The listener is in place before tracking starts, so it misses no report. The light comes
    // last because PlugLight waits for that listener.
    enumerator_->add_listener(finder_);
    enumerator_->start_device_tracking(DeviceFilter::get_device_filter(device_filter_type_e::CallControl));
    first = PlugLight();
}

void LightFixture::TearDown() {
    // The references to the controller and the device go before the library shuts its devices
    // down. The desk is asked for problems last, so that those of the shutdown count too.
    controller.reset();
    first.device.reset();
    enumerator_->stop_device_tracking();
    enumerator_->shutdown_devices();
    enumerator_.reset();
    finder_.reset();
    EXPECT_THAT(desk.problems(), testing::IsEmpty());
}

void LightFixture::Start(bool shared_table) {
    // Timing is handed over here, so a test that changes `timing` has to call Start afterwards.
    controller = CBLController::Create(log, shared_table, executor, timing);
    controller->AddDevice(first.device);
}

LightFixture::PluggedLight LightFixture::PlugLight() {
    const auto light = desk.plug_light();
    EXPECT_TRUE(test::wait_until([this] { return !finder_->ready.all().empty(); }));
    // take() empties the recorder, so that the next call waits for its own light. If none came in
    // time, at(0) throws.
    return {light, finder_->ready.take().at(0)};
}

void LightFixture::Report(const std::string& softphone, int call_state, const std::string& presence) {
    // The first flag announces a message and the second says that the softphone is presenting.
    controller->HandleStateInfo({false, false, softphone, presence, call_state});
}

void LightFixture::ReportMessage(const std::string& softphone, int call_state) {
    controller->HandleStateInfo({true, false, softphone, "", call_state});
}

testing::AssertionResult LightFixture::ComesToShow(const std::string& expected) {
    const bool shown = test::wait_until([&] {
        // Run again at each poll, because a timer may post its task after an earlier poll has
        // emptied the queue.
        executor->Run();
        return Shown() == expected;
    });
    return shown ? testing::AssertionSuccess() : testing::AssertionFailure() << "the light shows " << Shown();
}

}  // namespace velk_sdk::busylight
