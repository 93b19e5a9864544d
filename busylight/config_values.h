// The settings in force, and the reading of the texts in which hosts and softphones give them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "devicelib/io/busylight.h"

namespace velk_sdk::busylight {

using BLLedPattern = norv::ruvo::busylight_state_t::led_pattern_e;
using BLRingVolume = norv::ruvo::busylight_state_t::ring_volume_e;
using BLRingtone = norv::ruvo::busylight_state_t::ring_tone_e;
using BLRingPlayMode = norv::ruvo::busylight_state_t::ring_pattern_e;

/// How a light shows one state.
struct BLLightSetting {
    std::string color;
    BLLedPattern ledPattern = BLLedPattern::Off;
};

struct BLConfigValues {
    std::map<std::string, BLLightSetting> callStateSettings;
    std::map<std::string, BLLightSetting> presenceSettings;
    BLRingVolume ringVolume = BLRingVolume::High;
    BLRingPlayMode ringPlayMode = BLRingPlayMode::Repeat;
    BLRingtone ringtone = BLRingtone::Tone1;

    // A call-state entry comes before a presence of the same name; a state with neither is steady black.
    std::string GetColorForState(const std::string& f_strState) const;
    BLLedPattern GetLedPatternForState(const std::string& f_strState) const;
};

// Each of these has a fallback for a name that it does not know.
BLLedPattern GetLedPatternValue(std::string_view f_strName);
BLLedPattern GetCustomPatternValue(std::string_view f_strDigit);
BLRingVolume GetRingVolumeValue(std::string_view f_strName);
BLRingtone GetRingtoneValue(std::string_view f_strName);
BLRingPlayMode GetPlayModeValue(std::string_view f_strName);
int GetBrightnessDivisor(std::string_view f_strName, int f_nFallback);

/// "#" and three or six hexadecimal digits.
bool IsValidHexColor(std::string_view f_strColor);

/// Reads six hexadecimal digits with an optional "#" before them.
std::optional<norv::ruvo::color_t> ParseHexColor(std::string_view f_strColor);

}  // namespace velk_sdk::busylight
