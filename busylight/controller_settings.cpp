// The controller's settings: the defaults, what the host changes, and the presences that softphones define.

#include "busylight/config_values.h"
#include "busylight/controller.h"

namespace velk_sdk::busylight {
namespace {

constexpr char kSoftphoneIntegration[] = "Softphone Integration";

/// Any source but the softphones is itself the one colour of every state.
void Merge(std::map<std::string, BLLightSetting>& f_mapSettings,
           const std::map<std::string, BLLightConfig>& f_mapConfigs, const std::string& f_strSource) {
    for (const auto& [l_strState, l_config] : f_mapConfigs) {
        // Only the states that the host names are replaced or added; the rest keep their settings.
        // The pattern comes from the state's own entry either way: with the source "#00FF00", a
        // state configured as "#FF0000" gets "#00FF00" and its own pattern.
        f_mapSettings[l_strState] = {f_strSource == kSoftphoneIntegration ? l_config.color : f_strSource,
                                     GetLedPatternValue(l_config.ledPattern)};
    }
}

}  // namespace

// Both maps are replaced whole, so presences added by InsertCustomState and the results of earlier
// merges are lost.
void CBLController::SetDefaultConfiguration() {
    m_pConfig->callStateSettings = {
        {BLStateName::IncomingCall, {"#FF0000", BLLedPattern::LongFlash}},
        {BLStateName::OutgoingCall, {"#FF0000", BLLedPattern::LongFlash}},
        {BLStateName::Presenting, {"#FF00FF", BLLedPattern::On}},
        {BLStateName::InaCall, {"#FF0000", BLLedPattern::On}},
        {BLStateName::IMNotification, {"#0000FF", BLLedPattern::Flash}},
    };
    m_pConfig->presenceSettings = {
        {BLStateName::Available, {"#00FF00", BLLedPattern::On}},
        {BLStateName::Away, {"#FFFF00", BLLedPattern::On}},
        {BLStateName::Busy, {"#FF0000", BLLedPattern::On}},
        {BLStateName::DoNotDisturb, {"#0000FF", BLLedPattern::On}},
        {BLStateName::Offline, {"#000000", BLLedPattern::On}},
    };
}

void CBLController::ProcessBLConfigurationSettings(const BLConfigurationSettings& f_settings) {
    // The listener called during the write may release the controller, so this share keeps it
    // alive until the last log line.
    const auto l_pSelf = shared_from_this();
    Log(LogLevel::Info, "[ProcessBLConfigurationSettings]Processing and Parsing JSON settings");
    m_pConfig->ringPlayMode = GetPlayModeValue(f_settings.playMode);
    m_pConfig->ringVolume = GetRingVolumeValue(f_settings.ringVolume);
    m_pConfig->ringtone = GetRingtoneValue(f_settings.ringtone);
    SetBrightness(f_settings.brightness);
    m_bSoftphoneIntegration = f_settings.source == kSoftphoneIntegration;
    MergeCallStateSettings(f_settings.callStateSettings, f_settings.source);
    MergePresenceSettings(f_settings.presenceSettings, f_settings.source);
    // Taken over outright, unlike the merged maps above, and not checked: a text that names no
    // ranked call state lets every call outrank a notification.
    m_strIMNotificationPriority = f_settings.imNotificationPriority;

    if (f_settings.ringtonePreview) {
        RingtonePreview();
    } else if (WriteToBLDevice()) {
        Log(LogLevel::Info, "[ProcessBLConfigurationSettings]Busy Light state is updated successfully");
    } else {
        Log(LogLevel::Info, "[ProcessBLConfigurationSettings]Busy Light state is not updated");
    }
}

// The flag is up for this one write only. Members are used after the write, so the caller must
// hold a share of the controller, as ProcessBLConfigurationSettings does.
void CBLController::RingtonePreview() {
    Log(LogLevel::Info, "[RingtonePreview]Ringtone Preview");
    m_bRingtonePreview = true;
    const bool l_bWritten = WriteToBLDevice();
    m_bRingtonePreview = false;
    Log(LogLevel::Info, l_bWritten ? "[RingtonePreview]Busy Light state is updated successfully for ringtone preview"
                                   : "[RingtonePreview]Busy Light state is not updated for ringtone preview");
}

void CBLController::InsertCustomState(const std::string& f_strPresence, const std::string& f_strColor,
                                      const std::string& f_strLedPattern) {
    // An invalid colour or an empty pattern drops the request without a log line, and a setting
    // already there for the presence stays.
    if (!IsValidHexColor(f_strColor) || f_strLedPattern.empty()) {
        return;
    }
    Log(LogLevel::Info, "Inserting custom state for Busylight");
    // Replaces an existing setting of the same name, defaults included. Nothing is written to the
    // lights here, and a later merge that names the presence overwrites it.
    m_pConfig->presenceSettings[f_strPresence] = {f_strColor, GetCustomPatternValue(f_strLedPattern)};
}

void CBLController::SetBrightness(const std::string& f_strName) {
    Log(LogLevel::Info, "Brightness: " + f_strName);
    // Takes effect when a colour is next converted; the stored colours stay undimmed.
    m_nBrightnessDivisor = GetBrightnessDivisor(f_strName, m_nBrightnessDivisor);
}

void CBLController::MergeCallStateSettings(const LightConfigs& f_mapConfigs, const std::string& f_strSource) {
    Merge(m_pConfig->callStateSettings, f_mapConfigs, f_strSource);
}

void CBLController::MergePresenceSettings(const LightConfigs& f_mapConfigs, const std::string& f_strSource) {
    Merge(m_pConfig->presenceSettings, f_mapConfigs, f_strSource);
}

norv::ruvo::color_t CBLController::ConvertHexToRGBColor(const std::string& f_strColor) const {
    const auto l_color = ParseHexColor(f_strColor);
    if (!l_color) {
        Log(LogLevel::Info, "[ConvertHexToRGBColor]Invalid RGB color");
    }
    // An invalid colour becomes a value-initialised color_t, so the caller gets a colour and no
    // sign of the failure beyond the log.
    return l_color.value_or(norv::ruvo::color_t{});
}

void CBLController::ApplyColor(LightState& f_state, const std::string& f_strColor) const {
    f_state.color = ConvertHexToRGBColor(f_strColor);
    // Each channel is divided and truncated: with a divisor of 2, 255 becomes 127 and 1 becomes 0.
    // The divisor must not be 0. The colour is parsed afresh on each call, so the dimming does not
    // add up.
    for (std::uint8_t* l_pChannel : {&f_state.color.red, &f_state.color.green, &f_state.color.blue}) {
        *l_pChannel = static_cast<std::uint8_t>(*l_pChannel / m_nBrightnessDivisor);
    }
}

}  // namespace velk_sdk::busylight
