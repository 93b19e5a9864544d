/*
 * Takes a simulated busylight through the real enumerator, from discovery and the details told to
 * the listener to the packets that a busylight state becomes. Tracking starts with the fixture,
 * but the light is plugged in only by connect(), or by the test itself, so a test can first swap
 * the light or give it a fault. connect() clears the packets of the opening queries, and later
 * expectations then see just what the test caused.
 */
#include "devicelib/protocols/kel_device.h"

#include <gmock/gmock.h>

#include "devicelib/model/device_enumerator.h"
#include "devicelib/vocabulary/device_filter.h"
#include "tests/devicelib/model/event_log.h"
#include "tests/devicelib/recording_sink.h"
#include "tests/sim/desk.h"

namespace norv::ruvo {
namespace {

using sim::Bytes;
using testing::ElementsAre;
using led = busylight_state_t::led_pattern_e;
using tone = busylight_state_t::ring_tone_e;
using volume = busylight_state_t::ring_volume_e;
using pattern = busylight_state_t::ring_pattern_e;
using ring = busylight_state_t::ring_state_e;

// Packets are 64 bytes, filled up with zeros: {1, 4, 8, 3} stands for these four and 60 zeros.
Bytes block(Bytes head) {
    head.resize(64);
    return head;
}

struct LightingDevice : testing::Test {
    LightingDevice() {
        enumerator->add_listener(listener);
        // The light has no call control, yet it passes this filter, and connect() depends on that.
        enumerator->start_device_tracking(DeviceFilter::get_device_filter(device_filter_type_e::CallControl));
    }

    ~LightingDevice() override {
        stop();
        EXPECT_THAT(desk.problems(), ElementsAre());
    }

    void stop() {
        // The destructor calls stop() too, so after a test that has already stopped there is no
        // enumerator left to shut down.
        if (enumerator) {
            enumerator->stop_device_tracking();
            enumerator->shutdown_devices();
        }
        enumerator.reset();
        busylight.reset();
        device.reset();
    }

    /// Plugs the light in and waits for its details.
    void connect() {
        // A failed ASSERT returns only from connect(), which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        desk.plug(light);
        device = listener->wait_for("Velk Busylight");
        ASSERT_TRUE(device);
        details = listener->details.all().at(0);
        busylight = device->create_busylight_interface();
        light->packets().clear();
    }

    test::RecordingSink log;
    sim::Desk desk;
    std::shared_ptr<sim::Light> light = std::make_shared<sim::Light>();
    std::shared_ptr<test::EventLog> listener = std::make_shared<test::EventLog>();
    std::shared_ptr<DeviceEnumerator> enumerator = DeviceEnumerator::create({});
    std::shared_ptr<CDevice> device;
    device_details_t details;
    std::unique_ptr<Busylight> busylight;
};

TEST_F(LightingDevice, TellsItsSerialAndFirmwareOverItsProtocol) {
    // Without a USB serial, the one reported has to come from the protocol.
    light = std::make_shared<sim::Light>(sim::LightModel{.usb_serial = L"", .firmware = {3, 2, 1}});
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(details.serial_number, light->model().serial);
    EXPECT_EQ(details.firmware_version, L"3.2.1");
    EXPECT_EQ(device->get_device_family(), device_family_e::Kel);
    EXPECT_TRUE(device->supports_busylight());
    EXPECT_FALSE(device->supports_callcontrol());
}

TEST_F(LightingDevice, AnInvalidSerialIsLeftOutAndLoggedMasked) {
    // These 20 characters are read without error at the protocol level; it is the device that
    // turns them down.
    light = std::make_shared<sim::Light>(sim::LightModel{.serial = L"ABCDEFGHIJ0123456789", .usb_serial = L""});
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(details.serial_number, L"");
    EXPECT_TRUE(log.contains("kel serial 'ABCDEF****6789' via protocol does not pass validation"));

    // Up to 4 characters are shown whole, from 5 on just the last 4, and from 16 on the first 6 as
    // well. The lengths 4, 5, 15 and 16 sit on both sides of each change.
    EXPECT_EQ(KelDevice::mask_serial(L"1234"), L"1234");
    EXPECT_EQ(KelDevice::mask_serial(L"12345"), L"****2345");
    EXPECT_EQ(KelDevice::mask_serial(L"123456789ABCDEF"), L"****CDEF");
    EXPECT_EQ(KelDevice::mask_serial(L"0123456789ABCDEF"), L"012345****CDEF");
}

TEST_F(LightingDevice, AFailedSerialQueryDoesNotCostTheFirmwareVersion) {
    // The fault costs one write. The serial is asked for first and is lost, and the version's own
    // query then gets through.
    light->inject(sim::Fault::WriteFails);
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_TRUE(log.contains("could not query kel serial, error: IoError"));
    EXPECT_EQ(details.firmware_version, L"1.4.27");
}

TEST_F(LightingDevice, SendsThreePacketsForEachState) {
    ASSERT_NO_FATAL_FAILURE(connect());
    constexpr color_t color{10, 20, 30};
    // Low, Medium and High are sent as volumes 3, 5 and 6. A silent state sends ring mode 0
    // whatever its pattern; a ringing one sends 1 for Repeat and 3, the timed mode, with a
    // duration of 1 ms for Once. LongFlash is an ordinary flash with longer times: 0x58, 2 is
    // 0x0258, or 600 ms on and off. Pulse leaves the flash duration at zero and puts its own
    // 100000 ms in the four bytes after it.
    const struct {
        busylight_state_t state;
        Bytes led_tail;  // From the mode on; 100000 is A0 86 01 00.
        uint8_t volume;
        Bytes ring;
    } cases[] = {
        {{color, led::Off, tone::Tone1, volume::Off, pattern::Repeat, ring::Silent}, {0}, 0, {1, 9, 4, 0, 0}},
        {{color, led::On, tone::Tone2, volume::VeryLow, pattern::Once, ring::Silent}, {1}, 1, {1, 9, 4, 1, 0}},
        {{color, led::Pulse, tone::Tone3, volume::Low, pattern::Repeat, ring::Ringing},
         {3, 0, 0, 0, 0, 0xA0, 0x86, 1},
         3,
         {1, 9, 4, 2, 1}},
        {{color, led::Flash, tone::Tone4, volume::Medium, pattern::Once, ring::Ringing},
         {2, 0xA0, 0x86, 1, 0, 100, 0, 200, 0},
         5,
         {1, 9, 4, 3, 3, 1}},
        {{color, led::LongFlash, tone::Tone1, volume::High, pattern::Repeat, ring::Ringing},
         {2, 0xA0, 0x86, 1, 0, 0x58, 2, 0x58, 2},
         6,
         {1, 9, 4, 0, 1}},
    };
    for (const auto& c : cases) {
        // The state's one colour fills both colours of the request, bytes 3 to 8, so the mode
        // lands at index 9.
        Bytes leds = block({1, 18, 2, 10, 20, 30, 10, 20, 30});
        std::copy(c.led_tail.begin(), c.led_tail.end(), leds.begin() + 9);
        light->packets().clear();
        EXPECT_EQ(busylight->set_state(c.state), result_e::Success);
        EXPECT_THAT(light->packets().all(), ElementsAre(leds, block({1, 4, 8, c.volume}), block(c.ring)));
    }
}

TEST_F(LightingDevice, SendsNothingForAStateOutOfRange) {
    ASSERT_NO_FATAL_FAILURE(connect());
    // Spoils one field of a default state. The values tried are the first past the enumerators
    // used in the table above, and for the volume also one below zero.
    const auto refuses = [&](auto field, int value) {
        busylight_state_t state;
        state.*field = static_cast<std::decay_t<decltype(state.*field)>>(value);
        return busylight->set_state(state) == result_e::InvalidParameter;
    };
    EXPECT_TRUE(refuses(&busylight_state_t::led_pattern, 5));
    EXPECT_TRUE(refuses(&busylight_state_t::ring_tone, 4));
    EXPECT_TRUE(refuses(&busylight_state_t::ring_volume, 5));
    EXPECT_TRUE(refuses(&busylight_state_t::ring_volume, -1));
    EXPECT_TRUE(refuses(&busylight_state_t::ring_pattern, 2));
    EXPECT_TRUE(refuses(&busylight_state_t::ring_state, 2));
    // Not even the packets for the valid fields went out, so the whole state is checked before the
    // first is sent.
    EXPECT_EQ(light->packets().count(), 0u);
}

TEST_F(LightingDevice, StopsAtTheFirstCommandThatFails) {
    ASSERT_NO_FATAL_FAILURE(connect());
    for (const size_t failing : {1, 2, 3}) {
        light->packets().clear();
        // The light has already counted the packet being answered, so count() equals failing for
        // exactly the answer to spoil.
        light->tamper([&](Bytes answer) {
            if (light->packets().count() == failing) {
                // The LED and ringtone answers carry their error in byte 3 and the volume answer
                // in byte 4; setting both fits whichever command is due.
                answer[3] = answer[4] = 9;
            }
            return std::vector<Bytes>{answer};
        });
        EXPECT_EQ(busylight->set_state({}), result_e::CommandFailed);
        EXPECT_EQ(light->packets().count(), failing);
    }
}

TEST_F(LightingDevice, OpensItsChannelAgainAfterReleasingIt) {
    ASSERT_NO_FATAL_FAILURE(connect());
    device->release_io();
    EXPECT_EQ(light->open_handles(), 0u);
    // The same busylight object is used on purpose: it has to get a new channel from its device.
    EXPECT_EQ(busylight->set_state({.color = {1, 2, 3}, .led_pattern = led::On}), result_e::Success);
    EXPECT_EQ(light->state(), (sim::LightState{.color = {1, 2, 3}, .mode = sim::LightState::Mode::Steady}));
}

TEST_F(LightingDevice, StoppingDoesNotWaitForALightThatNeverAnswers) {
    light->hold_answers();
    desk.plug(light);
    // The one packet is the serial query, so the device is now waiting for an answer; stopping
    // earlier might not interrupt anything.
    ASSERT_TRUE(test::wait_until([&] { return light->packets().count() == 1; }));
    stop();
    EXPECT_TRUE(log.contains("could not query kel serial, error: IoAborted"));
}

}  // namespace
}  // namespace norv::ruvo
