// A host answers the library's news with platform calls: made inside the listener call, or on a thread of its own
// while the listener call has the queue run. What such a call sets stays, and what it reads is a finished state.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/host.h"

namespace e2e {
namespace {

using testing::Combine;
using testing::Values;
using testing::ValuesIn;

class Answers;

/// A platform call that changes what the devices show, and what they show at the end when it has stayed.
struct Write {
    const char* name;
    void (*make)(Answers&);
    void (*expect)(Answers&);
};

void PrintTo(const Write& w, std::ostream* os) {
    *os << w.name;
}

/// How the host's call comes while a listener call runs.
enum class How {
    ByTheHostItself,
    FromAThreadWhileTheHostDestroysAnotherInstance,
    FromAThreadWhileTheHostPostsToRunAtOnce,
    /// The thread's call waits for the listener call and the rest of the operation.
    FromAThreadAfterwards,
};

constexpr const char* kHowNames[] = {"ByTheHostItself", "FromAThreadWhileTheHostDestroysAnotherInstance",
                                     "FromAThreadWhileTheHostPostsToRunAtOnce", "FromAThreadAfterwards"};

/// A platform interface with a headset that has an audio link and a light; two softphones are logged in, and the
/// last one used, Other, is idle. So is Phone, whose call the operation brings.
class Answers : public Host {
public:
    Answers() {
        other->events->SendMuteStatus(true);
        EXPECT_TRUE(shows(*headset, Headset::kMuted));
        other->events->SendMuteStatus(false);
        EXPECT_TRUE(shows(*headset, 0));
        headset->outputs().clear();
    }

    /// Whether the headset's last report comes to be this one. The idle headset has been given up, so the operation's
    /// writes wait for the process to own it again, and then the state that they have left is written at once.
    [[nodiscard]] bool headset_ends_at(int report) {
        settle();
        return test::wait_until([&] { return headset->outputs().last() == report; });
    }

    void TearDown() override {
        if (thread_call.valid()) {
            thread_call.wait();
        }
        phone.reset();
        other.reset();
        platform.reset();
        Host::TearDown();
    }

    /// Returns once everything queued so far has been handled.
    void settle() {
        std::promise<void> done;
        executor->Post([&] { done.set_value(); }, false);
        ASSERT_EQ(done.get_future().wait_for(test::kPatience), std::future_status::ready);
    }

    /// Has the write made as `how` says inside the first later call of the platform's listener that begins so.
    void answer(const std::string& call, How how, void (*make)(Answers&)) {
        platform_listener.react([=, this](const std::string& c) {
            if (!c.starts_with(call) || answered.exchange(true)) {
                return;
            }
            if (how == How::ByTheHostItself) {
                make(*this);
            } else {
                thread_call = std::async(std::launch::async, [this, make] { make(*this); });
            }
            if (how != How::ByTheHostItself && how != How::FromAThreadAfterwards) {
                // The thread's call is run here, and returns without waiting for the operation that this call
                // interrupts: a host that waits for its thread does not wait for ever.
                EXPECT_TRUE(test::wait_until([&] {
                    run_the_queue(how);
                    return thread_call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                })) << "the thread's call did not come back while the listener call ran";
            }
            answered_fully = true;
        });
    }

    void run_the_queue(How how) {
        if (how == How::FromAThreadWhileTheHostDestroysAnotherInstance) {
            create("Guest").reset();
        } else {
            executor->Post([] {}, true);
        }
    }

    /// Plays the operation, and waits for all that it and the host's answer bring. The answer's drains would run a
    /// task posted to settle while they last, inside the operation.
    void play() {
        phone->events->SendActiveCallEvent("c1");
        ASSERT_TRUE(test::wait_until([&] { return answered_fully.load(); }));
        if (thread_call.valid()) {
            thread_call.get();
        }
        settle();
    }

    std::string headset_id() const { return platform->GetVeduzavedHeadsets().at(0).DeviceInstanceId; }

    std::optional<sim::Rgb> light_color() {
        const auto state = light->states().last();
        return state ? std::optional(state->color) : std::nullopt;
    }

    const std::shared_ptr<Headset> headset =
        desk.plug_headset({.product_id = 0x0076, .input_report_id = 4, .output_report_id = 5});
    const std::shared_ptr<sim::Light> light = desk.plug_light();
    test::RecordingPlatformListener platform_listener;
    std::unique_ptr<IPlatformInterface> platform{CreatePlatformInterface(log, platform_listener, false)};
    const std::shared_ptr<ITaskExecutor> executor = platform->GetTaskExecutor();
    std::unique_ptr<Softphone> phone = log_in("Phone");
    std::unique_ptr<Softphone> other = log_in("Other");
    std::future<void> thread_call;
    std::atomic<bool> answered = false;
    std::atomic<bool> answered_fully = false;
};

constexpr sim::Rgb kSettingsColor{0x10, 0x20, 0x40};

void ChangeTheCallsColor(Answers& test) {
    velk_sdk::busylight::BLConfigurationSettings settings;
    settings.callStateSettings["InaCall"] = {"#204080", "On"};
    settings.brightness = "Medium";
    settings.source = "Softphone Integration";
    test.platform->SetBusylightCurrentSettings(settings);
}

const Write kWrites[] = {
    {
        .name = "ADefaultSoftphoneThatNobodyHas",
        .make = [](Answers& test) { test.platform->SetDefaultSoftphone("Somebody else"); },
        .expect =
            [](Answers& test) {
                EXPECT_TRUE(test.headset_ends_at(0x02)) << testing::PrintToString(test.headset->outputs().last());
            },
    },
    {
        .name = "TheAudioLink",
        .make = [](Answers& test) { test.platform->UpdateAudioLink(true); },
        .expect =
            [](Answers& test) {
                EXPECT_TRUE(test.headset_ends_at(0xA2)) << testing::PrintToString(test.headset->outputs().last());
            },
    },
    {
        // The headset shows the call that came before, and then nothing more; the light shows the upgrade.
        .name = "AHeadsetUpgrade",
        .make = [](Answers& test) { test.platform->ProcessDeviceUpgradeSettings(2, true, test.headset_id()); },
        .expect =
            [](Answers& test) {
                EXPECT_TRUE(test.headset_ends_at(0x82)) << testing::PrintToString(test.headset->outputs().last());
                EXPECT_EQ(test.light_color(), kYellow);
                test.phone->events->SendMuteStatus(true);
                test.settle();
                EXPECT_EQ(test.headset->outputs().last(), 0x82);
            },
    },
    {
        .name = "TheLightsSettings",
        .make = ChangeTheCallsColor,
        .expect = [](Answers& test) { EXPECT_EQ(test.light_color(), kSettingsColor); },
    },
};

/// The listener calls that the softphone's active call makes while it has more to do: the last-used softphone is
/// told before the light is, and the light's news comes before the light is written.
constexpr const char* kNews[] = {"OnLastUsedSoftphoneChanged(Phone)", "OnBusylightStateChanged("};

class AnAnswer : public Answers, public testing::WithParamInterface<std::tuple<Write, const char*, How>> {};

TEST_P(AnAnswer, ToTheNewsOfAnOperationStays) {
    const auto& [write, news, how] = GetParam();
    answer(news, how, write.make);
    ASSERT_NO_FATAL_FAILURE(play()) << "no " << news;
    write.expect(*this);
}

std::string NameOf(const testing::TestParamInfo<AnAnswer::ParamType>& info) {
    const std::string news = std::get<const char*>(info.param);
    return std::string(std::get<Write>(info.param).name) + "_In" + news.substr(2, news.find('(') - 2) + "_" +
           kHowNames[static_cast<int>(std::get<How>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Writes, AnAnswer,
                         Combine(ValuesIn(kWrites), ValuesIn(kNews),
                                 Values(How::ByTheHostItself, How::FromAThreadWhileTheHostDestroysAnotherInstance,
                                        How::FromAThreadWhileTheHostPostsToRunAtOnce, How::FromAThreadAfterwards)),
                         NameOf);

/// What the host reads inside a listener call: the state after the step that tells it, and before the steps that
/// follow, never one halfway.
class Reads : public Host {
public:
    void TearDown() override {
        phone.reset();
        platform.reset();
        Host::TearDown();
    }

    /// Reads the softphone's active device, and the headsets, inside the first later call that begins so.
    void read_inside(test::CallRecorder& listener, const std::string& call) {
        listener.react([=, this](const std::string& c) {
            if (c.starts_with(call) && !read.exchange(true)) {
                active_device = platform->GetActiveDevice("Phone");
                headsets = platform->GetVeduzavedHeadsets().size();
            }
        });
    }

    /// The softphone on the first headset, and a second one plugged in.
    void log_in_beside_a_second_headset() {
        phone = log_in("Phone");
        first_id = platform->GetActiveDevice("Phone");
        second = desk.plug_headset();
        ASSERT_TRUE(test::wait_until([&] { return platform->GetVeduzavedHeadsets().size() == 2; }));
        for (const HeadsetInfoSt& headset : platform->GetVeduzavedHeadsets()) {
            second_id = headset.DeviceInstanceId != first_id ? headset.DeviceInstanceId : second_id;
        }
    }

    std::shared_ptr<Headset> first = desk.plug_headset();
    std::shared_ptr<Headset> second;
    test::RecordingPlatformListener platform_listener;
    std::unique_ptr<IPlatformInterface> platform{CreatePlatformInterface(log, platform_listener, false)};
    std::unique_ptr<Softphone> phone;
    std::string first_id;
    std::string second_id;
    std::atomic<bool> read = false;
    std::string active_device = "(not read)";
    std::size_t headsets = 0;
};

TEST_F(Reads, ALoginTellsTheSoftphoneBeforeItIsOnTheHeadsets) {
    ASSERT_TRUE(platform_listener.calls.wait_for("OnHeadsetAttached(Velk Headset)"));
    phone = create("Phone");
    read_inside(phone->listener, "OnLoginStatus(1)");
    phone->events->SendLoginEvent();
    ASSERT_TRUE(phone->hears("OnHeadsetVeduzaved(Velk Headset)"));
    EXPECT_EQ(active_device, "");
}

TEST_F(Reads, ALogoutTellsOfTheLastUsedSoftphoneBeforeItLeavesTheHeadsets) {
    phone = log_in("Phone");
    read_inside(platform_listener, "OnLastUsedSoftphoneChanged(Phone)");
    phone->events->SendLogoutEvent();
    ASSERT_TRUE(phone->hears("OnLoginStatus(0)"));
    EXPECT_EQ(active_device, platform->GetVeduzavedHeadsets().at(0).DeviceInstanceId);
}

TEST_F(Reads, ASoftphoneThatLeavesItsHeadsetForAnotherHasTheOtherWhenItHearsOfIt) {
    ASSERT_NO_FATAL_FAILURE(log_in_beside_a_second_headset());
    read_inside(phone->listener, "OnHeadsetDisconnected(");
    phone->events->SendActiveDeviceChanged(true, second_id);
    ASSERT_TRUE(phone->hears("OnHeadsetVeduzaved(Velk Headset)", 2));
    EXPECT_EQ(active_device, second_id) << "not the old one, nor none";
}

TEST_F(Reads, TheRemovalOfASoftphonesHeadsetHasGivenItTheNextOneWhenAnybodyHears) {
    ASSERT_NO_FATAL_FAILURE(log_in_beside_a_second_headset());
    read_inside(platform_listener, "OnHeadsetDetached(");
    desk.unplug(first);
    ASSERT_TRUE(phone->hears("OnHeadsetVeduzaved(Velk Headset)", 2));
    EXPECT_EQ(headsets, 1U);
    EXPECT_EQ(active_device, second_id) << "not the removed one";
}

}  // namespace
}  // namespace e2e
