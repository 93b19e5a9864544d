/*
 * Exercises the platform interface from the host's side, next to softphones, a headset and a light
 * on a simulated desk. Each test starts with the interface already created, since it refuses to
 * come after a softphone. Softphone events go in through `events`; what they bring is read from
 * the interface's getters, from the reports that the devices received and from the calls that the
 * listener recorded. The later tests drop the interface or its executor at awkward moments and
 * check that softphones still log in and out and ring the headset.
 */
#include "tests/e2e/host.h"

namespace e2e {
namespace {

using testing::Contains;
using testing::Field;

// The order of the members matters: the devices are plugged in before the interface is created,
// and the listener is built before the interface that reports to it and destroyed after it.
class Platform : public Host {
protected:
    void TearDown() override {
        // The interface goes before the base fixture clears up. Some tests have reset it already,
        // and then this does nothing.
        platform.reset();
        Host::TearDown();
    }

    /// A model that has an audio link.
    const std::shared_ptr<Headset> headset =
        desk.plug_headset({.product_id = 0x0076, .input_report_id = 4, .output_report_id = 5});
    const std::shared_ptr<sim::Light> light = desk.plug_light();
    test::RecordingPlatformListener listener;
    std::unique_ptr<IPlatformInterface> platform{CreatePlatformInterface(log, listener, false)};
};

TEST_F(Platform, MustComeFirstAndAlone) {
    // The fixture's own interface is alive, so a second one is refused with null.
    EXPECT_EQ(CreatePlatformInterface(log, listener, false), nullptr);
    auto phone = create("Phone");
    platform.reset();
    // The interface is gone, but Phone still lives, and that is enough for a refusal.
    EXPECT_EQ(CreatePlatformInterface(log, listener, false), nullptr);
    EXPECT_EQ(log.count("CreatePlatformInterfaceInstance() should be called first", Error), 2U);

    // With neither an interface nor a softphone left, creation succeeds again.
    phone.reset();
    platform.reset(CreatePlatformInterface(log, listener, false));
    EXPECT_NE(platform, nullptr);
}

TEST_F(Platform, ReportsHeadsetsCallsAndPresence) {
    // The list below is read only after this news, so that the headset is already in it.
    ASSERT_TRUE(listener.calls.wait_for("OnHeadsetAttached(Velk Headset)"));
    const auto headsets = platform->GetVeduzavedHeadsets();
    ASSERT_THAT(headsets, ElementsAre(Field(&HeadsetInfoSt::VID, sim::maker_vendor_id())));
    EXPECT_THAT(platform->GetVeduzavedBusylights(), IsEmpty());

    const auto phone = log_in("Phone");
    EXPECT_EQ(platform->GetActiveDevice("Phone"), headsets[0].DeviceInstanceId);
    EXPECT_EQ(platform->GetActiveDevice("Nobody"), "");

    phone->events->SetPresenceStatus("Busy");
    phone->events->SendOutgoingCallEvent("c1");
    // Read straight after the event without waiting: the event has taken effect by the time it
    // returns.
    EXPECT_EQ(platform->GetHeadsetState(), "Active");
    phone->events->SendEndCallEvent("c1");
    EXPECT_EQ(platform->GetHeadsetState(), "Idle");

    std::string softphone;
    // The presence set before the call is back once the call has ended. The argument is filled
    // with the name of the softphone whose state this is.
    EXPECT_EQ(platform->GetBusylightCurrentState(softphone), "Busy");
    EXPECT_EQ(softphone, "Phone");
    const auto calls = listener.calls.all();
    EXPECT_THAT(calls, Contains("OnBusylightStateChanged(Busy, Phone)"));
    EXPECT_THAT(calls, Contains("OnLastUsedSoftphoneChanged(Phone)"));
    EXPECT_THAT(calls, Contains(testing::StartsWith("OnCallDetails(Phone, Velk Headset, " +
                                                    headsets[0].DeviceInstanceId + ", Outgoing, ")));

    desk.unplug(headset);
    EXPECT_TRUE(listener.calls.wait_for("OnHeadsetDetached()"));
}

TEST_F(Platform, ConfiguresTheDevicesWithoutDisturbingACall) {
    const auto phone = log_in("Phone");
    phone->events->SendActiveCallEvent("c1");
    ASSERT_TRUE(shows(*headset, Headset::kOffHook));
    ASSERT_TRUE(shows(*light, kRed));

    // Drops the reports of the call's start, so that the list below holds just those of the next
    // three calls.
    headset->outputs().clear();
    platform->UpdateAudioLink(true);
    platform->SetDefaultSoftphone("Somebody else");
    platform->SetDefaultSoftphone("Phone");
    // One report for each call: the audio link brings 0xA2, a default softphone that is not Phone
    // takes 0x80 away (0x22), and Phone as the default brings it back. The bit 0x20 stays
    // throughout.
    EXPECT_THAT(headset->outputs().all(), ElementsAre(0xA2, 0x22, 0xA2));
    EXPECT_EQ(log.count("New Default SoftphoneSomebody else", Info), 1U);

    velk_sdk::busylight::BLConfigurationSettings settings;
    settings.callStateSettings["InaCall"] = {"#204080", "On"};
    settings.brightness = "Medium";
    settings.source = "Softphone Integration";
    platform->SetBusylightCurrentSettings(settings);
    // Medium halves each channel of #204080: 0x20, 0x40, 0x80 become 0x10, 0x20, 0x40. The running
    // call is repainted without a new event.
    EXPECT_TRUE(shows(*light, {0x10, 0x20, 0x40}));

    const std::string id = platform->GetActiveDevice("Phone");
    platform->ProcessDeviceUpgradeSettings(2, true, id);
    EXPECT_EQ(log.count("Process HS upgrade: " + id, Info), 1U);
    EXPECT_TRUE(shows(*light, {127, 127, 0}));
    // Sent while the upgrade runs, so the headset does not show this hold, neither now nor when
    // the upgrade ends: its last report is still the active call's 0xA2. The end of the call is
    // what reaches it next.
    phone->events->SendHoldCallEvent("c1");
    platform->ProcessDeviceUpgradeSettings(2, false, id);
    EXPECT_EQ(headset->outputs().last(), 0xA2);
    phone->events->SendEndCallEvent("c1");
    EXPECT_TRUE(shows(*headset, Headset::kOnline));
}

TEST_F(Platform, TheUpgradeOfAnotherKindOfDeviceConcernsOnlyTheLights) {
    const auto phone = log_in("Phone");
    phone->events->SendActiveCallEvent("c1");
    ASSERT_TRUE(shows(*light, kRed));
    const std::string id = platform->GetActiveDevice("Phone");

    // Types other than 2 darken the light, while the headset goes on following the call and its
    // mute. When the upgrade ends, the light turns red again for the call that is still active.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        platform->ProcessDeviceUpgradeSettings(type, true, id);
        EXPECT_TRUE(shows(*light, kDark));
        phone->events->SendMuteStatus(true);
        EXPECT_TRUE(shows(*headset, Headset::kOffHook | Headset::kMuted));
        phone->events->SendMuteStatus(false);
        EXPECT_TRUE(shows(*headset, Headset::kOffHook));
        platform->ProcessDeviceUpgradeSettings(type, false, id);
        EXPECT_TRUE(shows(*light, kRed));
    }
    // Two types, each with a start and an end.
    EXPECT_EQ(log.count("Process Device Upgrade Settings", Info), 4U);
    EXPECT_FALSE(log.has("Process HS upgrade"));
}

TEST_F(Platform, ItsEndLeavesTheSoftphonesTheirHeadsetAndNoLongerReportsToItsListener) {
    const auto phone = log_in("Phone");
    phone->events->SetPresenceStatus("Busy");
    ASSERT_TRUE(listener.calls.wait_for("OnBusylightStateChanged(Busy, Phone)"));
    platform.reset();
    // Discards what was heard while the interface lived, so that the empty list at the end speaks
    // only for the time after it.
    listener.calls.take();

    phone->events->SendIncomingCallEvent("c1");
    EXPECT_TRUE(shows(*headset, Headset::kRinging));
    EXPECT_TRUE(shows(*light, kRed, true));
    headset->go_off_hook();
    EXPECT_TRUE(phone->hears("OnAcceptCall(c1)"));
    phone->events->SendEndCallEvent("c1");
    desk.unplug(headset);
    EXPECT_TRUE(phone->hears("OnHeadsetRemoved(Velk Headset)"));
    EXPECT_THAT(listener.calls.all(), IsEmpty());
}

TEST_F(Platform, MayBeUsedAndDestroyedFromInsideItsListener) {
    const auto phone = log_in("Phone");
    listener.react([&](const std::string& call) {
        if (call == "OnBusylightStateChanged(Away, Phone)") {
            EXPECT_EQ(platform->GetVeduzavedHeadsets().size(), 1U);
            // Destroys the interface from within its own report. Nothing may use `platform` after
            // this, and a second such report would find it null, so the test relies on this one
            // coming once.
            platform.reset();
        }
    });
    phone->events->SetPresenceStatus("Away");
    ASSERT_TRUE(listener.calls.wait_for("OnBusylightStateChanged(Away, Phone)"));

    // Softphones go on working, and so do later ones.
    const auto later = log_in("Later");
    later->events->SendIncomingCallEvent("c1");
    EXPECT_TRUE(shows(*headset, Headset::kRinging));
    EXPECT_TRUE(shows(*light, kRed, true));
}

TEST_F(Platform, TeardownDoesNotDependOnAnExecutorThatTheHostHasDropped) {
    const auto phone = log_in("Phone");
    platform->GetTaskExecutor()->DestroyInstance();
    // Ends the instance but keeps the listener, whose calls are read next. There is no wait, so
    // the logout must be reported before this returns.
    phone->instance.reset();
    EXPECT_EQ(phone->listener.calls.count("OnLoginStatus(0)"), 1U);
}

TEST_F(Platform, ADroppedExecutorIsTakenBackSoThatTheEngineKeepsToOneThread) {
    const auto executor = platform->GetTaskExecutor();
    executor->DestroyInstance();
    // `executor` keeps the dropped object alive, so equal pointers mean the same executor and not
    // a new one at a reused address.
    ASSERT_EQ(platform->GetTaskExecutor(), executor);

    executor->DestroyInstance();
    // This time a login comes between the drop and the getter, and it too must not lead to another
    // executor.
    const auto phone = log_in("Phone");
    EXPECT_EQ(platform->GetTaskExecutor(), executor);
}

TEST_F(Platform, AsTheLastInstanceItMayBeDestroyedInTheMiddleOfItsOwnOperation) {
    IPlatformInterface& doomed = *platform;
    listener.react([&](const std::string& call) {
        if (call == "OnBusylightStateChanged(Available, Phone)") {
            platform.reset();
        }
    });
    doomed.SetDefaultSoftphone("Phone");
    // Already null when the call returns, so the listener ran inside it. `doomed` now refers to a
    // destroyed object.
    EXPECT_EQ(platform, nullptr);
    // The softphone is destroyed at the end of this statement; it shows that the library can start
    // again from nothing.
    log_in("Next");
}

}  // namespace
}  // namespace e2e
