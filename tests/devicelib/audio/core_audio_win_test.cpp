#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "devicelib/audio/com_win.h"
#include "devicelib/audio/controls.h"
#include "devicelib/model/audio_device.h"
#include "devicelib/model/creators.h"
#include "devicelib/model/enumerator_event.h"
#include "tests/devicelib/recording_sink.h"
#include "tests/sim/desk.h"
#include "tests/sim/windows/machine.h"

#include <endpointvolume.h>

namespace norv::ruvo {
namespace {

using enum audio_control_e;
using enum device_feature_e;
using testing::ElementsAre;
using testing::IsEmpty;
using Kind = sim::AudioPart::Kind;
using Report = std::pair<device_feature_e, volume_level_t>;

Report report(device_feature_e feature, int percent, bool muted = false) {
    return {feature, {.level_known = true, .mute_known = true, .muted = muted, .level = percent, .maximum = 100}};
}

class CoreAudioTest : public testing::Test {
protected:
    void TearDown() override {
        device.reset();
        EXPECT_THAT(desk.problems(), IsEmpty());
    }

    result_e add(const std::wstring& id) {
        return device->add_endpoint(id, [this](const enumerator_event_t& event) {
            for (const auto& [feature, value] : event.get_settings()) {
                reports.add({feature, std::get<volume_level_t>(value)});
            }
        });
    }

    std::wstring attach(const sim::EndpointModel& model = {}) {
        const std::wstring id = windows.add(model);
        EXPECT_EQ(add(id), result_e::Success);
        return id;
    }

    std::vector<Report> take_reports() {
        windows.flush();
        return reports.take();
    }

    std::shared_ptr<wasapi::ControlWithEvents> control(audio_control_e key) {
        return std::dynamic_pointer_cast<wasapi::ControlWithEvents>(device->get_mute_control(key));
    }

    test::RecordingSink log;
    sim::Desk desk;
    sim::CoreAudio& windows = sim::machine().audio;
    test::Recorder<Report> reports;
    std::shared_ptr<audio::Device> device = make_audio_device();
};

TEST_F(CoreAudioTest, EachControlIsReportedAtOnceAndAfterEveryChangeUntilUnsubscribed) {
    const auto speaker = attach();
    const auto microphone = attach({.flow = sim::Flow::Capture, .friendly_name = L"Microphone"});
    EXPECT_THAT(take_reports(),
                ElementsAre(report(MasterPlayback, 50), report(Sidetone, 100), report(MasterRecording, 50)));

    windows.set_level(microphone, sim::kMasterVolume, {0.256f, true});
    windows.set_level(speaker, sim::kSidetoneVolume, {-30});
    EXPECT_THAT(take_reports(), ElementsAre(report(MasterRecording, 26, true), report(Sidetone, 0)));
    windows.set_level(speaker, sim::kSidetoneMute, {.muted = true});
    EXPECT_THAT(take_reports(), ElementsAre(report(Sidetone, 0, true)));

    device->unsubscribe_all();
    EXPECT_EQ(windows.registrations(), 0u);
    EXPECT_EQ(control(RenderMute)->set_mute(true), result_e::Success);
    EXPECT_THAT(take_reports(), IsEmpty());
}

TEST_F(CoreAudioTest, TheControlsReachTheirOwnNodes) {
    const auto id = attach();
    EXPECT_EQ(control(SidetoneVolume)->set_volume_level_scalar(50), result_e::Success);
    EXPECT_EQ(control(SidetoneMute)->set_mute(true), result_e::Success);
    EXPECT_NEAR(windows.level(id, sim::kSidetoneVolume).level, -5.75, 0.01);
    EXPECT_TRUE(windows.level(id, sim::kSidetoneMute).muted);

    const auto master = control(RenderVolume);
    EXPECT_EQ(master->set_volume_level_scalar(25), result_e::Success);
    EXPECT_EQ(master->set_volume_level_scalar(150), result_e::GenericFailure);
    EXPECT_TRUE(log.contains("Failed to set scalar volume level, error 0x80070057"));
    float level = 0;
    EXPECT_EQ(master->get_volume_level_db(level), result_e::Success);
    EXPECT_FLOAT_EQ(level, -45);
    EXPECT_EQ(master->set_volume_level_db(-15), result_e::Success);
    EXPECT_FLOAT_EQ(windows.level(id, sim::kMasterVolume).level, 0.75);
    EXPECT_FALSE(windows.level(id, sim::kMasterVolume).muted);
}

TEST_F(CoreAudioTest, ASidetoneNeedsAVolumeAndAMuteBetweenTwoJacks) {
    using enum sim::AudioPart::Kind;
    const struct {
        std::vector<sim::AudioPart> parts;
        bool has_sidetone;
    } cases[] = {
        {{{Jack, {1}}, {Volume, {2}}, {Mute, {3}}, {Jack}}, true},
        {{{Jack, {1}}, {Bridge, {}, 2}, {Bridge, {3}, 1}, {Volume, {4}}, {Mute, {5}}, {Jack}}, true},
        {{{Jack, {1, 2}}, {Jack}, {Volume, {3}}, {Mute, {4}}, {Jack}}, true},
        {{{Jack, {1}}, {Volume, {2}}, {Mute, {3}}, {Stream}}, false},
        {{{Bridge, {1}}, {Volume, {2}}, {Mute, {3}}, {Jack}}, false},
        {{{Jack, {1}}, {Volume, {2}}, {Jack}}, false},
        {{{Jack, {1}}, {Mute, {2}}, {Jack}}, false},
    };
    for (const auto& one : cases) {
        const auto id = attach({.parts = one.parts});
        EXPECT_EQ(device->has_control(SidetoneVolume), one.has_sidetone) << &one - cases;
        device->remove_endpoint(id);
        windows.remove(id);
    }
    EXPECT_FALSE(log.contains("error"));
}

TEST_F(CoreAudioTest, ATopologyWithAPathOfMoreThan100PartsOrALoopCostsOnlyItsEndpoint) {
    const auto chain = [](std::size_t length) {
        std::vector<sim::AudioPart> parts = {{Kind::Jack, {1}}};
        while (parts.size() < length - 1) {
            parts.push_back({Kind::Sum, {parts.size() + 1}});
        }
        parts.push_back({Kind::Stream});
        return parts;
    };
    attach({.friendly_name = L"100", .parts = chain(100)});
    EXPECT_FALSE(log.contains("error"));

    const std::vector<sim::AudioPart> loop = {{Kind::Jack, {1}}, {Kind::Sum, {2, 2}}, {Kind::Volume, {1}}};
    for (const auto& [name, parts] : {std::pair{L"101", chain(101)}, {L"loop", loop}}) {
        log.lines().take();
        EXPECT_EQ(add(windows.add({.friendly_name = name, .parts = parts})), result_e::GenericFailure) << name;
        EXPECT_TRUE(log.contains("a path of the topology has more than 100 nodes"));
        EXPECT_TRUE(log.contains("failed to create endpoint: Failed to create endpoint topology"));
    }
    EXPECT_TRUE(device->has_control(RenderVolume));
}

TEST_F(CoreAudioTest, WhicheverCallFailsTheEndpointIsWholeOrAbsentAndNothingLeaks) {
    const std::set<std::string> harmless = {"IAudioEndpointVolume::GetMasterVolumeLevelScalar",
                                            "IAudioEndpointVolume::GetMute",
                                            "IAudioEndpointVolume::RegisterControlChangeNotify",
                                            "IAudioMute::GetMute",
                                            "IAudioVolumeLevel::GetLevel",
                                            "IAudioVolumeLevel::GetLevelRange",
                                            "IMMDevice::OpenPropertyStore",
                                            "IPart::Activate",
                                            "IPart::GetGlobalId",
                                            "IPart::GetLocalId",
                                            "IPart::GetName",
                                            "IPart::GetSubType",
                                            "IPropertyStore::GetValue"};
    const auto id = attach();
    const auto calls = windows.take_calls();
    ASSERT_THAT(calls, testing::IsSupersetOf(harmless));
    device->remove_endpoint(id);

    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        log.lines().take();
        windows.fail(call);
        EXPECT_EQ(add(id), harmless.contains(call) ? result_e::Success : result_e::GenericFailure);
        EXPECT_EQ(device->has_control(RenderVolume), harmless.contains(call));
        EXPECT_TRUE(log.contains("error [") || log.contains("critical ["));
        windows.mend();
        device->remove_endpoint(id);
        ASSERT_THAT(desk.problems(), IsEmpty());
    }
}

TEST_F(CoreAudioTest, WithoutARangeTheSidetoneHasDecibelsButNoPercentage) {
    for (const bool unreadable : {false, true}) {
        if (unreadable) {
            windows.fail("IAudioVolumeLevel::GetLevelRange");
        }
        const auto id = attach({.minimum_db = unreadable ? -30.0f : 0.0f});
        EXPECT_EQ(take_reports().back(), Report(Sidetone, {.mute_known = true, .maximum = 1}));
        int percent = 7;
        EXPECT_EQ(control(SidetoneVolume)->get_volume_level_scalar(percent), result_e::GenericFailure);
        EXPECT_EQ(percent, 7);
        EXPECT_EQ(control(SidetoneVolume)->set_volume_level_scalar(50), result_e::GenericFailure);
        EXPECT_EQ(control(SidetoneVolume)->set_volume_level_db(0), result_e::Success);
        device->remove_endpoint(id);
        windows.remove(id);
    }
}

TEST_F(CoreAudioTest, ASecondSubscriptionReplacesTheVolumesButIsRefusedByTheSidetone) {
    const auto id = attach();
    reports.take();
    test::Recorder<std::string> changes;
    auto master = control(RenderVolume);
    auto sidetone = control(SidetoneVolume);

    master->subscribe_control_change_event([&] { changes.add("master"); });
    EXPECT_THROW(sidetone->subscribe_control_change_event([] {}), std::logic_error);
    sidetone->unsubscribe_control_change_event();
    sidetone->subscribe_control_change_event([&] { changes.add("sidetone"); });
    windows.set_level(id, sim::kMasterVolume, {1});
    windows.set_level(id, sim::kSidetoneVolume, {-3});
    EXPECT_THAT(take_reports(), IsEmpty());
    EXPECT_THAT(changes.all(), ElementsAre("master", "sidetone"));

    // Without an endpoint to do it for them, the controls end their subscriptions themselves.
    device.reset();
    master->subscribe_control_change_event([] {});
    sidetone->subscribe_control_change_event([] {});
    master.reset();
    sidetone.reset();
    EXPECT_EQ(windows.registrations(), 0u);
}

TEST_F(CoreAudioTest, EmptyAndLateNotificationsAreNotReported) {
    const auto id = attach();
    reports.take();
    wasapi::ComPtr<IAudioEndpointVolumeCallback> kept;
    windows.notify_volume_callbacks(id, [&](IAudioEndpointVolumeCallback& callback) {
        EXPECT_EQ(callback.OnNotify(nullptr), E_INVALIDARG);
        EXPECT_EQ(callback.QueryInterface(IID_PPV_ARGS(kept.GetAddressOf())), S_OK);
    });
    windows.flush();
    const auto still_in_use = control(RenderVolume);
    device->remove_endpoint(id);

    AUDIO_VOLUME_NOTIFICATION_DATA data{};
    EXPECT_EQ(kept->OnNotify(&data), S_OK);
    EXPECT_THAT(reports.all(), IsEmpty());
    EXPECT_EQ(kept.Reset(), 0u);
}

TEST_F(CoreAudioTest, AControlOutlivesItsEndpointAndTheThreadThatMadeIt) {
    std::wstring id;
    std::jthread([&] { id = attach(); }).join();
    const auto master = control(RenderVolume);
    device.reset();
    int percent = 0;
    EXPECT_EQ(master->get_volume_level_scalar(percent), result_e::Success);

    windows.remove(id);
    EXPECT_EQ(master->get_volume_level_scalar(percent), result_e::GenericFailure);
    EXPECT_EQ(percent, 0);
}

TEST_F(CoreAudioTest, AThreadsOwnApartmentIsLeftAlone) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    device->remove_endpoint(attach());
    CoUninitialize();
}

}  // namespace
}  // namespace norv::ruvo
