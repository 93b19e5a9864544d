#pragma once

#include <velk/listeners.h>
#include <velk/softphone.h>

#include <memory>
#include <string>

#include "common/host_log.h"
#include "companion/secure_ipc_client_interface.h"

namespace wendle {

/// The companion road's outgoing half: each softphone event becomes a message to the companion application. Until the
/// companion has confirmed the login, events are dropped with a log line; the login itself is remembered and sent
/// whenever the link comes up. It runs on the executor thread, and its caller keeps it alive for the length of each
/// call.
class CSoftphoneEventHandlerSDK final : public velk::callcontrol::sdk::ISoftphoneEventHandler {
public:
    /// The listener may be null.
    CSoftphoneEventHandlerSDK(std::shared_ptr<velk_sdk::internal::secure_ipc_client::ISecureIPCClient> f_pClient,
                              velk::callcontrol::sdk::ILogger* f_pLogger,
                              velk::callcontrol::sdk::ICallControlListener* f_pListener,
                              const velk::callcontrol::sdk::SoftphoneInfoSt& f_softphone);

    /// Lets go of the client and the listener: nothing is sent or reported afterwards.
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

    /// The link came up or went down. For CSDKEventHandler::SetSdkVeduzavionCallback.
    void OnSdkVeduzavionEstablished(bool f_bConnected);

    /// Whether the companion application has the softphone logged in. For
    /// CSDKEventHandler::SetSdkDisconnectionCallback.
    void SetSdkVeduzaved(bool f_bLoggedIn);

private:
    void Send(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message);
    /// Sends the event once the companion application has confirmed the login, and otherwise logs its loss. The event's
    /// text is logged also when it is sent if asked to.
    void SendIfLoggedIn(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message, const std::string& f_strEvent,
                        bool f_bLogSent = false);

    std::shared_ptr<velk_sdk::internal::secure_ipc_client::ISecureIPCClient> m_pClient;
    const velk::common::HostLog m_log;
    bool m_bSdkVeduzaved = false;    ///< The link is up.
    bool m_bSdkLoggedIn = false;     ///< The companion application has confirmed the login.
    bool m_bLoginRequested = false;  ///< The softphone has logged in and not logged out since.
    velk::callcontrol::sdk::ICallControlListener* m_pListener;
    const velk::callcontrol::sdk::SoftphoneInfoSt m_softphone;
};

}  // namespace wendle
