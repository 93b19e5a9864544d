/*
 * Checks how reported interfaces are grouped into devices, how a device opens channels on its
 * interfaces, and how it survives a planned reboot. Tests add and remove fakes under paths such as
 * "a/1"; those with the same first part belong to one device. Results are read from the created
 * devices, the listener's events and the log. Interfaces, Channels and Reboot share one fixture,
 * which is already tracking with a call control filter when a test begins.
 */
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/devicelib/model/scripted_model.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using namespace test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using expect = CDevice::fwu_reboot_expectation_e;

class Interfaces : public ScriptedModel {
protected:
    // Uses up the enumerator's single filter, so tests on this fixture cannot start tracking again
    // with another one.
    Interfaces() { enumerator->start_device_tracking(callcontrol_filter()); }

    // Has to bring the first device of a test, since it returns the oldest one created. The id
    // must name product "A", or the wait for its start times out.
    std::shared_ptr<ScriptedDevice> plug(const hardware_id_t& id = make_id(L"A")) {
        add(L"a/1", id);
        EXPECT_TRUE(listener->wait_for("A"));
        return created.all().at(0);
    }
};

TEST_F(Interfaces, ADeviceIsCreatedOnceItsUsagesPleaseTheFilterAndLastsAsLongAsOneCollection) {
    add<FakeEndpoint>(L"a/speakers");
    // Neither an endpoint nor media keys satisfy the filter, so both are merely remembered until
    // a/calls arrives and the device takes them over.
    add(L"a/keys", make_id(L"A", kMediaKeys));
    EXPECT_THAT(created.all(), IsEmpty());

    add(L"a/calls", make_id(L"A"));
    add<FakeEndpoint>(L"a/microphone");
    // Belongs to another group: it must neither reach device A nor create a device of its own.
    add<FakeEndpoint>(L"b/microphone");
    ASSERT_EQ(created.all().size(), 1u);
    const auto device = created.all()[0];
    EXPECT_THAT(device->get_hardware_ids().front().usages, ElementsAre(kMediaKeys, kCallControl));
    EXPECT_FALSE(device->has_telephony_headset_usage());
    add(L"a/telephony", make_id(L"A", {0x0B, 0x05}));
    EXPECT_TRUE(device->has_telephony_headset_usage());

    remove(L"a/speakers");
    // The filter matters for creation only. Without its call control collection the device lives
    // on, because a/keys is still there.
    remove(L"a/calls");
    remove(L"a/telephony");
    EXPECT_THAT(device->endpoints.all(), ElementsAre(L"+a/speakers", L"+a/microphone", L"-a/speakers"));
    EXPECT_EQ(device->get_state(), device_state_e::Normal);
    EXPECT_FALSE(device->supports_callcontrol());

    // The last collection goes, and the device with it, although a/microphone is still present.
    remove(L"a/keys");
    EXPECT_EQ(device->get_state(), device_state_e::Removed);
}

TEST_F(Interfaces, AnInterfaceThatIsReportedTwiceLeavesNoGhost) {
    const auto device = plug();
    add(L"a/1", make_id(L"A"));
    add<FakeEndpoint>(L"a/speakers");
    // A path that is already known is not added again. Otherwise the single removal below would
    // leave a second entry behind and the device would never go.
    add<FakeEndpoint>(L"a/speakers");
    EXPECT_THAT(device->get_hid_usages(), ElementsAre(kCallControl));
    EXPECT_THAT(device->endpoints.all(), ElementsAre(L"+a/speakers"));

    remove(L"a/1");
    EXPECT_THAT(listener->of("A"), ElementsAre("added", "details", "components Definitive", "removed"));
}

TEST_F(Interfaces, AnEndpointThatOutlastsItsDeviceDoesNotPassOnItsIdentity) {
    add<FakeEndpoint>(L"a/speakers");
    // This id has a usage but no product. The endpoint keeps the group alive after the removal,
    // yet plug() must get a device that is named by its own interface.
    add(L"a/1", hardware_id_t(kCallControl));  // Unplugged again before it could be asked who it is.
    remove(L"a/1");
    EXPECT_THAT(plug()->endpoints.all(), ElementsAre(L"+a/speakers"));
}

TEST_F(Interfaces, InterfacesGoWithTheEnumeratorThatNamesThem) {
    struct Remote : FakeHid, enumerator_interface_t {
        using FakeHid::FakeHid;
        // Ties the interface to a named enumerator. The device from plug() has no such name and
        // therefore survives both calls below.
        std::wstring get_enumerator_name() const override { return L"remote"; }
    };
    const auto local = plug();
    add<Remote>(L"b/1", make_id(L"B"));
    const auto remote = created.all().at(1);

    enumerator->enumerator_removed(L"other");
    settle();
    EXPECT_EQ(remote->get_state(), device_state_e::Normal);
    enumerator->enumerator_removed(L"remote");
    settle();
    EXPECT_EQ(remote->get_state(), device_state_e::Removed);
    EXPECT_EQ(local->get_state(), device_state_e::Normal);
}

using Hubs = ScriptedModel;

TEST_F(Hubs, ASwitchableHubSharesNoDeviceWithItsSiblings) {
    const hardware_id_t hub = make_id(L"Hub", {0xFF00, 1}, 0xF2F7, kSerial, 0x04D8);
    // Done by hand with a null filter, which also admits the vendor usages here; this is why Hubs
    // builds on ScriptedModel and not on Interfaces.
    enumerator->start_device_tracking(nullptr);
    add(L"a/1", make_id(L"A"));
    add(L"a/2", make_id(L"A", {0xFF00, 1}));
    EXPECT_EQ(created.all().size(), 1u);
    // A hub gets a device of its own even inside a known group: a/1 and a/2 share one, a/hub makes
    // two, b/hub three and b/1 four. Had b/1 joined b/hub, the count would stay at three.
    add(L"a/hub", hub);
    EXPECT_EQ(created.all().size(), 2u);
    add(L"b/hub", hub);
    add(L"b/1", make_id(L"B"));
    EXPECT_EQ(created.all().size(), 4u);
}

using Channels = Interfaces;

TEST_F(Channels, AreOpenedOnTheFirstInterfaceThatFits) {
    struct Other : FakeHid, com_interface_t, legacy_dfu_interface_t, video_interface_t {
        using FakeHid::FakeHid;
        // Throws instead of opening anything. The message names the kind of channel and the path,
        // which tells the test which interface was picked.
        std::unique_ptr<RawDeviceIO> create_com_io(unsigned length) override { throw opened(std::to_wstring(length)); }
        std::unique_ptr<USBIO> create_usb_io() override { throw opened(L"dfu"); }
        std::unique_ptr<IVideoSettings> create_settings() override { throw opened(L"video"); }
    };
    const auto device = plug();
    // Has the right usage page but the wrong usage, so it must be passed over. Both a/fits and
    // a/other match fully, and the one reported first wins.
    add(L"a/near", make_id(L"A", {0xFF00, 2}));
    add(L"a/fits", make_id(L"A", {0xFF00, 1}));
    add<Other>(L"a/other", make_id(L"A", {0xFF00, 1}));

    EXPECT_EQ(thrown_by([&] { device->create_hid_interface_by_usage({0xFF00, 1}); }), "4005 hid a/fits");
    EXPECT_EQ(thrown_by([&] { device->create_raw_interface_by_usage({0xFF00, 1}); }), "4005 raw a/fits");
    // The last three channels are chosen by what an interface implements, not by its usage, so
    // they end up at a/other.
    EXPECT_EQ(thrown_by([&] { device->create_com_port_interface(64); }), "4005 64 a/other");
    EXPECT_EQ(thrown_by([&] { device->create_dfu_interface(); }), "4005 dfu a/other");
    EXPECT_EQ(thrown_by([&] { device->create_video_settings_interface(); }), "4005 video a/other");
    // Each lookup succeeded at once, so none may have entered the retry loop.
    EXPECT_FALSE(log.contains("retrying"));
}

TEST_F(Channels, WaitForALateInterfaceButGiveUpAfterThirtyRetries) {
    const auto device = plug();
    const auto open = [&](usage_t usage) { return thrown_by([&] { device->create_hid_interface_by_usage(usage); }); };
    // Runs on a second thread, because the call blocks while it retries. The interface is added
    // only after the first retry is logged, so the first lookup has certainly missed it.
    auto late = std::async(std::launch::async, open, kMediaKeys);
    EXPECT_TRUE(wait_until([&] { return log.contains("retrying"); }));
    add(L"a/late", make_id(L"A", kMediaKeys));
    EXPECT_EQ(late.get(), "4005 hid a/late");

    // Nothing ever offers this usage, so all 30 retries of 100 ms are used up: this call takes
    // about three seconds.
    EXPECT_EQ(open({0xFF58, 1}), "1006 Could not find HID I/O interface matching usage page 0xff58:0x0001");
    EXPECT_TRUE(log.contains("I/O interface is not yet there failed with false, retrying [30/30] after 100ms"));
    EXPECT_FALSE(log.contains("[31/30]"));
}

using Reboot = Interfaces;

TEST_F(Reboot, EndsOnlyWithACollectionOfTheSameDeviceAfterTheOldOnesHaveGone) {
    const auto device = plug();
    device->request_reboot(reboot_reason_e::Settings);
    // Arrives while a/1 is still there, so it is one more collection of the running device and not
    // its return.
    add(L"a/2", make_id(L"A"));
    remove(L"a/1");
    remove(L"a/2");
    // Another product with another serial number becomes a second device and leaves the reboot of
    // A pending.
    add(L"b/1", make_id(L"B", kCallControl, 0x0180, L"FFEEDDCCBBAA9988"));
    // An endpoint alone does not end the reboot, even with A's identity. It is kept and handed
    // over when c/1 brings the device back.
    add<FakeEndpoint>(L"c/speakers", make_id(L"A"));
    EXPECT_FALSE(log.contains("CDevice::device_returned"));

    // Counts as A although product id and usage differ from before; the device then takes over the
    // new product id.
    add(L"c/1", make_id(L"A", kMediaKeys, 0x8180));
    // A timeout of 0 ms is enough, since the return has already been noted.
    EXPECT_TRUE(device->wait_for_fwu_reboot(0ms, expect::RebootAndReturn));
    EXPECT_EQ(device->get_product_id(), 0x8180);
    EXPECT_FALSE(device->reboot_requested());
    EXPECT_EQ(created.all().size(), 2u);
    EXPECT_THAT(device->endpoints.all(), ElementsAre(L"+c/speakers"));
    EXPECT_THAT(listener->of("A"), ElementsAre("added", "details", "components Definitive",
                                               "DeviceRebootingForSettings", "DeviceRebootedForSettings"));
}

TEST_F(Reboot, IsAnnouncedForItsReasonAndOnlyWhenOneWasRequested) {
    const auto device = plug();
    const std::pair<std::optional<reboot_reason_e>, std::vector<std::string>> cases[] = {
        {std::nullopt, {}},
        {reboot_reason_e::Settings, {"DeviceRebootingForSettings", "DeviceRebootedForSettings"}},
        {reboot_reason_e::FirmwareUpdate, {"DeviceRebootingForUpdate", "DeviceRebootedForUpdate"}},
    };
    for (const auto& [reason, notifications] : cases) {
        listener->events.take();
        if (reason) {
            device->request_reboot(*reason);
        }
        // Calls the device directly, with no interface removed or added. Without a request the
        // return still satisfies the wait below but notifies nobody.
        device->device_returned(make_id(L"A"));
        EXPECT_TRUE(device->wait_for_fwu_reboot(0ms, expect::RebootAndReturn));
        EXPECT_THAT(listener->of("A"), ElementsAreArray(notifications));
    }
}

TEST_F(Reboot, ADeviceBehindADongleDoesNotReturnOverUsb) {
    // Has to be set before plug() creates the device. The same identity then makes a second device
    // instead of ending the first one's reboot.
    connection = device_connection_e::BluetoothViaDongle;
    plug()->request_reboot(reboot_reason_e::Settings);
    remove(L"a/1");
    add(L"b/1", make_id(L"A"));
    EXPECT_EQ(created.all().size(), 2u);
}

TEST_F(Reboot, ATimeoutIsAFailureUnlessTheCallerExpectsIt) {
    const auto device = plug();
    const auto outcome = [&](expect expectation) {
        device->request_reboot(reboot_reason_e::Settings);
        // Gives the text of the exception, or "nothing" if the timeout was tolerated; in that case
        // the wait must also have returned false.
        return thrown_by([&] { EXPECT_FALSE(device->wait_for_fwu_reboot(1ms, expectation)); });
    };
    // The error depends on how far the reboot got. While a/1 is present the device never left
    // (1008); once it is gone, the device failed to come back (1013). MayNotReboot excuses just
    // the first case and MayNotReturn just the second.
    const std::string stayed = "1008 Device did not reboot within the 1ms timeout after a planned reboot was scheduled";
    EXPECT_EQ(outcome(expect::RebootAndReturn), stayed);
    EXPECT_EQ(outcome(expect::MayNotReturn), stayed);
    EXPECT_EQ(outcome(expect::MayNotReboot), "nothing");

    // The request has to precede the removal, or losing the last collection would remove the
    // device for good.
    device->request_reboot(reboot_reason_e::Settings);
    remove(L"a/1");
    const std::string lost = "1013 Device did not reappear within the 1ms timeout after a planned reboot";
    EXPECT_EQ(outcome(expect::RebootAndReturn), lost);
    EXPECT_EQ(outcome(expect::MayNotReboot), lost);
    EXPECT_EQ(outcome(expect::MayNotReturn), "nothing");

    // The failed waits above leave the device in place. It is await_planned_reboot() that gives it
    // up when the time runs out.
    EXPECT_EQ(device->get_state(), device_state_e::Normal);
    EXPECT_EQ(thrown_by([&] { device->await_planned_reboot(1ms); }), lost);
    EXPECT_TRUE(listener->wait_for("A", "removed"));
}

TEST_F(Reboot, ADeviceThatStaysAwayLeavesItsIdentityToNoOther) {
    const auto device = plug();
    add<FakeEndpoint>(L"a/speakers");
    device->request_reboot(reboot_reason_e::Settings);
    remove(L"a/1");
    EXPECT_THROW(device->await_planned_reboot(0ms), ruvo_exception);
    // Reuses the path and the group that a/speakers has kept alive, yet B must get a device and a
    // name of its own.
    add(L"a/1", make_id(L"B"));
    EXPECT_EQ(created.all().at(1)->get_product_name(), L"B");
}

TEST_F(Reboot, AReturnThatNobodyWaitedForDoesNotCountForTheNextOne) {
    const auto device = plug();
    device->device_returned(make_id(L"A"));
    // A new request has to forget earlier returns; otherwise the wait below would succeed at once
    // on the old one.
    device->request_reboot(reboot_reason_e::Settings);
    EXPECT_FALSE(device->wait_for_fwu_reboot(0ms, expect::MayNotReboot));
}

TEST_F(Reboot, RequestedAfterTheDeviceHasLeftTheMapDoesNotSaveItFromRemoval) {
    // Collection and endpoint in one, so a single removal takes the device's last collection and
    // also reports a lost endpoint.
    struct HidWithAudio : FakeHid, audio_endpoint_interface_t {
        using FakeHid::FakeHid;
        std::wstring get_endpoint_id() const override { return get_path(); }
    };
    // A device hears of a lost endpoint after it has left the map and before it is removed.
    prepare = [](ScriptedDevice& device) {
        device.on_endpoint_lost = [&device] { device.request_reboot(reboot_reason_e::Settings); };
    };
    add<HidWithAudio>(L"a/1", make_id(L"A"));
    remove(L"a/1");
    EXPECT_EQ(listener->events.count("A: removed"), 1u);
}

TEST_F(Reboot, StoppingFreesADeviceThreadThatWaitsForOne) {
    prepare = [](ScriptedDevice& device) {
        device.on_query_details = [&device] {
            device.request_reboot(reboot_reason_e::Settings);
            // No timeout can end this wait, so the device thread stays blocked until stopping the
            // enumerator cancels it.
            device.await_planned_reboot(kForever);
        };
    };
    add(L"a/1", make_id(L"A"));
    // Makes sure that the reboot is requested before a/1 goes; otherwise the removal could be an
    // ordinary one and nothing would be left waiting.
    ASSERT_TRUE(listener->wait_for("A", "DeviceRebootingForSettings"));
    remove(L"a/1");
    enumerator->stop_device_tracking();
    EXPECT_TRUE(log.contains("Wait was cancelled"));
}

}  // namespace
}  // namespace norv::ruvo
