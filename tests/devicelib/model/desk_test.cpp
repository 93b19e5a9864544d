// The real enumerator and the real device kinds on the simulated desk.

#include "tests/sim/desk.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

#include "devicelib/io/busylight.h"
#include "devicelib/io/call_control.h"
#include "devicelib/io/usb_io.h"
#include "devicelib/model/device_enumerator.h"
#include "devicelib/model/device_kinds.h"
#include "devicelib/vocabulary/device_filter.h"
#include "tests/devicelib/model/event_log.h"
#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using test::thrown_by;
using test::wait_until;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAre;

constexpr char kHeadset[] = "Velk Headset";
constexpr char kLight[] = "Velk Busylight";

class OnTheDesk : public testing::Test {
protected:
    ~OnTheDesk() override {
        enumerator.reset();
        // A device's thread holds its device, so this also tells that none of them is left.
        EXPECT_EQ(listener->living_devices(), 0u);
        EXPECT_THAT(desk.problems(), IsEmpty());
    }

    static std::shared_ptr<DeviceFilter> filter() {
        return DeviceFilter::create_default_filter(
            {hardware_id_t(usage_t{0xFFFF, 1}), hardware_id_t(usage_t{0xFF58, 1}), hardware_id_t(usage_t{0xFF00, 1})});
    }

    void create() {
        enumerator = DeviceEnumerator::create({});
        enumerator->add_listener(listener);
    }

    void start() {
        create();
        enumerator->start_device_tracking(filter());
    }

    void stop() {
        enumerator->stop_device_tracking();
        enumerator->shutdown_devices();
        enumerator.reset();
    }

    [[nodiscard]] bool wait_for_log(std::string_view text) {
        return wait_until([&] { return log.contains(text); });
    }

    sim::Desk desk;
    test::RecordingSink log;
    const std::shared_ptr<test::EventLog> listener = std::make_shared<test::EventLog>();
    std::shared_ptr<DeviceEnumerator> enumerator;
};

TEST_F(OnTheDesk, AHeadsetOfSeveralInterfacesIsOneDeviceThatIsRemovedOnce) {
    start();
    const auto headset = desk.plug_headset({.serial = L"1A2B3C4D5E6F7A8B"});
    const auto device = listener->wait_for(kHeadset);
    ASSERT_TRUE(device);

    EXPECT_EQ(device->get_instance_id(), L"usb\\Velk_Headset#1A2B3C4D5E6F7A8B");
    EXPECT_EQ(device->get_role(), device_role_e::Headset);
    EXPECT_TRUE(device->supports_callcontrol());
    EXPECT_FALSE(device->create_busylight_interface());
    ASSERT_TRUE(wait_until([&] { return device->get_hid_usages().size() == 2; }));
    EXPECT_THAT(device->get_hid_usages(), UnorderedElementsAre(usage_t{0x0C, 1}, usage_t{0xFFFF, 1}));
    EXPECT_EQ(listener->details.all().at(0).device_id, L"1A2B3C4D5E6F7A8B");

    std::wstring name;
    EXPECT_EQ(device->get_audio_endpoint_name(audio_endpoint_e::Render, name), result_e::Success);
    EXPECT_EQ(name, L"Speakers (Velk Headset)");
    std::wstring render_id;
    std::wstring capture_id;
    EXPECT_EQ(device->get_audio_endpoint_id(audio_endpoint_e::Render, render_id), result_e::Success);
    EXPECT_EQ(device->get_audio_endpoint_id(audio_endpoint_e::Capture, capture_id), result_e::Success);
    EXPECT_NE(render_id, capture_id);

    desk.unplug(headset);
    ASSERT_TRUE(listener->wait_for(kHeadset, "removed"));
    EXPECT_EQ(device->check_state(), result_e::DeviceRemoved);
    EXPECT_EQ(device->get_audio_endpoint_name(audio_endpoint_e::Capture, name), result_e::Success);
    EXPECT_EQ(name, L"Microphone (Velk Headset)");
    EXPECT_EQ(thrown_by([&] { device->create_callcontrol_interface(); }), "1006 Could not find CallControl interface");
    EXPECT_FALSE(log.contains("[2/30]"));

    stop();
    EXPECT_THAT(listener->events.all(),
                ElementsAre("started", "Velk Headset: added", "Velk Headset: details",
                            "Velk Headset: components Definitive", "Velk Headset: removed", "stopped"));
}

TEST_F(OnTheDesk, EachProductExchangesReportsUnderItsOwnIds) {
    struct Case {
        uint16_t product_id;
        uint8_t in;
        uint8_t out;
        bool shifted = false;
        bool detectable = false;
        bool audio_mode = false;
    };
    const Case cases[] = {
        {0x0180, 2, 2},
        {0x0026, 2, 2},
        {0x0280, 2, 2},
        {0x0780, 2, 2},
        {0x0980, 2, 2},
        {0x0045, 4, 5},
        {0x0052, 5, 5},
        {0x0054, 5, 5, true},
        {0x0080, 4, 5, false, false, true},
        {0x7001, 7, 9, false, true},
    };
    start();
    for (const Case& c : cases) {
        const std::string product = "Product " + std::to_string(c.product_id);
        SCOPED_TRACE(product);
        const auto headset = desk.plug_headset({.product_id = c.product_id,
                                                .product = {product.begin(), product.end()},
                                                .input_report_id = c.in,
                                                .output_report_id = c.out,
                                                .declares_hook_usages = c.detectable,
                                                .shifted_input = c.shifted});
        const auto device = listener->wait_for(product);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->get_callcontrol_features().audio_mode_supported, c.audio_mode);
        const auto channel = device->create_callcontrol_interface();

        EXPECT_EQ(channel->send_output(0x09, test::kPatience), result_e::Success);
        EXPECT_THAT(headset->outputs().all(), ElementsAre(0x09));
        headset->send_input(0x08);
        uint8_t input = 0;
        EXPECT_EQ(channel->receive_input(input, test::kPatience), result_e::Success);
        EXPECT_EQ(input, 0x08);
    }
}

TEST_F(OnTheDesk, TheVendorAndProductDecideTheKindOfDevice) {
    const auto light = desk.plug_light({.usb_serial = L"", .firmware = {2, 5, 11}});
    desk.plug_headset({.vendor_id = 0x4321, .product = L"Stranger"});
    desk.plug_headset({.product_id = 0x7001, .declares_hook_usages = false});
    start();

    const auto busylight = listener->wait_for(kLight);
    ASSERT_TRUE(busylight);
    EXPECT_EQ(busylight->get_device_family(), device_family_e::Kel);
    EXPECT_TRUE(busylight->supports_busylight());
    const component_info_t firmware = busylight->make_main_component_info();
    EXPECT_EQ(firmware.device_id, light->model().serial);
    EXPECT_EQ(firmware.version, L"2.5.11");
    EXPECT_THAT(listener->components.all(), testing::Contains(ElementsAre(firmware)));

    const auto stranger = listener->wait_for("Stranger");
    ASSERT_TRUE(stranger);
    std::wstring name = L"stale";
    EXPECT_EQ(stranger->get_audio_endpoint_name(audio_endpoint_e::Capture, name), result_e::FeatureUnsupported);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(stranger->get_role(), device_role_e::Unknown);
    EXPECT_FALSE(stranger->supports_callcontrol());
    EXPECT_EQ(thrown_by([&] { stranger->create_callcontrol_interface(); }), "1001 Not supported vendor id");

    const auto unlisted = listener->wait_for(kHeadset);
    ASSERT_TRUE(unlisted);
    EXPECT_THAT(thrown_by([&] { unlisted->create_callcontrol_interface(); }), StartsWith("1001 Not supported device"));
}

TEST_F(OnTheDesk, AHeadsetWithoutAudioIsAnnouncedOnceTheWaitForItsMicrophoneIsOver) {
    desk.plug_headset({.has_audio = false});
    start();
    ASSERT_TRUE(listener->wait_for(kHeadset, "details"));
    EXPECT_TRUE(log.contains("Unable to cache the Capture audio endpoint name: EndpointNotFound"));
}

TEST_F(OnTheDesk, OneEnumerationReturnsThePresentDevicesAndStartsThem) {
    desk.plug_headset();
    desk.plug_light();
    create();
    EXPECT_EQ(enumerator->enumerate_devices(filter()).size(), 2u);
    EXPECT_TRUE(listener->wait_for(kHeadset));
    EXPECT_TRUE(listener->wait_for(kLight));
    EXPECT_EQ(listener->events.count("started"), 0u);
}

TEST_F(OnTheDesk, ADeviceReturnsFromAPlannedRebootAsTheSameObject) {
    const auto headset = desk.plug_headset();
    start();
    const auto device = listener->wait_for(kHeadset);
    ASSERT_TRUE(device);

    device->request_reboot(reboot_reason_e::FirmwareUpdate);
    auto wait = std::async(std::launch::async, [&] { device->await_planned_reboot(test::kPatience); });
    desk.unplug(headset);
    ASSERT_TRUE(wait_until([&] { return device->get_hid_usages().empty(); }));
    sim::Description updated = headset->description();
    updated.release = 0x0200;
    headset->redescribe(updated);
    desk.plug(headset);
    wait.get();

    EXPECT_EQ(device->get_bcd_device(), 0x0200);
    EXPECT_EQ(device->create_callcontrol_interface()->send_output(0x02, test::kPatience), result_e::Success);
    EXPECT_EQ(headset->outputs().last(), 0x02);
    EXPECT_THAT(listener->of(kHeadset), ElementsAre("added", "details", "components Definitive",
                                                    "DeviceRebootingForUpdate", "DeviceRebootedForUpdate"));

    desk.unplug(headset);
    EXPECT_TRUE(listener->wait_for(kHeadset, "removed"));
}

TEST_F(OnTheDesk, UnpluggingEndsAStartUpThatIsWaiting) {
    const auto headset = desk.plug_headset({.has_audio = false});
    start();
    ASSERT_TRUE(wait_for_log("Waiting for audio endpoint name"));
    desk.unplug(headset);
    ASSERT_TRUE(listener->events.wait_for("Velk Headset: removed"));
    EXPECT_THAT(listener->of(kHeadset), ElementsAre("added", "removed"));
    EXPECT_FALSE(log.contains("Timeout waiting for audio endpoint"));
}

TEST_F(OnTheDesk, StoppingEndsEveryWaitAtOnce) {
    const auto silent_light = std::make_shared<sim::Light>();
    silent_light->hold_answers();
    desk.plug(silent_light);
    const auto rebooting = desk.plug_headset({.product = L"Rebooting"});
    desk.plug_headset({.product = L"Searched"});
    start();
    const auto away = listener->wait_for("Rebooting");
    const auto searched = listener->wait_for("Searched");
    ASSERT_TRUE(away && searched);

    away->request_reboot(reboot_reason_e::Settings);
    auto reboot = std::async(std::launch::async, [&] { return thrown_by([&] { away->await_planned_reboot(1h); }); });
    desk.unplug(rebooting);
    EXPECT_TRUE(wait_until([&] { return away->get_hid_usages().empty() && silent_light->packets().count() > 0; }));
    desk.plug_headset({.product = L"Deaf", .has_audio = false});
    EXPECT_TRUE(listener->wait_for("Deaf", "added"));
    auto search = std::async(std::launch::async, [&] { return thrown_by([&] { searched->create_dfu_interface(); }); });
    EXPECT_TRUE(wait_for_log("retrying [1/30]"));

    stop();

    EXPECT_THAT(reboot.get(), StartsWith("1013 ReturnedDeviceState::wait_for_return: Wait was cancelled."));
    EXPECT_EQ(search.get(), "1006 Could not find DFU I/O interface");
    EXPECT_FALSE(log.contains("[30/30]"));
    EXPECT_FALSE(log.contains("Timeout waiting for audio endpoint"));
    EXPECT_FALSE(log.contains("IoTimedOut"));
    EXPECT_THAT(listener->of("Deaf"), ElementsAre("added", "removed"));
    EXPECT_THAT(listener->of(kLight), ElementsAre("added", "removed"));
    EXPECT_EQ(listener->events.count("Rebooting: removed"), 1u);
}

TEST_F(OnTheDesk, StoppingWhileDevicesComeAndGoLeavesNothingBehind) {
    const std::shared_ptr<sim::UsbDevice> devices[] = {
        desk.plug_headset(), desk.plug_headset({.product = L"Deaf", .has_audio = false}), desk.plug_light()};
    const std::jthread fidget([&](const std::stop_token& done) {
        for (size_t turn = 0; !done.stop_requested(); ++turn) {
            desk.reboot(devices[turn % std::size(devices)]);
            std::this_thread::sleep_for(2ms);
        }
    });

    for (size_t round = 0; round < 60; ++round) {
        listener->events.take();
        start();
        // Each round stops at another point of the start-ups, and every third one leaves the stopping to the release.
        EXPECT_TRUE(wait_until([&] { return listener->events.all().size() >= round % 12; }));
        round % 3 == 0 ? enumerator.reset() : stop();

        ASSERT_EQ(listener->living_devices(), 0u);
        ASSERT_EQ(listener->events.count("stopped"), 1u);
    }
}

}  // namespace
}  // namespace norv::ruvo
