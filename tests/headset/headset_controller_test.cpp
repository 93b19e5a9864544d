/*
 * Checks how one headset controller shares simulated headsets between softphones, seen from both
 * ends: the calls that listeners receive and the bytes that a headset is given. A softphone
 * reports its call state through update(), the controller decides whether it may have its active
 * headset, and writes() shows the resulting byte. Button presses go the opposite way, from send()
 * through the controller to the listeners. Listeners may call back into the controller, and the
 * ReentrantListener tests repeat one story to do so at each listener call in turn. The helpers go
 * through run(), which therefore has to work when nested.
 */
#include "headset/headset_controller.h"

#include <stdexcept>

#include "tests/headset/desk_fixture.h"
#include "tests/support/recording_listener.h"

namespace wendle {
namespace {

using test::named;
using test::Texts;
using test::Writes;
using velk::callcontrol::sdk::Error;

// Bits that tests combine freely. The enum is unscoped, so `|` yields the unsigned value that
// update() takes.
enum State : unsigned { kIdle = 0, kOffHook = 1, kHold = 2, kRinger = 4, kMute = 8 };

// The controller reports this press as event 3 and the redial below as event 4.
const std::vector<std::uint8_t> kPressMute{0x08, 0x00};
const std::vector<std::uint8_t> kPressRedial{0x04, 0x00};

// Records each listener call as text such as connected(X), so that a test can compare a whole
// sequence, order included. A reaction set with react() runs inside the call, before it is
// recorded.
struct Softphone : IHeadsetEventListener, test::CallRecorder {
    explicit Softphone(std::string its_name) : name(std::move(its_name)) {}

    void OnHeadsetVeduzavionChanged(const HeadsetInfoSt& headset, bool connected) override {
        record(connected ? "connected" : "removed", {headset.HeadsetName});
    }
    void OnActiveDeviceChanged(const HeadsetInfoSt& headset, bool active) override {
        record(active ? "active" : "inactive", {headset.HeadsetName});
    }
    void OnHeadsetEvent(const std::string&, HeadsetEvent event, bool) override {
        record("event", {std::to_string(static_cast<int>(event))});
    }

    /// Only ever compared.
    ISoftphoneEventHandler* handler() { return reinterpret_cast<ISoftphoneEventHandler*>(this); }

    const std::string name;
};

class HeadsetController : public test::PluggingTest {
protected:
    void TearDown() override {
        // Needs a controller, so a test that replaces or drops the fixture's one has to leave
        // another in its place.
        run([&] { controller->Reset(); });
        PluggingTest::TearDown();
    }

    void add(const Plugged& headset) {
        run([&] { controller->AddDevice(headset.device); });
    }
    void remove(const Plugged& headset) {
        run([&] { controller->RemoveDevice(headset.device); });
    }

    /// A headset that the controller has made idle.
    Plugged connect(const sim::HeadsetModel& model = named(L"X")) {
        // Expects exactly the idle byte 0x80, so a test whose headset starts in another state
        // plugs and adds it by hand.
        const Plugged headset = plug(model);
        add(headset);
        EXPECT_EQ(writes(headset, 1), Writes{0x80});
        return headset;
    }

    void login(Softphone& softphone, bool telephony = false) {
        run([&] {
            controller->AddCCEventHandler(softphone.handler(), &softphone, {softphone.name, "", ""}, telephony);
        });
    }
    void logout(Softphone& softphone) {
        run([&] { controller->RemoveCCEventHandler(softphone.handler(), &softphone); });
    }

    // Returns what the controller says about the write. A softphone without a headset, one that
    // waits for another holder and a telephony page all get false, yet their state is remembered.
    bool update(Softphone& softphone, unsigned state) {
        bool written = false;
        run([&] {
            written = controller->UpdateHeadsetState(softphone.handler(), nullptr, state & kOffHook, state & kHold,
                                                     state & kRinger, state & kMute);
        });
        return written;
    }

    /// Gives the softphone the headset, ringing.
    void ring(Softphone& softphone, const Plugged& headset) {
        update(softphone, kRinger);
        EXPECT_EQ(writes(headset, 1), Writes{0x89});
    }

    bool activate(Softphone& softphone, const std::string& id) {
        bool changed = false;
        run([&] { changed = controller->SetActiveDevice(softphone.handler(), id); });
        return changed;
    }

    // Takes the bytes written since the last call, so each expectation sees only what is new. A
    // count is given where the write may still be on its way.
    Writes writes(const Plugged& headset, std::size_t count = 0) { return DeskTest::writes(*headset.hardware, count); }

    void forget_calls() {
        a.calls.take();
        b.calls.take();
        platform.calls.take();
    }

    // Members lie in the order of their declaration, so `a` comes first in the controller's table.
    Softphone a{"A"};
    Softphone b{"B"};
    test::RecordingPlatformListener platform;
    std::shared_ptr<CHeadsetController> controller = CHeadsetController::GetInstance(&logger, clock.timing());
};

TEST_F(HeadsetController, ANewSoftphoneHearsOfEveryHeadsetAndGetsTheFirstInIdOrder) {
    // Y is connected first, yet X comes first below: the order follows the ids, not the arrivals.
    const Plugged y = connect(named(L"Y"));
    const Plugged x = connect();
    login(a);
    EXPECT_EQ(a.calls.take(), (Texts{"connected(X)", "connected(Y)", "active(X)"}));
    EXPECT_EQ(controller->GetActiveDeviceId(&a), x.id);
    EXPECT_EQ(controller->GetActiveDevice("A"), x.id);
    EXPECT_EQ(controller->GetActiveDeviceId(&b), "");
    EXPECT_EQ(controller->GetActiveDevice("B"), "");
}

TEST_F(HeadsetController, ACallFollowsHeadsetsAsTheyComeAndGo) {
    run([&] { controller->AddPlatformListener(&platform); });
    login(a);
    // There is no headset to write to, but the state is kept: Y is given 0x82 as soon as it
    // arrives, instead of the idle 0x80.
    EXPECT_FALSE(update(a, kOffHook));
    forget_calls();

    const Plugged y = plug(named(L"Y"));
    add(y);
    EXPECT_EQ(writes(y, 1), Writes{0x82});
    const Plugged x = connect();
    EXPECT_EQ(a.calls.take(), (Texts{"connected(Y)", "active(Y)", "connected(X)"}));

    remove(y);
    // The call moves on by itself: X becomes active and is given the off-hook byte, while nothing
    // more is written to Y.
    EXPECT_EQ(a.calls.take(), (Texts{"removed(Y)", "inactive(Y)", "active(X)"}));
    EXPECT_EQ(writes(x, 1), Writes{0x82});
    EXPECT_EQ(writes(y), Writes{});
    EXPECT_EQ(y.hardware->open_handles(), 0u);

    remove(x);
    remove(x);
    EXPECT_EQ(a.calls.take(), (Texts{"removed(X)", "inactive(X)"}));
    EXPECT_EQ(controller->GetActiveDeviceId(&a), "");
    // The platform listener is told what is attached after the change, so the first detach lists
    // X, the headset that stays.
    EXPECT_EQ(platform.calls.take(), (Texts{"OnHeadsetAttached(Y)", "OnHeadsetAttached(X, Y)", "OnHeadsetDetached(X)",
                                            "OnHeadsetDetached()"}));
}

TEST_F(HeadsetController, ADeviceThatCannotBeOpenedIsIgnoredAndARepeatedOneKeepsItsHeadset) {
    login(a);
    const Plugged x = plug(named(L"X"));
    x.hardware->inject(sim::Fault::OpenFails, sim::kAlways);
    add(x);
    EXPECT_TRUE(logger.has("Ignoring device " + x.id, Error));
    EXPECT_EQ(a.calls.take(), Texts{});

    // Takes the fault away, so the device that was refused can be added after all.
    x.hardware->inject(sim::Fault::OpenFails, 0);
    add(x);
    EXPECT_EQ(writes(x, 1), Writes{0x80});
    ring(a, x);
    // A repeated device is announced again, but it is neither opened nor made active a second
    // time. The ringing softphone keeps its hold on it, as the last update shows.
    add(x);
    EXPECT_EQ(a.calls.take(), (Texts{"connected(X)", "active(X)", "connected(X)"}));
    EXPECT_EQ(x.hardware->open_handles(), 1u);
    EXPECT_TRUE(update(a, kOffHook));
}

TEST_F(HeadsetController, ComposesTheStateOfASoftphoneNamedByItsHandlerOrByItsListener) {
    const Plugged x = connect();
    login(a);
    login(b);
    ring(b, x);
    // Off hook contributes 0x02, the ringer 0x09, mute 0x14 and hold 0x40, on top of 0x80. So off
    // hook with mute gives 0x80 + 0x02 + 0x14 = 0x96, ringer with hold 0xC9, and all four 0xDF.
    for (const unsigned state : {kOffHook | kMute, kRinger | kHold, kOffHook | kHold | kRinger | kMute}) {
        EXPECT_TRUE(update(b, state));
    }
    run([&] { EXPECT_TRUE(controller->UpdateHeadsetState(nullptr, &b, true, false, false, false)); });
    EXPECT_EQ(writes(x), (Writes{0x96, 0xC9, 0xDF, 0x82}));
}

TEST_F(HeadsetController, RefusesWhatNamesNoSoftphone) {
    run([&] {
        controller->AddCCEventHandler(nullptr, &a, {"A", "", ""}, false);
        controller->AddCCEventHandler(b.handler(), nullptr, {"B", "", ""}, false);
        EXPECT_FALSE(controller->UpdateHeadsetState(nullptr, &a, true, false, false, false));
        EXPECT_FALSE(controller->UpdateHeadsetState(nullptr, nullptr, true, false, false, false));
        // This handler was never registered: the only call that offered `a` as a listener came
        // with a null handler.
        EXPECT_FALSE(controller->SetActiveDevice(a.handler(), kUnsupportedDevice));
    });
    EXPECT_EQ(logger.count("Invalid CC Event Handler", Error), 1u);
    EXPECT_EQ(logger.count("Invalid Event Handler", Error), 2u);
    EXPECT_EQ(logger.count("Softphone handler not present in the list", Error), 1u);
    // The refused updates asked for off hook, so Idle shows that they left no trace.
    EXPECT_EQ(controller->GetHeadsetState(), "Idle");
}

TEST_F(HeadsetController, AWaitingSoftphoneGetsTheHeadsetHoweverTheHolderLeavesIt) {
    const Plugged x = connect();
    login(b);
    // Choosing no headset, the last way, returns false and still has to free the one that was
    // held.
    const std::function<void()> ways_to_leave[] = {
        [&] { update(a, kIdle); },
        [&] { logout(a); },
        [&] { EXPECT_TRUE(activate(a, kUnsupportedDevice)); },
        [&] { EXPECT_FALSE(activate(a, "")); },
    };
    for (const auto& leave : ways_to_leave) {
        login(a);
        ring(a, x);
        // Both are refused while `a` holds the headset, but the newer state replaces the older:
        // what is written later is off hook, not hold.
        EXPECT_FALSE(update(b, kHold));
        EXPECT_FALSE(update(b, kOffHook));
        EXPECT_EQ(writes(x), Writes{});

        leave();
        // The headset is first made idle for the one that leaves and then given the state of the
        // one that waited.
        EXPECT_EQ(writes(x, 2), (Writes{0x80, 0x82}));
        EXPECT_FALSE(update(a, kRinger));
        // An `a` that is still registered would otherwise be waiting with its ring when `b` goes
        // idle, and would get the headset.
        update(a, kIdle);
        EXPECT_TRUE(update(b, kIdle));
        EXPECT_EQ(writes(x), Writes{0x80});
    }
}

TEST_F(HeadsetController, ASoftphoneThatRegistersAgainStartsAfreshAndLeavesTheHeadsetFree) {
    const Plugged x = connect();
    const Plugged y = connect(named(L"Y"));
    login(a);
    login(b);
    ring(a, x);
    forget_calls();

    // Registering again drops the old ring and the hold and greets the softphone like a new one. X
    // goes on showing the ring until somebody writes to it.
    login(a);
    EXPECT_EQ(a.calls.take(), (Texts{"connected(X)", "connected(Y)", "active(X)"}));
    EXPECT_EQ(controller->GetHeadsetState(), "Idle");
    EXPECT_EQ(writes(x), Writes{}) << "registering writes nothing";

    EXPECT_TRUE(update(b, kOffHook)) << "nobody holds the headset any more";
    EXPECT_EQ(writes(x), Writes{0x82});
}

TEST_F(HeadsetController, ChangingTheActiveDeviceMovesTheCall) {
    const Plugged x = connect();
    const Plugged y = connect(named(L"Y"));
    login(a);
    ring(a, x);
    forget_calls();

    // Neither the headset that is already active nor an unknown id changes anything, so both
    // return false without a listener call.
    EXPECT_FALSE(activate(a, x.id));
    EXPECT_FALSE(activate(a, "no such headset"));
    EXPECT_EQ(a.calls.take(), Texts{});

    EXPECT_TRUE(activate(a, y.id));
    EXPECT_EQ(a.calls.take(), (Texts{"inactive(X)", "active(Y)"}));
    // The old headset is made idle and the new one rings, without another update from the
    // softphone.
    EXPECT_EQ(writes(x), Writes{0x80});
    EXPECT_EQ(writes(y, 1), Writes{0x89});

    EXPECT_TRUE(activate(a, kUnsupportedDevice));
    EXPECT_EQ(controller->GetActiveDevice("A"), "UnsupportedDevice");
    EXPECT_FALSE(update(a, kOffHook));
    EXPECT_EQ(writes(y), Writes{0x80});
    EXPECT_EQ(controller->GetHeadsetState(), "Active") << "a call counts without a headset to show it on";
    EXPECT_TRUE(activate(a, x.id));
    // X gets the state that was set while there was no headset, off hook, and not the earlier
    // ring.
    EXPECT_EQ(writes(x, 1), Writes{0x82});
}

TEST_F(HeadsetController, AHandlerWithTwoListenersIsDrivenThroughItsFirstEntry) {
    const Plugged x = connect();
    const Plugged y = connect(named(L"Y"));
    run([&] {
        controller->AddCCEventHandler(a.handler(), &b, {"A", "", ""}, false);
        controller->AddCCEventHandler(a.handler(), &a, {"A", "", ""}, false);
    });
    // The entry of `a` comes first in the table although `b` was registered before it. A call by
    // handler changes that entry alone, so `b` stays on X.
    EXPECT_TRUE(activate(a, y.id));
    EXPECT_EQ(controller->GetActiveDeviceId(&a), y.id);
    EXPECT_EQ(controller->GetActiveDeviceId(&b), x.id);

    // Y may be given its idle state once more first, and whether the ring is written at once depends on when Y's lock
    // is held: what matters is where the ring ends up.
    update(a, kRinger);
    // writes() hands out each byte once, so what the single polls return has to be collected.
    Writes given;
    EXPECT_TRUE(test::wait_until([&] {
        const Writes more = writes(y);
        given.insert(given.end(), more.begin(), more.end());
        return !given.empty() && given.back() == 0x89;
    })) << "Y was given "
        << testing::PrintToString(given);
    EXPECT_THAT(writes(x), testing::Not(testing::Contains(0x89)));
}

TEST_F(HeadsetController, EventsGoToTheHolderOrElseToEverybody) {
    const Plugged x = connect();
    login(a);
    login(b);
    forget_calls();
    send(*x.hardware, kPressRedial);
    EXPECT_EQ(a.calls.take(), Texts{"event(4)"});
    EXPECT_EQ(b.calls.take(), Texts{"event(4)"});

    ring(b, x);
    send(*x.hardware, kPressRedial);
    send(*x.hardware, kPressMute);
    EXPECT_EQ(a.calls.take(), Texts{});
    EXPECT_EQ(b.calls.take(), Texts{"event(3)"}) << "nobody redials during a call";
}

TEST_F(HeadsetController, AHolderWithoutAListenerLosesItsEvents) {
    const Plugged x = connect();
    run([&] { controller->AddCCEventHandler(a.handler(), nullptr, {"A", "", ""}, false); });
    login(b);
    ring(a, x);
    forget_calls();
    // The press belongs to the holder. It is not passed on to `b`, although `b` could take it.
    send(*x.hardware, kPressMute);
    EXPECT_TRUE(logger.has("Headset Event Listener is null", Error));
    EXPECT_EQ(b.calls.take(), Texts{});
}

TEST_F(HeadsetController, TheTelephonyPageDrivesNoHeadsetButTurnsTheVendorBitOff) {
    const Plugged x = connect();
    login(a);
    login(b, true);
    EXPECT_FALSE(update(b, kOffHook));
    // The page is refused the headset, but its being busy still clears 0x80, so the idle headset
    // goes from 0x80 to 0x00.
    EXPECT_EQ(writes(x, 1), Writes{0x00});
    EXPECT_EQ(controller->GetHeadsetState(), "Idle");

    update(a, kRinger);
    EXPECT_EQ(writes(x, 1), Writes{0x09}) << "the page is busy, so it stays the last-used softphone";
    EXPECT_EQ(controller->GetHeadsetState(), "Active");
    update(b, kIdle);
    update(a, kOffHook);
    // How many writes it takes is left open. What counts is that the bit is back and that none of
    // them still carries the ring.
    EXPECT_THAT(writes(x), testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(0x82)));
}

TEST_F(HeadsetController, AHeadsetThatIsGivenUpNeverGoesToTheTelephonyPage) {
    const Plugged x = connect();
    login(a);
    login(b, true);
    update(b, kHold);
    EXPECT_EQ(writes(x, 1), Writes{0x00});
    update(a, kRinger);
    EXPECT_EQ(writes(x, 1), Writes{0x09});

    update(a, kIdle);
    // The page is on hold at this time, yet the byte is plain 0x00 without the hold bit 0x40: its
    // state is not shown on a headset that comes free.
    EXPECT_EQ(writes(x, 1), Writes{0x00});
    forget_calls();
    send(*x.hardware, kPressMute);
    EXPECT_EQ(a.calls.take(), Texts{"event(3)"}) << "the headset is nobody's";
    EXPECT_EQ(b.calls.take(), Texts{"event(3)"});
}

TEST_F(HeadsetController, TheDefaultSoftphoneAndTheAudioLinkChangeTheirBitsWithoutEndingACall) {
    const Plugged x = connect(test::with_audio_mode());
    login(a);
    login(b, true);
    ring(a, x);
    run([&] {
        // `B` clears 0x80, its repeat writes nothing, `A` sets the bit, the stranger clears it,
        // `None` sets it and `B` clears it again: 0x09, 0x89, 0x09, 0x89, 0x09. The audio link
        // then adds 0x20, which makes 0x29. The ring stays throughout.
        for (const char* name : {"B", "B", "A", "a stranger", "None", "B"}) {
            controller->SetDefaultSoftphone(name);
        }
        controller->SetAudioLink(true);
    });
    EXPECT_EQ(writes(x), (Writes{0x09, 0x89, 0x09, 0x89, 0x09, 0x29}));

    logout(b);
    EXPECT_TRUE(update(a, kOffHook));
    // The vendor bit comes back, 0x29 to 0xA9, and the audio bit stays when off hook replaces the
    // ring: 0x80 + 0x20 + 0x02 = 0xA2.
    EXPECT_EQ(writes(x), (Writes{0xA9, 0xA2})) << "the default softphone has left";
}

TEST_F(HeadsetController, ALaterHeadsetGetsBothBits) {
    run([&] {
        controller->SetDefaultSoftphone("a stranger");
        controller->SetAudioLink(true);
    });
    // Both settings were made before the headset existed and must already be in its first byte, so
    // connect(), which expects 0x80, cannot be used.
    const Plugged x = plug(test::with_audio_mode());
    add(x);
    EXPECT_EQ(writes(x, 1), Writes{0x20});
}

TEST_F(HeadsetController, OnlyTheHeadsetThatIsBeingUpgradedRefusesWrites) {
    const Plugged x = connect();
    login(a);
    ring(a, x);
    run([&] {
        controller->SetDeviceUpdate(true, "another headset");
        EXPECT_TRUE(update(a, kOffHook));
        controller->SetDeviceUpdate(true, x.id);
        // Now the id matches and the write is refused. The hold never reaches the headset, which
        // goes straight from 0x82 to the 0x94 of mute.
        EXPECT_FALSE(update(a, kHold));
        controller->SetDeviceUpdate(false, x.id);
        EXPECT_TRUE(update(a, kMute));
    });
    EXPECT_EQ(writes(x), (Writes{0x82, 0x94}));
}

TEST_F(HeadsetController, ThePlatformListenerHearsOfHeadsetsAndCallsUntilItIsRemoved) {
    const Plugged x = connect();
    login(a);
    test::RecordingPlatformListener stranger;
    run([&] {
        controller->AddPlatformListener(&platform);
        // None of these three calls may displace the listener that is registered.
        controller->AddPlatformListener(nullptr);
        controller->RemovePlatformListener(nullptr);
        controller->RemovePlatformListener(&stranger);
        update(a, kIdle);
        controller->NotifyCallDetails("A", "", "Incoming", "from", "to");
        // Here the softphone is found from the headset's id, in the call before it the headset
        // from the softphone's name. `B` is not registered yet, so its details arrive without a
        // headset.
        controller->NotifyCallDetails("", x.id, "Outgoing", "from", "to");
        controller->NotifyCallDetails("B", "", "Incoming", "from", "to");

        controller->RemovePlatformListener(&platform);
        controller->NotifyCallDetails("A", "", "Incoming", "from", "to");
        login(b);
        update(b, kIdle);
    });
    EXPECT_EQ(platform.calls.take(), (Texts{"OnHeadsetAttached(X)", "OnLastUsedSoftphoneChanged(A)",
                                            "OnCallDetails(A, X, " + x.id + ", Incoming, from, to)",
                                            "OnCallDetails(A, X, " + x.id + ", Outgoing, from, to)",
                                            "OnCallDetails(B, , , Incoming, from, to)"}));
}

TEST_F(HeadsetController, KeepsItsHeadsetsWhenTheLastSoftphoneOrThePlatformListenerLeaves) {
    const Plugged x = connect();
    login(a);
    logout(a);
    run([&] {
        controller->AddPlatformListener(&platform);
        controller->RemovePlatformListener(&platform);
    });
    // Neither departure may reset the controller, so it is still the current instance, and the
    // ring below shows that X can still be written to.
    EXPECT_EQ(CHeadsetController::GetInstance(nullptr), controller);
    login(a);
    ring(a, x);
}

TEST_F(HeadsetController, AfterAResetItOpensNothingAndLeavesItsSuccessorAlone) {
    const Plugged x = connect();
    // Keeping the old controller alive also keeps its address from being reused, so the comparison
    // below really tells two objects apart.
    const auto old = controller;
    run([&] { old->Reset(); });
    EXPECT_EQ(x.hardware->open_handles(), 0u);
    controller = CHeadsetController::GetInstance(&logger, clock.timing());
    ASSERT_NE(controller, old);

    run([&] {
        old->AddDevice(x.device);
        EXPECT_EQ(x.hardware->open_handles(), 0u);
        // A late second reset must not clear the current instance, which by now is the successor.
        old->Reset();
    });
    EXPECT_TRUE(logger.has("HeadsetController instance is not valid, returning", Error));
    EXPECT_EQ(CHeadsetController::GetInstance(nullptr), controller);
}

/// Runs one story that passes through every listener call, over and over, and interferes in another call each time.
class ReentrantListener : public HeadsetController {
protected:
    // The undisturbed story makes 24 listener calls, so rounds 0 to 23 interfere in one call each
    // and round 24 in none. Only then has `call` not passed `victim`, and the loop ends.
    void interfere_everywhere(const std::function<void()>& interfere, const std::function<void()>& check) {
        x = plug(named(L"X"));
        y = plug(named(L"Y"));
        for (int victim = 0;; ++victim) {
            SCOPED_TRACE("in listener call " + std::to_string(victim));
            int call = 0;
            const auto reaction = [&](const std::string&) {
                if (call++ == victim) {
                    interfere();
                }
            };
            a.react(reaction);
            b.react(reaction);
            platform.react(reaction);
            controller = CHeadsetController::GetInstance(&logger, clock.timing());
            tell_story();
            if (call <= victim) {
                EXPECT_EQ(call, 24) << "the listener calls of the undisturbed story";
                // Leaves before the reset below, so that TearDown() finds a controller.
                break;
            }
            // Runs before the reset, so that it sees what the interference left behind.
            // `controller` may be null by now.
            run(check);
            if (controller) {
                run([&] { controller->Reset(); });
            }
            forget_calls();
        }
        x = y = {};
    }

    Plugged x;
    Plugged y;

private:
    /// Holds no reference of its own, so that the controller dies as soon as an interference lets go of it.
    void step(const std::function<void(CHeadsetController&)>& action) {
        run([&] {
            if (controller) {
                action(*controller);
            }
        });
    }

    void press_mute() {
        // An interference may have closed X, and then no open handle is left to read the press.
        if (x.hardware->open_handles() != 0) {
            send(*x.hardware, kPressMute);
        }
    }

    // X is added first so that registering already causes listener calls, and mute is pressed once
    // while X is free and once while `a` holds it. Y is gone at the end, so `a` is back on X
    // unless an interference prevented it.
    void tell_story() {
        step([&](auto& it) { it.AddDevice(x.device); });
        step([&](auto& it) { it.AddPlatformListener(&platform); });
        step([&](auto& it) { it.AddCCEventHandler(a.handler(), &a, {"A", "", ""}, false); });
        step([&](auto& it) { it.AddCCEventHandler(b.handler(), &b, {"B", "", ""}, false); });
        press_mute();
        step([&](auto& it) { it.UpdateHeadsetState(a.handler(), nullptr, false, false, true, false); });
        press_mute();
        step([&](auto& it) { it.SetActiveDevice(b.handler(), ""); });
        step([&](auto& it) { it.AddDevice(y.device); });
        step([&](auto& it) { it.SetActiveDevice(a.handler(), y.id); });
        step([&](auto& it) { it.NotifyCallDetails("A", "", "Incoming", "from", "to"); });
        step([&](auto& it) { it.RemoveDevice(y.device); });
    }
};

TEST_F(ReentrantListener, MayTearEverythingDown) {
    std::size_t calls = 0;
    std::size_t lines = 0;
    const auto count_calls = [&] { return a.calls.all().size() + b.calls.all().size() + platform.calls.all().size(); };
    interfere_everywhere(
        [&] {
            controller->Reset();
            // Lets the controller die while it is still in the middle of calling this listener.
            controller.reset();
            EXPECT_EQ(x.hardware->open_handles() + y.hardware->open_handles(), 0u);
            // Each thread that logged its start must also have logged its end by the time Reset()
            // returns, even when it is called from a listener.
            EXPECT_EQ(logger.count("thread start:"), logger.count("thread end:"));
            calls = count_calls();
            lines = logger.count("");
        },
        [&] {
            EXPECT_EQ(count_calls(), calls + 1) << "only the interrupted call is recorded";
            EXPECT_EQ(logger.count(""), lines);
        });
}

TEST_F(ReentrantListener, MayRemoveASoftphone) {
    std::size_t calls = 0;
    bool was_registered = false;
    interfere_everywhere(
        [&] {
            // The first listener call comes before any softphone is registered. Removing `a` then
            // has no effect and the story registers it afterwards, so the stricter checks are left
            // out. The log is cleared after each round to keep this answer right.
            was_registered = logger.has("Add CC event handler");
            controller->RemoveCCEventHandler(a.handler(), &a);
            calls = a.calls.all().size();
        },
        [&] {
            if (was_registered) {
                EXPECT_LE(a.calls.all().size(), calls + 1) << "at most the interrupted call is recorded";
                EXPECT_EQ(controller->GetActiveDeviceId(&a), "");
            }
            EXPECT_EQ(controller->GetActiveDeviceId(&b), x.id);
            logger.clear();
        });
}

TEST_F(ReentrantListener, MayLetAHeadsetBeRemoved) {
    interfere_everywhere([&] { controller->RemoveDevice(x.device); },
                         [&] {
                             // The story itself removes Y at its end, so with X gone no headset is
                             // left.
                             EXPECT_TRUE(controller->GetVeduzavedHeadsets().empty());
                             EXPECT_EQ(controller->GetActiveDeviceId(&a), "");
                             EXPECT_EQ(controller->GetActiveDeviceId(&b), "");
                         });
}

TEST_F(ReentrantListener, MayThrow) {
    // The exception must end at the controller: it is logged once, and the story comes out as if
    // nothing had been thrown.
    interfere_everywhere([] { throw std::runtime_error("the host's own fault"); },
                         [&] {
                             EXPECT_EQ(logger.count("the host's own fault", Error), 1u);
                             EXPECT_EQ(controller->GetActiveDeviceId(&a), x.id);
                             EXPECT_EQ(controller->GetActiveDeviceId(&b), x.id);
                             EXPECT_EQ(controller->GetHeadsetState(), "Active");
                             logger.clear();
                         });
}

TEST_F(HeadsetController, AHolderThatLogsOutAsItLosesItsHeadsetLeavesItIdle) {
    const Plugged x = connect();
    login(a);
    ring(a, x);
    // Set only after the ring, so that the first call it answers is one made by activate() below.
    a.react([&](const std::string&) { logout(a); });
    // The same choice returns true for a softphone that stays. This one is gone when the listener
    // call returns, and its headset must still be made idle.
    EXPECT_FALSE(activate(a, kUnsupportedDevice));
    EXPECT_EQ(writes(x), Writes{0x80});
}

TEST_F(HeadsetController, AnUpdateMadeFromAListenerCallIsNotOverwrittenByTheOlderOne) {
    const Plugged x = connect();
    login(a);
    run([&] { controller->AddPlatformListener(&platform); });
    // Runs inside the ring update below. Off hook is then the newer state, so the outer update
    // must not write its 0x89 on top of it.
    platform.react([&](const std::string&) { update(a, kOffHook); });
    update(a, kRinger);
    EXPECT_EQ(writes(x, 1).back(), 0x82);
}

}  // namespace
}  // namespace wendle
