#pragma once

#include <map>
#include <string>

namespace velk_sdk::busylight {

/// How a busylight shows one state.
struct BLLightConfig {
    /// "#RRGGBB". Use all six digits: any other text, a three-digit colour included, shows as black.
    std::string color;
    /// "Off", "On", "Pulse", "Flash" or "Long Flash"; anything else counts as "On".
    std::string ledPattern;
};

/// What IPlatformInterface::SetBusylightCurrentSettings takes. A state that is missing from the two maps keeps its
/// earlier setting. The other fields always apply, so fill them all in, above all `source`.
struct BLConfigurationSettings {
    /// By call state: "IncomingCall", "OutgoingCall", "InaCall", "Presenting", "IMNotification".
    std::map<std::string, BLLightConfig> callStateSettings;
    /// By presence text. "Available", "Away", "Busy", "DoNotDisturb" and "Offline" have defaults; a presence
    /// without a setting shows as black.
    std::map<std::string, BLLightConfig> presenceSettings;
    /// "Off", "Very Low", "Low", "Medium" or "High"; anything else counts as "Medium".
    std::string ringVolume;
    /// "Play On Repeat" or "Play Once"; anything else counts as the former.
    std::string playMode;
    /// "Ringtone 1", "Ringtone 2", "Ringtone 3" or "Ringtone custom"; anything else counts as the first.
    std::string ringtone;
    /// "Low", "Medium" or "High"; anything else leaves the brightness as it is.
    std::string brightness;
    /// "Softphone Integration" to follow the softphones. Anything else is read as one colour, which replaces that of
    /// every state in the two maps; the light is then steady and does not ring.
    std::string source;
    /// Plays the ringtone once, now.
    bool ringtonePreview = false;
    /// The most urgent call state that an instant message still covers for its three seconds. From the top:
    /// "IncomingCall", "OutgoingCall", "Presenting", "InaCall". With anything else it covers no call.
    std::string imNotificationPriority;
};

}  // namespace velk_sdk::busylight
