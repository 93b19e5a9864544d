#include "tests/busylight/light_fixture.h"

namespace velk_sdk::busylight {
namespace {

class Settings : public LightFixture {
protected:
    void SetUp() override { Start(false); }
    void Apply() { controller->ProcessBLConfigurationSettings(settings); }

    BLConfigurationSettings settings = DefaultSettings();
};

TEST_F(Settings, SetColourPatternAndBrightness) {
    const struct {
        BLLightConfig config;
        const char* brightness;
        const char* shown;
    } kCases[] = {
        {{"#12aBcF", "Pulse"}, "", "12ABCF pulse"},
        {{"12ABCF", "Flash"}, "", "12ABCF flash"},
        {{"#FF00FF", "Long Flash"}, "Medium", "7F007F long-flash"},
        {{"#FF0803", "On"}, "Low", "3F0200 steady"},
        {{"#FF0803", "unknown"}, "unknown", "3F0200 steady"},
        {{"#FF0803", "Off"}, "High", "FF0803 off"},
        {{"#FFF", "On"}, "", "000000 steady"},
        {{"#FF00FF0", "On"}, "", "000000 steady"},
        {{"#FF00FG", "On"}, "", "000000 steady"},
        {{"", "On"}, "", "000000 steady"},
    };
    for (const auto& c : kCases) {
        settings.presenceSettings["Available"] = c.config;
        settings.brightness = c.brightness;
        Apply();
        EXPECT_EQ(Shown(), c.shown) << c.config.color;
    }
    EXPECT_EQ(log->count("[ConvertHexToRGBColor]Invalid RGB color"), 4u);
}

TEST_F(Settings, SetTheRinger) {
    Report("a", CALL_INCOMING);
    EXPECT_EQ(first.light->state().volume, 6);
    EXPECT_EQ(first.light->state().ringtone, 0);

    const struct {
        const char *volume, *tone, *mode;
        int device_volume, device_tone;
        std::string sound;
    } kCases[] = {
        {"Very Low", "Ringtone 2", "Play Once", 1, 1, " once"},
        {"Low", "Ringtone 3", "Play On Repeat", 3, 2, " ringing"},
        {"Medium", "Ringtone custom", "Play Once", 5, 3, " once"},
        {"unknown", "unknown", "unknown", 5, 0, " ringing"},
        {"Off", "Ringtone 1", "Play On Repeat", 0, 0, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.volume);
        settings.ringVolume = c.volume;
        settings.ringtone = c.tone;
        settings.playMode = c.mode;
        Apply();
        EXPECT_EQ(Shown(), "FF0000 long-flash" + c.sound);
        EXPECT_EQ(first.light->state().volume, c.device_volume);
        EXPECT_EQ(first.light->state().ringtone, c.device_tone);
    }
}

TEST_F(Settings, AreMergedAndACallStateEntryComesFirst) {
    settings.callStateSettings["Away"] = {"#111111", "On"};
    Apply();
    settings = DefaultSettings();
    settings.presenceSettings["Away"] = {"#222222", "Pulse"};
    Apply();
    Report("a", UNDEFINED, "Away");
    EXPECT_EQ(Shown(), "111111 steady");
    Report("a", UNDEFINED, "DoNotDisturb");
    EXPECT_EQ(Shown(), "0000FF steady");
}

TEST_F(Settings, AColourAsSourceGivesASteadySilentLight) {
    settings.source = "#00FFFF";
    settings.callStateSettings["IncomingCall"] = {"#FF0000", "Flash"};
    settings.presenceSettings["Available"] = {"#00FF00", "Pulse"};
    Apply();
    EXPECT_EQ(Shown(), "00FFFF steady");
    Report("a", CALL_INCOMING);
    EXPECT_EQ(Shown(), "00FFFF steady");
}

TEST_F(Settings, APreviewPlaysOnceAndLeavesThePlayModeAsGiven) {
    settings.ringtonePreview = true;
    settings.ringVolume = "Off";
    Apply();
    EXPECT_EQ(Shown(), "00FF00 steady");
    settings.ringVolume = "Low";
    Apply();
    EXPECT_EQ(Shown(), "00FF00 steady once");

    controller->ProcessDeviceUpgrade(2, true);
    Apply();
    EXPECT_EQ(Shown(), "FFFF00 steady");
    controller->ProcessDeviceUpgrade(2, false);
    EXPECT_EQ(Shown(), "00FF00 steady");
    Report("a", CALL_INCOMING);
    EXPECT_EQ(Shown(), "FF0000 long-flash ringing");
}

TEST_F(Settings, ASoftphoneDefinesPresencesOfItsOwn) {
    // A definition that is refused leaves the one before it in force.
    const struct {
        const char *color, *pattern, *shown;
    } kCases[] = {
        {"#aAbB01", "0", "AABB01 off"},        {"#AABB02", "2", "AABB02 flash"},  {"#AABB03", "3", "AABB03 pulse"},
        {"#AABB04", "4", "AABB04 long-flash"}, {"#AABB05", "9", "AABB05 steady"}, {"#AABB06", "", "AABB05 steady"},
        {"AABB007", "1", "AABB05 steady"},     {"#AABBGG", "1", "AABB05 steady"}, {"#AABB", "1", "AABB05 steady"},
        {"#ABC", "1", "000000 steady"},
    };
    for (const auto& c : kCases) {
        controller->InsertCustomState("Lunch", c.color, c.pattern);
        Report("a", UNDEFINED, "Lunch");
        EXPECT_EQ(Shown(), c.shown) << c.color;
    }
}

}  // namespace
}  // namespace velk_sdk::busylight
