/*
 * Tests what happens when library instances are destroyed in awkward orders: from inside
 * callbacks, during another destruction, or while their handlers are still in use. The library
 * calls its listeners on an executor, so the fixture can block that executor inside a callback and
 * line up a destructor or a new instance in the meantime. Opening the gate lets the held work
 * continue. The outcome is read from the log, from the calls a listener recorded and from what the
 * headset and the light show.
 */
#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

#include "tests/e2e/host.h"

namespace e2e {
namespace {

class Lifetime : public Host {
protected:
    /// Stops the executor inside one of the softphone's listener calls until the promise is set, then runs `then`
    /// there.
    static std::promise<void> hold_executor(Softphone& phone, const std::function<void()>& then) {
        std::promise<void> gate;
        // Shared with the listener's closure, which stays registered after this function has
        // returned.
        const auto entered = std::make_shared<std::atomic<bool>>(false);
        // The future is turned into a shared one because std::function needs a closure that can be
        // copied. If a test returns early, destroying the promise also ends the wait, so the
        // executor does not stay blocked.
        phone.listener.react([entered, then, opened = gate.get_future().share()](const std::string& call) {
            if (call.starts_with("OnSystemInformation")) {
                *entered = true;
                opened.wait();
                then();
            }
        });
        phone.events->RequestSystemInformation();
        // The gate is handed out only once the executor is known to be inside the callback.
        // Whatever the caller queues next is then certain to wait.
        EXPECT_TRUE(test::wait_until([&] { return entered->load(); }));
        return gate;
    }

    /// Returns once the destructor waits for the executor.
    std::jthread begin_to_destroy(Softphone& phone) {
        // An older line with the same text would end the wait below too early.
        log.clear();
        std::jthread thread([&phone] { phone.instance.reset(); });
        EXPECT_TRUE(log.wait_for("Waiting for completion of task"));
        return thread;
    }

    const std::shared_ptr<Headset> headset = desk.plug_headset();
    const std::shared_ptr<sim::Light> light = desk.plug_light();
};

TEST_F(Lifetime, EverythingIsReleasedWithTheLastInstanceAndStartsAgainWithTheNext) {
    for (int round = 0; round < 2; ++round) {
        // shows() looks at the last report, so what is left from the previous round must not count
        // for this one.
        headset->outputs().clear();
        auto first = log_in("First");
        const auto second = log_in("Second");
        EXPECT_EQ(first->instance->GetSoftphoneEventHandler(), first->events);
        first.reset();

        second->events->SendIncomingCallEvent("c1");
        ASSERT_TRUE(shows(*headset, Headset::kRinging));
        ASSERT_TRUE(shows(*light, kRed, true));
        second->events->SendLogoutEvent();
        second->instance.reset();
        EXPECT_TRUE(shows(*headset, 0));
        EXPECT_TRUE(shows(*light, kDark));
        EXPECT_THAT(desk.problems(), IsEmpty());
        // Two instances were created in this round but logging started once. Since the log is
        // cleared after each round, the second round proves a real restart.
        EXPECT_EQ(log.count("Logging started. RUVO version: 26.9.1.10"), 1U);
        log.clear();
    }
}

TEST_F(Lifetime, OnlyTheLastInstanceTakesTheEngineAndTheExecutorDown) {
    const auto first = log_in("First");
    const auto second = log_in("Second");
    const std::string version = first->instance->GetVersion();
    unsigned numbers[4];
    char rest;
    EXPECT_EQ(std::sscanf(version.c_str(), "%u.%u.%u.%u%c", &numbers[0], &numbers[1], &numbers[2], &numbers[3], &rest),
              4)
        << version;
    // Needed as well because %u also accepts signs and leading blanks.
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_EQ(second->instance->GetVersion(), version);

    const char* const last_only[] = {"Adding task to reset last remaining standalone members",
                                     "Stopping the Device Scanner",
                                     "Destroying session manager",
                                     "No softphones connected, resetting headset controller",
                                     "CCallControlInterface ResetVELKSDKStandalone completed",
                                     "CCallControlInterface TaskExecutor DestroyInstance"};
    log.clear();
    first->instance.reset();
    // The log is checked without waiting, so the destructor must not return before its reset has
    // run.
    EXPECT_EQ(log.count("Adding task to reset adapter members", Info), 1U);
    EXPECT_EQ(log.count("CCallControlInterface ResetVELKSDKAdapterInstance", Info), 1U);
    EXPECT_EQ(log.count("CCallControlInterface ResetVELKSDKAdapterInstance completed", Debug), 1U);
    for (const char* text : last_only) {
        EXPECT_FALSE(log.has(text)) << text;
    }
    EXPECT_TRUE(first->hears("OnLoginStatus(0)"));

    log.clear();
    second->instance.reset();
    // The last instance takes the standalone reset instead of the adapter one. It also differs for
    // the listener: the first instance was told OnLoginStatus(0), the last one is not.
    EXPECT_FALSE(log.has("ResetVELKSDKAdapterInstance"));
    for (const char* text : last_only) {
        EXPECT_EQ(log.count(text, Info), 1U) << text;
    }
    EXPECT_EQ(second->listener.calls.count("OnLoginStatus(0)"), 0U);
}

TEST_F(Lifetime, AHandlerMayBeUsedWhileAndAfterItsInstanceIsDestroyed) {
    const auto stays = log_in("Stays");
    const auto phone = log_in("Phone");
    const std::string version = phone->instance->GetVersion();
    {
        // The thread keeps calling the handler before, during and after the reset below. At the
        // end of the block its destructor requests a stop and joins it.
        const std::jthread caller([&](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                phone->events->RequestSystemInformation();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        // A system information reply ends with the version. Seeing one as the latest call proves
        // that the thread's requests are being served when the instance is destroyed.
        ASSERT_TRUE(test::wait_until([&] { return phone->listener.calls.all().back().ends_with(version + ")"); }));
        phone->instance.reset();
        // Empties the record right after the destruction, while the thread is still sending, so
        // any call found later came too late.
        phone->listener.calls.take();
    }
    phone->events->SendLoginEvent();
    // Serves as a marker: this logout is sent after the dead instance's login, so once it has been
    // answered, a reaction to that login would have shown.
    stays->events->SendLogoutEvent();
    ASSERT_TRUE(stays->hears("OnLoginStatus(0)"));
    EXPECT_THAT(phone->listener.calls.all(), IsEmpty());
}

TEST_F(Lifetime, AnInstanceMayBeDestroyedFromAnyOfItsCallbacksAndIsSilentAfterwards) {
    // With another instance alive only this one's part is reset. Without one, the callback takes
    // down everything, including the executor that is running it.
    for (const bool last : {false, true}) {
        const auto other = last ? nullptr : log_in("Other");
        for (const std::string fatal : {"OnLoginStatus(1)", "OnHeadsetAvailable(Velk Headset)", "OnHoldCall(c1)"}) {
            SCOPED_TRACE(fatal + (last ? ", last" : ""));
            const auto phone = create("Phone");
            phone->listener.react([&](const std::string& call) {
                if (call == fatal) {
                    phone->instance.reset();
                }
            });
            phone->events->SendLoginEvent();
            // A hold is reported only when there is a call to hold, so c1 is made active and c2
            // rings before the button is pressed.
            if (fatal == "OnHoldCall(c1)") {
                headset->outputs().clear();
                phone->events->SendActiveCallEvent("c1");
                phone->events->SendIncomingCallEvent("c2");
                ASSERT_TRUE(shows(*headset, Headset::kOffHook | Headset::kRinging));
                headset->press(Headset::Button::Flash);  // would go on to accept c2
            }
            ASSERT_TRUE(phone->hears(fatal));

            // The temporary is destroyed at once, and its destructor waits for the executor. Work
            // left over from the callback is finished by then, so the fatal call must still be the
            // last one recorded.
            create("Waits for the executor");
            EXPECT_EQ(phone->listener.calls.all().back(), fatal);
        }
    }
}

TEST_F(Lifetime, AListenerMayReplaceTheLastInstanceWithANewOne) {
    const auto old = log_in("Old");
    std::promise<std::unique_ptr<Softphone>> replacement;
    // Both steps run in a callback on the executor: the last instance is destroyed and a new one
    // created before the executor gets control back.
    auto gate = hold_executor(*old, [&] {
        old->instance.reset();
        replacement.set_value(create("New"));
    });
    // The executor is still held here, so the log will cover the whole replacement.
    log.clear();
    gate.set_value();

    const auto phone = replacement.get_future().get();
    phone->events->SendLoginEvent();
    phone->events->SendIncomingCallEvent("c1");
    EXPECT_TRUE(shows(*headset, Headset::kRinging));
    EXPECT_EQ(log.count("Adding task to reset last remaining standalone members", Info), 1U);
    // The new instance keeps the executor, so its end is not announced.
    EXPECT_FALSE(log.has("CCallControlInterface TaskExecutor DestroyInstance")) << log.dump();
}

TEST_F(Lifetime, AnInstanceMadeWhileTheLastIsBeingDestroyedWorks) {
    const auto old = log_in("Old");
    auto gate = hold_executor(*old, [] {});
    auto destroyer = begin_to_destroy(*old);
    // Has to happen before the gate opens, while the old instance's destructor is waiting. There
    // are then two instances when the queued reset finally runs.
    const auto phone = create("New");
    gate.set_value();
    destroyer.join();
    // The old one was the last when its destructor began, but the reset that it got was that of one of two.
    EXPECT_FALSE(log.has("Adding task to reset last remaining standalone members")) << log.dump();
    EXPECT_FALSE(log.has("ResetVELKSDKStandalone"));
    EXPECT_EQ(log.count("Adding task to reset adapter members", Info), 1U);
    EXPECT_EQ(log.count("CCallControlInterface ResetVELKSDKAdapterInstance", Info), 1U);
    EXPECT_FALSE(log.has("CCallControlInterface TaskExecutor DestroyInstance"));

    phone->events->SendLoginEvent();
    phone->events->SendIncomingCallEvent("c1");
    EXPECT_TRUE(shows(*headset, Headset::kRinging));
    EXPECT_TRUE(shows(*light, kRed, true));
}

TEST_F(Lifetime, AListenerMayDestroyAnotherInstanceWhileItsOwnDestructorWaitsForIt) {
    const auto phone = log_in("Phone");
    const auto other = log_in("Other");
    std::atomic<bool> returned = false;
    auto gate = hold_executor(*phone, [&] {
        other->instance.reset();  // runs the first instance's reset too, which must not end its destructor yet
        // The log was cleared when phone's destruction began, so the one completed destructor
        // allowed here is that of other. A second within these 100 milliseconds would mean that
        // phone's destructor ended while its own listener was still running.
        EXPECT_FALSE(test::wait_until([&] { return log.count("dtor completed") > 1; }, std::chrono::milliseconds(100)));
        returned = true;
    });
    auto destroyer = begin_to_destroy(*phone);
    gate.set_value();
    destroyer.join();
    // Set at the end of the callback and read after the join, so it shows that the callback had
    // finished before the destroying thread did.
    EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace e2e
