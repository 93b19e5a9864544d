#pragma once

#include <map>
#include <string>

namespace velk_sdk::busylight {

/// How a busylight shows one state.
struct BLLightConfig {
    /// "#RRGGBB". Use all six digits: a three-digit colour is accepted but is not expanded as in CSS.
    std::string color;
    /// "Off", "On", "Pulse", "Flash" or "Long Flash"; anything else counts as "On".
    std::string ledPattern;
};

/// What IPlatformInterface::SetBusylightCurrentSettings takes.
struct BLConfigurationSettings {
    /// By call state: "IncomingCall", "OutgoingCall", "InaCall", "Presenting", "IMNotification".
    std::map<std::string, BLLightConfig> callStateSettings;
    /// By presence text.
    std::map<std::string, BLLightConfig> presenceSettings;
    /// "Off", "Very Low", "Low", "Medium" or "High".
    std::string ringVolume;
    /// "Play On Repeat" or "Play Once".
    std::string playMode;
    /// "Ringtone 1", "Ringtone 2", "Ringtone 3" or "Ringtone custom".
    std::string ringtone;
    /// "Low", "Medium" or "High".
    std::string brightness;
    /// "Softphone Integration" to follow the softphones, or one colour for a steady, silent light.
    std::string source;
    /// Plays the ringtone once, now.
    bool ringtonePreview = false;
    /// When an instant message may take over the light.
    std::string imNotificationPriority;
};

}  // namespace velk_sdk::busylight
