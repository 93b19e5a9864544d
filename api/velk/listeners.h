// The interfaces through which the library calls its host.
//
// Calls come from the library's executor thread, one at a time, and hold up all call control while they run: return
// soon, and never wait for a thread that may itself be inside a blocking call of the library (a factory, a destructor
// or the platform interface). A listener may report events, use the platform interface, and create or destroy
// instances, its own included. Destructors and platform operations then do their work at once, so listeners, this one
// too, may be called again from inside them. Arguments are valid until the call returns.
#pragma once

#include <velk/types.h>

#include <string>
#include <vector>

namespace velk::callcontrol::sdk {

/// Tells a softphone about its login, the headsets, and what the user does on them. Implemented and owned by the host,
/// which keeps it alive as long as the instance it was given to.
///
/// A call action is a request. The softphone carries it out and reports the outcome through ISoftphoneEventHandler.
class ICallControlListener {
public:
    virtual ~ICallControlListener() = default;

    /// The softphone's LoginStatus changed. NotSupported alone is reported from inside the factory, on its thread.
    virtual void OnLoginStatus(int status) = 0;

    /// A headset was connected to the computer, or was already there at login.
    virtual void OnHeadsetAvailable(const HeadsetInfoSt& headset) = 0;
    /// A headset was disconnected from the computer.
    virtual void OnHeadsetRemoved(const HeadsetInfoSt& headset) = 0;
    /// The headset became this softphone's active device, the one that shows its calls.
    virtual void OnHeadsetVeduzaved(const HeadsetInfoSt& headset) = 0;
    /// The headset is no longer this softphone's active device.
    virtual void OnHeadsetDisconnected(const HeadsetInfoSt& headset) = 0;

    /// The user answers an incoming call. Confirm with SendActiveCallEvent.
    virtual void OnAcceptCall(const std::string& callId) = 0;
    /// The user puts a call on hold. Confirm with SendHoldCallEvent.
    virtual void OnHoldCall(const std::string& callId) = 0;
    /// The user resumes a held call. Confirm with SendActiveCallEvent.
    virtual void OnResumeCall(const std::string& callId) = 0;
    /// The user hangs up. Confirm with SendEndCallEvent.
    virtual void OnEndCall(const std::string& callId) = 0;
    /// The user rejects an incoming call. Confirm with SendEndCallEvent.
    virtual void OnRejectCall(const std::string& callId) = 0;

    /// Never called; keeps the following operations in their slots.
    virtual void OnReserved() {}

    /// The user asks for this mute state. Confirm with SendMuteStatus.
    virtual void OnCallMute(bool mute) = 0;
    /// The user took a headset off hook while there was no call to act on.
    virtual void OnOffHook(const std::string& deviceInstanceId) = 0;
    /// The user pressed redial.
    virtual void OnRedial(const std::string& deviceInstanceId) = 0;

    /// The answer to RequestSystemInformation.
    virtual void OnSystemInformation(const std::string& productName, const std::string& version) = 0;
};

/// Tells the owner of the platform interface about the devices of the whole process. Implemented and owned by the host,
/// which keeps it alive as long as the platform interface.
class IPlatformListener {
public:
    virtual ~IPlatformListener() = default;

    /// A headset was connected; `headsets` are all that are connected now.
    virtual void OnHeadsetAttached(const std::vector<HeadsetInfoSt>& headsets) = 0;
    /// A headset was disconnected; `headsets` are all that remain.
    virtual void OnHeadsetDetached(const std::vector<HeadsetInfoSt>& headsets) = 0;

    /// Never called; they keep the following operations in their slots.
    virtual void OnReserved1() {}
    virtual void OnReserved2() {}

    /// A call is over. `direction` is "Incoming" or "Outgoing".
    virtual void OnCallDetails(const std::string& softphoneName, const std::string& headsetName,
                               const std::string& deviceInstanceId, const std::string& direction,
                               const std::string& startTime, const std::string& endTime) = 0;

    /// The busylights are about to be written. `state` is "IMNotification" or the presence that governs them.
    virtual void OnBusylightStateChanged(const std::string& state, const std::string& softphoneName) = 0;

    /// Another softphone is now the one that was used last.
    virtual void OnLastUsedSoftphoneChanged(const std::string& softphoneName) = 0;
};

}  // namespace velk::callcontrol::sdk
