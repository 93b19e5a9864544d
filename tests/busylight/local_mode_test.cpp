/*
 * Drives a controller that was started without the shared table and checks what its light shows.
 * The tests report calls, presence and messages for named softphones and compare the light, the
 * derived state and the number of writes. Several of them call back into the controller from
 * inside its listener, to pin down what holds when a change arrives in the middle of another.
 * Notifications end when a test runs the executor, which makes their end a step of the test.
 */
#include <stdexcept>

#include "tests/busylight/light_fixture.h"
#include "tests/support/recording_listener.h"

namespace velk_sdk::busylight {
namespace {

using testing::ElementsAre;

class LocalMode : public LightFixture {
protected:
    void SetUp() override {
        // Each reading is one higher than the last, so no two changes carry the same time and
        // "latest" is unambiguous. It must be set before Start, which passes the timing on.
        timing.clock = [this] { return ++now; };
        Start(false);
    }

    std::string State() const {
        std::string softphone;
        // GetState fills in `softphone`, so it has to finish in a statement of its own before the
        // name is read.
        const std::string state = controller->GetState(softphone);
        return state + " of " + softphone;
    }

    /// Runs `reaction` inside the listener's next call.
    void ReactOnce(std::function<void()> reaction) {
        controller->AddPlatformListener(&listener);
        listener.react([this, reaction](const std::string&) {
            // The flag is set before the reaction runs, because the reaction may make the
            // controller call the listener again. A test that wants another reaction resets it
            // first.
            if (!std::exchange(reacted, true)) {
                reaction();
            }
        });
    }

    std::int64_t now = 0;
    test::RecordingPlatformListener listener;
    bool reacted = false;
};

// Incoming comes before outgoing, then presenting, then a plain call. An incoming call rings
// unless some softphone has an active call: beside CALL_HOLD it rings, beside CALL_ACTIVE_HOLD it
// only flashes. Presenting counts with an active call, so CALL_HOLD with the flag set leaves
// "InaCall" to the other softphone.
TEST_F(LocalMode, TheCallsOfAllSoftphonesCombineByUrgency) {
    const struct {
        BLCallState a;
        bool a_presents;
        BLCallState b;
        const char* shown;
        const char* state;
    } kCases[] = {
        {UNDEFINED, true, UNDEFINED, "00FF00 steady", "Available"},
        {CALL_INCOMING, false, UNDEFINED, "FF0000 long-flash ringing", "IncomingCall"},
        {CALL_INCOMING, false, CALL_OUTGOING, "FF0000 long-flash ringing", "IncomingCall"},
        {CALL_HOLD, false, CALL_INCOMING, "FF0000 long-flash ringing", "IncomingCall"},
        {CALL_ACTIVE, true, CALL_INCOMING, "FF0000 long-flash", "IncomingCall"},
        {CALL_ACTIVE_HOLD, false, CALL_INCOMING, "FF0000 long-flash", "IncomingCall"},
        {CALL_INCOMING_ACTIVE, false, UNDEFINED, "FF0000 long-flash", "IncomingCall"},
        {CALL_ACTIVE, true, CALL_OUTGOING, "FF0000 long-flash", "OutgoingCall"},
        {CALL_ACTIVE, false, UNDEFINED, "FF0000 steady", "InaCall"},
        {CALL_ACTIVE, true, CALL_HOLD, "FF00FF steady", "Presenting"},
        {CALL_ACTIVE_HOLD, true, UNDEFINED, "FF00FF steady", "Presenting"},
        {CALL_HOLD, true, CALL_ACTIVE, "FF0000 steady", "InaCall"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(GetBLCallStateName(c.a) + " and " + GetBLCallStateName(c.b));
        controller->HandleStateInfo({false, c.a_presents, "a", "", c.a});
        // Drops the lines of a's report, so that the final state found below comes from b's, when
        // both calls are known.
        log->clear();
        Report("b", c.b);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(log->has(std::string("Final state is ") + c.state));
    }
}

TEST_F(LocalMode, TheLatestChangeOfPresenceGovernsUnlessThereIsADefaultSoftphone) {
    EXPECT_EQ(Shown(), "00FF00 steady");
    Report("b", UNDEFINED, "Busy");
    Report("a", UNDEFINED, "Away");
    // Repeating "Busy" is no change and does not make b the latest. The empty presences after it
    // neither clear a's "Away" nor count as news from c.
    Report("b", UNDEFINED, "Busy");
    Report("a", UNDEFINED, "");
    Report("c", UNDEFINED, "");
    EXPECT_EQ(Shown(), "FFFF00 steady");
    EXPECT_EQ(State(), "Away of a");

    EXPECT_TRUE(controller->SetDefaultSoftphone("b"));
    EXPECT_EQ(Shown(), "FF0000 steady");
    // A default softphone without any report counts as available. "None" then lifts the default,
    // and the latest change governs again.
    controller->SetDefaultSoftphone("never seen");
    EXPECT_EQ(State(), "Available of never seen");
    controller->SetDefaultSoftphone("None");
    EXPECT_EQ(State(), "Away of a");

    controller->RemoveSoftphone("a");
    EXPECT_EQ(Shown(), "FF0000 steady");
    // An unknown presence is still the latest change: it replaces b's red by black, in steady mode
    // rather than off.
    Report("c", UNDEFINED, "no such presence");
    EXPECT_EQ(Shown(), "000000 steady");

    // Removing a softphone that is already gone, or reporting one with an empty name, causes no
    // write.
    const std::size_t writes = Writes();
    controller->RemoveSoftphone("a");
    Report("", CALL_INCOMING);
    EXPECT_EQ(Writes(), writes);
}

TEST_F(LocalMode, ANotificationCoversPresenceUntilItsTimerEndsIt) {
    ReportMessage("a");
    Report("a", UNDEFINED, "Away");
    EXPECT_EQ(Shown(), "0000FF flash");
    EXPECT_EQ(State(), "IMNotification of a");

    // A second message neither restarts the timer nor adds one.
    ASSERT_TRUE(executor->WaitForTask());
    // The first timer has already posted its task, but the notification lasts until that task
    // runs.
    ReportMessage("a");
    const std::size_t writes = Writes();
    executor->Run();
    EXPECT_EQ(Shown(), "FFFF00 steady");
    // Destroyed before the count, so that nothing can write any more: the single extra write is
    // the return to "Away".
    controller.reset();
    EXPECT_EQ(Writes(), writes + 1);
}

// Until the default softphone has reported, another one's message still shows. Its first report,
// even without call or presence, ends that.
TEST_F(LocalMode, OnlyTheDefaultSoftphonesNotificationCountsOnceItIsKnown) {
    controller->SetDefaultSoftphone("default");
    ReportMessage("other");
    EXPECT_EQ(Shown(), "0000FF flash");
    Report("default", UNDEFINED);
    EXPECT_EQ(Shown(), "00FF00 steady");
}

TEST_F(LocalMode, ThePrioritySettingSaysWhichCallsANotificationCovers) {
    const SoftphoneStateInfo kCalls[] = {{true, false, "a", "", CALL_INCOMING},
                                         {true, false, "a", "", CALL_OUTGOING},
                                         {true, true, "a", "", CALL_ACTIVE},
                                         {true, false, "a", "", CALL_ACTIVE}};
    // One character for each entry of kCalls, x where the notification covers the call.
    // "Presenting" gives "--xx": it covers presenting and a plain call, but neither incoming nor
    // outgoing ones. An empty priority covers none of them.
    const std::pair<const char*, std::string> kCovered[] = {
        {"IncomingCall", "xxxx"}, {"OutgoingCall", "-xxx"}, {"Presenting", "--xx"}, {"InaCall", "---x"}, {"", "----"}};

    for (const auto& [priority, expected] : kCovered) {
        auto settings = DefaultSettings();
        settings.imNotificationPriority = priority;
        controller->ProcessBLConfigurationSettings(settings);
        std::string covered;
        for (const auto& call : kCalls) {
            controller->HandleStateInfo(call);
            covered += Shown() == "0000FF flash" ? 'x' : '-';
        }
        EXPECT_EQ(covered, expected) << priority;
    }
}

TEST_F(LocalMode, AnUpgradeHoldsEveryLightInItsOwnState) {
    Report("a", UNDEFINED, "Away");
    // The last type leaves the lights yellow, which the checks after the loop rely on.
    const std::pair<int, const char*> kShown[] = {
        {0, "000000 off"}, {7, "000000 steady"}, {1, "000000 off"}, {2, "FFFF00 steady"}};
    for (const auto& [type, shown] : kShown) {
        EXPECT_TRUE(controller->ProcessDeviceUpgrade(type, true));
        // Must not show during the upgrade, yet it is remembered and appears once the upgrade
        // ends.
        Report("a", CALL_INCOMING);
        EXPECT_EQ(Shown(), shown) << type;
    }

    const auto late = PlugLight();
    // A light that is added during an upgrade takes on the upgrade's state at once.
    controller->AddDevice(late.device);
    EXPECT_EQ(Describe(late.light->state()), "FFFF00 steady");

    // Nothing is derived meanwhile, so the state is the last one shown.
    EXPECT_TRUE(controller->SetDefaultSoftphone("new"));
    EXPECT_EQ(State(), "Away of new");
    EXPECT_EQ(Describe(late.light->state()), "FFFF00 steady");

    // The call of a shows although "new" is the default softphone: the default decides on
    // presence, while calls count from all softphones.
    controller->ProcessDeviceUpgrade(2, false);
    EXPECT_EQ(Shown(), "FF0000 long-flash ringing");
    EXPECT_EQ(Describe(late.light->state()), Shown());
}

TEST_F(LocalMode, ALightThatFailsCostsTheOthersNothing) {
    const auto second = PlugLight();
    controller->AddDevice(second.device);
    Report("a", UNDEFINED, "Away");
    Report("b", UNDEFINED, "Busy");

    // Each in turn, since the order of the writes follows the lights' random ids.
    first.light->inject(sim::Fault::WriteFails, sim::kAlways);
    // False means that at least one light failed. The second light has still received the new
    // state.
    EXPECT_FALSE(controller->SetDefaultSoftphone("a"));
    EXPECT_EQ(Describe(second.light->state()), "FFFF00 steady");
    first.light->inject(sim::Fault::WriteFails, 0);

    desk.unplug(second.light);
    // Now the unplugged second light is the one that fails, and the first one turns green
    // regardless.
    EXPECT_FALSE(controller->SetDefaultSoftphone("nobody"));
    EXPECT_EQ(Shown(), "00FF00 steady");

    // Once the missing light is removed, it no longer spoils the result.
    controller->RemoveDevice(second.device);
    EXPECT_TRUE(controller->SetDefaultSoftphone("b"));
}

TEST_F(LocalMode, TheListenerHearsThePresenceBeforeEachWriteAndMayThrow) {
    const std::string kWriteLine = "[WriteToBLDevice]Final BL state: InaCall";
    ReactOnce([&] {
        // The light still shows the state from before the report, and the write has not been
        // logged either.
        EXPECT_EQ(Shown(), "00FF00 steady");
        EXPECT_FALSE(log->has(kWriteLine));
        throw std::runtime_error("the host's own fault");
    });
    Report("a", CALL_ACTIVE, "Away");
    EXPECT_TRUE(reacted);
    EXPECT_TRUE(log->has(kWriteLine));
    EXPECT_EQ(Shown(), "FF0000 steady");

    Report("a", CALL_INCOMING, "Busy");
    controller->RemovePlatformListener();
    Report("a", UNDEFINED, "Offline");
    // The listener is told the presence although a call governs the light. The call that threw
    // left no entry, and "Offline" came after the listener was removed.
    EXPECT_THAT(listener.calls.all(), ElementsAre("OnBusylightStateChanged(Busy, a)"));
}

// The reaction runs while the controller is still handling the incoming call. If the outer report
// went on to write its own state, the light would end up flashing and ringing instead of keeping
// what the reaction left.
TEST_F(LocalMode, WhatTheListenerPutsOnTheLightIsNotOverwritten) {
    const std::pair<std::function<void(CBLController&)>, const char*> kReactions[] = {
        {[](auto& c) { c.ProcessDeviceUpgrade(2, true); }, "FFFF00 steady"},
        // With a softphone left, a reset leaves the light as it is.
        {[](auto& c) { c.ResetBLController(); }, "FF0000 steady"},
    };
    for (const auto& [reaction, shown] : kReactions) {
        Start(false);
        // Reported before the listener is added, so that the reaction is saved for the incoming
        // call.
        Report("a", CALL_ACTIVE);
        reacted = false;
        ReactOnce([this, reaction] { reaction(*controller); });
        Report("a", CALL_INCOMING);
        EXPECT_EQ(Shown(), shown);
    }
}

// Each trigger reaches the listener, which removes the softphone, resets the controller and gives
// up the fixture's reference while the trigger is still running. The controller therefore has to
// stay alive until the call returns, and must not light the lamp again afterwards.
TEST_F(LocalMode, TheListenerMayTearEverythingDown) {
    const std::function<void(CBLController&)> kTriggers[] = {
        [](auto& c) {
            c.HandleStateInfo({true, false, "a", "Busy", CALL_INCOMING});
        },
        [](auto& c) { c.SetDefaultSoftphone("a"); },
        [](auto& c) { c.ProcessDeviceUpgrade(2, false); },
        [](auto& c) { c.ProcessBLConfigurationSettings(DefaultSettings()); },
        [](auto& c) { c.RemoveSoftphone("a"); },
        [this](auto& c) { c.AddDevice(first.device); },
    };
    for (const auto& trigger : kTriggers) {
        Start(false);
        Report("a", CALL_ACTIVE);
        // A weak reference, since a shared one would itself keep the controller alive.
        const std::weak_ptr watched = controller;
        reacted = false;
        ReactOnce([this] {
            controller->RemovePlatformListener();
            controller->RemoveSoftphone("a");
            controller->ResetBLController();
            controller.reset();
        });
        trigger(*controller);
        // Runs and releases what is still queued before the check, in case a task holds the
        // controller. The check also proves that the reaction ran, because otherwise the fixture
        // would still own it.
        executor->Run();
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(Shown(), "000000 off");
    }
}

TEST_F(LocalMode, AResetDarkensTheLightsOnlyWhenNoSoftphoneIsLeft) {
    // Far longer than the test, so the notification cannot run out by itself and it is the reset
    // that ends it.
    timing.imNotificationDuration = std::chrono::hours(24);
    Start(false);
    ReportMessage("a", CALL_ACTIVE);
    controller->ResetBLController();
    EXPECT_EQ(Shown(), "FF0000 steady");
    EXPECT_TRUE(log->has("[ResetBLController] Softphone not loggedOut: a", 0));

    // The first reset also forgot the softphone, so this one finds none left and turns the light
    // off.
    controller->ResetBLController();
    EXPECT_EQ(Shown(), "000000 off");
}

TEST_F(LocalMode, AfterAResetOnlyASoftphoneLightsItUpAgain) {
    controller->ResetBLController();
    const auto late = PlugLight();
    controller->AddDevice(late.device);
    // Neither the reset nor the new light brings back the green of an idle controller; the late
    // light has not been written to at all.
    EXPECT_EQ(Shown(), "000000 off");
    EXPECT_EQ(late.light->states().count(), 0u);

    // Both lights come on, so the reset kept the first device, and the late one was registered
    // although it stayed dark.
    Report("a", CALL_ACTIVE);
    EXPECT_EQ(Shown(), "FF0000 steady");
    EXPECT_EQ(Describe(late.light->state()), Shown());
}

TEST_F(LocalMode, AStaleControllersResetLeavesTheProcessItsNewerOne) {
    const auto instance = [this] { return CBLController::GetInstance(log, true, executor); };
    // Holding the old instance keeps its address in use, so the later comparison with the new one
    // cannot match by chance.
    const auto stale = instance();
    EXPECT_EQ(instance(), stale);
    stale->ResetBLController();

    // Held weakly, so that it lives on the process's own reference alone. Resetting the stale
    // controller again must leave that reference in place, while resetting the current one
    // releases it.
    const std::weak_ptr newer = instance();
    stale->ResetBLController();
    ASSERT_FALSE(newer.expired());
    EXPECT_NE(instance(), stale);

    instance()->ResetBLController();
    EXPECT_TRUE(newer.expired());
}

}  // namespace
}  // namespace velk_sdk::busylight
