/*
 * Exercises camera settings from the public interface down to the requests that a simulated camera
 * receives. The fixture plugs in a camera without controls, opens a channel to its driver and
 * hands that channel to the settings object. Each test then adds the controls it needs and may
 * have the camera refuse, shorten or withhold certain replies. Results are compared with the
 * camera's own state as well as with what is read back, and one test does without the machine
 * because it has no channel.
 */
#include "devicelib/windows/video_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <tuple>

#include "devicelib/windows/p_device_io.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/devicelib/windows/machine_fixture.h"
#include "tests/sim/windows/camera.h"

namespace norv::ruvo {
namespace {

using enum video_feature_e;
using enum sim::Camera::Set;
using Request = sim::Camera::Request;

class VideoSettingsTest : public test::MachineTest {
protected:
    // The camera is plugged in before its driver is installed, and the path that install_driver
    // returns is what the channel opens. No control exists yet, so tests can also observe features
    // that are missing.
    VideoSettingsTest() {
        desk.plug(camera);
        settings = std::make_unique<WindowsVideoSettings>(std::make_unique<PDeviceIO>(camera->install_driver(), true));
    }

    void TearDown() override {
        // Closes the channel before the base class tears down, since the desk counts a device file
        // that is still open as a problem.
        settings.reset();
        MachineTest::TearDown();
    }

    /// Minimum, maximum, step, default and whether it has an automatic mode.
    std::tuple<int, int, int, int, bool> properties_of(video_feature_e feature) {
        video_feature_properties_t properties;
        // EXPECT is used because ASSERT needs a function that returns void. If the range is
        // missing, value() throws, so the test fails instead of comparing leftovers.
        EXPECT_EQ(settings->get_feature_properties(feature, properties), result_e::Success);
        const auto range = properties.range.value();
        return {range.minimum, range.maximum, range.step, range.default_value, range.auto_capable};
    }

    const std::shared_ptr<sim::Camera> camera = std::make_shared<sim::Camera>();
    std::unique_ptr<IVideoSettings> settings;
};

TEST_F(VideoSettingsTest, ASettingOfEachPropertySetIsWrittenAndReadBack) {
    const struct {
        video_feature_e feature;
        sim::Camera::Set set;
        std::uint32_t id;
        int value;
    } cases[] = {{TiltAbsolute, CameraControl, 1, -3600},
                 {Contrast, VideoProcAmp, 1, 300},
                 {IntelligentFraming, UnitA, 17, 1},
                 {IntelligentFramingFramingSize, UnitB, 17, -4}};
    // The same settings object says unsupported before the control is added and supported right
    // after, so an answer must not be cached. The limits of 5000 either way leave room for every
    // value in the table.
    for (const auto& [feature, set, id, value] : cases) {
        EXPECT_EQ(settings->is_feature_supported(feature), result_e::FeatureUnsupported);
        camera->add_control(set, id, {.minimum = -5000, .maximum = 5000});
        EXPECT_EQ(settings->is_feature_supported(feature), result_e::Success);

        EXPECT_EQ(settings->set_setting({feature, value}), result_e::Success);
        // Looks into the camera itself, because a wrong write and an equally wrong read could
        // cancel each other out.
        EXPECT_EQ(camera->control(set, id).value, value);
        // is_auto starts as true so that the check below proves that get_setting wrote it.
        video_value_t read{.feature = feature, .is_auto = true};
        EXPECT_EQ(settings->get_setting(read), result_e::Success);
        EXPECT_EQ(read.value, value);
        EXPECT_FALSE(read.is_auto);
    }
}

TEST_F(VideoSettingsTest, TheCameraCanBeLeftToChooseAValue) {
    camera->add_control(CameraControl, 4, {.auto_capable = true});
    // The mode is written through one feature and read through another: both AutoExposureMode and
    // ExposureTimeAbsolute end at control 4, whose automatic flag they share. The 0 is only a
    // placeholder beside the flag.
    EXPECT_EQ(settings->set_setting({AutoExposureMode, 0, true}), result_e::Success);
    video_value_t read{ExposureTimeAbsolute};
    EXPECT_EQ(settings->get_setting(read), result_e::Success);
    EXPECT_TRUE(read.is_auto);
}

TEST_F(VideoSettingsTest, PropertiesHoldTheRangeTheDefaultAndTheAutomaticMode) {
    camera->add_control(VideoProcAmp, 7,
                        {.minimum = 2800, .maximum = 6500, .step = 10, .default_value = 4600, .auto_capable = true});
    // The camera gives 1 to 3, and the feature is expected to be -3 to 3. A relative movement
    // needs both directions, so the maximum is mirrored, and the default becomes 0 rather than the
    // camera's 2.
    camera->add_control(CameraControl, 10, {.minimum = 1, .maximum = 3, .default_value = 2});
    camera->add_control(UnitA, 11, {.minimum = -6, .maximum = 6, .step = 2, .default_value = -2});
    EXPECT_EQ(properties_of(WhiteBalanceTemperature), std::tuple(2800, 6500, 10, 4600, true));
    EXPECT_EQ(properties_of(PanRelative), std::tuple(-3, 3, 1, 0, false));
    EXPECT_EQ(properties_of(ExposureCompensation), std::tuple(-6, 6, 2, -2, false));
}

TEST_F(VideoSettingsTest, AFailureOfAnyRequestIsTheResultAndKeepsWhatWasRead) {
    camera->add_control(VideoProcAmp, 0, {});
    // Backwards, so that each refusal is the first one that is met.
    for (const Request request : {Request::Get, Request::DefaultValues, Request::BasicSupport}) {
        camera->refuse(request, request == Request::DefaultValues ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
        video_feature_properties_t properties;
        EXPECT_EQ(settings->get_feature_properties(Brightness, properties),
                  request == Request::DefaultValues ? result_e::InvalidParameter : result_e::IoError);
        EXPECT_EQ(properties.range.has_value(), request != Request::BasicSupport);
    }
    EXPECT_EQ(settings->is_feature_supported(Brightness), result_e::IoError);
    video_value_t setting{Brightness, 101};
    EXPECT_EQ(settings->get_setting(setting), result_e::IoError);
    EXPECT_EQ(settings->set_setting(setting), result_e::InvalidParameter);

    // Once the camera is gone, its removal is the result, and no longer any of the refusals set up
    // above.
    desk.unplug(camera);
    EXPECT_EQ(settings->set_setting({Brightness, 1}), result_e::DeviceRemoved);
}

TEST_F(VideoSettingsTest, AShortReplyIsNoSuccess) {
    camera->add_control(VideoProcAmp, 0, {});
    video_feature_properties_t properties;
    camera->cut_replies(Request::DefaultValues, 59);
    EXPECT_EQ(settings->get_feature_properties(Brightness, properties), result_e::GenericFailure);

    // The failure above came after the range had been read and stored. Without this reset the
    // check for a missing range would find that old one.
    properties = {};
    // The complete description has 72 bytes, so this is one byte short.
    camera->cut_replies(Request::BasicSupport, 71);
    EXPECT_EQ(settings->get_feature_properties(Brightness, properties), result_e::GenericFailure);
    EXPECT_FALSE(properties.range);

    // One byte less than the 40-byte head. That head is enough to tell whether a feature is
    // supported, so this answer fails only below it.
    camera->cut_replies(Request::BasicSupport, 39);
    EXPECT_EQ(settings->is_feature_supported(Brightness), result_e::CommandUnexpectedPacket);
}

TEST_F(VideoSettingsTest, ARangeIsReadFromWhatTheCameraReturnedNotFromTheBuffer) {
    // The description of two ranges does not fit, so the camera returns only its head.
    camera->add_control(VideoProcAmp, 0, {.ranges = 2});
    video_feature_properties_t properties;
    EXPECT_EQ(settings->get_feature_properties(Brightness, properties), result_e::GenericFailure);
    EXPECT_TRUE(logged("failed to get range for Brightness, result Success, size 40, minimum size 56"));
    EXPECT_EQ(settings->is_feature_supported(Brightness), result_e::Success);
}

TEST_F(VideoSettingsTest, ARequestThatTheCameraKeepsEndsWhenItIsUnplugged) {
    camera->add_control(VideoProcAmp, 0, {});
    // With this error the camera neither answers nor fails the request but keeps it pending.
    camera->refuse(Request::Get, ERROR_IO_PENDING);
    video_value_t setting{Brightness};
    // The launch policy is required: a deferred task would not start before get(), and the wait
    // below would never see the request.
    auto reading = std::async(std::launch::async, [&] { return settings->get_setting(setting); });
    // Unplugging must wait until the request is on its way. Otherwise the test would only show
    // that a request to a missing camera fails.
    ASSERT_TRUE(test::wait_until([&] { return machine.calls.count("DeviceIoControl") == 1; }));
    desk.unplug(camera);
    EXPECT_EQ(reading.get(), result_e::DeviceRemoved);
}

TEST_F(VideoSettingsTest, WhatCannotBeWrittenIsNotSupported) {
    // The control exists and can be read, yet the answer is the same as for a control that is
    // absent.
    camera->add_control(VideoProcAmp, 9, {.writable = false});
    EXPECT_EQ(settings->is_feature_supported(Gain), result_e::FeatureUnsupported);
}

TEST_F(VideoSettingsTest, ResettingIsNoProperty) {
    video_feature_properties_t properties;
    video_value_t setting{ResetAllSettings};
    // Resetting has no range or value, and the operations differ in how they say so: the
    // properties name it an action, reading and writing call it an invalid parameter, and asking
    // for support throws.
    EXPECT_EQ(settings->get_feature_properties(ResetAllSettings, properties), result_e::FeatureIsAnAction);
    EXPECT_EQ(settings->get_setting(setting), result_e::InvalidParameter);
    EXPECT_EQ(settings->set_setting(setting), result_e::InvalidParameter);
    EXPECT_EQ(test::thrown_by([&] { settings->is_feature_supported(ResetAllSettings); }),
              "1000 get_ks_property_all: Unknown video feature ResetAllSettings");
}

TEST(VideoSettings, WithoutAChannelEveryOperationSaysSo) {
    // Nothing is plugged in and no fixture is used, because each operation has to return before it
    // touches the null channel.
    WindowsVideoSettings settings(nullptr);
    video_feature_properties_t properties;
    video_value_t setting{Brightness};
    EXPECT_EQ(settings.is_feature_supported(Brightness), result_e::IoNoInterface);
    EXPECT_EQ(settings.get_feature_properties(Brightness, properties), result_e::IoNoInterface);
    EXPECT_EQ(settings.get_setting(setting), result_e::IoNoInterface);
    EXPECT_EQ(settings.set_setting(setting), result_e::IoNoInterface);
}

}  // namespace
}  // namespace norv::ruvo
