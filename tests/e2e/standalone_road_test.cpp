/*
 * Plays whole calls on the standalone road, with a simulated headset and light on one side and
 * softphones on the other. A button on the headset only asks: the softphone hears a request such
 * as OnAcceptCall or OnEndCall, and the devices follow once it answers with an event. The tests
 * therefore alternate between acting on one side and waiting for the other, since a step taken too
 * early would meet the previous state. Later tests turn to shared headsets, repeated logins, name
 * clashes and listeners that throw.
 */
#include "tests/e2e/host.h"

namespace e2e {
namespace {

using Button = Headset::Button;

class StandaloneRoad : public Host {
protected:
    const std::shared_ptr<Headset> headset = desk.plug_headset();
};

TEST_F(StandaloneRoad, ACallIsRungAnsweredMutedAndHungUp) {
    const auto light = desk.plug_light();
    const auto phone = log_in("Phone");
    // Taking the calls also empties the list, so the login's reports cannot be mistaken for later
    // ones.
    EXPECT_THAT(phone->listener.calls.take(), ElementsAre("OnLoginStatus(1)", "OnHeadsetAvailable(Velk Headset)",
                                                          "OnHeadsetVeduzaved(Velk Headset)"));

    phone->events->SendIncomingCallEvent("c1");
    ASSERT_TRUE(shows(*headset, Headset::kRinging));
    ASSERT_TRUE(shows(*light, kRed, true));
    // The call outranks the presence: the light is red while the call lasts and turns green only
    // after its end.
    phone->events->SetPresenceStatus("Available");

    headset->go_off_hook();
    ASSERT_TRUE(phone->hears("OnAcceptCall(c1)"));
    phone->events->SendActiveCallEvent("c1");
    ASSERT_TRUE(shows(*headset, Headset::kOffHook));
    ASSERT_TRUE(shows(*light, kRed));

    headset->outputs().clear();
    headset->press(Button::Mute);
    ASSERT_TRUE(phone->hears("OnCallMute(1)"));
    // Both reports come from the button press alone. The headset shows kMuted only after the
    // softphone has confirmed with SendMuteStatus.
    EXPECT_THAT(headset->outputs().all(), ElementsAre(0x96, 0x82));
    phone->events->SendMuteStatus(true);
    ASSERT_TRUE(shows(*headset, Headset::kOffHook | Headset::kMuted));

    ASSERT_TRUE(hook_until(*headset, false, *phone, "OnEndCall(c1)"));
    phone->events->SendEndCallEvent("c1");
    // A headset without a call can still show a mute, so this has to be off as well before the
    // headset can come to 0.
    phone->events->SendMuteStatus(false);
    EXPECT_TRUE(shows(*headset, 0));
    EXPECT_TRUE(shows(*light, kGreen));
}

TEST_F(StandaloneRoad, FlashSwapsCallsAtOnceOrStepByStep) {
    for (const bool sequenced : {false, true}) {
        SCOPED_TRACE(sequenced);
        const auto phone = log_in(
            "Phone", sequenced ? CreateCallControlInterfaceWithSequenceHeadsetEvents : CreateCallControlInstance);
        phone->events->SendHoldCallEvent("c1");
        phone->events->SendActiveCallEvent("c2");
        ASSERT_TRUE(shows(*headset, Headset::kOffHook | Headset::kHeld));

        // Confirming from inside the call keeps a slow machine within the sequencer's time limit.
        phone->listener.react([&](const std::string& call) {
            if (call == "OnHoldCall(c2)") {
                phone->events->RequestSystemInformation();
                phone->events->SendHoldCallEvent("c2");
            }
        });
        // Forgets the login's calls, so that the three counted below all follow from the button.
        phone->listener.calls.take();
        headset->press(Button::Flash);
        // Held without off hook: c2 has been confirmed as held, and nobody has confirmed that c1
        // is resumed.
        ASSERT_TRUE(shows(*headset, Headset::kHeld));
        const auto calls = phone->listener.calls.take();
        ASSERT_EQ(calls.size(), 3U);
        EXPECT_EQ(calls[0], "OnHoldCall(c2)");
        // What the reaction does inside OnHoldCall(c2) brings a call of its own, which marks the
        // order. At once, the resume comes right after the hold, at index 1; step by step, it
        // waits for the hold to be confirmed and comes last, at index 2.
        EXPECT_EQ(calls[sequenced ? 2 : 1], "OnResumeCall(c1)");
    }
}

TEST_F(StandaloneRoad, ACallIsRejectedAndAnIdleHeadsetRedials) {
    const auto phone = log_in("Phone");
    phone->events->SendIncomingCallEvent("c1");
    ASSERT_TRUE(shows(*headset, Headset::kRinging));
    // While a call rings, Drop rejects it; there is no active call that it could end.
    headset->press(Button::Drop);
    ASSERT_TRUE(phone->hears("OnRejectCall(c1)"));
    phone->events->SendEndCallEvent("c1");
    ASSERT_TRUE(shows(*headset, 0));

    headset->press(Button::Redial);
    // The expected id is that of the first headset the listener was told about.
    EXPECT_TRUE(phone->hears("OnRedial(" + phone->listener.headsets.all().front().DeviceInstanceId + ")"));
}

TEST_F(StandaloneRoad, TwoSoftphonesHandTheHeadsetOverAndMoveToTheNextWhenItIsUnplugged) {
    const auto first = log_in("First");
    const auto second = log_in("Second");
    const auto spare = desk.plug_headset({.product = L"Spare"});
    // The spare must be known before the first headset goes, or there would be nothing to move to.
    ASSERT_TRUE(second->hears("OnHeadsetAvailable(Spare)"));

    first->events->SendActiveCallEvent("a");
    second->events->SendIncomingCallEvent("b");
    // The active call of First hides the ringing one of Second on the headset they share.
    ASSERT_TRUE(shows(*headset, Headset::kOffHook));
    headset->press(Button::Flash);
    ASSERT_TRUE(first->hears("OnHoldCall(a)"));

    // First ends its call instead of holding it, which leaves b as the one to show.
    first->events->SendEndCallEvent("a");
    ASSERT_TRUE(shows(*headset, Headset::kRinging));

    desk.unplug(headset);
    ASSERT_TRUE(first->hears("OnHeadsetVeduzaved(Spare)"));
    // The ringing call moves along with its softphone, and going off hook on the spare answers it.
    ASSERT_TRUE(shows(*spare, Headset::kRinging));
    spare->go_off_hook();
    EXPECT_TRUE(second->hears("OnAcceptCall(b)"));
}

TEST_F(StandaloneRoad, ASoftphoneThatLogsOutAndInAgainGetsItsHeadsetBack) {
    const auto phone = log_in("Phone");
    phone->events->SendIncomingCallEvent("c1");
    ASSERT_TRUE(shows(*headset, Headset::kRinging));
    phone->events->SendLogoutEvent();
    ASSERT_TRUE(phone->hears("OnLoginStatus(0)"));
    // The logout takes the ringing call off the headset although nobody ended it.
    EXPECT_TRUE(shows(*headset, 0));

    phone->events->SendLoginEvent();
    // The second such report; the first came with the login at the start.
    ASSERT_TRUE(phone->hears("OnHeadsetVeduzaved(Velk Headset)", 2));
    phone->events->SendOutgoingCallEvent("c2");
    EXPECT_TRUE(shows(*headset, Headset::kOffHook));
}

TEST_F(StandaloneRoad, ALoginOrLogoutThatCannotApplyIsLoggedAndNotAnswered) {
    const auto phone = log_in("Phone");
    const auto nameless = create("");
    phone->listener.calls.take();

    nameless->events->SendLoginEvent();
    // Phone is logged in already, so this is an error. Of the two logouts that follow, the first
    // applies and the second is an error too.
    phone->events->SendLoginEvent();
    phone->events->SendLogoutEvent();
    phone->events->SendLogoutEvent();
    phone->instance.reset();

    // Read after the instance has ended: its teardown must not report a second logout.
    EXPECT_THAT(phone->listener.calls.all(), ElementsAre("OnLoginStatus(0)"));
    EXPECT_THAT(nameless->listener.calls.all(), IsEmpty());
    for (const char* line : {"SetEventHandlers softphone name is empty", "Login requested for unknown softphone ",
                             "Phone is already logged in", "Phone is not logged in"}) {
        EXPECT_EQ(log.count(line, Error), 1U) << line;
    }
}

TEST_F(StandaloneRoad, AnInstanceThatTakesANameOverIsSafeFromItsPredecessor) {
    auto old = log_in("Phone");
    old->events->SendActiveCallEvent("old");
    ASSERT_TRUE(shows(*headset, Headset::kOffHook));

    const auto phone = log_in("Phone");
    // Old and new share a name, so a logout that went by the name alone would hit the new
    // instance. Neither this nor the destruction of the old one may do that, which the count of 0
    // at the end confirms.
    old->events->SendLogoutEvent();
    old.reset();

    phone->events->SendIncomingCallEvent("new");
    ASSERT_TRUE(shows(*headset, Headset::kRinging));
    desk.unplug(headset);  // every registered handler hears of this
    EXPECT_TRUE(phone->hears("OnHeadsetRemoved(Velk Headset)"));
    EXPECT_EQ(phone->listener.calls.count("OnLoginStatus(0)"), 0U);
}

TEST_F(StandaloneRoad, TheCallsOfASoftphoneThatNeverLoggedInLeaveTheLightWithIt) {
    const auto light = desk.plug_light();
    const auto stays = log_in("Stays");
    stays->events->SetPresenceStatus("Away");
    // Created but not logged in; its call reaches the light all the same.
    auto leaves = create("Leaves");
    leaves->events->SendIncomingCallEvent("c1");
    ASSERT_TRUE(shows(*light, kRed, true));
    leaves.reset();
    // The red call goes with the instance that brought it, and the light falls back to the
    // presence of Stays.
    EXPECT_TRUE(shows(*light, kYellow));
}

TEST_F(StandaloneRoad, AListenerOrALoggerThatThrowsCostsOnlyThatCall) {
    struct ThrowingLogger : test::RecordingLogger {
        void Log(int level, const std::string& message) override {
            // Records before it throws, or the final check would have nothing to find.
            RecordingLogger::Log(level, message);
            throw std::runtime_error("logger");
        }
    } throwing_log;
    // Built directly, to give it the throwing logger, and declared after that logger so that it is
    // destroyed first.
    Softphone phone("Phone", throwing_log, CreateCallControlInstance);
    phone.listener.react([](const std::string&) { throw std::runtime_error("not now"); });

    phone.events->SendLoginEvent();
    phone.events->SendIncomingCallEvent("c1");
    // The login and the call take effect although each report to the listener and each line logged
    // on the way throws.
    EXPECT_TRUE(shows(*headset, Headset::kRinging));
    EXPECT_TRUE(throwing_log.has("The listener threw an exception: not now", Error));
}

}  // namespace
}  // namespace e2e
