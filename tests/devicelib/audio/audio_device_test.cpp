#include "devicelib/audio/audio_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "devicelib/audio/callback_gate.h"
#include "devicelib/model/enumerator_event.h"
#include "tests/devicelib/recording_sink.h"
#include "tests/support/wait.h"

namespace norv::ruvo {
namespace {

using enum audio_control_e;
using enum audio_endpoint_e;

/// What Windows keeps of a subscription, which may outlive the control.
struct Subscription {
    void notify() { gate.pass(on_change); }

    std::function<void()> on_change;
    wasapi::CallbackGate gate;
};

class FakeControl : public wasapi::ControlWithEvents {
public:
    explicit FakeControl(std::shared_ptr<Subscription> subscription) : subscription_(std::move(subscription)) {}
    ~FakeControl() override { EXPECT_EQ(std::this_thread::get_id(), creator_) << "destroyed by its notification"; }

    result_e get_volume_level_db(float&) override { return result_e::Success; }
    result_e set_volume_level_db(float) override { return result_e::Success; }
    result_e get_volume_level_scalar(int&) override { return result_e::Success; }
    result_e set_volume_level_scalar(int) override { return result_e::Success; }
    result_e get_mute(bool&) override { return result_e::Success; }
    result_e set_mute(bool) override { return result_e::Success; }
    void subscribe_control_change_event(std::function<void()> on_change) override {
        subscription_->on_change = std::move(on_change);
    }
    void unsubscribe_control_change_event() override { subscription_->gate.close(); }

private:
    const std::shared_ptr<Subscription> subscription_;
    const std::thread::id creator_ = std::this_thread::get_id();
};

/// An id that begins with "mic" names a capture endpoint. None has a sidetone.
class AudioDeviceTest : public testing::Test {
protected:
    void add(
        const std::wstring& id, audio::event_callback_t callback = [](auto&) {}) {
        ASSERT_EQ(device.add_endpoint(id, std::move(callback)), result_e::Success);
    }

    std::wstring name_of(audio_endpoint_e type) {
        std::wstring name = L"untouched";
        const result_e result = device.get_endpoint_name(type, name);
        EXPECT_EQ(result, name == L"untouched" ? result_e::EndpointNotFound : result_e::Success);
        return name;
    }

    test::RecordingSink log;
    std::map<std::wstring, std::shared_ptr<Subscription>> subscriptions;
    PAudioDevice device{[this](const std::wstring& id) {
        subscriptions[id] = std::make_shared<Subscription>();
        return wasapi::opened_endpoint_t{id.starts_with(L"mic") ? Capture : Render, L"Name of " + id,
                                         std::make_shared<FakeControl>(subscriptions[id]), nullptr};
    }};
};

TEST_F(AudioDeviceTest, AnswersFromTheFirstEndpointThatFits) {
    add(L"left");
    add(L"right");
    EXPECT_EQ(name_of(Render), L"Name of left");
    EXPECT_EQ(name_of(Capture), L"untouched");
    const auto left_volume = device.get_volume_level_control(RenderVolume);

    add(L"mic");
    std::wstring id;
    EXPECT_EQ(device.get_endpoint_id(Capture, id), result_e::Success);
    EXPECT_EQ(id, L"mic");

    device.remove_endpoint(L"left");
    EXPECT_EQ(name_of(Render), L"Name of right");
    EXPECT_NE(device.get_volume_level_control(RenderVolume), left_volume);
}

TEST_F(AudioDeviceTest, HasOnlyTheControlsOfItsEndpoints) {
    add(L"speaker");
    for (const auto control : {RenderVolume, RenderMute, SidetoneVolume, SidetoneMute, CaptureVolume, CaptureMute}) {
        const bool expected = control == RenderVolume || control == RenderMute;
        EXPECT_EQ(device.check_control(control), expected ? result_e::Success : result_e::FeatureUnsupported);
        EXPECT_EQ(device.get_volume_level_control(control) != nullptr, expected);
        EXPECT_EQ(device.get_mute_control(control) != nullptr, expected);
    }
}

TEST_F(AudioDeviceTest, RemovesOnlyTheExactId) {
    add(L"speaker");
    device.remove_endpoint(L"Speaker");
    EXPECT_TRUE(log.contains("Interface with id 'Speaker' was not found in audio device"));
    EXPECT_TRUE(device.has_control(RenderVolume));
}

TEST_F(AudioDeviceTest, ReportsEndWithTheEndpointThoughTheyRaceWithItAndCallBack) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> reports = 0;
        add(L"speaker", [&](auto&) {
            name_of(Render);
            ++reports;
        });
        std::jthread windows([subscription = subscriptions[L"speaker"]](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                subscription->notify();
            }
        });
        ASSERT_TRUE(test::wait_until([&] { return reports > 1; }));

        if (round % 2 == 0) {
            device.unsubscribe_all();
        } else {
            device.remove_endpoint(L"speaker");
        }
        const int last = reports;
        windows = {};
        subscriptions[L"speaker"]->notify();
        ASSERT_EQ(reports, last);
        device.remove_endpoint(L"speaker");
    }
}

}  // namespace
}  // namespace norv::ruvo
