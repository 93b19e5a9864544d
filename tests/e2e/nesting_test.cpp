// A host may make the library handle its queued events inside a listener call: by destroying an instance there, or by
// posting to the executor to run at once. A softphone's events must then still be handled one after another.
#include <atomic>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/host.h"

namespace e2e {
namespace {

using testing::ValuesIn;

/// What the host does inside the listener call that an operation makes before it is finished.
enum class Inside { Nothing, DestroyAnotherInstance, PostToRunAtOnce, DestroyItsOwnInstance };

std::string NameOf(Inside inside) {
    constexpr const char* kNames[] = {"Nothing", "DestroyAnotherInstance", "PostToRunAtOnce", "DestroyItsOwnInstance"};
    return kNames[static_cast<int>(inside)];
}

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

/// A platform interface with a headset and a light, and the softphone that a test makes.
class Interrupted : public Host {
public:
    void TearDown() override {
        phone.reset();
        platform.reset();
        executor.reset();
        Host::TearDown();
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
    /// platform's listener or the softphone's. `before` runs first, as a host's answer to the call would.
    void interrupt(test::CallRecorder& listener, const std::string& call, std::function<void()> before = {}) {
        listener.react([this, call, before, armed = std::make_shared<std::atomic<bool>>(true)](const std::string& c) {
            if (c.starts_with(call) && armed->exchange(false)) {
                if (before) {
                    before();
                }
                inside();
            }
        });
    }

    void inside() {
        switch (what) {
        case Inside::Nothing:
            return;
        case Inside::DestroyAnotherInstance:
            create("Guest").reset();  // as a host does that tries an instance out
            return;
        case Inside::PostToRunAtOnce:
            executor->Post([] {}, true);
            return;
        case Inside::DestroyItsOwnInstance:
            phone->instance.reset();
            destroyed = true;
            return;
        }
    }

    bool destroys_itself() const { return what == Inside::DestroyItsOwnInstance; }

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

    /// The last login status that the softphone heard.
    std::string login_status() const {
        std::string last;
        for (const std::string& call : phone->listener.calls.all()) {
            last = call.starts_with("OnLoginStatus") ? call : last;
        }
        return last;
    }

    std::string headset_id() const { return platform->GetVeduzavedHeadsets().at(0).DeviceInstanceId; }

    const std::shared_ptr<Headset> headset = desk.plug_headset();
    const std::shared_ptr<sim::Light> light = desk.plug_light();
    test::RecordingPlatformListener platform_listener;
    std::unique_ptr<IPlatformInterface> platform{CreatePlatformInterface(log, platform_listener, false)};
    std::shared_ptr<ITaskExecutor> executor = platform->GetTaskExecutor();
    std::unique_ptr<Softphone> phone;
    Inside what = Inside::Nothing;
    std::atomic<bool> destroyed = false;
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
    phone =
        create("Phone", c.sequenced ? CreateCallControlInterfaceWithSequenceHeadsetEvents : CreateCallControlInstance);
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
    phone = create("Phone");
    ASSERT_NO_FATAL_FAILURE(LogIn(*this));
    interrupt(platform_listener, "OnLastUsedSoftphoneChanged(Phone)");
    phone->events->SendIncomingCallEvent("c1");
    expect_nothing_of_it();
}

std::vector<std::tuple<Case, Inside>> EveryCaseWithWhatMakesSense() {
    std::vector<std::tuple<Case, Inside>> params;
    for (const Case& c : kCases) {
        for (const Inside inside : {Inside::Nothing, Inside::DestroyAnotherInstance, Inside::PostToRunAtOnce,
                                    Inside::DestroyItsOwnInstance}) {
            if (inside != Inside::DestroyItsOwnInstance || c.may_destroy_itself) {
                params.emplace_back(c, inside);
            }
        }
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Cases, Nesting, ValuesIn(EveryCaseWithWhatMakesSense()), [](const auto& param_info) {
    return std::string(std::get<Case>(param_info.param).name) + "_" + NameOf(std::get<Inside>(param_info.param));
});

}  // namespace
}  // namespace e2e
