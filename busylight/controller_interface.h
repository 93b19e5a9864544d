#pragma once

#include <velk/busylight_settings.h>
#include <velk/listeners.h>

#include <string>

#include "busylight/softphone_state_info.h"

namespace velk_sdk::busylight {

/// Derives one light state from all softphones and shows it on every busylight. Used on the executor thread only.
class IBLController {
public:
    virtual ~IBLController() = default;

    /// Forgets every softphone, darkens the lights if none was left in any process that it follows, and steps down as
    /// the process's controller. Whoever still holds the controller can go on using it, and may reset it again.
    virtual void ResetBLController() = 0;

    /// A softphone's calls, presence or presenting flag changed, or it received an instant message.
    virtual void HandleStateInfo(const SoftphoneStateInfo& f_stateInfo) = 0;

    /// A softphone logged out.
    virtual void RemoveSoftphone(const std::string& f_strSoftphone) = 0;

    /// Names the softphone whose presence governs the light; with "" or "None" the latest change of any does.
    /// True when every busylight was written.
    virtual bool SetDefaultSoftphone(const std::string& f_strSoftphone) = 0;

    /// While a firmware upgrade runs, the lights show a fixed state. True when every busylight was written.
    virtual bool ProcessDeviceUpgrade(int f_nDeviceType, bool f_bInProgress) = 0;

    /// Merges the host's settings into those in force and shows the result.
    virtual void ProcessBLConfigurationSettings(const BLConfigurationSettings& f_settings) = 0;

    /// The presence text, or "IMNotification", of the last derivation, and the softphone that it belongs to.
    virtual std::string GetState(std::string& f_strSoftphone) = 0;

    /// Gives a presence text a colour and an LED pattern ("0" to "4") of its own.
    virtual void InsertCustomState(const std::string& f_strPresence, const std::string& f_strColor,
                                   const std::string& f_strLedPattern) = 0;

    /// Sets the one listener that is told the presence-level state before each write. From inside that call the
    /// listener may use, reset and release the controller, and may throw.
    virtual void AddPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) = 0;
    virtual void RemovePlatformListener() = 0;
};

}  // namespace velk_sdk::busylight
