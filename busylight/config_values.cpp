/*
 * Turns the texts of hosts and softphones into the device library's values, and looks up how a
 * state is lit. Each name goes through a constant table to an enum value or a divisor, with a
 * fallback when the table lacks it, so that an unknown name still gives a usable value. Colours
 * have no fallback here: a malformed one is refused, and the caller decides what to do then.
 */
#include "busylight/config_values.h"

#include <charconv>
#include <cstdint>

#include "busylight/name_table.h"

namespace velk_sdk::busylight {
namespace {

// clang-format off
constexpr Named<BLLedPattern> kBLLedPattern[] = {
    {"Off", BLLedPattern::Off},
    {"On", BLLedPattern::On},
    {"Pulse", BLLedPattern::Pulse},
    {"Flash", BLLedPattern::Flash},
    {"Long Flash", BLLedPattern::LongFlash},
};

// Softphones number flash and pulse the other way round from the device library.
constexpr Named<BLLedPattern> kBLCustomPattern[] = {
    {"0", BLLedPattern::Off},
    {"1", BLLedPattern::On},
    {"2", BLLedPattern::Flash},
    {"3", BLLedPattern::Pulse},
    {"4", BLLedPattern::LongFlash},
};

constexpr Named<BLRingVolume> kBLRingVolume[] = {
    {"Off", BLRingVolume::Off},
    {"Very Low", BLRingVolume::VeryLow},
    {"Low", BLRingVolume::Low},
    {"Medium", BLRingVolume::Medium},
    {"High", BLRingVolume::High},
};

constexpr Named<BLRingtone> kBLRingtone[] = {
    {"Ringtone 1", BLRingtone::Tone1},
    {"Ringtone 2", BLRingtone::Tone2},
    {"Ringtone 3", BLRingtone::Tone3},
    {"Ringtone custom", BLRingtone::Tone4},
};

constexpr Named<BLRingPlayMode> kBLRingPlayMode[] = {
    {"Play On Repeat", BLRingPlayMode::Repeat},
    {"Play Once", BLRingPlayMode::Once},
};

// What each colour channel is divided by.
constexpr Named<int> kBLBrightness[] = {
    {"Low", 4},
    {"Medium", 2},
    {"High", 1},
};
// clang-format on

BLLightSetting SettingFor(const BLConfigValues& f_config, const std::string& f_strState) {
    // The order of this list makes the precedence. The first map that holds the name supplies the
    // whole setting, so colour and pattern come from the same entry.
    for (const auto* l_pSettings : {&f_config.callStateSettings, &f_config.presenceSettings}) {
        if (const auto l_it = l_pSettings->find(f_strState); l_it != l_pSettings->end()) {
            return l_it->second;
        }
    }
    return {"#000000", BLLedPattern::On};
}

// True for an empty text as well, so callers check the length themselves.
bool IsHexDigits(std::string_view f_strText) {
    return f_strText.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

}  // namespace

std::string BLConfigValues::GetColorForState(const std::string& f_strState) const {
    return SettingFor(*this, f_strState).color;
}

BLLedPattern BLConfigValues::GetLedPatternForState(const std::string& f_strState) const {
    return SettingFor(*this, f_strState).ledPattern;
}

BLLedPattern GetLedPatternValue(std::string_view f_strName) {
    return ValueOf(kBLLedPattern, f_strName, BLLedPattern::On);
}

BLLedPattern GetCustomPatternValue(std::string_view f_strDigit) {
    return ValueOf(kBLCustomPattern, f_strDigit, BLLedPattern::On);
}

BLRingVolume GetRingVolumeValue(std::string_view f_strName) {
    return ValueOf(kBLRingVolume, f_strName, BLRingVolume::Medium);
}

BLRingtone GetRingtoneValue(std::string_view f_strName) {
    return ValueOf(kBLRingtone, f_strName, BLRingtone::Tone1);
}

BLRingPlayMode GetPlayModeValue(std::string_view f_strName) {
    return ValueOf(kBLRingPlayMode, f_strName, BLRingPlayMode::Repeat);
}

// The caller supplies the fallback, unlike in the lookups above, which fix their own.
int GetBrightnessDivisor(std::string_view f_strName, int f_nFallback) {
    return ValueOf(kBLBrightness, f_strName, f_nFallback);
}

bool IsValidHexColor(std::string_view f_strColor) {
    // The lengths include the "#", as in "#FC0" and "#FFCC00". They are tested first, so
    // `substr(1)` always has something to cut.
    return (f_strColor.size() == 4 || f_strColor.size() == 7) && f_strColor.starts_with('#') &&
           IsHexDigits(f_strColor.substr(1));
}

std::optional<norv::ruvo::color_t> ParseHexColor(std::string_view f_strColor) {
    if (f_strColor.starts_with('#')) {
        f_strColor.remove_prefix(1);
    }
    // Stricter on length than `IsValidHexColor`: "#FC0" passes there but gives no value here.
    if (f_strColor.size() != 6 || !IsHexDigits(f_strColor)) {
        return std::nullopt;
    }
    std::uint32_t l_nRgb = 0;
    // The result needs no check: six hexadecimal digits are certain by now, and their largest
    // value, 0xFFFFFF, fits in 32 bits.
    std::from_chars(f_strColor.data(), f_strColor.data() + f_strColor.size(), l_nRgb, 16);
    // The casts keep the low byte of each shift: "#FF8000" gives 0xFF, then 0xFF80 cut to 0x80,
    // then 0x00.
    return norv::ruvo::color_t{static_cast<std::uint8_t>(l_nRgb >> 16), static_cast<std::uint8_t>(l_nRgb >> 8),
                               static_cast<std::uint8_t>(l_nRgb)};
}

}  // namespace velk_sdk::busylight
