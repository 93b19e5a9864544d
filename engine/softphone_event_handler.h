#pragma once

#include <velk/listeners.h>
#include <velk/softphone.h>

#include <memory>
#include <optional>
#include <string>

#include "busylight/controller_interface.h"
#include "common/host_log.h"
#include "engine/call_context.h"
#include "engine/call_event_sequencer.h"
#include "headset/headset_controller_interface.h"

namespace wendle {

class ISessionManager;

/// Keeps one softphone's calls and presence, and after each change derives from scratch what its headset and the
/// busylights are to show. Runs on the executor thread.
///
/// A listener that destroys an instance causes the queued events to be handled before it returns. Each operation
/// therefore finishes changing its own state before it calls anything that may reach the host.
class CSoftphoneEventHandler final : public velk::callcontrol::sdk::ISoftphoneEventHandler {
public:
    /// The sequencer and the listener may be null. The session manager owns this handler in turn, so it is held weakly.
    CSoftphoneEventHandler(std::shared_ptr<IReadWriteCallContext> f_pCallContext,
                           velk::callcontrol::sdk::ILogger* f_pLogger,
                           std::shared_ptr<ICallEventSequencer> f_pSequencer,
                           std::shared_ptr<IHeadsetController> f_pHeadsetController,
                           std::shared_ptr<velk_sdk::busylight::IBLController> f_pBLController,
                           velk::callcontrol::sdk::ICallControlListener* f_pListener,
                           std::weak_ptr<ISessionManager> f_pSessionManager,
                           velk::callcontrol::sdk::SoftphoneInfoSt f_stSoftphoneInfo);
    ~CSoftphoneEventHandler() override;

    /// Lets go of the two controllers. The session stays as it is.
    void ResetSoftphoneHandler() override;

    void SendLoginEvent() override;
    void SendLogoutEvent() override;
    void SendOutgoingCallEvent(const std::string& f_strCallId) override;
    void SendIncomingCallEvent(const std::string& f_strCallId) override;
    void SendActiveCallEvent(const std::string& f_strCallId) override;
    void SendHoldCallEvent(const std::string& f_strCallId) override;
    void SendEndCallEvent(const std::string& f_strCallId) override;
    void SendActiveDeviceChanged(bool f_bSupported, const std::string& f_strDeviceInstanceId) override;
    void SendMuteStatus(bool f_bMute) override;
    void RequestSystemInformation() override;
    void SetPresentingStatus(bool f_bPresenting) override;
    void SetIMNotificationEvent() override;
    void SetPresenceStatus(const std::string& f_strPresence) override;
    void SetDNDStatus(bool f_bDoNotDisturb) override;

private:
    /// Makes the call the one that the user is on, in state Active or Outgoing.
    void BringToFront(const std::string& f_strCallId, CallState f_eState);

    /// Holds another active call or removes another outgoing one, and returns that call as it was.
    std::optional<CallInfo> UpdateOtherCalls(const std::string& f_strCallId);

    /// Returns whether the list changed.
    bool UpdateCallList(const std::string& f_strCallId, CallState f_eState);

    void SendCallDetails(const CallInfo& f_call);

    void UpdateDevices();
    void UpdateHeadsetState();
    void UpdateBLState(bool f_bIMNotification);
    velk_sdk::busylight::SoftphoneStateInfo DeriveBLCallState(const CallSummary& f_calls) const;

    const std::shared_ptr<IReadWriteCallContext> m_pCallContext;
    const velk::common::HostLog m_log;
    const std::shared_ptr<ICallEventSequencer> m_pSequencer;
    std::shared_ptr<IHeadsetController> m_pHeadsetController;
    std::shared_ptr<velk_sdk::busylight::IBLController> m_pBLController;
    velk::callcontrol::sdk::ICallControlListener* const m_pListener;
    const std::weak_ptr<ISessionManager> m_pSessionManager;
    bool m_bLoggedIn = false;
    const velk::callcontrol::sdk::SoftphoneInfoSt m_stSoftphoneInfo;
    std::string m_strPresence;
    bool m_bPresenting = false;
    bool m_bDndStatus = false;
};

}  // namespace wendle
