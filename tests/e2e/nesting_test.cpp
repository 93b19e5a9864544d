// A host may make the library handle its queued events inside a listener call: by destroying an instance there, or by
// posting to the executor to run at once. A softphone's events must then still be handled one after another.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/host.h"
#include "tests/sim/companion/companion.h"

namespace e2e {
namespace {

using testing::ValuesIn;

/// What the host does inside the listener call that an operation makes before it is finished.
enum class Inside {
    Nothing,
    DestroyAnotherInstance,
    PostToRunAtOnce,
    DestroyItsOwnInstance,
    /// Another thread destroys the instance while the call makes the executor run what comes meanwhile.
    DestroyItFromAnotherThread,
};

std::string NameOf(Inside inside) {
    constexpr const char* kNames[] = {"Nothing", "DestroyAnotherInstance", "PostToRunAtOnce", "DestroyItsOwnInstance",
                                      "DestroyItFromAnotherThread"};
    return kNames[static_cast<int>(inside)];
}

bool DestroysItself(Inside inside) {
    return inside == Inside::DestroyItsOwnInstance || inside == Inside::DestroyItFromAnotherThread;
}

/// What the log says when news from a device or the companion has reached the executor and waits for its turn, and when
/// the companion's news goes with the instance, whose reset closes the turn.
constexpr char kDeviceNewsWait[] = "[Turn] CHeadsetController: work waits";
constexpr char kCompanionNewsWait[] = "[Turn] CCallControlInterface: work waits";
constexpr char kCompanionNewsDropped[] = "[Turn] CCallControlInterface: work dropped, as its turn has closed";

class Interrupted;

/// An operation that calls a listener halfway, and what the softphone sent behind it.
struct Case {
    const char* name;
    bool sequenced = false;
    /// Whether the host may destroy the softphone's own instance inside the call; the case then expects nothing more.
    bool may_destroy_itself = true;
    void (*prepare)(Interrupted&) = nullptr;
    /// Starts the operation, with the events behind it; inside `interrupt` the host does what the test says.
    void (*play)(Interrupted&) = nullptr;
    /// The end state of events that were handled one after another.
    void (*expect)(Interrupted&) = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

/// Passes every line on, and can hold the thread that writes a given one.
class HoldingLogger : public ILogger {
public:
    explicit HoldingLogger(ILogger& next) : next_(next) {}

    void Log(int level, const std::string& text) override {
        next_.Log(level, text);
        std::shared_future<void> release;
        {
            const std::lock_guard lock(mutex_);
            if (!held_.empty() && text.find(held_) != std::string::npos) {
                held_.clear();
                release = release_;
            }
        }
        if (release.valid()) {
            release.wait();
        }
    }

    /// The next thread that writes a line that contains `text` waits there until `release` is ready.
    void hold(std::string text, std::shared_future<void> release) {
        const std::lock_guard lock(mutex_);
        held_ = std::move(text);
        release_ = std::move(release);
    }

private:
    ILogger& next_;
    std::mutex mutex_;
    std::string held_;
    std::shared_future<void> release_;
};

/// What the host does, and the softphone that a test makes, on either road.
class Nested : public Host {
public:
    using Host::desk;
    using Host::log;

    void end_phone() {
        // A host's answer that a failure has left waiting must not find the softphone gone.
        EXPECT_TRUE(test::wait_until([&] { return reacting == 0; }));
        if (destroyer.joinable()) {
            destroyer.join();
        }
        phone.reset();
    }

    /// Holds the executor until the promise is set, so that what is sent meanwhile queues up behind the operation.
    std::promise<void> hold_executor() {
        std::promise<void> gate;
        executor->Post([opened = gate.get_future().share()] { opened.wait(); }, false);
        return gate;
    }

    /// Returns once everything queued so far has been handled.
    void settle() {
        std::promise<void> done;
        executor->Post([&] { done.set_value(); }, false);
        ASSERT_EQ(done.get_future().wait_for(test::kPatience), std::future_status::ready);
    }

    /// Has the host do what the test says inside the first later listener call whose text begins so, on the
    /// platform's listener or the softphone's. `before` runs first, as a host's answer to the call would. When it
    /// makes something happen that comes through a thread of the library's, the host who drains waits until it has
    /// come, which the log tells by `arrival`.
    void interrupt(test::CallRecorder& listener, const std::string& call, std::function<void()> before = {},
                   const char* arrival = nullptr) {
        listener.react(
            [this, call, before, arrival, armed = std::make_shared<std::atomic<bool>>(true)](const std::string& c) {
                if (c.starts_with(call) && armed->exchange(false)) {
                    ++reacting;
                    struct Done {
                        std::atomic<int>& count;
                        ~Done() { --count; }
                    } const done{reacting};
                    if (before) {
                        before();
                    }
                    if (arrival && what != Inside::Nothing) {
                        EXPECT_TRUE(test::wait_until([&] { return drain(), log.has(arrival); })) << arrival;
                    }
                    inside();
                }
            });
    }

    void drain() {
        executor->Post([] {}, true);
    }

    void inside() {
        switch (what) {
        case Inside::Nothing:
            return;
        case Inside::DestroyAnotherInstance:
            create("Guest").reset();  // as a host does that tries an instance out
            return;
        case Inside::PostToRunAtOnce:
            return drain();
        case Inside::DestroyItsOwnInstance:
            phone->instance.reset();
            destroyed = true;
            return;
        case Inside::DestroyItFromAnotherThread:
            // The destruction resets the handler, and posts the instance's reset task once what the interrupted
            // operation let wait has had its chance to run.
            phone_log.hold("Adding reset task", reset_task_may_come.get_future().share());
            destroyer = std::thread([this] {
                phone->instance.reset();
                destroyed = true;
            });
            // Until the handler's reset has run here, inside the call.
            EXPECT_TRUE(test::wait_until([&] { return drain(), log.has(handler_reset); }));
            executor->Post([this] { reset_task_may_come.set_value(); }, false);
            return;
        }
    }

    std::unique_ptr<Softphone> create_phone(Softphone::Factory factory = CreateCallControlInstance) {
        return std::make_unique<Softphone>("Phone", phone_log, factory);
    }

    bool destroys_itself() const { return DestroysItself(what); }

    /// The last login status that the softphone heard.
    std::string login_status() const {
        std::string last;
        for (const std::string& call : phone->listener.calls.all()) {
            last = call.starts_with("OnLoginStatus") ? call : last;
        }
        return last;
    }

    std::shared_ptr<ITaskExecutor> executor;
    std::unique_ptr<Softphone> phone;
    Inside what = Inside::Nothing;
    std::atomic<bool> destroyed = false;
    std::atomic<int> reacting = 0;
    std::thread destroyer;
    HoldingLogger phone_log{log};
    std::promise<void> reset_task_may_come;
    const char* handler_reset = "CSoftphoneEventHandler ResetSoftphoneHandler";
};

/// A platform interface with a headset and a light, and the softphone that a test makes.
class Interrupted : public Nested {
public:
    Interrupted() { executor = platform->GetTaskExecutor(); }

    void TearDown() override {
        end_phone();
        platform.reset();
        executor.reset();
        Host::TearDown();
    }

    /// After the softphone's instance was destroyed inside a listener call: nothing of it stays on the devices.
    void expect_nothing_of_it() {
        ASSERT_TRUE(test::wait_until([&] { return destroyed.load(); }));
        settle();
        EXPECT_NE(headset->outputs().last(), Headset::kVendor | Headset::kRinging);
        const auto light_state = light->states().last();
        EXPECT_TRUE(!light_state ||
                    (light_state->ringer == sim::LightState::Ringer::Silent && light_state->color != kRed))
            << "the light shows the softphone's call";
    }

    [[nodiscard]] bool rings() { return shows(*headset, Headset::kRinging) && shows(*light, kRed, true); }

    std::string headset_id() const { return platform->GetVeduzavedHeadsets().at(0).DeviceInstanceId; }

    const std::shared_ptr<Headset> headset = desk.plug_headset();
    const std::shared_ptr<sim::Light> light = desk.plug_light();
    std::shared_ptr<Headset> second_headset;
    test::RecordingPlatformListener platform_listener;
    std::unique_ptr<IPlatformInterface> platform{CreatePlatformInterface(log, platform_listener, false)};
};

class Nesting : public Interrupted, public testing::WithParamInterface<std::tuple<Case, Inside>> {};

void LogIn(Interrupted& test) {
    test.phone->events->SendLoginEvent();
    ASSERT_TRUE(test.phone->hears("OnHeadsetVeduzaved(Velk Headset)"));
    // Gives the softphone a place on the light, which its logout takes away.
    test.phone->events->SetPresenceStatus("Available");
    ASSERT_TRUE(shows(*test.light, kGreen));
}

/// Logs out, which calls a listener before it is done, and in again at once, with a call.
void LogOutAndInWithACall(Interrupted& test) {
    auto gate = test.hold_executor();
    test.phone->events->SendLogoutEvent();
    test.phone->events->SendLoginEvent();
    test.phone->events->SendIncomingCallEvent("c1");
    gate.set_value();
}

void LoggedInAgainAndRinging(Interrupted& test) {
    EXPECT_TRUE(test.rings());
    EXPECT_TRUE(test.phone->hears("OnHeadsetVeduzaved(Velk Headset)", 2));
    EXPECT_EQ(test.login_status(), "OnLoginStatus(1)");
}

const Case kCases[] = {
    {
        .name = "ALogoutThatTellsOfTheLastUsedSoftphone",
        .prepare = LogIn,
        .play =
            [](Interrupted& test) {
                test.interrupt(test.platform_listener, "OnLastUsedSoftphoneChanged(Phone)");
                LogOutAndInWithACall(test);
            },
        .expect = LoggedInAgainAndRinging,
    },
    {
        .name = "ALogoutThatTellsOfTheLight",
        .prepare = LogIn,
        .play =
            [](Interrupted& test) {
                test.interrupt(test.platform_listener, "OnBusylightStateChanged");
                LogOutAndInWithACall(test);
            },
        .expect = LoggedInAgainAndRinging,
    },
    {
        .name = "ALoginThatTellsTheListenerBeforeTheHeadsetsKnowTheSoftphone",
        .play =
            [](Interrupted& test) {
                test.interrupt(test.phone->listener, "OnLoginStatus(1)");
                auto gate = test.hold_executor();
                test.phone->events->SendLoginEvent();
                test.phone->events->SendIncomingCallEvent("c1");
                gate.set_value();
            },
        .expect = [](Interrupted& test) { EXPECT_TRUE(test.rings()); },
    },
    {
        // The softphone that logs in is to hear of the button, which its listener call lets come meanwhile.
        .name = "ALoginThatTellsTheListenerWhileAButtonIsPressed",
        .prepare =
            [](Interrupted& test) {
                ASSERT_TRUE(test::wait_until([&] { return !test.platform->GetVeduzavedHeadsets().empty(); }));
            },
        .play =
            [](Interrupted& test) {
                test.interrupt(
                    test.phone->listener, "OnLoginStatus(1)", [&test] { test.headset->press(Headset::Button::Mute); },
                    kDeviceNewsWait);
                test.phone->events->SendLoginEvent();
            },
        .expect = [](Interrupted& test) { EXPECT_TRUE(test.phone->hears("OnCallMute(1)")); },
    },
    {
        // A softphone that has logged out hears nothing of a headset that its logout lets come meanwhile.
        .name = "ALogoutThatTellsOfTheLastUsedSoftphoneWhileAHeadsetComes",
        .prepare = LogIn,
        .play =
            [](Interrupted& test) {
                test.interrupt(
                    test.platform_listener, "OnLastUsedSoftphoneChanged(Phone)",
                    [&test] { test.second_headset = test.desk.plug_headset(); }, kDeviceNewsWait);
                test.phone->events->SendLogoutEvent();
            },
        .expect =
            [](Interrupted& test) {
                ASSERT_TRUE(test::wait_until([&] { return test.platform->GetVeduzavedHeadsets().size() == 2; }));
                test.settle();
                EXPECT_EQ(test.phone->listener.calls.count("OnHeadsetAvailable(Velk Headset)"), 1U);
                EXPECT_EQ(test.login_status(), "OnLoginStatus(0)");
            },
    },
    {
        // Nor of a button.
        .name = "ALogoutThatTellsOfTheLightWhileTheHeadsetGoesOffHook",
        .prepare = LogIn,
        .play =
            [](Interrupted& test) {
                test.interrupt(
                    test.platform_listener, "OnBusylightStateChanged", [&test] { test.headset->go_off_hook(); },
                    kDeviceNewsWait);
                test.phone->events->SendLogoutEvent();
            },
        .expect =
            [](Interrupted& test) {
                ASSERT_TRUE(test.log.wait_for("Notifying event to all clients"));
                test.settle();
                EXPECT_EQ(test.phone->listener.calls.count_if(
                              [](const std::string& call) { return call.starts_with("OnOffHook"); }),
                          0U);
                EXPECT_EQ(test.login_status(), "OnLoginStatus(0)");
            },
    },
    {
        // The host confirms the hold at once, and the resume that waits for that confirmation must hear of it.
        .name = "AFlashThatHoldsACallBeforeItWaitsForTheHold",
        .sequenced = true,
        .may_destroy_itself = false,
        .prepare =
            [](Interrupted& test) {
                LogIn(test);
                test.phone->events->SendActiveCallEvent("c2");
                test.phone->events->SendHoldCallEvent("c2");
                test.phone->events->SendActiveCallEvent("c1");
                ASSERT_TRUE(shows(*test.headset, Headset::kOffHook | Headset::kHeld));
            },
        .play =
            [](Interrupted& test) {
                test.interrupt(test.phone->listener, "OnHoldCall(c1)",
                               [&test] { test.phone->events->SendHoldCallEvent("c1"); });
                test.headset->press(Headset::Button::Flash);
            },
        .expect = [](Interrupted& test) { EXPECT_TRUE(test.phone->hears("OnResumeCall(c2)")); },
    },
    {
        // The light is told first, and the softphone holds its call from inside that call.
        .name = "TheEndOfAHeadsetUpgrade",
        .may_destroy_itself = false,
        .prepare =
            [](Interrupted& test) {
                LogIn(test);
                test.phone->events->SendActiveCallEvent("c1");
                ASSERT_TRUE(shows(*test.headset, Headset::kOffHook));
                test.platform->ProcessDeviceUpgradeSettings(2, true, test.headset_id());
                test.settle();  // so that the light has told of the call already
            },
        .play =
            [](Interrupted& test) {
                test.interrupt(test.platform_listener, "OnBusylightStateChanged",
                               [&test] { test.phone->events->SendHoldCallEvent("c1"); });
                test.platform->ProcessDeviceUpgradeSettings(2, false, test.headset_id());
            },
        .expect = [](Interrupted& test) { EXPECT_TRUE(shows(*test.headset, Headset::kHeld)); },
    },
};

TEST_P(Nesting, ASoftphonesEventsAreHandledOneAfterAnother) {
    const Case& c = std::get<Case>(GetParam());
    what = std::get<Inside>(GetParam());
    phone = create_phone(c.sequenced ? CreateCallControlInterfaceWithSequenceHeadsetEvents : CreateCallControlInstance);
    if (c.prepare) {
        ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
    }
    c.play(*this);
    if (!destroys_itself()) {
        return c.expect(*this);
    }

    // What waited behind the interrupted operation goes with the instance.
    expect_nothing_of_it();
    EXPECT_EQ(phone->listener.calls.count("OnLoginStatus(1)"), 1U);
}

TEST_F(Interrupted, AnEventThatItsInstancesResetInterruptsPutsNothingBackOnTheDevices) {
    // The incoming call tells of the last used softphone after the headset's state and before the light's, and the
    // reset of its instance comes in between.
    what = Inside::DestroyItsOwnInstance;
    phone = create_phone();
    ASSERT_NO_FATAL_FAILURE(LogIn(*this));
    interrupt(platform_listener, "OnLastUsedSoftphoneChanged(Phone)");
    phone->events->SendIncomingCallEvent("c1");
    expect_nothing_of_it();
}

/// Logs in with c1 active; the host does what the test says where making another call active tells of c1's hold.
void LogInWithACallWhoseHoldIsInterrupted(Interrupted& test) {
    test.phone = test.create_phone();
    ASSERT_NO_FATAL_FAILURE(LogIn(test));
    test.phone->events->SendActiveCallEvent("c1");
    ASSERT_TRUE(shows(*test.headset, Headset::kOffHook));
    test.interrupt(test.phone->listener, "OnHoldCall(c1)");
}

/// How many ends of the softphone's calls have given their details to the platform.
std::size_t CallDetailsHeard(const Interrupted& test) {
    return test.platform_listener.calls.count_if(
        [](const std::string& call) { return call.starts_with("OnCallDetails(Phone, Velk Headset, "); });
}

class Departure : public Interrupted, public testing::WithParamInterface<Inside> {};

TEST_P(Departure, OfWhatWaitsWhenTheInstanceGoesOnlyTheEndOfACallRunsAndBeforeTheReset) {
    // Making c2 active holds c1 and tells the listener so before the devices know; the host destroys the instance
    // there. Of what the softphone sent meanwhile, the end of c1 still gives its details to the platform; the new
    // call would put the softphone that goes back on the light.
    what = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogInWithACallWhoseHoldIsInterrupted(*this));
    auto gate = hold_executor();
    phone->events->SendActiveCallEvent("c2");
    phone->events->SendEndCallEvent("c1");
    phone->events->SendIncomingCallEvent("c3");
    gate.set_value();
    expect_nothing_of_it();
    EXPECT_EQ(CallDetailsHeard(*this), 1U) << "the end of c1";
    EXPECT_TRUE(log.has("[Turn] CSoftphoneEventHandlerExecutor: work dropped, as its turn has closed"));
}

TEST_F(Interrupted, TheEndOfACallThatTheHandlersResetRunsMayDrainTheQueueAndStillLeavesNothingOnTheDevices) {
    // The host destroys the instance where making c2 active tells of c1's hold. The handler's reset runs the end of c2,
    // which waits, and the host drains the queue where that end gives its details, which brings the instance's reset
    // forward. The end of c2 then goes on with c1 still held, which it must not show on the light; and the end of c1,
    // which still waits, gives its details before the instance goes.
    what = Inside::DestroyItsOwnInstance;
    ASSERT_NO_FATAL_FAILURE(LogInWithACallWhoseHoldIsInterrupted(*this));
    interrupt(platform_listener, "OnCallDetails(Phone, Velk Headset, ", [this] { drain(); });
    auto gate = hold_executor();
    phone->events->SendActiveCallEvent("c2");
    phone->events->SendEndCallEvent("c2");
    phone->events->SendEndCallEvent("c1");
    gate.set_value();
    expect_nothing_of_it();
    EXPECT_EQ(CallDetailsHeard(*this), 2U) << "the ends of c2 and c1";
}

INSTANTIATE_TEST_SUITE_P(Hosts, Departure,
                         testing::Values(Inside::DestroyItsOwnInstance, Inside::DestroyItFromAnotherThread),
                         [](const auto& param_info) { return NameOf(param_info.param); });

std::vector<std::tuple<Case, Inside>> EveryCaseWithWhatMakesSense() {
    std::vector<std::tuple<Case, Inside>> params;
    for (const Case& c : kCases) {
        for (const Inside inside : {Inside::Nothing, Inside::DestroyAnotherInstance, Inside::PostToRunAtOnce,
                                    Inside::DestroyItsOwnInstance, Inside::DestroyItFromAnotherThread}) {
            if (!DestroysItself(inside) || c.may_destroy_itself) {
                params.emplace_back(c, inside);
            }
        }
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Cases, Nesting, ValuesIn(EveryCaseWithWhatMakesSense()), [](const auto& param_info) {
    return std::string(std::get<Case>(param_info.param).name) + "_" + NameOf(std::get<Inside>(param_info.param));
});

/// On the companion road a host has no executor to post to: only destroying an instance makes it run what is queued.
class CompanionNesting : public Nested, public testing::WithParamInterface<Inside> {
public:
    CompanionNesting() { test::install({.companion = "4.6.0.0"}); }

    void TearDown() override {
        end_phone();
        EXPECT_THAT(companion.faults(), IsEmpty());
        Host::TearDown();
    }

    sim::Companion companion;
};

TEST_P(CompanionNesting, ALoginThatTheLossOfTheLinkInterruptsWaitsForTheHandlerToFollowTheLink) {
    // The listener hears of the loss between the two callbacks of the link's news, and the host logs in from there.
    what = GetParam();
    phone = create_phone();
    phone->events->SendLoginEvent();
    ASSERT_TRUE(phone->hears("OnLoginStatus(2)"));
    constexpr char kIgnored[] = "Ignore login event, waiting for connection with Sdk";
    const std::size_t ignored = log.count(kIgnored);  // the first login may have come before the link
    interrupt(phone->listener, "OnLoginStatus(3)", [this] { phone->events->SendLoginEvent(); });
    companion.dismiss_clients();
    if (destroys_itself()) {
        ASSERT_TRUE(test::wait_until([&] { return destroyed.load(); }));
        EXPECT_EQ(log.count("Login Event Phone"), 1U);
        return;
    }

    ASSERT_TRUE(log.wait_for(kIgnored, ignored + 1)) << "sent into the dead link";
    if (what == Inside::Nothing) {
        EXPECT_TRUE(phone->hears("OnLoginStatus(2)", 2)) << "sent when the link came back";
    } else {
        EXPECT_EQ(log.count("Login Event Phone"), 1U);  // the other instance took the process's link down for good
    }
}

TEST_P(CompanionNesting, AButtonThatComesWhileALoginIsReportedWaitsForItOrGoesWithTheInstance) {
    // The companion confirms the login, and while the listener hears of it the headset's answer button comes and
    // reaches the instance before the host does anything there.
    what = GetParam();
    phone = create_phone();
    interrupt(phone->listener, "OnLoginStatus(2)", [this] {
        companion.send({"MSG_HS_ACCEPT_CALL", {{"CallId", "c1"}}});
        companion.await_delivery();
    });
    phone->events->SendLoginEvent();
    if (!destroys_itself()) {
        ASSERT_TRUE(phone->hears("OnAcceptCall(c1)"));
        const auto calls = phone->listener.calls.all();
        const auto login = std::find(calls.begin(), calls.end(), "OnLoginStatus(2)");
        EXPECT_NE(std::find(login, calls.end(), "OnAcceptCall(c1)"), calls.end()) << "after the login's report";
        return;
    }

    // The reset closes the instance's turn while the button waits in it: the button is dropped, and cannot run behind
    // the reset against a listener and handlers that have gone.
    ASSERT_TRUE(test::wait_until([&] { return destroyed.load(); }));
    EXPECT_TRUE(log.has(kCompanionNewsWait));
    EXPECT_TRUE(log.has(kCompanionNewsDropped));
    EXPECT_FALSE(log.has("Processing Accept call event"));
    EXPECT_EQ(phone->listener.calls.count("OnAcceptCall(c1)"), 0U);
}

TEST_P(CompanionNesting, ALinkThatComesBackWhileALoginIsReportedWaitsForItOrGoesWithTheInstance) {
    // The softphone logs in while the companion is away, and while the listener hears so the link comes back and its
    // news reach the instance before the host does anything there. The link's return then sends the login once the
    // report is over: sent from inside the report, it would go again when the report returns and finds the link up.
    what = GetParam();
    phone = create_phone();
    ASSERT_TRUE(companion.await_connection());
    ASSERT_TRUE(log.wait_for("[CSDKEventHandler] Client connected with server"));
    companion.go_silent(std::chrono::seconds(5));  // long enough ago that the client gives it up at once
    ASSERT_TRUE(phone->hears("OnLoginStatus(3)"));
    interrupt(phone->listener, "OnLoginStatus(3)", [this] {
        companion.resume();
        EXPECT_TRUE(companion.await_connection());
        companion.await_delivery();
    });
    phone->events->SendLoginEvent();
    constexpr char kLoginSent[] = "Login Event Phone";

    if (destroys_itself()) {
        // The news wait in the instance's turn, which its reset closes: nothing is sent for a softphone that has gone.
        ASSERT_TRUE(test::wait_until([&] { return destroyed.load(); }));
        EXPECT_TRUE(log.has(kCompanionNewsDropped));
        EXPECT_EQ(log.count(kLoginSent), 0U);
        return;
    }
    if (what == Inside::Nothing) {
        EXPECT_TRUE(phone->hears("OnLoginStatus(2)")) << "sent when the link came back";
        EXPECT_EQ(log.count(kLoginSent), 1U);
        return;
    }

    // The other instance takes the process's link down for good, and the login goes into that link once. What the
    // softphone sends next is handled once the reported login has returned; the link's return sends before or after.
    phone->events->SetPresenceStatus("Available");
    ASSERT_TRUE(log.wait_for("Ignored Presence Available, waiting for sdk login"));
    ASSERT_TRUE(log.wait_for(kLoginSent));
    EXPECT_EQ(log.count(kLoginSent), 1U);
}

INSTANTIATE_TEST_SUITE_P(Hosts, CompanionNesting,
                         testing::Values(Inside::Nothing, Inside::DestroyAnotherInstance,
                                         Inside::DestroyItsOwnInstance),
                         [](const auto& param_info) { return NameOf(param_info.param); });

}  // namespace
}  // namespace e2e
