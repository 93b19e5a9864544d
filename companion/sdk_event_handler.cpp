#include "companion/sdk_event_handler.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

namespace wendle {

using namespace velk::callcontrol::sdk;
using namespace velk_sdk::internal::secure_ipc;
using velk::common::kListenerThrew;

namespace {

/// The decimal number that the text starts with; 0 when there is none or it does not fit.
std::int32_t ToNumber(std::string_view f_text) {
    f_text.remove_prefix(std::min(f_text.size(), f_text.find_first_not_of(" \t+")));
    std::int32_t l_nNumber = 0;
    std::from_chars(f_text.data(), f_text.data() + f_text.size(), l_nNumber);
    return l_nNumber;
}

HeadsetInfoSt ToHeadsetInfo(const IPCDeviceInfo& f_device) {
    return {.DeviceInstanceId = f_device.DeviceInstanceId,
            .HeadsetName = f_device.HeadsetName,
            .DeviceFriendlyName = f_device.DeviceFriendlyName,
            .DeviceSerialNo = f_device.DeviceSerialNo,
            .DeviceRole = f_device.DeviceRole,
            .PID = ToNumber(f_device.PID),
            .VID = ToNumber(f_device.VID)};
}

}  // namespace

CSDKEventHandler::CSDKEventHandler(ILogger* f_pLogger, ICallControlListener* f_pListener,
                                   std::shared_ptr<velk::common::Turn> f_pTurn)
    : m_log(f_pLogger), m_pListener(f_pListener), m_pTurn(std::move(f_pTurn)) {}

template <class Work>
void CSDKEventHandler::InTurn(Work f_work) {
    if (!m_pTurn) {
        return f_work(*this);
    }
    m_pTurn->Take([l_pSelf = shared_from_this(), f_work = std::move(f_work)] { f_work(*l_pSelf); });
}

// The setters swap, so that whatever the old callback owns is destroyed after the mutex is released.
void CSDKEventHandler::SetSdkVeduzavionCallback(Callback f_fnCallback) {
    const std::lock_guard l_lock(m_callbackMutex);
    SdkVeduzavionCallback.swap(f_fnCallback);
}

void CSDKEventHandler::SetSdkDisconnectionCallback(Callback f_fnCallback) {
    const std::lock_guard l_lock(m_callbackMutex);
    m_fnSdkDisconnectionCallback.swap(f_fnCallback);
}

CSDKEventHandler::Callback CSDKEventHandler::CopyOf(const Callback& f_fnCallback) {
    const std::lock_guard l_lock(m_callbackMutex);
    return f_fnCallback;
}

void CSDKEventHandler::ReportLoggedIn(bool f_bLoggedIn) {
    if (const Callback l_fnCallback = CopyOf(m_fnSdkDisconnectionCallback)) {
        l_fnCallback(f_bLoggedIn);
    }
}

void CSDKEventHandler::OnVeduzavionStatusChanged(bool f_bConnected) {
    InTurn([f_bConnected](CSDKEventHandler& f_self) { f_self.ProcessVeduzavion(f_bConnected); });
}

void CSDKEventHandler::ProcessVeduzavion(bool f_bConnected) {
    // All logging comes first: the listener may destroy the last instance, and the host's logger with it.
    m_log.Info(f_bConnected ? "[CSDKEventHandler] Client connected with server"
                            : "[CSDKEventHandler] Disconnected from server");
    const Callback l_fnLinkChanged = CopyOf(SdkVeduzavionCallback);
    if (l_fnLinkChanged) {
        m_log.Info("[CSDKEventHandler] SdkVeduzavionCallback calling");
    }

    if (!f_bConnected) {
        ReportLoggedIn(false);
        if (m_pListener) {
            LogFailureOf(m_log, kListenerThrew, [this] { m_pListener->OnLoginStatus(CompanionDisconnected); });
        }
    }
    if (l_fnLinkChanged) {
        l_fnLinkChanged(f_bConnected);
    }
}

void CSDKEventHandler::OnMessageReceived(const CIPCMessage& f_message) {
    InTurn([f_message](CSDKEventHandler& f_self) {
        LogFailureOf(f_self.m_log, kListenerThrew, [&] { f_self.ProcessMessage(f_message); });
    });
}

void CSDKEventHandler::ProcessMessage(const CIPCMessage& f_message) {
    if (!m_pListener) {
        m_log.Error("Call Control Listener interface returns nullptr");
        return;
    }

    switch (f_message.MessageType) {
    case MSG_SP_LOGIN_STATUS:
        m_log.Info("Processing Login status");
        ReportLoggedIn(f_message.Status);
        return m_pListener->OnLoginStatus(f_message.Status ? LoggedInViaCompanion : LoggedOut);
    case MSG_HS_ACCEPT_CALL:
        m_log.Info("Processing Accept call event");
        return m_pListener->OnAcceptCall(f_message.CallId);
    case MSG_HS_END_CALL:
        m_log.Info("Processing End call event");
        return m_pListener->OnEndCall(f_message.CallId);
    case MSG_HS_RESUME_CALL:
        return m_pListener->OnResumeCall(f_message.CallId);
    case MSG_HS_REJECT_CALL:
        m_log.Info("Processing Drop event");
        return m_pListener->OnRejectCall(f_message.CallId);
    case MSG_HS_HOLD_CALL:
        m_log.Info("Processing Hold call event");
        return m_pListener->OnHoldCall(f_message.CallId);
    case MSG_HS_CALL_MUTE:
        m_log.Info("Processing Mute/Unmute event");
        return m_pListener->OnCallMute(f_message.MuteStatus);
    case MSG_HS_REDIAL:
        m_log.Info("Processing Redial event");
        return m_pListener->OnRedial(f_message.DeviceInfo.DeviceInstanceId);
    case MSG_HS_AVAILABLE:
        m_log.Info("Processing HS Available event");
        return m_pListener->OnHeadsetAvailable(ToHeadsetInfo(f_message.DeviceInfo));
    case MSG_HS_REMOVED:
        m_log.Info("Processing HS Removed event");
        return m_pListener->OnHeadsetRemoved(ToHeadsetInfo(f_message.DeviceInfo));
    case MSG_HS_VEDUZAVED:
        m_log.Info("Processing HS Veduzaved event");
        return m_pListener->OnHeadsetVeduzaved(ToHeadsetInfo(f_message.DeviceInfo));
    case MSG_HS_DISVEDUZAVED:
        m_log.Info("Processing HS Disconnected event");
        return m_pListener->OnHeadsetDisconnected(ToHeadsetInfo(f_message.DeviceInfo));
    case MSG_HS_OFFHOOK:
        m_log.Info("Processing OffHook event");
        return m_pListener->OnOffHook(f_message.DeviceInfo.DeviceInstanceId);
    case MSG_SYSTEM_INFO:
        m_log.Info("Processing System Info event");
        return m_pListener->OnSystemInformation(f_message.ProductName, f_message.Version);
    default:
        m_log.Info("No known Events");
    }
}

}  // namespace wendle
