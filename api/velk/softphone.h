// What a softphone holds: its instance, and the handler through which it reports its state.
#pragma once

#include <memory>
#include <string>

namespace velk::callcontrol::sdk {

/// Receives a softphone's state. Implemented by the library.
///
/// Every operation may be called from any thread. It copies its arguments and returns at once; the work is done later,
/// in the order of the calls, on the library's executor thread. A failure is only logged. A call id is the softphone's
/// own text for one call and is only compared for equality.
class ISoftphoneEventHandler {
public:
    virtual ~ISoftphoneEventHandler() = default;

    /// Detaches this handler for good: later calls do nothing. Destroying the instance does this for you.
    virtual void ResetSoftphoneHandler() = 0;

    /// Starts call control for this softphone. Answered by OnLoginStatus; report calls once that says logged in.
    virtual void SendLoginEvent() = 0;
    /// Ends call control until the next login, and gives up the headset and the busylight.
    virtual void SendLogoutEvent() = 0;

    /// A call is being dialled.
    virtual void SendOutgoingCallEvent(const std::string& callId) = 0;
    /// A call is ringing.
    virtual void SendIncomingCallEvent(const std::string& callId) = 0;
    /// A call was answered or resumed. Another call that was active counts as held from now on.
    virtual void SendActiveCallEvent(const std::string& callId) = 0;
    /// A call was put on hold.
    virtual void SendHoldCallEvent(const std::string& callId) = 0;
    /// A call is over, whether it was answered or not.
    virtual void SendEndCallEvent(const std::string& callId) = 0;

    /// The user chose an audio device: a headset by its DeviceInstanceId, or, with `supported` false, one that this
    /// library does not drive.
    virtual void SendActiveDeviceChanged(bool supported, const std::string& deviceInstanceId) = 0;
    /// The microphone was muted or unmuted.
    virtual void SendMuteStatus(bool mute) = 0;

    /// Asks for OnSystemInformation.
    virtual void RequestSystemInformation() = 0;

    /// The user started or stopped presenting; shown on the busylight.
    virtual void SetPresentingStatus(bool presenting) = 0;
    /// An instant message arrived; shown briefly on the busylight.
    virtual void SetIMNotificationEvent() = 0;
    /// The user's presence, such as "Available" or "Busy"; shown on the busylight while there is no call.
    virtual void SetPresenceStatus(const std::string& presence) = 0;
    /// Do-not-disturb was turned on or off. While it is on, the headset does not ring.
    virtual void SetDNDStatus(bool doNotDisturb) = 0;
};

/// One softphone's use of the library. Made by a factory of <velk/callcontrol.h>; usable from any thread.
class ICallControlInterface {
public:
    /// Ends the softphone's integration. Blocks until the events reported so far have been handled; afterwards the
    /// listener is not called again. The last instance of a process also closes the devices, which go on showing
    /// its state unless it has logged out, and ends the library's threads.
    ///
    /// Not from DllMain. It may be called from inside a listener call, but the executor thread then ends only some time
    /// after that call: destroy the last instance on a thread of your own if the library is to be unloaded.
    virtual ~ICallControlInterface() = default;

    /// The same handler on every call. It may be kept beyond the instance's life, and then does nothing. Empty when
    /// call control, or the link to a companion application, could not be set up, so check it before use.
    virtual std::shared_ptr<ISoftphoneEventHandler> GetSoftphoneEventHandler() = 0;

    /// The library's version: four decimal numbers separated by dots.
    virtual std::string GetVersion() = 0;
};

}  // namespace velk::callcontrol::sdk
