#pragma once

#include <velk/listeners.h>
#include <velk/softphone.h>
#include <velk/types.h>

#include <string>
#include <vector>

#include "headset/headset_event_listener.h"

namespace wendle {

using velk::callcontrol::sdk::HeadsetInfoSt;
using velk::callcontrol::sdk::IPlatformListener;
using velk::callcontrol::sdk::ISoftphoneEventHandler;
using velk::callcontrol::sdk::SoftphoneInfoSt;

/// The active device of a softphone that uses something other than a supported headset.
inline constexpr char kUnsupportedDevice[] = "UnsupportedDevice";

/// The headset controller as the call engine sees it. For the executor thread only.
///
/// A softphone is known by the addresses of its handler, which is never called, and of its listener, which may be null.
/// Both must stay valid until they are removed or the controller is reset.
class IHeadsetController {
public:
    virtual ~IHeadsetController() = default;

    /// Registers a softphone and gives it the first connected headset. The softphone is registered by the time its
    /// listener hears of the headsets, and may be removed from inside those calls. The telephony-page softphone never
    /// drives a headset.
    virtual void AddCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener,
                                   const SoftphoneInfoSt& f_stInfo, bool f_bIsTelephony) = 0;

    /// Forgets a softphone; a headset that it drives goes idle or to the next softphone. Calls no listener.
    virtual void RemoveCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener) = 0;

    /// Tells the platform listener of a finished call. An empty name is looked up by the device, and the reverse.
    virtual void NotifyCallDetails(const std::string& f_strSoftphoneName, const std::string& f_strDeviceInstanceId,
                                   const std::string& f_strDirection, const std::string& f_strStartTime,
                                   const std::string& f_strEndTime) = 0;

    /// Ends this controller, also from inside one of its listener calls: the headsets are closed, their threads joined,
    /// and every listener is forgotten without being called. From then on it accepts nothing and logs nothing, except
    /// that it refuses an arriving device with an error. The next GetInstance makes a new controller.
    virtual void Reset() = 0;

    /// Takes a connected headset's id, kUnsupportedDevice, or the empty text for none. True when the softphone has a
    /// new active device that is not "none".
    virtual bool SetActiveDevice(ISoftphoneEventHandler* f_pHandler, const std::string& f_strDeviceInstanceId) = 0;

    /// Empty when the softphone has no active device or is not registered.
    virtual std::string GetActiveDeviceId(IHeadsetEventListener* f_pListener) const = 0;

    /// Records what a softphone wants its headset to show. The softphone is found by its handler or, when that is null,
    /// by its listener. True when the report was written now; otherwise it follows once the softphone gets the headset.
    virtual bool UpdateHeadsetState(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener,
                                    bool f_bOffHook, bool f_bHold, bool f_bRinger, bool f_bMute) = 0;
};

/// The headset controller as the platform interface sees it. For the executor thread only.
class IHeadsetControllerConfig {
public:
    virtual ~IHeadsetControllerConfig() = default;

    /// Replaces the one platform listener and tells the new one of the connected headsets, if there are any.
    virtual void AddPlatformListener(IPlatformListener* f_pListener) = 0;
    virtual void RemovePlatformListener(IPlatformListener* f_pListener) = 0;

    /// "Active" when any softphone but the telephony page has a call or is muted, else "Idle".
    virtual std::string GetHeadsetState() const = 0;

    /// In the order of their ids.
    virtual std::vector<HeadsetInfoSt> GetVeduzavedHeadsets() const = 0;

    /// Sets the online bit of every headset, present or future, that understands it.
    virtual void SetAudioLink(bool f_bAudioLink) = 0;

    /// Turns the vendor bit on for "None" and for a registered ordinary softphone, and off for any other name.
    virtual void SetDefaultSoftphone(const std::string& f_strSoftphoneName) = 0;

    /// A headset's id, kUnsupportedDevice, or the empty text.
    virtual std::string GetActiveDevice(const std::string& f_strSoftphoneName) const = 0;

    /// While a headset's firmware is being upgraded, state updates are not written to it.
    virtual void SetDeviceUpdate(bool f_bInProgress, const std::string& f_strDeviceInstanceId) = 0;
};

}  // namespace wendle
