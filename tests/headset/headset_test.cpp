/*
 * Drives a CHeadset against simulated hardware, while a CGlobalIPCLock on the same id plays
 * another process. Updates go in through run, as tasks; what reaches the device is compared as
 * report bytes, and what comes back as event texts. A byte is the state OR-ed with the vendor bit
 * 0x80 and, in audio mode, the online bit 0x20 when those are set, so state 0x09 shows as 0x89 or
 * 0xA9. A state that lacks the lock is kept and written when the lock arrives, which is how own
 * makes this process the owner.
 */
#include "headset/headset.h"

#include "headset/global_ipc_lock.h"
#include "tests/headset/desk_fixture.h"

namespace wendle {
namespace {

using test::Texts;
using test::Writes;
using velk::callcontrol::sdk::Error;

/// Each button down and up, then off hook and on hook.
const std::vector<std::uint8_t> kEveryInput{0x02, 0x00, 0x08, 0x00, 0x04, 0x00, 0x10, 0x00, 0x01, 0x00};

class Headset : public test::PluggingTest {
protected:
    void TearDown() override {
        run([&] {
            headset.reset();
            peer.reset();
        });
        plugged = {};
        PluggingTest::TearDown();
    }

    void create(bool vendor_bit = true, bool audio_link = false) {
        run([&] {
            headset = CHeadset::Create(plugged.device, plugged.device->create_callcontrol_interface(), &logger,
                                       vendor_bit, audio_link, clock.timing());
            headset->SetHeadsetEventCallback([this](const std::string& id, HeadsetEvent event, bool state) {
                constexpr const char* kNames[] = {"", "on hook", "flash", "mute", "redial", "drop"};
                EXPECT_EQ(id, plugged.id);
                // A true state is recorded as off hook whatever the event; otherwise the enum
                // value picks the name, so kNames has to follow the order of HeadsetEvent.
                events.add(state ? "off hook" : kNames[static_cast<int>(event)]);
            });
        });
    }

    /// An idle headset that nobody owns.
    void open(const sim::HeadsetModel& model = {}) {
        plugged = plug(model);
        create();
        EXPECT_EQ(writes(1), Writes{0x80});
    }

    // Sets and sends in one task, so that no queued work comes between. False means that nothing
    // was written now: the lock is not held, an upgrade is running or the write failed.
    bool update(HeadsetOutputByte state) {
        bool written = false;
        run([&] {
            headset->SetHeadsetState(state);
            written = headset->UpdateHeadsetState();
        });
        return written;
    }

    /// Makes this process the owner, with the headset ringing.
    void own() {
        EXPECT_FALSE(update(0x09));
        EXPECT_EQ(writes(1), Writes{0x89});
    }

    /// Makes another process the owner, which only works while this one is not.
    void let_peer_own() {
        peer = std::make_unique<CGlobalIPCLock>(
            plugged.id, nullptr, [] {}, peer_clock.timing());
        EXPECT_TRUE(test::wait_until([&] { return peer->RequestLock(); }));
    }

    Writes writes(std::size_t count = 0) { return DeskTest::writes(*plugged.hardware, count); }

    Texts events_of(const std::vector<std::uint8_t>& reports) {
        send(*plugged.hardware, reports);
        return events.take();
    }

    Plugged plugged;
    std::shared_ptr<CHeadset> headset;
    test::Recorder<std::string> events;
    // Separate from clock, so that moving it 2001 ms ahead makes only the peer see this process's
    // heartbeat as too old.
    test::ManualClock peer_clock;
    std::unique_ptr<CGlobalIPCLock> peer;
};

TEST_F(Headset, DescribesItsDevice) {
    const sim::HeadsetModel model{.product_id = 0x00C8, .product = L"H\u00F6rer 7"};
    open(model);
    const std::string serial = norv::ruvo::to_utf8_string(model.serial);
    const auto& info = headset->GetDeviceInfo();
    EXPECT_EQ(info.DeviceInstanceId, "usb\\H\u00F6rer_7#" + serial);
    EXPECT_EQ(info.HeadsetName, "H\u00F6rer 7");
    EXPECT_EQ(info.DeviceFriendlyName, "Microphone (H\u00F6rer 7)");
    EXPECT_EQ(info.DeviceSerialNo, serial);
    EXPECT_EQ(info.DeviceRole, 1);
    EXPECT_EQ(info.PID, 0x00C8);
    EXPECT_EQ(info.VID, model.vendor_id);

    open({.product_id = 0x0880});
    EXPECT_EQ(headset->GetDeviceInfo().DeviceRole, 0) << "an earbud's role has no public number";
}

TEST_F(Headset, WritesItsThreePartsAndOwnsTheDeviceUntilItIsIdle) {
    plugged = plug(test::with_audio_mode());
    create(true, true);
    EXPECT_EQ(writes(1), Writes{0xA0});

    EXPECT_FALSE(update(0x09));
    EXPECT_EQ(writes(1), Writes{0xA9});
    EXPECT_TRUE(update(0x0B));
    run([&] {
        // No new state is set, so with the vendor bit cleared only the online bit is left, 0x20.
        // The headset is then idle and gives up the lock, which the peer can take.
        headset->SetVendorBit(false);
        EXPECT_TRUE(headset->UpdateHeadsetState());
    });
    EXPECT_EQ(writes(), (Writes{0xAB, 0x20})) << "a state part serves one update";
    let_peer_own();
}

TEST_F(Headset, WithoutAudioModeTheOnlineBitIsNeitherSetNorWritten) {
    open();
    own();
    run([&] { headset->SetOnlineBit(true); });
    update(0x02);
    EXPECT_EQ(writes(), Writes{0x82});
}

TEST_F(Headset, KeepsTheLatestStateAndAMuteFakeWhileAnotherProcessOwnsIt) {
    plugged = plug();
    let_peer_own();
    create();
    EXPECT_FALSE(logger.has("Requesting lock"));

    for (const HeadsetOutputByte state : {0x09, 0x94, 0x02}) {
        EXPECT_FALSE(update(state));
    }
    run([&] { headset->SetVendorBit(false); });
    // Lets the lock go through some cycles while the peer holds it; without this wait an empty
    // list would prove little.
    ASSERT_TRUE(clock.wait_for_cycles());
    EXPECT_EQ(writes(), Writes{});

    peer->ReleaseLock();
    // The 0x09 was replaced by later states, but the mute fake 0x94 is written ahead of the final
    // 0x02, which lacks 0x80 because the vendor bit was cleared meanwhile.
    EXPECT_EQ(writes(2), (Writes{0x94, 0x02}));
}

TEST_F(Headset, ShowsItsStateAgainWhenTheLockComesBackFromAProcessThatTookItForDead) {
    open();
    own();
    // As after the machine has slept: to the peer this process's heartbeat is too old.
    peer_clock.advance(2001);
    let_peer_own();
    ASSERT_TRUE(logger.wait_for("Another process has taken over the lock"));
    // Lets the notice of the loss run before the peer releases. No update follows, so the 0x89
    // below is the last state restored by the headset itself.
    drain();

    peer->ReleaseLock();
    EXPECT_EQ(writes(1), Writes{0x89});
}

TEST_F(Headset, ANewerStateWinsOverTheNoticeThatTheLockWasLost) {
    struct Case {
        HeadsetOutputByte newer;
        std::uint8_t shown;
    };
    for (const Case& c : {Case{0x02, 0x82}, Case{0x00, 0x80}}) {
        SCOPED_TRACE(static_cast<int>(c.newer));
        open();
        own();
        // The log still holds the first case's loss, so the second case has to wait for one more.
        const std::size_t losses = logger.count("Another process has taken over the lock");
        run([&] {
            // The notice that the peer has taken the lock queues up behind this task, and so behind the new state.
            peer_clock.advance(2001);
            let_peer_own();
            EXPECT_TRUE(logger.wait_for("Another process has taken over the lock", losses + 1));
            EXPECT_FALSE(update(c.newer));
        });
        drain();
        EXPECT_EQ(writes(), Writes{});

        peer->ReleaseLock();
        EXPECT_EQ(writes(1), Writes{c.shown});
    }
}

TEST_F(Headset, ALateNoticeOfALockThatHasGoneAgainWritesNothing) {
    open();
    run([&] {
        // The notice queues up behind this task, in which the lock comes, goes to a peer, and is wanted again.
        logger.clear();
        // The log line shows that the lock has come while its notice is still queued. The 0x00 is
        // then written at once as 0x80 and gives the lock up, so the notice must add neither 0x89
        // nor 0x82.
        update(0x09);
        EXPECT_TRUE(logger.wait_for("Lock acquired update heartbeat"));
        update(0x00);
        let_peer_own();
        update(0x02);
    });
    EXPECT_EQ(writes(), Writes{0x80});

    peer->ReleaseLock();
    EXPECT_EQ(writes(1), Writes{0x82});
}

TEST_F(Headset, AnInactiveDeviceGoesIdleWithoutTheOnlineBitAndIsGivenUp) {
    open(test::with_audio_mode());
    own();
    run([&] {
        headset->SetHeadsetState(0x09);
        headset->SetOnlineBit(true);
        headset->SetAsInactiveDevice();
    });
    EXPECT_EQ(writes(), (Writes{0xA9, 0x80}));

    let_peer_own();
    // The peer owns the device, so this state starts a wait for the lock, which going inactive has
    // to end.
    update(0x02);
    run([&] { headset->SetAsInactiveDevice(); });
    EXPECT_EQ(writes(), Writes{});
    EXPECT_EQ(logger.count("thread start:"), logger.count("thread end:")) << "it no longer waits for the lock";
}

TEST_F(Headset, RefusesUpdatesDuringAnUpgradeAndKeepsTheState) {
    open();
    own();
    run([&] {
        headset->SetDeviceUpgradeInProgress(true);
        // The lock is held, so the upgrade alone causes the refusal. The later update sets no
        // state: 0xC2 is the kept 0x42 with the vendor bit.
        EXPECT_FALSE(update(0x42));
        headset->SetDeviceUpgradeInProgress(false);
        EXPECT_TRUE(headset->UpdateHeadsetState());
    });
    EXPECT_EQ(writes(), Writes{0xC2});
}

TEST_F(Headset, AWriteThatStallsFailsAndStillStartsTheHookDebounce) {
    open();
    own();
    plugged.hardware->inject(sim::Fault::WriteStalls);
    EXPECT_FALSE(update(0x02));
    EXPECT_TRUE(logger.has("Write to device failed with error4001", Error));
    // The 0x02 changed the hook after the ringing 0x09, so the off-hook input is ignored although
    // that write failed.
    EXPECT_EQ(events_of({0x01}), Texts{});
}

TEST_F(Headset, WhichEventsPassDependsOnWhoOwnsIt) {
    open();
    EXPECT_EQ(events_of(kEveryInput), (Texts{"mute", "redial", "off hook"}));

    let_peer_own();
    EXPECT_EQ(events_of(kEveryInput), Texts{});

    peer->ReleaseLock();
    own();
    // Gets past the 50 ms after the lock's arrival, in which the on-hook that ends kEveryInput
    // would be dropped.
    clock.advance(50);
    EXPECT_EQ(events_of(kEveryInput), (Texts{"flash", "mute", "redial", "drop", "off hook", "on hook"}));
}

TEST_F(Headset, IgnoresTheHookForASecondAfterChangingItItself) {
    open();
    own();
    update(0x02);
    clock.advance(999);
    update(0x16);  // leaves the hook bit alone
    EXPECT_EQ(events_of({0x01, 0x09, 0x01}), Texts{"mute"});
    clock.advance(1);
    // This is 1000 ms after the 0x02, as 0x16 did not restart the time. The parser has taken in
    // the swallowed off-hook, so 0x00 counts as a change to on hook.
    EXPECT_EQ(events_of({0x00}), Texts{"on hook"});
}

TEST_F(Headset, IgnoresAnOnHookFor50MsAfterTheLockArrives) {
    open();
    own();
    clock.advance(49);
    EXPECT_EQ(events_of({0x01, 0x00}), Texts{"off hook"});
    clock.advance(1);
    EXPECT_EQ(events_of({0x01, 0x00}), (Texts{"off hook", "on hook"}));
}

TEST_F(Headset, ClosingFreesDeviceAndLockWithoutAWriteAndSilencesQueuedWork) {
    open();
    run([&] {
        logger.clear();
        // The lock notice and the mute event are both queued behind this task when Close runs. The
        // log is cleared after that, so the empty dump at the end shows that neither left a trace.
        update(0x09);
        plugged.hardware->press(sim::Headset::Button::Mute);
        EXPECT_TRUE(logger.wait_for("Lock acquired update heartbeat"));
        EXPECT_TRUE(logger.wait_for("Sending Mute Event"));
        headset->Close();
        logger.clear();
    });
    EXPECT_EQ(writes(), Writes{});
    EXPECT_EQ(plugged.hardware->open_handles(), 0u);
    EXPECT_EQ(events.all(), Texts{});
    let_peer_own();
    headset.reset();
    EXPECT_EQ(logger.dump(), "");
}

}  // namespace
}  // namespace wendle
