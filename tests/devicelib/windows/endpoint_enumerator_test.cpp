/*
 * Runs EndpointEnumerator against a simulated Core Audio, both as a single scan and while it
 * tracks changes. In either mode the listener first gets the endpoints that belong to USB devices
 * and then the default endpoint for each role and flow, so the last default marks the end of a
 * scan. Ids are reported in their original case when an endpoint is added, but in lower case as
 * its instance id and on removal. The tests also cover failures of single calls, senseless
 * notifications and the ways an enumerator can end.
 */
#include "devicelib/windows/endpoint_enumerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <system_error>
#include <thread>

#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::wstring lowered(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), std::towlower);
    return text;
}

struct Listener : OsInterfaceListener {
    // Keeps the endpoint id as Core Audio spells it and checks on the way that the instance id is
    // the same text in lower case.
    void interface_added(std::unique_ptr<os_interface_t> found) override {
        const std::wstring id = dynamic_cast<audio_endpoint_interface_t&>(*found).get_endpoint_id();
        EXPECT_EQ(found->get_device_instance_id(), lowered(id));
        added.add(id);
    }
    void interface_removed(const std::wstring& id) override { removed.add(id); }
    // No test here expects this notification, so its arrival is a failure.
    void enumerator_removed(const std::wstring&) override { ADD_FAILURE(); }
    void os_notification(const default_audio_device_notification_t& change) override {
        // Role, flow and id are joined by spaces. If no default is left the id is empty and the
        // text ends in a space, as in "Communication Render ".
        defaults.add(format_text(L"{} {} {}", change.role, change.flow, change.endpoint_id));
    }

    test::Recorder<std::wstring> added;
    test::Recorder<std::wstring> removed;
    test::Recorder<std::wstring> defaults;
};

class EndpointEnumeratorTest : public test::MachineTest {
protected:
    void TearDown() override {
        // The enumerator has to go before the base class takes down the simulated audio it is
        // connected to.
        enumerator.reset();
        MachineTest::TearDown();
    }

    std::vector<std::wstring> scan() {
        // Works without start(), so nothing stays registered. The added ids are taken away so that
        // the next scan in a test begins with an empty record.
        enumerator->enumerate(listener);
        return listener->added.take();
    }

    void start_tracking() {
        enumerator->start(listener);
        // This is the last of the six defaults a scan reports, so the endpoints are all in by now
        // and both records can be emptied. What a test finds there afterwards comes from its own
        // changes.
        ASSERT_TRUE(listener->defaults.wait_for(L"Communication Render " + speakers));
        listener->defaults.take();
        listener->added.take();
    }

    /// The instance id of a new audio adapter of the headset.
    std::wstring add_adapter() {
        const std::wstring id = L"USB\\VID_1234&PID_0180&MI_07\\6&1";
        const DEVINST parent = machine.node_of(*headset);
        // The adapter sits below the headset's node and shares its container, so the walk up from
        // it leads to the same device.
        machine.tree.add_node({parent, id, L"MEDIA", machine.tree.node(parent)->container});
        return id;
    }

    sim::CoreAudio& audio = machine.audio;
    // The headset must be plugged in before its endpoints can be looked up, so this member stays
    // above the two ids.
    const std::shared_ptr<sim::Headset> headset = desk.plug_headset();
    const std::wstring speakers = audio.find(L"Speakers (Velk Headset)");
    const std::wstring microphone = audio.find(L"Microphone (Velk Headset)");
    const std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::unique_ptr<EndpointEnumerator> enumerator = std::make_unique<EndpointEnumerator>();
};

TEST_F(EndpointEnumeratorTest, AScanReportsTheEndpointsOfUsbDevicesAndThenTheDefaults) {
    machine.add_built_in_speakers();
    // With no parts the endpoint has no topology to follow to an adapter, so it is left out, as
    // are the built-in speakers, which do not lead to a USB device.
    audio.add({.friendly_name = L"Remote audio", .parts = {}});
    EXPECT_THAT(scan(), testing::UnorderedElementsAre(speakers, microphone));
    EXPECT_TRUE(log.contains("invalid device instance (=0) or main instance (=0), ignore device"));
    EXPECT_TRUE(log.contains("endpoint device does not expose hardware topology"));
    EXPECT_THAT(listener->defaults.all(),
                ElementsAre(L"Console Capture " + microphone, L"Console Render " + speakers,
                            L"Multimedia Capture " + microphone, L"Multimedia Render " + speakers,
                            L"Communication Capture " + microphone, L"Communication Render " + speakers));
    EXPECT_EQ(audio.registrations(), 0u);
}

TEST_F(EndpointEnumeratorTest, AnOffloadingDriverNamesTheDeviceByEitherKindOfId) {
    const std::wstring adapter = add_adapter();
    // The endpoint itself hangs on a PCI adapter that is not a USB device. Only the offload target
    // leads to the headset, given once as an instance id and once as a device id.
    const auto offloaded = [&](const std::wstring& target) {
        return audio.add({.friendly_name = target, .adapter_instance_id = L"PCI\\DSP", .offload_target = target});
    };
    const auto plain = audio.add({.adapter_instance_id = adapter});
    const auto by_instance_id = offloaded(adapter);
    const auto by_device_id = offloaded(sim::CoreAudio::adapter_id(adapter));
    // A target that matches no device costs only its own endpoint and leaves a log line.
    offloaded(L"nowhere");
    EXPECT_THAT(scan(), testing::UnorderedElementsAre(speakers, microphone, plain, by_instance_id, by_device_id));
    EXPECT_TRUE(log.contains("failed to get device with id 'nowhere'"));
}

TEST_F(EndpointEnumeratorTest, AFailureThatConcernsOneEndpointCostsOnlyThatOne) {
    for (const char* call : {"IMMDeviceCollection::Item", "IMMDevice::GetId", "IMMDevice::OpenPropertyStore",
                             "IPropertyStore::GetValue", "IMMDevice::Activate", "IDeviceTopology::GetConnectorCount",
                             "IDeviceTopology::GetConnector", "IPart::GetDeviceIdConnectedTo"}) {
        SCOPED_TRACE(call);
        log.lines().take();
        // The failure is tied to the speakers, so the same call keeps working for the microphone,
        // which must still be reported along with its defaults.
        audio.fail(call, speakers);
        EXPECT_THAT(scan(), ElementsAre(microphone));
        EXPECT_TRUE(log.contains("skipping"));
        EXPECT_THAT(listener->defaults.take(), testing::Contains(L"Communication Capture " + microphone));
        audio.mend();
    }
}

TEST_F(EndpointEnumeratorTest, TrackingGoesOnAfterAnEndpointThatCannotBeExamined) {
    start_tracking();
    desk.unplug(headset);
    ASSERT_TRUE(listener->removed.wait_for(lowered(speakers)));
    ASSERT_TRUE(listener->removed.wait_for(lowered(microphone)));
    // The empty id tells that no render endpoint is left to be the default.
    ASSERT_TRUE(listener->defaults.wait_for(L"Communication Render "));

    audio.fail("IMMDevice::Activate", speakers);
    desk.plug(headset);
    // The speakers become the default again although they cannot be examined. Waiting for both
    // defaults first gives a wrongly added endpoint time to show up in the check below.
    ASSERT_TRUE(listener->defaults.wait_for(L"Communication Render " + speakers));
    ASSERT_TRUE(listener->defaults.wait_for(L"Communication Capture " + microphone));
    EXPECT_THAT(listener->added.all(), ElementsAre(microphone));
}

TEST_F(EndpointEnumeratorTest, NotificationsThatMakeNoSenseAreDropped) {
    start_tracking();
    // Calls the registered client directly with values Core Audio has no use for: both enum counts
    // are 3, one past the last valid value, and eAll is no single flow.
    audio.notify_clients([](IMMNotificationClient& client) {
        client.OnDefaultDeviceChanged(eAll, eConsole, L"a");
        client.OnDefaultDeviceChanged(EDataFlow_enum_count, eConsole, L"b");
        client.OnDefaultDeviceChanged(eRender, ERole_enum_count, L"c");
        client.OnDeviceStateChanged(nullptr, DEVICE_STATE_ACTIVE);
        client.OnDeviceStateChanged(L"Never Seen", DEVICE_STATE_DISABLED);
    });
    // A removal is passed on even for an id that was never added. As the last notification sent,
    // it also shows that the earlier ones have been dealt with.
    ASSERT_TRUE(listener->removed.wait_for(L"never seen"));
    EXPECT_THAT(listener->defaults.all(), IsEmpty());
    EXPECT_TRUE(log.contains("EDataFlow reported was eAll, for role Console and endpoint_id a,"));
    EXPECT_TRUE(log.contains("unknown audio flow Unknown flow (0x03) for endpoint id 'b' with audio role Console"));
    EXPECT_TRUE(log.contains("unknown audio role Unknown role (value 0x03) for endpoint id 'c' with flow Render"));
}

TEST_F(EndpointEnumeratorTest, ItCanBeRestartedAndBeDestroyedOnAnotherThreadWhileNotified) {
    start_tracking();
    enumerator->stop();
    EXPECT_EQ(audio.registrations(), 0u);
    // Passes only if a restarted enumerator scans again, since the helper waits for a fresh
    // default.
    start_tracking();

    // Keeps notifications coming until the end of the test. The thread is asked to stop and joined
    // when it leaves scope, so it no longer touches the fixture when TearDown runs.
    std::jthread user([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            desk.reboot(headset);
            audio.flush();
        }
    });
    ASSERT_TRUE(listener->removed.wait_for(lowered(speakers), 3));
    // The new thread has not set up COM itself, so destruction must not rely on the thread that
    // made the enumerator.
    std::jthread([&] { enumerator.reset(); }).join();
}

TEST_F(EndpointEnumeratorTest, AClientThatCannotBeUnregisteredStaysAliveAndSilent) {
    start_tracking();
    // With the callback still registered, Core Audio could go on calling the client after its
    // enumerator is gone. The client therefore has to outlive it and ignore whatever arrives.
    audio.fail("IMMDeviceEnumerator::UnregisterEndpointNotificationCallback");
    enumerator.reset();
    EXPECT_TRUE(logged("UnregisterEndpointNotificationCallback failed"));
    audio.mend();

    IMMNotificationClient* orphan = nullptr;
    audio.notify_clients([&](IMMNotificationClient& client) {
        orphan = &client;
        // If the orphan passed this on, the id would turn up in the log after the flush.
        client.OnDeviceStateChanged(L"late", DEVICE_STATE_ACTIVE);
    });
    audio.flush();
    EXPECT_FALSE(log.contains("late"));

    // COM must be set up on this thread before an enumerator can be created, and stay so while it
    // is used.
    const auto apartment = wasapi::ComApartment::acquire();
    ASSERT_EQ(wasapi::create_device_enumerator()->UnregisterEndpointNotificationCallback(orphan), S_OK);
    // A count of zero shows that a single reference had been left to keep the client alive; the
    // test gives it back here.
    EXPECT_EQ(orphan->Release(), 0u);
}

TEST_F(EndpointEnumeratorTest, WithoutCoreAudioItCannotBeMade) {
    // The fixture has already made an enumerator. It goes first, so that the failures below meet
    // only the new one.
    enumerator.reset();
    for (const char* call : {"CoInitializeEx", "CoCreateInstance"}) {
        audio.fail(call);
        // The constructor throws, and its message starts with the name of the call that failed.
        EXPECT_THAT([] { EndpointEnumerator(); }, testing::ThrowsMessage<std::system_error>(testing::StartsWith(call)));
        audio.mend();
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
