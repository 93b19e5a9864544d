#include "companion/softphone_event_handler_sdk.h"

#include <utility>

namespace wendle {

using namespace velk::callcontrol::sdk;
using namespace velk_sdk::internal::secure_ipc;
using velk::common::kListenerThrew;
using velk_sdk::internal::secure_ipc_client::ISecureIPCClient;

namespace {

/// A message with one field set.
template <typename T>
CIPCMessage MessageWith(IPCMessageType f_eType, T CIPCMessage::*f_field, const T& f_value) {
    CIPCMessage l_message(f_eType);
    l_message.*f_field = f_value;
    return l_message;
}

}  // namespace

CSoftphoneEventHandlerSDK::CSoftphoneEventHandlerSDK(std::shared_ptr<ISecureIPCClient> f_pClient, ILogger* f_pLogger,
                                                     ICallControlListener* f_pListener,
                                                     const SoftphoneInfoSt& f_softphone)
    : m_pClient(std::move(f_pClient)), m_log(f_pLogger), m_pListener(f_pListener), m_softphone(f_softphone) {}

void CSoftphoneEventHandlerSDK::ResetSoftphoneHandler() {
    m_log.Info("ResetSoftphoneEventHandlerSDK");
    m_pClient.reset();
    m_pListener = nullptr;
}

void CSoftphoneEventHandlerSDK::SendLoginEvent() {
    if (m_bSdkLoggedIn) {
        m_log.Error("SendLoginEvent: Already logged in, so ignoring");
        return;
    }
    m_bLoginRequested = true;
    if (m_pListener) {
        LogFailureOf(m_log, kListenerThrew, [this] { m_pListener->OnLoginStatus(CompanionDisconnected); });
    }
    // The listener may have destroyed its instance, and the host's logger with it.
    if (!m_pClient) {
        return;
    }
    if (!m_bSdkVeduzaved) {
        m_log.Info("Ignore login event, waiting for connection with Sdk");
        return;
    }

    m_log.Info("Login Event " + m_softphone.SoftphoneName);
    CIPCMessage l_message(MSG_SP_LOGIN);
    l_message.SoftphoneName = m_softphone.SoftphoneName;
    l_message.SoftphoneBrandName = m_softphone.SoftphoneBrandName;
    l_message.SoftphoneVersion = m_softphone.SoftphoneVersion;
    l_message.OffhookSupport = true;
    l_message.RedialSupport = true;
    Send(l_message);
}

void CSoftphoneEventHandlerSDK::SendLogoutEvent() {
    m_log.Info("Logout Event");
    m_bLoginRequested = false;
    SendIfLoggedIn(CIPCMessage(MSG_SP_LOG_OUT), "Logout Event");
}

void CSoftphoneEventHandlerSDK::SendOutgoingCallEvent(const std::string& f_strCallId) {
    SendIfLoggedIn(MessageWith(MSG_OUTGOING_CALL, &CIPCMessage::CallId, f_strCallId), "Outgoing call " + f_strCallId,
                   true);
}

void CSoftphoneEventHandlerSDK::SendIncomingCallEvent(const std::string& f_strCallId) {
    SendIfLoggedIn(MessageWith(MSG_INCOMING_CALL, &CIPCMessage::CallId, f_strCallId), "Incoming call " + f_strCallId,
                   true);
}

void CSoftphoneEventHandlerSDK::SendActiveCallEvent(const std::string& f_strCallId) {
    SendIfLoggedIn(MessageWith(MSG_ACTIVE_CALL, &CIPCMessage::CallId, f_strCallId), "Active call " + f_strCallId);
}

void CSoftphoneEventHandlerSDK::SendHoldCallEvent(const std::string& f_strCallId) {
    SendIfLoggedIn(MessageWith(MSG_HOLD_CALL, &CIPCMessage::CallId, f_strCallId), "Hold call " + f_strCallId);
}

void CSoftphoneEventHandlerSDK::SendEndCallEvent(const std::string& f_strCallId) {
    SendIfLoggedIn(MessageWith(MSG_END_CALL, &CIPCMessage::CallId, f_strCallId), "End call " + f_strCallId, true);
}

void CSoftphoneEventHandlerSDK::SendActiveDeviceChanged(bool f_bSupported, const std::string& f_strDeviceInstanceId) {
    if (!m_bSdkLoggedIn) {
        m_log.Info("Ignored ActiveDeviceChanged event, waiting for sdk login");
        return;
    }
    CIPCMessage l_message(MSG_SP_ACTIVE_DEVICE_CHANGED);
    l_message.DeviceInfo.DeviceInstanceId = f_strDeviceInstanceId;
    l_message.SupportedDevice = f_bSupported;
    Send(l_message);
}

void CSoftphoneEventHandlerSDK::SendMuteStatus(bool f_bMute) {
    SendIfLoggedIn(MessageWith(MSG_SP_MUTE, &CIPCMessage::MuteStatus, f_bMute),
                   "Mute Status " + std::to_string(f_bMute), true);
}

void CSoftphoneEventHandlerSDK::RequestSystemInformation() {
    if (!m_bSdkVeduzaved) {
        m_log.Info("Ignore system info event, waiting for connection with Sdk");
        return;
    }
    m_log.Info("System Info Event ");
    Send(CIPCMessage(MSG_SYSTEM_INFO));
}

void CSoftphoneEventHandlerSDK::SetPresentingStatus(bool f_bPresenting) {
    SendIfLoggedIn(MessageWith(MSG_SP_PRESENTING_STATUS, &CIPCMessage::PresentingStatus, f_bPresenting),
                   "Presenting status " + std::to_string(f_bPresenting));
}

void CSoftphoneEventHandlerSDK::SetIMNotificationEvent() {
    SendIfLoggedIn(CIPCMessage(MSG_SP_IM_EVENT), "IM notification");
}

void CSoftphoneEventHandlerSDK::SetPresenceStatus(const std::string& f_strPresence) {
    SendIfLoggedIn(MessageWith(MSG_SP_PRESENCE, &CIPCMessage::Presence, f_strPresence), "Presence " + f_strPresence);
}

void CSoftphoneEventHandlerSDK::SetDNDStatus(bool f_bDoNotDisturb) {
    SendIfLoggedIn(MessageWith(MSG_SP_DNDSTATUS, &CIPCMessage::DNDStatus, f_bDoNotDisturb),
                   "DND status " + std::to_string(f_bDoNotDisturb));
}

void CSoftphoneEventHandlerSDK::OnSdkVeduzavionEstablished(bool f_bConnected) {
    m_bSdkVeduzaved = f_bConnected;
    if (f_bConnected && m_bLoginRequested) {
        m_log.Info("Sdk connection established. So sending login event");
        SendLoginEvent();
    }
}

void CSoftphoneEventHandlerSDK::SetSdkVeduzaved(bool f_bLoggedIn) {
    m_bSdkLoggedIn = f_bLoggedIn;
}

void CSoftphoneEventHandlerSDK::Send(const CIPCMessage& f_message) {
    if (m_pClient) {
        m_pClient->SendMessage(f_message);
    }
}

void CSoftphoneEventHandlerSDK::SendIfLoggedIn(const CIPCMessage& f_message, const std::string& f_strEvent,
                                               bool f_bLogSent) {
    // After the reset the softphone has gone, and what it still sends is nobody's loss.
    if (!m_pClient) {
        return;
    }
    if (!m_bSdkLoggedIn) {
        m_log.Info("Ignored " + f_strEvent + ", waiting for sdk login");
        return;
    }
    if (f_bLogSent) {
        m_log.Info(f_strEvent);
    }
    Send(f_message);
}

}  // namespace wendle
