// Both interface enumerators together, as `DeviceEnumerator::create` combines them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devicelib/io/video_settings.h"
#include "devicelib/model/device_enumerator.h"
#include "devicelib/vocabulary/device_filter.h"
#include "tests/devicelib/model/event_log.h"
#include "tests/devicelib/windows/machine_fixture.h"
#include "tests/sim/windows/camera.h"

namespace norv::ruvo {
namespace {

constexpr char kHeadset[] = "Velk Headset";

// Runs the real device enumerator against a simulated machine and watches it through one event
// log. Each test must create the enumerator, either through start_tracking() or by itself, because
// TearDown uses it without a null check.
class CompositeDeviceTest : public test::EitherWindowsTest {
protected:
    void TearDown() override {
        // Tracking stops first, then the devices shut down and the enumerator goes, all before the
        // base class takes the simulated machine down.
        enumerator->stop_device_tracking();
        enumerator->shutdown_devices();
        enumerator.reset();
        MachineTest::TearDown();
    }

    /// Wants every device, so that nothing is left out merely by the filter.
    void start_tracking() {
        enumerator = DeviceEnumerator::create({});
        // The listener is added before tracking starts, so that events of the first scan reach it
        // too.
        enumerator->add_listener(listener);
        enumerator->start_device_tracking(DeviceFilter::create_default_filter({hardware_id_t()}));
    }

    std::size_t devices_added() const {
        // Counts additions of any device, whatever its name, so a second device made from the
        // speakers or the Bluetooth pairing would raise the number.
        return listener->events.count_if([](const std::string& event) { return event.ends_with(": added"); });
    }

    static std::wstring endpoint_name(Device& device, audio_endpoint_e type) {
        std::wstring name;
        EXPECT_EQ(device.get_audio_endpoint_name(type, name), result_e::Success);
        return name;
    }

    const std::shared_ptr<test::EventLog> listener = std::make_shared<test::EventLog>();
    std::shared_ptr<DeviceEnumerator> enumerator;
};

TEST_ON_EITHER_WINDOWS(CompositeDeviceTest);

TEST_P(CompositeDeviceTest, AHeadsetIsOneDeviceWithItsFriendlyNamesAndWhatIsNotOnUsbIsNone) {
    // Neither these speakers nor the Bluetooth pairing below may turn into a device, as neither is
    // attached over USB.
    const std::wstring built_in = machine.add_built_in_speakers();
    const auto headset = desk.plug_headset();
    machine.pair_over_bluetooth(headset);
    start_tracking();
    for (std::size_t plugging = 1; plugging <= 2; ++plugging) {
        desk.plug(headset);
        // Events pile up over both passes. Waiting for the occurrence numbered by the pass keeps
        // the second pass from being satisfied by an event of the first.
        const auto device = listener->wait_for(kHeadset, "details", plugging);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->get_serial_number(), headset->model().serial);
        EXPECT_EQ(endpoint_name(*device, audio_endpoint_e::Capture), L"Microphone (Velk Headset)");
        EXPECT_EQ(endpoint_name(*device, audio_endpoint_e::Render), L"Speakers (Velk Headset)");
        // The defaults follow the scan, so by now the built-in speakers have been looked at.
        ASSERT_TRUE(listener->default_endpoints.wait_for(built_in));

        desk.unplug(headset);
        ASSERT_TRUE(listener->events.wait_for("Velk Headset: removed", plugging));
        // One addition per plugging means that the HID and audio interfaces were joined into a
        // single device each time.
        EXPECT_EQ(devices_added(), plugging);
    }
}

TEST_P(CompositeDeviceTest, AVolumeChangeReachesTheListenerThoughTheOtherEndpointIsBroken) {
    sim::CoreAudio& audio = machine.audio;
    desk.plug_headset();
    // Only the speakers fail here; the microphone of the same headset keeps answering.
    audio.fail("IMMDevice::GetDataFlow", audio.find(L"Speakers (Velk Headset)"));
    start_tracking();
    const auto device = listener->wait_for(kHeadset, "details");
    ASSERT_TRUE(device);
    // The name is asked for before the level changes, so the capture endpoint is known to have
    // been reached by then.
    EXPECT_EQ(endpoint_name(*device, audio_endpoint_e::Capture), L"Microphone (Velk Headset)");

    audio.set_level(audio.find(L"Microphone (Velk Headset)"), sim::kMasterVolume, {0.8f, true});
    // The simulated level runs from 0 to 1 and is reported against a maximum of 100, so 0.8
    // arrives as 80. Level and mute come together in one notification, as a change of the
    // recording feature because the endpoint captures.
    const volume_level_t changed{.level_known = true, .mute_known = true, .muted = true, .level = 80, .maximum = 100};
    EXPECT_TRUE(listener->settings.wait_for({{device_feature_e::MasterRecording, changed}}));
}

TEST_P(CompositeDeviceTest, ARemovedDeviceStopsListeningToTheEndpointsThatOutlastIt) {
    desk.plug_headset();
    start_tracking();
    const auto device = listener->wait_for(kHeadset);
    ASSERT_TRUE(device);
    // Start-up has waited for the microphone only.
    ASSERT_EQ(endpoint_name(*device, audio_endpoint_e::Render), L"Speakers (Velk Headset)");
    // More than one registration means that the device itself listens to endpoints, in addition to
    // the enumerator.
    EXPECT_GT(machine.audio.registrations(), 1u);

    // The headset stays plugged in, so its endpoints live on and the registrations can only go
    // away because the device gives them up.
    device->remove();
    EXPECT_EQ(machine.audio.registrations(), 1u);  // That of the endpoint enumerator.
}

TEST_P(CompositeDeviceTest, WithoutTheEndpointEnumeratorCoreAudioIsNotTouched) {
    desk.plug_headset();
    // Discards what plugging in the headset has recorded, so that the next check sees the calls of
    // create() alone.
    machine.audio.take_calls();
    enumerator = DeviceEnumerator::create({.disable_audio_endpoints = 1});
    EXPECT_THAT(machine.audio.take_calls(), testing::IsEmpty());

    enumerator->add_listener(listener);
    enumerator->start_device_tracking(DeviceFilter::create_default_filter({hardware_id_t()}));
    // The headset is still found without its audio endpoints, since its other interfaces are
    // enough to make a device.
    EXPECT_TRUE(listener->wait_for(kHeadset, "added"));
    EXPECT_EQ(machine.audio.registrations(), 0u);
}

TEST_P(CompositeDeviceTest, ACamerasSettingsAreReachedThroughItsDevice) {
    const auto camera = std::make_shared<sim::Camera>();
    // Control 0 of the VideoProcAmp set is the one that is read back below as brightness.
    camera->add_control(sim::Camera::Set::VideoProcAmp, 0, {.value = 42});
    desk.plug(camera);
    camera->install_driver();
    start_tracking();
    const auto device = listener->wait_for("Velk Camera", "added");
    ASSERT_TRUE(device);

    // The feature is filled in by the caller and selects the setting; get_setting() adds the value
    // to the same object.
    video_value_t brightness{video_feature_e::Brightness};
    EXPECT_EQ(device->create_video_settings_interface()->get_setting(brightness), result_e::Success);
    EXPECT_EQ(brightness.value, 42);
}

}  // namespace
}  // namespace norv::ruvo
